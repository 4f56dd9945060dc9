/*
 * Draws a horizontal percentage bar: a track, a lighter secondary fill, a gradient main fill and
 * an optional thumb drawn from one of two images. Values set from code are clamped, and they
 * repaint only when the change is visible against drawnValue_ and drawnSecondaryValue_, which the
 * last paint recorded. Mouse messages update the click state and the last pointer point. With a
 * thumb, a drag or click turns the pointer's x into a value, repaints and calls the change
 * callback; hovering repaints only when the thumb's hot look changes.
 */
#include "toolkit/controls/progress_bar.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/host_window.h"

namespace zelvo::toolkit {
namespace {

// Values no further than kRectTolerance outside 0..100 pass through unchanged; only values past it
// snap to the nearer end.
float clampPercent(float value) {
  if (value > 100 + kRectTolerance) return 100;
  if (value < -kRectTolerance) return 0;
  return value;
}

}  // namespace

std::string_view builtInKnob() { return pictures::kKnob; }
std::string_view builtInHoverKnob() { return pictures::kKnobHover; }

ProgressBar::~ProgressBar() = default;

int ProgressBar::create(HWND hostWindow, int x, int y, int width, int height, const ProgressBarOptions& options) {
  trackHeight_ = options.trackHeight.value_or(10);
  value_ = clampPercent(options.value.value_or(0));
  secondaryValue_ = clampPercent(options.secondaryValue.value_or(0));
  playedColour1_ = options.playedColour1.value_or(argb(230, 0, 136, 255));
  playedColour2_ = options.playedColour2.value_or(argb(230, 0, 224, 128));
  secondaryColour_ = options.secondaryColour.value_or(argb(70, 255, 255, 255));
  trackColour_ = options.trackColour.value_or(0);
  borderColour_ = options.borderColour.value_or(argb(70, 0, 0, 0));
  thumb_ = options.thumb.value_or(0);
  thumbImage_.loadFromBytes(options.thumbImage.value_or(builtInKnob()));
  thumbHoverImage_.loadFromBytes(options.thumbHoverImage.value_or(builtInHoverKnob()));
  // With no explicit rounded option, the bar is rounded when the host window's record has a host
  // with a nonzero corner. It is square otherwise, and also when no record is found.
  if (options.rounded) {
    rounded_ = *options.rounded;
  } else {
    const WindowRecord* window = windowRecord(windowNumberOf(hostWindow));
    rounded_ = window && window->host && window->host->corner() != 0 ? 1 : 0;
  }
  const int visible = options.visible.value_or(1);
  // The height is raised to kMinimumHeight, so asking for 8 gives 12.
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(std::max(height, kMinimumHeight))),
                  kKindProgressBar, visible, 1);  // a press captures: the drag
  if (visible && isCreated()) redraw();
  return controlId();
}

// For example, on a 200-pixel track a move from 40 to 40.1 shifts the fill by 0.2 pixels and is
// skipped, while a move to 40.2 shifts it by 0.4 pixels and redraws.
bool ProgressBar::showsDifferently(float value, float drawn) const {
  constexpr float kSmallestVisibleStep = 0.25f;  // pixels
  if (value == drawn) return false;
  if (value == 0 || value == 100) return true;
  return std::abs(value - drawn) * trackRect().width / 100 >= kSmallestVisibleStep;
}

float ProgressBar::value(std::optional<float> newValue) {
  // The check compares the unclamped value. Setting 150 while at 100 clamps to 100 and then finds
  // nothing to redraw.
  if (newValue && *newValue != value_) {
    value_ = clampPercent(*newValue);
    if (showsDifferently(value_, drawnValue_)) redraw();
  }
  return value_;
}

float ProgressBar::secondaryValue(std::optional<float> newValue) {
  if (newValue && *newValue != secondaryValue_) {
    secondaryValue_ = clampPercent(*newValue);
    if (showsDifferently(secondaryValue_, drawnSecondaryValue_)) redraw();
  }
  return secondaryValue_;
}

