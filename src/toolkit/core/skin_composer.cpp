#include "toolkit/core/skin_composer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/handles.h"

namespace zelvo::toolkit {

namespace {

constexpr std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Every byte of `pixel` times k / 255, rounded to the nearest; two bytes
// at a time.
inline std::uint32_t scaled(std::uint32_t pixel, std::uint32_t k) {
  std::uint32_t rb = (pixel & 0x00FF00FF) * k + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  std::uint32_t ag = ((pixel >> 8) & 0x00FF00FF) * k + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// Premultiplied `colour` (COLORREF) at `alpha`.
std::uint32_t premultiplied(ColorRef colour, std::uint32_t alpha) {
  const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return scaled(0xFF000000 | (r << 16) | (g << 8) | b, alpha);
}

// `source` (premultiplied) over `target`.
inline std::uint32_t over(std::uint32_t target, std::uint32_t source) {
  const std::uint32_t a = source >> 24;
  if (a == 255) return source;
  return source + scaled(target, 255 - a);
}

// Non-premultiplied ARGB `source` over an opaque ARGB pixel, per channel
// and truncated, as GDI+ blends on an ARGB bitmap.
std::uint32_t overOpaque(std::uint32_t target, std::uint32_t source) {
  const std::uint32_t a = source >> 24;
  if (a == 255) return source;
  if (a == 0) return target;
  std::uint32_t result = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8)
    result |= ((channel(target, shift) * (255 - a) + channel(source, shift) * a) / 255) << shift;
  return result;
}

// ARGB premultiplied, rounded.
inline std::uint32_t premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  return (scaled(argb | 0xFF000000, a) & 0x00FFFFFF) | (a << 24);
}

// Non-premultiplied ARGB `source` at the constant alpha `alpha`,
// premultiplied: the alpha scaled (truncated) and the colour
// premultiplied by the result, as GDI+'s colour matrix and its blending
// give.
inline std::uint32_t faded(std::uint32_t source, std::uint32_t alpha) {
  if (source >> 24 == 255) return scaled(source, alpha);
  const std::uint32_t a = channel(source, 24) * alpha / 255;
  return premultiply((a << 24) | (source & 0x00FFFFFF));
}

// The steps of a gradient from `colour` at alpha 0 to `colour` at alpha
// 254 over `length` pixels, as GDI+ fills it: each pixel takes the
// gradient at its top-left corner, in 255 steps, and alpha below one step
// is nothing. Non-premultiplied ARGB.
std::vector<std::uint32_t> gradientSteps(ColorRef colour, int length, int count) {
  std::vector<std::uint32_t> steps(static_cast<size_t>(std::max(count, 0)));
  const std::uint32_t rgb = premultiplied(colour, 255) & 0x00FFFFFF;
  for (int i = 0; i < count; ++i) {
    const int position = static_cast<int>(static_cast<float>(i) / static_cast<float>(length) * 255.0f + 0.5f);
    const int alpha = 254 * position < 255 ? 0 : 254 * position / 255;
    steps[static_cast<size_t>(i)] = (static_cast<std::uint32_t>(alpha) << 24) | rgb;
  }
  return steps;
}

struct Span {
  int from, to;
};

Span clamp(int from, int to, int low, int high) { return {std::max(from, low), std::min(to, high)}; }

}  // namespace

bool SkinComposer::prepare(GpImage* picture, std::uint64_t generation) {
  if (held_ && generation == generation_) return true;
  clear();
  if (!picture) return false;
  Gdiplus::ImageType type = Gdiplus::ImageTypeUnknown;
  if (gp::GdipGetImageType(picture, &type) != kOk || type != Gdiplus::ImageTypeBitmap) return false;
  UINT w = 0, h = 0;
  gp::GdipGetImageWidth(picture, &w);
  gp::GdipGetImageHeight(picture, &h);
  if (w == 0 || h == 0) return false;
  Gdiplus::GpRect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  Gdiplus::BitmapData data{};
  auto* bitmap = static_cast<GpBitmap*>(picture);
  try {
    pixels_.resize(static_cast<size_t>(w) * h);
  } catch (const std::bad_alloc&) {
    clear();
    return false;
  }
  if (gp::GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != kOk) {
    clear();
    return false;
  }
  std::uint32_t alphas = 0xFF000000;
  for (UINT y = 0; y < h; ++y) {
    std::uint32_t* row = &pixels_[static_cast<size_t>(y) * w];
    std::memcpy(row, static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                static_cast<size_t>(w) * 4);
    for (UINT x = 0; x < w; ++x) alphas &= row[x];
  }
  gp::GdipBitmapUnlockBits(bitmap, &data);
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
  opaque_ = (alphas & 0xFF000000) == 0xFF000000;
  generation_ = generation;
  held_ = true;
  return true;
}

