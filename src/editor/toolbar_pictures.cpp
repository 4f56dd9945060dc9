/*
 * Builds the format toolbar's image list from the PNG strip linked into the program. GDI+ is
 * started just long enough to decode the strip into 32-bit ARGB pixels. When the scale asks for
 * bigger pictures, the strip is enlarged by nearest-neighbour sampling. Pixels with alpha below
 * 128 then become magenta in a top-down DIB, which ImageList_AddMasked turns into the mask. A
 * failure after the list is created leaves the list without pictures.
 */
#include "editor/toolbar_pictures.h"

#include <objidl.h>
#include <shlwapi.h>
// GDI+ needs min/max in scope for its headers, and no NOMINMAX conflict.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dib_section.h"
#include "platform/handles.h"
#include "toolkit/core/geometry.h"

// resources/editor/toolbar.png, embedded at build time.
extern "C" const unsigned char zelvo_toolbar_png[];
extern "C" const unsigned long zelvo_toolbar_png_size;

namespace zelvo::editor {

namespace {

namespace gp = Gdiplus;
namespace flat = Gdiplus::DllExports;

// The mask colour: pixels that are transparent in the strip.
constexpr COLORREF kMaskColour = RGB(255, 0, 255);

// Starts GDI+ for one decode and shuts it down on scope exit, but only when startup succeeded.
class GdiplusSession {
 public:
  GdiplusSession() {
    gp::GdiplusStartupInput input;
    ok_ = gp::GdiplusStartup(&token_, &input, nullptr) == gp::Ok;
  }
  ~GdiplusSession() {
    if (ok_) gp::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

// Deleter that releases the memory stream on every return path of decodeStrip.
struct StreamRelease {
  void operator()(IStream* stream) const { stream->Release(); }
};

class GdipBitmap {
 public:
  // bitmap_ stays null when the stream cannot be decoded, and decodeStrip checks get() for that.
  explicit GdipBitmap(IStream* stream) { flat::GdipCreateBitmapFromStream(stream, &bitmap_); }
  ~GdipBitmap() {
    if (bitmap_) flat::GdipDisposeImage(bitmap_);
  }
  GdipBitmap(const GdipBitmap&) = delete;
  GdipBitmap& operator=(const GdipBitmap&) = delete;
  gp::GpBitmap* get() const { return bitmap_; }

 private:
  gp::GpBitmap* bitmap_ = nullptr;
};

// The strip as 32-bit ARGB pixels, row by row.
std::vector<std::uint32_t> decodeStrip(int& width, int& height) {
  // width and height are written only on success. On any failure the vector comes back empty and
  // they keep the caller's values.
  std::vector<std::uint32_t> pixels;
  GdiplusSession session;
  if (!session) return pixels;
  IStream* raw = SHCreateMemStream(zelvo_toolbar_png, static_cast<UINT>(zelvo_toolbar_png_size));
  if (!raw) return pixels;
  std::unique_ptr<IStream, StreamRelease> stream(raw);
  GdipBitmap bitmap(stream.get());
  if (!bitmap.get()) return pixels;
  UINT w = 0, h = 0;
  flat::GdipGetImageWidth(bitmap.get(), &w);
  flat::GdipGetImageHeight(bitmap.get(), &h);
  gp::Rect rect(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  gp::BitmapData data{};
  // Asking for PixelFormat32bppARGB makes GDI+ convert whatever pixel format the PNG holds.
  if (flat::GdipBitmapLockBits(bitmap.get(), &rect, gp::ImageLockModeRead, PixelFormat32bppARGB, &data) != gp::Ok)
    return pixels;
  pixels.resize(static_cast<std::size_t>(w) * h);
  for (UINT y = 0; y < h; ++y) {
    // Rows are stepped by Stride rather than w * 4, since the locked rows may be padded.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::byte*>(data.Scan0) +
                                                             static_cast<std::ptrdiff_t>(y) * data.Stride);
    std::copy(row, row + w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
  flat::GdipBitmapUnlockBits(bitmap.get(), &data);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return pixels;
}

// The strip's colours without their alpha, and the mask colour where it is
// see-through: masked image lists look right with every version of the
// common controls.
platform::ScopedBitmap maskedBitmap(const std::vector<std::uint32_t>& pixels, int width, int height) {
  std::uint32_t* out = nullptr;
  platform::ScopedBitmap bitmap = platform::makeTopDownDib(nullptr, width, height, &out);
  // If the DIB cannot be made, the empty bitmap goes back and loadToolbarPictures adds nothing.
  if (!out) return bitmap;
  constexpr std::uint32_t maskPixel = 0x00FF00FF;  // magenta as a DIB pixel (0x00RRGGBB)
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t argb = pixels[i];
    // Alpha of 128 or more counts as opaque and keeps the RGB bits. Example: 0x80112233 becomes
    // 0x00112233, while 0x7F112233 becomes magenta.
    out[i] = (argb >> 24) >= 128 ? (argb & 0x00FFFFFF) : maskPixel;
  }
  return bitmap;
}

// The strip of 16-pixel pictures with each picture `size` pixels, every
// pixel taken from the nearest one of its own picture.
std::vector<std::uint32_t> enlargedStrip(const std::vector<std::uint32_t>& strip, int count, int size) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count) * size * size);
  const int width = count * size;
  for (int y = 0; y < size; ++y) {
    const int fromY = y * kToolbarPictureSize / size;
    for (int x = 0; x < width; ++x) {
      // Example at size 24: x = 30 lies in picture 1 at offset 6, so it reads source column 16 + 6
      // * 16 / 24 = 20. Samples never leave their own picture.
      const int fromX = (x / size) * kToolbarPictureSize + (x % size) * kToolbarPictureSize / size;
      pixels[static_cast<std::size_t>(y) * width + x] =
          strip[static_cast<std::size_t>(fromY) * count * kToolbarPictureSize + fromX];
    }
  }
  return pixels;
}

}  // namespace

int toolbarPictureSize(float scale) { return toolkit::deviceLength(kToolbarPictureSize, scale); }

ScopedImageList loadToolbarPictures(float scale) {
  const int size = toolbarPictureSize(scale);
  ScopedImageList list(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, kToolbarPictureCount, 0));
  if (!list.get()) return list;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels = decodeStrip(width, height);
  // Any other shape than ten 16-pixel pictures in one row is refused, because enlargedStrip and
  // maskedBitmap index the pixels by that layout.
  if (pixels.empty() || height != kToolbarPictureSize || width != kToolbarPictureCount * kToolbarPictureSize)
    return list;
  if (size != kToolbarPictureSize) {
    pixels = enlargedStrip(pixels, kToolbarPictureCount, size);
    width = kToolbarPictureCount * size;
    height = size;
  }
  platform::ScopedBitmap bitmap = maskedBitmap(pixels, width, height);
  if (bitmap) ImageList_AddMasked(list.get(), bitmap.get(), kMaskColour);
  return list;
}

}  // namespace zelvo::editor