void ProgressBar::setChangeCallback(ChangeCallback callback) { changeCallback_ = std::move(callback); }

void ProgressBar::valueFromCursor(int windowNumber) {
  const WindowRecord* window = windowRecord(windowNumber);
  if (!window) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  valueFromClientX(static_cast<float>(cursor.x - window->windowRect.left));
}

// For example, with bounds 118 wide, a pointer 59 pixels in gives (59 - 9) / 100 * 100 = 50.
// Positions inside the first 9 pixels clamp to 0. Only value_ changes.
void ProgressBar::valueFromClientX(float clientX) {
  const RectF rect = bounds();
  const float x = clientX - rect.x;
  // A bar no wider than its two margins has no range: the left end.
  const float range = rect.width - 2 * kCursorMargin;
  value_ = range > 0 ? clampPercent((x - kCursorMargin) / range * 100) : 0;
}

bool ProgressBar::thumbHot() const {
  const ClickState& state = click_.state();
  return state.held || (state.hovered && pointInRect(thumbRect(), pointerX_, pointerY_));
}

// With a thumb, the track is inset by half the thumb's width on each side so the thumb's centre
// can reach both ends. Then 2 pixels come off the top and the bottom. A track still taller than
// trackHeight_ is narrowed to that height and centred: bounds 20 high give 16, then 10, starting 3
// pixels lower.
RectF ProgressBar::trackRect() const {
  const RectF rect = bounds();
  const float thumbWidth = static_cast<float>(thumbImage_.width());
  RectF track = thumb_ ? makeRectF(rect.x + thumbWidth / 2, rect.y, rect.width - thumbWidth, rect.height)
                       : makeRectF(rect.x + 2, rect.y, rect.width - 4, rect.height);
  track.y += 2;
  track.height -= 4;
  if (track.height - static_cast<float>(trackHeight_) > kRectTolerance) {
    track.y += (track.height - static_cast<float>(trackHeight_)) / 2;
    track.height = static_cast<float>(trackHeight_);
  }
  return track;
}

// For example, value 50 on a track at x 7 that is 100 wide, with a 14-wide image, gives x = 7 + 50
// - 7 = 50. The thumb is centred vertically in the whole bounds, not in the track.
RectF ProgressBar::thumbRect() const {
  const RectF rect = bounds();
  const RectF track = trackRect();
  const float width = static_cast<float>(thumbImage_.width()), height = static_cast<float>(thumbImage_.height());
  return makeRectF(track.x + track.width * value_ / 100 - width / 2, rect.y + (rect.height - height) / 2, width,
                   height);
}

void ProgressBar::paint(int windowNumber, int position, UINT, const RectF& rect, int direct) {
  beginControlPaint(windowNumber, position, rect, 0, direct);
  // These are recorded so that value() and secondaryValue() compare later changes with what this
  // paint shows.
  drawnValue_ = value_;
  drawnSecondaryValue_ = secondaryValue_;
  GpGraphics* graphics = canvasGraphics(windowNumber);
  const RectF track = trackRect();
  RectF inner = makeRectF(track.x + 1, track.y + 1, track.width - 2, track.height - 2);
  const Argb innerBorder = argb(90, 255, 255, 255);
  if (rounded_) {
    roundRect(graphics, track, 7, trackColour_, borderColour_);
    roundRect(graphics, inner, 6, std::nullopt, innerBorder);
  } else {
    fillRectangle(graphics, track, trackColour_);
    drawBorder(graphics, track, borderColour_);
    drawBorder(graphics, inner, innerBorder);
  }
  // The fills sit 1 pixel inside the inner border. full is truncated to whole pixels, so 40% of an
  // inner width of 100.6 is 40 pixels.
  inner = makeRectF(inner.x + 1, inner.y + 1, inner.width - 2, inner.height - 2);
  const float full = static_cast<float>(static_cast<int>(inner.width));

  if (secondaryValue_ > kRectTolerance) {
    RectF loaded = inner;
    loaded.width = secondaryValue_ * full / 100;
    if (rounded_)
      roundRect(graphics, loaded, 5, secondaryColour_);
    else
      fillRectangle(graphics, loaded, secondaryColour_);
  }

  RectF played = inner;
  played.width = value_ * full / 100;
  if (played.width > kRectTolerance) {
    ClipScope scope(graphics);
    PathPtr clip;
    if (rounded_) {
      clip = roundedClipPath(played, 3);
      scope.narrowTo(clip.get());
    } else {
      scope.narrowTo(played);
    }
    // The gradient spans the whole track; the clip shows the played part.
    played = rounded_ ? makeRectF(track.x + 1, played.y, track.width - 2, played.height)
                      : makeRectF(track.x + 2, played.y, track.width - 4, played.height);
    fillGradient(graphics, played, playedColour1_, playedColour2_, 0);
    // A clear-to-dark second gradient, using the other mode argument, is laid over the colours.
    fillGradient(graphics, played, argb(0, 255, 255, 255), argb(60, 0, 0, 0), 1);
  }

  if (thumb_) {
    const RectF knob = thumbRect();
    // drawnHot_ keeps the look this paint used, which the mouse handling compares against.
    const bool hot = drawnHot_ = thumbHot();
    if (GpImage* image = (hot ? thumbHoverImage_ : thumbImage_).imageHandleAt(canvasScale(windowNumber)))
      drawImageStretched(graphics, image, knob, {}, false);
  }
  endControlPaint(windowNumber, position, rect, 0, direct, 1, 0);
}

