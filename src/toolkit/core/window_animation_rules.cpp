/*
 * Pure arithmetic for the host animator's steps, which are counted from 1. Each function maps one
 * step to an alpha, a rectangle or a count of kept lines, and the animator calls them on each
 * timer tick.
 */
#include "toolkit/core/window_animation_rules.h"

#include <algorithm>

namespace zelvo::toolkit {

namespace {

bool wipesColumns(int kind) { return kind == kCloseWipeRight || kind == kCloseWipeLeft; }

}  // namespace

int closeStepCount(int kind) {
  switch (kind) {
    case kCloseNone: return 0;
    case kCloseFade: return kFadeSteps;
    case kCloseZoom: return kZoomSteps;
    // Every kind other than 0, 1 and 2 is a wipe.
    default: return kWipeSteps;
  }
}

// The division comes first: for a target of 254 each step adds 10, so step 1 gives 0 and step 25
// gives 240.
int showStepAlpha(int target, int step) { return target / kShowSteps * (step - 1); }

// From 255 each step takes 10: step 1 keeps 255 and step 25 leaves 15.
int fadeStepAlpha(int start, int step) { return start - start / kFadeSteps * (step - 1); }

ZoomFrame zoomFrame(int width, int height, int start, int step) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float s = 1.5f * static_cast<float>(step);
  ZoomFrame frame{};
  // Growth lasts while 1.5 × step is at most 5, that is, for steps 1 to 3.
  if (s <= 5) {
    frame = {-s / 2, -s / 2, w + s, h + s, 0, 0};
  } else {
    // g grows by 2 on every shrinking step: 2 on the first of them.
    int firstShrinking = 1;
    while (1.5f * static_cast<float>(firstShrinking) <= 5) ++firstShrinking;
    const float g = 2.0f * static_cast<float>(step - firstShrinking + 1);
    // Step 4 gives g = 2, origin -4 and a frame 8 pixels larger; step 20 gives g = 34, origin 12
    // and a frame 24 pixels smaller.
    frame = {g / 2 - 5, g / 2 - 5, w + 10 - g, h + 10 - g, 0, 0};
  }
  frame.alpha = start - start / kZoomSteps * (step - 1);
  // Step 1 pauses 14 ms; step 14 and every later step pause 1 ms.
  frame.pauseMs = static_cast<unsigned>(std::max(15 - step, 1));
  return frame;
}

WipeFrame wipeFrame(int kind, int width, int height, int start, int step) {
  const bool columns = wipesColumns(kind);
  const int extent = columns ? width : height;
  // Example: an extent of 500 loses 20 lines a step, so step 1 keeps 500 lines and step 25 keeps
  // 20.
  const int v = extent / kWipeSteps;
  return {columns, extent - v * (step - 1), start - start / kFadeSteps * (step - 1)};
}

int wipeLineAlpha(const WipeFrame& frame, int k) {
  if (k < frame.lines - kSoftEdgeLines) return frame.alpha;
  return std::max(0, frame.alpha * (frame.lines - k) / kSoftEdgeLines);
}

int wipeLinePlace(int kind, int extent, int k) {
  switch (kind) {
    case kCloseWipeRight:
    case kCloseWipeBottom: return extent - k;
    default: return k - 1;  // from the left or the top edge
  }
}

}  // namespace zelvo::toolkit
