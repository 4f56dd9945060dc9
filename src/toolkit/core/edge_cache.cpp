#include "toolkit/core/edge_cache.h"

#include <algorithm>

namespace zelvo::toolkit {

namespace {

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool empty(const PixelRect& r) { return r.width <= 0 || r.height <= 0; }

// How far in from the window's edge the frame's outlines reach (two
// one-pixel outlines at the margin, rounded by at most a few pixels); a
// control wholly further in never composes the edge.
int stripThickness(int margin) { return margin + 3; }

}  // namespace

std::array<PixelRect, 4> EdgeCache::stripPlaces(const Key& key) {
  const int w = key.width, h = key.height;
  const int t = std::min({stripThickness(key.margin), w / 2, h / 2});
  // Top and bottom run the whole width; left and right fill the height
  // between them.
  return {PixelRect{0, 0, w, t}, PixelRect{0, h - t, w, t}, PixelRect{0, t, t, h - 2 * t},
          PixelRect{w - t, t, t, h - 2 * t}};
}

std::array<PixelRect, 4> EdgeCache::marginPlaces(const Key& key) {
  const int w = key.width, h = key.height, m = key.margin;
  return {PixelRect{0, 0, w, m}, PixelRect{0, h - m, w, m}, PixelRect{0, m, m, h - 2 * m},
          PixelRect{w - m, m, m, h - 2 * m}};
}

// At a scale other than 1 a place's device pixels may reach one pixel past
// its client size times the scale, so the surface is made one client pixel
// larger.
bool EdgeCache::makeStrip(Strip& strip, HDC reference, const PixelRect& place, float scale) {
  strip.place = place;
  strip.device = scaledPixels(place, scale);
  const int extra = scale == 1.0f ? 0 : 1;
  return strip.surface.make(reference, place.width + extra, place.height + extra, scale);
}

void EdgeCache::prepare(HDC reference, const Key& key, const Painter& drawEdges) {
  if (key == frameKey_) return;
  frameKey_ = {};
  if (key.width <= 0 || key.height <= 0 || !drawEdges) return;
  const std::array<PixelRect, 4> places = stripPlaces(key);
  for (size_t i = 0; i < places.size(); ++i) {
    Strip& strip = frame_[i];
    if (empty(places[i])) {
      strip.place = strip.device = {};
      strip.surface.release();
      continue;
    }
    // A new bitmap is all zero: transparent black.
    if (!makeStrip(strip, reference, places[i], key.scale)) return;
    GpGraphics* graphics = strip.surface.graphics();
    if (!graphics) return;
    // Window coordinates, scaled, then moved so the strip's device corner
    // is the bitmap's.
    const float dx = static_cast<float>(strip.device.x), dy = static_cast<float>(strip.device.y);
    gp::GdipTranslateWorldTransform(graphics, -dx, -dy, Gdiplus::MatrixOrderAppend);
    drawEdges(graphics);
    gp::GdipTranslateWorldTransform(graphics, dx, dy, Gdiplus::MatrixOrderAppend);
    gp::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
  }
  frameKey_ = key;
}

void EdgeCache::drawOver(HDC target) const {
  blend(target, {0, 0, frameKey_.width, frameKey_.height});
}

void EdgeCache::blend(HDC target, const PixelRect& area) const {
  const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  for (const Strip& strip : frame_) {
    const PixelRect clientPart = intersection(strip.place, area);
    if (empty(clientPart) || !strip.surface.valid()) continue;
    const PixelRect r = scaledPixels(clientPart, frameKey_.scale);
    AlphaBlend(target, r.x, r.y, r.width, r.height, strip.surface.dc(), r.x - strip.device.x, r.y - strip.device.y,
               r.width, r.height, over);
  }
}

void EdgeCache::keepMargins(HDC reference, const Key& key, HDC canvas) {
  marginKey_ = {};
  if (!key.layered || key.margin <= 0) return;
  const std::array<PixelRect, 4> places = marginPlaces(key);
  for (size_t i = 0; i < places.size(); ++i) {
    Strip& strip = margins_[i];
    if (empty(places[i])) {
      strip.place = strip.device = {};
      continue;
    }
    const PixelRect device = scaledPixels(places[i], key.scale);
    if (strip.place != places[i] || strip.device != device || strip.surface.scale() != key.scale) {
      if (!makeStrip(strip, reference, places[i], key.scale)) return;
    }
    BitBlt(strip.surface.dc(), 0, 0, strip.device.width, strip.device.height, canvas, strip.device.x, strip.device.y,
           SRCCOPY);
  }
  marginKey_ = key;
}

void EdgeCache::compose(HDC target, const PixelRect& frameArea) const {
  if (!keepsMargins(frameKey_)) {
    blend(target, frameArea);
    return;
  }
  const int m = frameKey_.margin;
  blend(target, intersection(frameArea, {m, m, frameKey_.width - 2 * m, frameKey_.height - 2 * m}));
  for (const Strip& strip : margins_) {
    if (empty(strip.place) || !strip.surface.valid()) continue;
    BitBlt(target, strip.device.x, strip.device.y, strip.device.width, strip.device.height, strip.surface.dc(), 0, 0,
           SRCCOPY);
  }
}

void EdgeCache::clear() {
  frameKey_ = marginKey_ = {};
  for (Strip& strip : frame_) strip.surface.release(), strip.place = strip.device = {};
  for (Strip& strip : margins_) strip.surface.release(), strip.place = strip.device = {};
}

}  // namespace zelvo::toolkit