void ProgressBar::notifyChange() {
  // The value is truncated, so 57.9 reports 57.
  if (changeCallback_) changeCallback_(static_cast<int>(value_), 0);
}

int ProgressBar::handleMessage(Control*, HWND, UINT message, WPARAM, LPARAM lParam, int windowNumber, int position,
                               int direct) {
  switch (message) {
    case kMsgDestroy:
      thumbImage_.clear();
      thumbHoverImage_.clear();
      return 0;
    case kMsgTimer:
      // The bar never starts a fade; a stray timer is simply stopped.
      stopControlTimer(windowNumber, position);
      fadeAlpha_ = 0;
      return 0;
    case kMsgClick:
      // A bar without a thumb only shows values: clicks leave it alone. The
      // release just before the click message carried the point.
      if (!thumb_) return 0;
      valueFromClientX(pointerX_);
      if (!disabled()) {
        paint(windowNumber, position, kMsgPaint, bounds(), direct);
        notifyChange();
      }
      return 0;
    case kMsgPaint:
      // The hover-ended paint feeds a leave event into the click state, so thumbHot() turns false
      // and the thumb is drawn with its normal image.
      if (lParam == kPaintHoverEnded) click_.update({PointerEvent::kLeave, false, disabled() != 0});
      paint(windowNumber, position, message, bounds(), direct);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      break;
    default:
      return 0;
  }
  if (disabled() && direct == 1) return 0;
  // WM_CAPTURECHANGED carries no point, so the last stored point is kept.
  if (message != WM_CAPTURECHANGED) {
    pointerX_ = static_cast<float>(GET_X_LPARAM(lParam));
    pointerY_ = static_cast<float>(GET_Y_LPARAM(lParam));
  }
  click_.update(pointerInput(message, lParam, bounds(), false));
  if (!thumb_) return 0;  // nothing of the bar follows the mouse
  // Every move during a drag repaints and calls back, so the callback can fire many times per
  // drag.
  if (click_.state().dragged) {
    // A drag: the value follows the pointer on every move.
    valueFromClientX(pointerX_);
    paint(windowNumber, position, kMsgPaint, bounds(), direct);
    notifyChange();
    return 0;
  }
  const bool hot = thumbHot();
  if (hot) SetCursor(LoadCursorW(nullptr, IDC_HAND));
  // The bar repaints only when the thumb's hotness differs from the last drawn look, such as when
  // the pointer enters or leaves the thumb.
  if (hot != drawnHot_) paint(windowNumber, position, message, bounds(), direct);
  return 0;
}

}  // namespace zelvo::toolkit