void SkinComposer::clear() {
  std::vector<std::uint32_t>().swap(pixels_);
  width_ = height_ = 0;
  held_ = false;
}

void SkinComposer::drawPlain(Surface& target, int x, int y, int limitRight, int limitBottom, ColorRef colour,
                             bool blendEdges) const {
  if (!held_) return;
  GdiFlush();
  const Span across = clamp(x, std::min(x + width_, limitRight), 0, target.width());
  const Span down = clamp(y, std::min(y + height_, limitBottom), 0, target.height());
  for (int ty = down.from; ty < down.to && across.from < across.to; ++ty) {
    std::uint32_t* row = target.row(ty);
    const std::uint32_t* source = &pixels_[static_cast<size_t>(ty - y) * width_ + (across.from - x)];
    if (opaque_) {
      std::memcpy(row + across.from, source, static_cast<size_t>(across.to - across.from) * 4);
    } else {
      for (int tx = across.from; tx < across.to; ++tx) row[tx] = over(row[tx], premultiply(source[tx - across.from]));
    }
  }
  if (!blendEdges) return;
  // The bottom band (x, y + ph - bh + 1, x + pw, bh) and the right band
  // (x + pw - bw + 1, y, bw, y + ph), each filled one pixel short of its
  // rectangle's right and bottom edges.
  const int bw = skinBandSize(width_), bh = skinBandSize(height_);
  const int bandTop = y + height_ - bh + 1;
  std::vector<std::uint32_t> rows = gradientSteps(colour, bh, bh - 1);
  const Span bandRow = clamp(x, x + x + width_ - 1, 0, target.width());
  for (int i = 0; i < bh - 1; ++i) {
    const int ty = bandTop + i;
    if (ty < 0 || ty >= target.height()) continue;
    std::uint32_t* row = target.row(ty);
    const std::uint32_t step = premultiply(rows[static_cast<size_t>(i)]);
    for (int tx = bandRow.from; tx < bandRow.to; ++tx) row[tx] = over(row[tx], step);
  }
  const int bandLeft = x + width_ - bw + 1;
  std::vector<std::uint32_t> columns = gradientSteps(colour, bw, bw - 1);
  for (std::uint32_t& step : columns) step = premultiply(step);
  const Span bandColumn = clamp(y, y + y + height_ - 1, 0, target.height());
  const Span columnSpan = clamp(bandLeft, bandLeft + bw - 1, 0, target.width());
  for (int ty = bandColumn.from; ty < bandColumn.to; ++ty) {
    std::uint32_t* row = target.row(ty);
    for (int tx = columnSpan.from; tx < columnSpan.to; ++tx)
      row[tx] = over(row[tx], columns[static_cast<size_t>(tx - bandLeft)]);
  }
}

void SkinComposer::framePictureRow(int y, int x0, int x1, std::uint32_t ground, const std::vector<std::uint32_t>& rows,
                                   const std::vector<std::uint32_t>& columns, std::uint32_t* out) const {
  const int bw = static_cast<int>(columns.size()), bh = static_cast<int>(rows.size());
  const int skinEnd = y < height_ ? std::min(x1, width_) : x0;
  std::fill(out + std::max(skinEnd, x0) - x0, out + (x1 - x0), ground);
  if (skinEnd <= x0) return;
  const std::uint32_t* source = &pixels_[static_cast<size_t>(y) * width_];
  if (opaque_) {
    std::memcpy(out, source + x0, static_cast<size_t>(skinEnd - x0) * 4);
  } else {
    for (int x = x0; x < skinEnd; ++x) out[x - x0] = overOpaque(ground, source[x]);
  }
  // The bottom band covers all columns but the skin's last, the right band
  // all rows but the skin's last.
  if (y >= height_ - bh) {
    const std::uint32_t step = rows[static_cast<size_t>(y - (height_ - bh))];
    for (int x = x0, end = std::min(skinEnd, width_ - 1); x < end; ++x) out[x - x0] = overOpaque(out[x - x0], step);
  }
  if (y < height_ - 1) {
    for (int x = std::max(x0, width_ - bw); x < skinEnd; ++x)
      out[x - x0] = overOpaque(out[x - x0], columns[static_cast<size_t>(x - (width_ - bw))]);
  }
}

