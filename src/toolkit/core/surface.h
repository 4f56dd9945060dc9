// One off-screen surface of a host: a memory DC holding a 32-bit top-down
// DIB section, and a GDI+ graphics on that DC (anti-aliased shapes and
// grid-fitted anti-aliased text). Remaking it at a new size keeps the DC.
//
// Sizes and rectangles are in client pixels; at a scale other than 1 (a
// window on a screen of more than 96 DPI) the bitmap holds `scale` device
// pixels per client pixel and the graphics draws through that scale, so
// shapes and text come out at the screen's own resolution. The DC is not
// scaled: code that copies between DCs takes device rectangles (device()).
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/geometry.h"

namespace zelvo::toolkit {

class Surface {
 public:
  Surface() = default;
  ~Surface() { release(); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // (Re)makes the bitmap and graphics at this size; the DC is made
  // compatible with `reference` the first time. False when GDI refused.
  bool make(HDC reference, int width, int height, float scale = 1.0f);
  void release();

  HDC dc() const { return dc_.get(); }
  GpGraphics* graphics() const { return graphics_.get(); }
  bool valid() const { return static_cast<bool>(bitmap_); }
  int width() const { return width_; }
  int height() const { return height_; }
  float scale() const { return scale_; }
  int deviceWidth() const { return deviceWidth_; }
  int deviceHeight() const { return deviceHeight_; }
  // The device pixels a rectangle of client pixels covers.
  PixelRect device(const PixelRect& rect) const { return scaledPixels(rect, scale_); }
  // Changes whenever the bitmap is made or released: a picture kept on the
  // surface is only still there while this stays the same.
  std::uint64_t generation() const { return generation_; }
  // Pixel at client (x, y) from the top-left (the device pixel at its
  // top-left corner), as stored (premultiplied BGRA); 0 outside. For tests
  // and the dark-background probe.
  std::uint32_t pixel(int x, int y) const;
  // Writes `colour` (ARGB, stored premultiplied) into the device pixels the
  // rectangle covers, clipped
  // to the surface. GDI+ clears blend through GDI on a DC and cannot make a
  // pixel transparent again; the layered-window path needs exactly that.
  void fill(const PixelRect& rect, std::uint32_t colour);
  // Device row y from the top (premultiplied BGRA, deviceWidth() pixels),
  // for code that writes pixels itself after GdiFlush; null outside.
  std::uint32_t* row(int y);

 private:
  platform::ScopedMemoryDc dc_;
  platform::ScopedBitmap bitmap_;
  HGDIOBJ displaced_ = nullptr;
  GraphicsPtr graphics_;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
  int deviceWidth_ = 0, deviceHeight_ = 0;
  float scale_ = 1.0f;
  std::uint64_t generation_ = 0;
};

}  // namespace zelvo::toolkit
