// What each step of a host's show and close animations draws: the constant
// alpha, the zoomed rectangle, the lines a wipe keeps and their soft edge.
// Portable, so that the sequences are checked without a window; the host
// draws them (host_animation.cpp).
#pragma once

namespace zelvo::toolkit {

// Close animation kinds; any kind above 5 wipes toward the top edge.
enum CloseAnimationKind : int {
  kCloseNone = 0,
  kCloseFade = 1,
  kCloseZoom = 2,
  kCloseWipeRight = 3,
  kCloseWipeLeft = 4,
  kCloseWipeBottom = 5,
  kCloseWipeTop = 6,
};

inline constexpr int kShowSteps = 25;
inline constexpr int kFadeSteps = 25;
inline constexpr int kZoomSteps = 20;
inline constexpr int kWipeSteps = 25;
inline constexpr int kSoftEdgeLines = 100;
inline constexpr int kShowFinalAlpha = 254;
inline constexpr unsigned kAnimationStepMs = 8;

// Steps before the closing blank frame (or, for the show, the final one).
int closeStepCount(int kind);

// Constant alpha of show step `step` (1..25) toward the window's alpha
// `target`: it starts from nothing and climbs by target / 25.
int showStepAlpha(int target, int step);

// Constant alpha of fade step `step` (1..25) from the window's alpha
// `start`: it falls by start / 25 a step.
int fadeStepAlpha(int start, int step);

// Zoom: where the window's picture goes on step `step` (1..20) of a
// w x h window: it first grows a little past its size, then shrinks while
// it fades by start / 20 a step; after each step a pause of 14 down to 1 ms.
struct ZoomFrame {
  float x, y, width, height;
  int alpha;
  unsigned pauseMs;
};
ZoomFrame zoomFrame(int width, int height, int start, int step);

// Wipe: how many one-pixel lines of the window are kept on step `step`
// (1..25): columns for kinds 3 and 4, rows for the others.
struct WipeFrame {
  bool columns;
  int lines;  // n
  int alpha;  // of the lines outside the soft edge
};
WipeFrame wipeFrame(int kind, int width, int height, int start, int step);
// Alpha of the k-th kept line (1..n, counted from the edge the wipe keeps):
// the full step alpha, fading to nothing over the innermost 100 lines.
int wipeLineAlpha(const WipeFrame& frame, int k);
// The x (columns) or y (rows) of the k-th kept line in a window whose
// extent along the wipe is `extent`.
int wipeLinePlace(int kind, int extent, int k);

}  // namespace zelvo::toolkit