void SkinComposer::drawLayered(Surface& target, const std::vector<PixelRect>& clip, const PixelRect& frame,
                               ColorRef colour, int alpha, bool blendEdges) const {
  if (!held_) return;
  GdiFlush();
  const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
  const std::uint32_t ground = premultiplied(colour, 255);
  // The picture: with blended edges the whole frame, else the skin as far
  // as the frame reaches.
  const int pictureWidth = blendEdges ? frame.width : std::min(width_, frame.width);
  const int pictureHeight = blendEdges ? frame.height : std::min(height_, frame.height);
  const int bw = skinBandSize(width_), bh = skinBandSize(height_);
  // The bands of the frame picture: (0, ph - bh, pw, bh + 1) and
  // (pw - bw, 0, bw + 1, ph), each filled one pixel short of its right and
  // bottom edges.
  const std::vector<std::uint32_t> rows = gradientSteps(colour, bh + 1, bh);
  const std::vector<std::uint32_t> columns = gradientSteps(colour, bw + 1, bw);
  const bool opaque = blendEdges || opaque_;
  std::vector<std::uint32_t> line(static_cast<size_t>(std::max(pictureWidth, 1)));
  for (const PixelRect& r : clip) {
    const Span xs = clamp(r.x - frame.x, r.x + r.width - frame.x, 0, pictureWidth);
    const Span ys = clamp(r.y - frame.y, r.y + r.height - frame.y, 0, pictureHeight);
    for (int py = ys.from; py < ys.to && xs.from < xs.to; ++py) {
      std::uint32_t* row = target.row(frame.y + py);
      if (!row) continue;
      row += frame.x;
      const std::uint32_t* picture = line.data();
      if (blendEdges) framePictureRow(py, xs.from, xs.to, ground, rows, columns, line.data());
      else picture = &pixels_[static_cast<size_t>(py) * width_ + xs.from];
      const int count = xs.to - xs.from;
      if (opaque && a == 255) {
        std::memcpy(row + xs.from, picture, static_cast<size_t>(count) * 4);
      } else {
        for (int i = 0; i < count; ++i) row[xs.from + i] = over(row[xs.from + i], faded(picture[i], a));
      }
    }
  }
}

std::vector<PixelRect> pathPixels(GpGraphics* graphics, GpPath* path, const PixelRect& bounds) {
  std::vector<PixelRect> rects;
  if (!graphics || !path) return rects;
  Gdiplus::GpRegion* rawRegion = nullptr;
  if (gp::GdipCreateRegionPath(path, &rawRegion) != kOk) return rects;
  std::unique_ptr<Gdiplus::GpRegion, GdipDeleter<Gdiplus::GpRegion, gp::GdipDeleteRegion>> region(rawRegion);
  HRGN raw = nullptr;
  if (gp::GdipGetRegionHRgn(region.get(), graphics, &raw) != kOk || !raw) return rects;
  platform::ScopedRegion owned(raw);
  const DWORD size = GetRegionData(raw, 0, nullptr);
  if (size == 0) return rects;
  std::vector<std::uint8_t> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(raw, size, data) == 0) return rects;
  const auto* list = reinterpret_cast<const RECT*>(data->Buffer);
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    const int x0 = std::max<int>(list[i].left, bounds.x), y0 = std::max<int>(list[i].top, bounds.y);
    const int x1 = std::min<int>(list[i].right, bounds.x + bounds.width);
    const int y1 = std::min<int>(list[i].bottom, bounds.y + bounds.height);
    if (x0 < x1 && y0 < y1) rects.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return rects;
}

}  // namespace zelvo::toolkit
