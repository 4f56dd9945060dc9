/*
 * Implements the rectangle arithmetic and the host-window placement rules declared in the header.
 * Client rectangles become device pixels either by covering every pixel they touch or by rounding
 * each edge. Caption buttons are laid out leftward from the right edge, and pointer positions
 * become resize codes that map to cursors. Free ids and Tab stops are found by probing predicates
 * that the caller supplies. The only thing the functions share is kNarrowFlags, whose order sets
 * both the button places and the button count.
 */
#include "toolkit/core/geometry.h"

#include <cmath>

namespace zelvo::toolkit {

PixelRect truncate(const RectF& rect) {
  return {static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
          static_cast<int>(rect.height)};
}

// Start edges are floored and end edges are ceiled, so partly covered device pixels are included:
// x 3, width 2 at 1.5 gives floor(4.5)=4 to ceil(7.5)=8, so width 4.
PixelRect scaledPixels(const PixelRect& rect, float scale) {
  if (scale == 1.0f) return rect;
  const int x0 = static_cast<int>(std::floor(static_cast<float>(rect.x) * scale));
  const int y0 = static_cast<int>(std::floor(static_cast<float>(rect.y) * scale));
  const int x1 = static_cast<int>(std::ceil(static_cast<float>(rect.x + rect.width) * scale));
  const int y1 = static_cast<int>(std::ceil(static_cast<float>(rect.y + rect.height) * scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect scaledPlace(const PixelRect& rect, float scale) {
  // Each edge is rounded on its own and the size is the difference, so neighbours share an edge: x
  // 3, width 2 at 1.5 gives lround(4.5)=5 and lround(7.5)=8, so {5, width 3}.
  const int left = deviceLength(rect.x, scale), top = deviceLength(rect.y, scale);
  return {left, top, deviceLength(rect.x + rect.width, scale) - left, deviceLength(rect.y + rect.height, scale) - top};
}

int clientLength(int deviceLength, float scale) {
  if (scale == 1.0f) return deviceLength;
  return static_cast<int>(std::lround(static_cast<float>(deviceLength) / scale));
}

int deviceLength(int clientLength, float scale) {
  if (scale == 1.0f) return clientLength;
  return static_cast<int>(std::lround(static_cast<float>(clientLength) * scale));
}

bool rectsIntersect(const RectF& a, const RectF& b) {
  const float e = kRectTolerance;
  // Overlaps narrower than the tolerance count as mere touching.
  if (a.x >= b.x + b.width - e || a.x + a.width <= b.x + e) return false;
  if (a.y + a.height <= b.y + e || a.y >= b.y + b.height - e) return false;
  return true;
}

bool pointInRect(const RectF& rect, float x, float y) {
  const float e = kRectTolerance;
  // Right and bottom edges are exclusive.
  return x >= rect.x - e && y >= rect.y - e && x < rect.x + rect.width - e && y < rect.y + rect.height - e;
}

float offsetRect(float dx, float dy, float dWidth, float dHeight, RectF& rect) {
  rect.x += dx;
  rect.y += dy;
  rect.width += dWidth;
  rect.height += dHeight;
  return rect.height;
}

int effectiveStyle(bool styleGiven, int style, bool hasMaximizeBox, bool hasMinimizeBox) {
  // A given style without 1024 passes unchanged; with 1024 the bit stays in the result.
  if (styleGiven && !(style & kStyleDefaults)) return style;
  if (!styleGiven) style = 0;
  style |= kStyleIcon | kStyleTitle | kStyleClose;
  if (hasMaximizeBox) style |= kStyleMaximize;
  if (hasMinimizeBox) style |= kStyleMinimize;
  return style;
}

RectF frameRect(int width, int height, int margin) {
  return {static_cast<float>(margin), static_cast<float>(margin), static_cast<float>(width - 2 * margin),
          static_cast<float>(height - 2 * margin)};
}

bool insideInnerZone(const RectF& rect, int width, int height, int margin) {
  const float inset = static_cast<float>(margin + 3);
  return rect.x >= inset && rect.y >= inset && rect.x + rect.width <= width - inset &&
         rect.y + rect.height <= height - inset;
}

namespace {
constexpr int kNarrowFlags[] = {kStyleMaximize, kStyleMinimize, kStyleFree1, kStyleFree2, kStyleFree3, kStyleFree4};
}

std::vector<CaptionButtonPlace> captionButtonPlaces(int style, int width, int margin) {
  std::vector<CaptionButtonPlace> places;
  if (style == 0) return places;
  // The first button's right edge sits 3 pixels inside the margin: width 400, margin 5, style 4|8
  // puts close at 353 and maximise at 325, both at y 6.
  int x = width - margin - 3;
  if (style & kStyleClose) {
    x -= 39;
    places.push_back({kStyleClose, x, margin + 1, 39, 19});
  }
  for (int flag : kNarrowFlags) {
    if (!(style & flag)) continue;
    x -= 28;
    places.push_back({flag, x, margin + 1, 28, 19});
  }
  return places;
}

int captionButtonCount(int style) {
  int count = (style & kStyleClose) ? 1 : 0;
  for (int flag : kNarrowFlags) count += (style & flag) ? 1 : 0;
  return count;
}

int titleRightReserve(int style, int margin) {
  // Close is counted as 28 plus 11, which matches its width of 39: margin 5 with style 4|8 gives
  // 5+5+56+11=77.
  return margin + 5 + 28 * captionButtonCount(style) + ((style & kStyleClose) ? 11 : 0);
}

int resizeZone(int x, int y, int width, int height) {
  // The top band is 8 pixels deep, while the bottom and right bands are 10. Corners are tested
  // inside those bands, so (5,3) gives 4.
  if (y < 8) {
    if (x < 10) return 4;
    if (width - x < 10) return 5;
    return 3;
  }
  if (height - y < 10) {
    if (x < 10) return 7;
    if (width - x < 10) return 8;
    return 6;
  }
  if (x < 8) return 1;
  if (width - x < 10) return 2;
  return 0;
}

int resizeCursor(int edge) {
  constexpr int kNwse = 32642, kNesw = 32643, kWe = 32644, kNs = 32645;
  // Diagonal codes pair top-left with bottom-right and top-right with bottom-left.
  switch (edge) {
    case 1: case 2: return kWe;
    case 3: case 6: return kNs;
    case 4: case 8: return kNwse;
    case 5: case 7: return kNesw;
    default: return 0;
  }
}

int smallestFreeId(const std::function<bool(int)>& taken) {
  int n = 1;
  while (taken(n)) ++n;
  return n;
}

int nextTabStop(int current, int count, const std::function<bool(int)>& qualifies) {
  if (count <= 0) return 0;
  int p = current;
  for (int tries = 0; tries < count; ++tries) {
    // The search wraps from count to 1. With current 3 and count 3 it tries 1, 2, 3, so current
    // itself is returned when it alone qualifies.
    p = p + 1 > count ? 1 : p + 1;
    if (qualifies(p)) return p;
  }
  return 0;
}

}  // namespace zelvo::toolkit
