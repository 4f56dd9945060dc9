/*
 * Builds and tears down a host's off-screen drawing target: make() first resets everything, then
 * creates a top-down DIB sized in device pixels, selects it into a memory DC kept across remakes,
 * and wraps a GDI+ graphics scaled to client units. pixel() and fill() take client coordinates
 * through device(); row() hands out raw device rows.
 */
#include "toolkit/core/surface.h"

#include "platform/dib_section.h"

namespace zelvo::toolkit {

bool Surface::make(HDC reference, int width, int height, float scale) {
  // Bumped on every remake, even one that fails, so pictures cached against the old bitmap are
  // seen as stale.
  ++generation_;
  graphics_.reset();
  // The DC's original bitmap goes back in before the DIB is deleted, since GDI will not delete a
  // bitmap still selected into a DC.
  if (dc_ && displaced_) SelectObject(dc_.get(), displaced_);
  displaced_ = nullptr;
  bitmap_.reset();
  bits_ = nullptr;
  width_ = height_ = deviceWidth_ = deviceHeight_ = 0;
  scale_ = scale > 0 ? scale : 1.0f;
  if (!dc_) dc_.reset(CreateCompatibleDC(reference));
  if (!dc_ || width <= 0 || height <= 0) return false;

  const PixelRect whole = device({0, 0, width, height});
  bitmap_ = platform::makeTopDownDib(dc_.get(), whole.width, whole.height, &bits_);
  if (!bitmap_) return false;
  displaced_ = SelectObject(dc_.get(), bitmap_.get());
  width_ = width;
  height_ = height;
  deviceWidth_ = whole.width;
  deviceHeight_ = whole.height;

  GpGraphics* graphics = nullptr;
  if (gp::GdipCreateFromHDC(dc_.get(), &graphics) == kOk) {
    graphics_.reset(graphics);
    gp::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
    gp::GdipSetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAliasGridFit);
    // Prepended scale lets later drawing use client units while landing on device pixels.
    if (scale_ != 1.0f) gp::GdipScaleWorldTransform(graphics, scale_, scale_, Gdiplus::MatrixOrderPrepend);
  }
  return true;
}

void Surface::release() {
  ++generation_;
  graphics_.reset();
  if (dc_ && displaced_) SelectObject(dc_.get(), displaced_);
  displaced_ = nullptr;
  bitmap_.reset();
  dc_.reset();
  bits_ = nullptr;
  width_ = height_ = deviceWidth_ = deviceHeight_ = 0;
}

std::uint32_t Surface::pixel(int x, int y) const {
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const PixelRect at = device({x, y, 1, 1});
  // The pending GDI batch is flushed so the read sees earlier drawing.
  GdiFlush();
  return bits_[static_cast<size_t>(at.y) * deviceWidth_ + at.x];
}

std::uint32_t* Surface::row(int y) {
  // Checked against the device height, because y here is a device row and not a client one.
  if (!bits_ || y < 0 || y >= deviceHeight_) return nullptr;
  return bits_ + static_cast<size_t>(y) * deviceWidth_;
}

void Surface::fill(const PixelRect& clientRect, std::uint32_t colour) {
  if (!bits_) return;
  const PixelRect rect = device(clientRect);
  const int x0 = rect.x < 0 ? 0 : rect.x, y0 = rect.y < 0 ? 0 : rect.y;
  const int x1 = rect.x + rect.width > deviceWidth_ ? deviceWidth_ : rect.x + rect.width;
  const int y1 = rect.y + rect.height > deviceHeight_ ? deviceHeight_ : rect.y + rect.height;
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint32_t a = colour >> 24;
  // Rounded premultiply: alpha 128 with channel 255 gives (255*128+127)/255 = 128.
  auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  const std::uint32_t stored = (a << 24) | (premultiply((colour >> 16) & 0xFF) << 16) |
                               (premultiply((colour >> 8) & 0xFF) << 8) | premultiply(colour & 0xFF);
  GdiFlush();
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* row = bits_ + static_cast<size_t>(y) * deviceWidth_;
    for (int x = x0; x < x1; ++x) row[x] = stored;
  }
}

}  // namespace zelvo::toolkit
