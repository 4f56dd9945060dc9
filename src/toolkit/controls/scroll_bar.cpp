/*
 * Implements a bar control that holds a whole-number position between a minimum and a maximum and
 * lets the user change it by arrow boxes, the mouse wheel and a draggable thumb. All geometry
 * comes from the bounds inset by one pixel: an arrow box sits at each end, the track lies between
 * them, and positionToPixel and pixelToPosition map positions onto the track and back.
 * handleMessage sends input to onPointer, onWheel and onTimer. These change position_, repaint,
 * and pass each change to the change callback through reportChange. The part pressed on
 * button-down is kept in pressedPart_ until release and decides what holding the button does. The
 * control timer serves both the arrow repeat and the paint fade.
 */
#include "toolkit/controls/scroll_bar.h"

#include <windowsx.h>

#include <algorithm>

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/host_window.h"

namespace zelvo::toolkit {

namespace {

// Value given to fadeAlpha_ by a plain direct paint when the window's fade setting is on; onTimer
// then hands it to fadeInStep.
constexpr int kFadeStart = 153;

bool isArrow(ScrollPart part) { return part == ScrollPart::kFirstArrow || part == ScrollPart::kSecondArrow; }

}  // namespace

ScrollBar::~ScrollBar() = default;

// A colour of 0 means no explicit colour: baseColour() then falls back to the host's background,
// and paint skips the border. A missing visible flag means shown.
int ScrollBar::create(HWND hostWindow, int x, int y, int width, int height, int orientation,
                      std::optional<Argb> baseColour, std::optional<Argb> borderColour, std::optional<int> visible) {
  orientation_ = orientation;
  baseColour_ = baseColour.value_or(0);
  borderColour_ = borderColour.value_or(0);
  const int shown = visible.value_or(1);
  // Focusable, so a press captures the mouse: arrow repeat and thumb drag
  // go on while the pointer wanders off the bar.
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindScrollBarOrTabStrip,
                  shown, 1);
  if (shown && isCreated()) redraw();
  return controlId();
}

// The new value is stored as given, with no clamping to the range and no report to the callback.
int ScrollBar::position(std::optional<int> value) {
  if (value) {
    position_ = *value;
    redraw();
  }
  return position_;
}

// These setters only store the value. They neither redraw nor clamp position_, so the position may
// lie outside a new range until an arrow or the wheel calls clampPosition.
int ScrollBar::minimum(std::optional<int> value) { return value ? minimum_ = *value : minimum_; }
int ScrollBar::maximum(std::optional<int> value) { return value ? maximum_ = *value : maximum_; }
int ScrollBar::step(std::optional<int> value) { return value ? step_ = *value : step_; }
int ScrollBar::reportWhileDragging(std::optional<int> value) {
  return value ? reportWhileDragging_ = *value : reportWhileDragging_;
}
int ScrollBar::orientation(std::optional<int> value) { return value ? orientation_ = *value : orientation_; }

// Example for a horizontal bar 300 pixels wide: inner width 298, track 298 - 26 = 272. With
// contentLength 544 the thumb is 272*272/544 = 136. With 5000 the share truncates to 14, which is
// raised to 30. With 200 (shorter than the track) the bar hides.
int ScrollBar::attachToOwner(int windowNumber, int ownerPosition, int contentLength, bool redrawNow) {
  const ControlRecord* ownerRecord = controlRecord(windowNumber, ownerPosition);
  if (!ownerRecord || !ownerRecord->object) return 0;
  owner_ = ownerRecord->object;
  const PixelRect drawnThumb = truncate(thumbRect());
  minimum_ = 0;
  maximum_ = contentLength;
  const float track = trackLength();
  // A length of zero or less also hides the bar. The call still counts as a success and returns 1.
  if (contentLength <= 0 || static_cast<float>(contentLength) < track) {
    hiddenForShortContent_ = true;
    visible(0);
    return 1;
  }
  // Hidden only because the content was short: it grew again.
  if (hiddenForShortContent_) {
    hiddenForShortContent_ = false;
    if (!(visible() & 1)) visible(1);
    redrawNow = true;
  }
  // The thumb shows the share of the content in view; a very long content
  // gets the smallest thumb that can still be grabbed.
  const float share = static_cast<float>(static_cast<int>(track * track / static_cast<float>(contentLength)));
  thumbLength_ = std::max(share, kMinimumThumb);
  // An owner re-attaches on every change of its content (each row added to
  // a long list): only a thumb that moves on screen is worth a repaint.
  if (redrawNow && truncate(thumbRect()) != drawnThumb) redraw();
  return 1;
}

void ScrollBar::setChangeCallback(ChangeCallback callback) { changeCallback_ = std::move(callback); }

RectF ScrollBar::inner() const {
  const RectF r = bounds();
  return makeRectF(r.x + 1, r.y + 1, r.width - 2, r.height - 2);
}

// The track begins one pixel past the first arrow box. For example, bounds x = 10 gives inner x =
// 11 and track start 11 + 12 + 1 = 24.
float ScrollBar::trackStart() const {
  const RectF l = inner();
  return (horizontal() ? l.x : l.y) + kArrowBox + 1;
}

float ScrollBar::trackLength() const {
  const RectF l = inner();
  // Subtracts both arrow boxes and their one-pixel gaps from the inner extent along the bar.
  return (horizontal() ? l.width : l.height) - 2 * (kArrowBox + 1);
}

RectF ScrollBar::firstArrowRect() const {
  RectF box = inner();
  (horizontal() ? box.width : box.height) = kArrowBox;
  return box;
}

RectF ScrollBar::secondArrowRect() const {
  RectF box = inner();
  if (horizontal()) {
    box.x += box.width - kArrowBox;
    box.width = kArrowBox;
  } else {
    box.y += box.height - kArrowBox;
    box.height = kArrowBox;
  }
  return box;
}

// Across the bar the thumb keeps the full inner thickness; along it, the thumb starts at the
// mapped position and is thumbLength_ long.
RectF ScrollBar::thumbRect() const {
  RectF thumb = inner();
  const float start = positionToPixel(position_);
  if (horizontal()) {
    thumb.x = start;
    thumb.width = thumbLength_;
  } else {
    thumb.y = start;
    thumb.height = thumbLength_;
  }
  return thumb;
}

// With no range (maximum not above minimum) or no room for the thumb to
// travel, every pixel is the minimum and the thumb sits at the track start.
float ScrollBar::positionToPixel(int value) const {
  // Example: track 272, thumb 136, range 0..544. Room is 136 and the scale is 0.25, so position
  // 272 sits 68 pixels past the track start.
  const float room = trackLength() - thumbLength_;
  if (maximum_ <= minimum_ || room <= 0) return trackStart();
  const double scale = room / (static_cast<double>(maximum_) - minimum_);
  return static_cast<float>(trackStart() + (static_cast<double>(value) - minimum_) * scale);
}

// This is the inverse of positionToPixel and truncates toward the minimum. With the numbers above,
// start + 68 gives 68 / 0.25 = 272. Pixels before the start give the minimum, and pixels past
// start + room give the maximum.
int ScrollBar::pixelToPosition(float pixel) const {
  const float start = trackStart(), room = trackLength() - thumbLength_;
  if (maximum_ <= minimum_ || room <= 0 || pixel < start) return minimum_;
  if (pixel > start + room) return maximum_;
  const double scale = room / (static_cast<double>(maximum_) - minimum_);
  return minimum_ + static_cast<int>((pixel - start) / scale);
}

void ScrollBar::clampPosition() {
  if (position_ < minimum_) position_ = minimum_;
  if (position_ > maximum_) position_ = maximum_;
}

void ScrollBar::reportChange() {
  if (!changeCallback_) return;
  // The callback receives owner_, which stays null for a bar never passed to attachToOwner.
  ChangeCallback copy = changeCallback_;  // the owner may replace or end the bar
  copy(owner_, position_);
}

// The arrows are tested before the thumb. The thumb counts only when it fits in the track, which
// is the same test paint uses to draw it. A point on the bare track returns kNone, so pressing
// there changes nothing.
ScrollPart ScrollBar::partAt(float x, float y) const {
  if (pointInRect(firstArrowRect(), x, y)) return ScrollPart::kFirstArrow;
  if (pointInRect(secondArrowRect(), x, y)) return ScrollPart::kSecondArrow;
  if (trackLength() >= thumbLength_ && pointInRect(thumbRect(), x, y)) return ScrollPart::kThumb;
  return ScrollPart::kNone;
}

// Without an explicit colour the host window's background is used. If the window or host is
// missing, near-opaque white is used instead.
Argb ScrollBar::baseColour(int windowNumber) const {
  if (baseColour_ != 0) return baseColour_;
  const WindowRecord* window = windowRecord(windowNumber);
  return window && window->host ? toArgb(window->host->backgroundColour()) : argb(254, 255, 255, 255);
}

// ---------------------------------------------------------------------------
// Input

bool ScrollBar::stepArrow() {
  // The first arrow lowers the position and the second raises it. Example: position 3, step 5,
  // minimum 1 gives -2, which is clamped to 1 and returns true. The next call finds the minimum
  // reached and returns false.
  if (pressedPart_ == ScrollPart::kFirstArrow) {
    if (position_ > minimum_) {
      position_ -= step_;
      clampPosition();
      return true;
    }
    position_ = minimum_;
    return false;
  }
  if (position_ < maximum_) {
    position_ += step_;
    clampPosition();
    return true;
  }
  position_ = maximum_;
  return false;
}

// One timer serves two purposes. While an arrow is held it repeats the step; otherwise it drives
// the fade started by paint.
void ScrollBar::onTimer(int windowNumber, int position) {
  if (isArrow(pressedPart_)) {
    // Counts repeats, so that the release handler in onPointer knows whether the press has already
    // moved the bar.
    ++arrowSteps_;
    // At the end stop the repeat ends, with one last report.
    if (!stepArrow()) stopControlTimer(windowNumber, position);
    paint(windowNumber, position, kMsgPaint, 1);
    reportChange();
    return;
  }
  // The fade continues only while the last paint came from kMsgPaint; any other paint stops it and
  // clears fadeAlpha_.
  if (fadeAlpha_ > 0 && lastMessage_ == kMsgPaint) {
    fadeInStep(hostWindowHandle(), controlTimerId(windowNumber, position), windowNumber, bounds(), fadeAlpha_);
    return;
  }
  fadeAlpha_ = 0;
  stopControlTimer(windowNumber, position);
}

// The wheel distance does not matter: one message, one step.
void ScrollBar::onWheel(WPARAM wParam) {
  // The high word of wParam is the signed wheel delta. A delta of 0 or less (toward the user, e.g.
  // -120) raises the position by one step; a positive delta lowers it.
  if (static_cast<short>(HIWORD(wParam)) < 1)
    position_ = position_ >= maximum_ ? maximum_ : position_ + step_;
  else
    position_ = position_ <= minimum_ ? minimum_ : position_ - step_;
  clampPosition();
  redraw();
  reportChange();
}

void ScrollBar::onPointer(UINT message, WPARAM, LPARAM lParam, int windowNumber, int position, int direct) {
  // For WM_CAPTURECHANGED the lParam is not a point, so the last pointer position is kept.
  if (message != WM_CAPTURECHANGED) {
    pointerX_ = static_cast<float>(GET_X_LPARAM(lParam));
    pointerY_ = static_cast<float>(GET_Y_LPARAM(lParam));
  }
  // Read before update so that press and release show up as edges between the old and new held
  // state.
  const bool wasHeld = click_.state().held;
  const bool lookChanged = click_.update(pointerInput(message, lParam, bounds(), false));
  const ClickState& state = click_.state();

  if (state.held && !wasHeld) {
    pressedPart_ = partAt(pointerX_, pointerY_);
    arrowSteps_ = 0;
    // The distance from the thumb's start to the pointer, kept so that the thumb does not jump
    // under the pointer. For example, a thumb at 100 grabbed at 130 gives an offset of 30;
    // dragging to 150 places the thumb at 120.
    if (pressedPart_ == ScrollPart::kThumb) grabOffset_ = along(pointerX_, pointerY_) - positionToPixel(position_);
    if (isArrow(pressedPart_))
      startControlTimer(hostWindowHandle(), controlTimerId(windowNumber, position), static_cast<UINT>(kRepeatMs));
    paint(windowNumber, position, message, direct);
    return;
  }
  if (state.dragged && pressedPart_ == ScrollPart::kThumb) {
    const int next = pixelToPosition(along(pointerX_, pointerY_) - grabOffset_);
    // A drag that stays within the same position neither repaints nor reports.
    if (next == position_) return;
    position_ = next;
    paint(windowNumber, position, kMsgPaint, direct);
    if (reportWhileDragging_) reportChange();
    return;
  }
  // A release ends any arrow repeat. Only a real WM_LBUTTONUP with no repeat yet makes the single
  // step; a lost capture does not.
  if (wasHeld && !state.held) {
    const ScrollPart released = pressedPart_;
    pressedPart_ = ScrollPart::kNone;
    stopControlTimer(windowNumber, position);
    // Without reports during the drag, the thumb's final position is reported once, on release.
    bool report = released == ScrollPart::kThumb && !reportWhileDragging_;
    // A click shorter than the repeat delay still moves one step.
    if (isArrow(released) && arrowSteps_ == 0 && message == WM_LBUTTONUP) {
      // stepArrow reads pressedPart_, so the released part is restored for this one step.
      pressedPart_ = released;
      stepArrow();
      pressedPart_ = ScrollPart::kNone;
      report = true;
    }
    paint(windowNumber, position, message, direct);
    if (report) reportChange();
    return;
  }
  // Plain moves repaint only when the click look changes or the pointer crosses into or out of the
  // thumb.
  const bool hot = state.hovered && pointInRect(thumbRect(), pointerX_, pointerY_);
  if (lookChanged || hot != thumbHot_) paint(windowNumber, position, message, direct);
}

int ScrollBar::handleMessage(Control*, HWND, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                             int position, int direct) {
  switch (message) {
    case kMsgDestroy:
      pressedPart_ = ScrollPart::kNone;
      return 0;
    case kMsgTimer:
      onTimer(windowNumber, position);
      return 0;
    case WM_MOUSEWHEEL:
      onWheel(wParam);
      return 0;
    case kMsgPaint:
      pointerRepainted(click_, lParam, disabled() != 0);
      if (lParam == kPaintHoverEnded) thumbHot_ = false;
      paint(windowNumber, position, message, direct);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Pointer input that reaches a disabled bar directly is dropped.
      if (disabled() && direct == 1) return 0;
      onPointer(message, wParam, lParam, windowNumber, position, direct);
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Painting

void ScrollBar::drawArrow(GpGraphics* graphics, const RectF& box, bool first, Argb colour) {
  // A triangle 4 pixels deep and 10 wide across the bar, pointing out.
  const float cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  const float tip = first ? -2.0f : 2.0f;
  Gdiplus::PointF points[3];
  if (horizontal()) {
    points[0] = {cx + tip, cy};
    points[1] = {cx - tip, cy - 5};
    points[2] = {cx - tip, cy + 5};
  } else {
    points[0] = {cx, cy + tip};
    points[1] = {cx - 5, cy - tip};
    points[2] = {cx + 5, cy - tip};
  }
  BrushPtr brush = makeBrush(colour);
  PenPtr pen = makePen(colour);
  // The triangle is filled and then outlined in the same colour; a failed brush or pen skips only
  // its own part.
  if (brush) gp::GdipFillPolygon(graphics, brush.get(), points, 3, Gdiplus::FillModeAlternate);
  if (pen) gp::GdipDrawPolygon(graphics, pen.get(), points, 3);
}

void ScrollBar::paint(int windowNumber, int position, UINT message, int direct) {
  const RectF r = bounds();
  beginControlPaint(windowNumber, position, r, fadeAlpha_, direct);
  GpGraphics* graphics = canvasGraphics(windowNumber);
  // The border colour doubles as the background behind the inner area, and 0 skips both.
  if (borderColour_ != 0) {
    fillRectangle(graphics, r, borderColour_);
    drawBorder(graphics, r, borderColour_);
  }
  const Argb base = baseColour(windowNumber);
  // Arrow and thumb glyphs are light on a dark base and black on a light one.
  const Argb glyph = isDarkColour(base) ? argb(255, 236, 236, 236) : argb(255, 0, 0, 0);
  const RectF l = inner();
  fillRectangle(graphics, l, withAlpha(base, 90));
  const ClickState& state = click_.state();
  // A second, stronger layer of the base marks a hovered or pressed bar.
  if (state.hovered || pressedPart_ != ScrollPart::kNone) fillRectangle(graphics, l, withAlpha(base, 120));

  const RectF first = firstArrowRect(), second = secondArrowRect();
  fillRectangle(graphics, first, withAlpha(glyph, pressedPart_ == ScrollPart::kFirstArrow ? 120 : 60));
  fillRectangle(graphics, second, withAlpha(glyph, pressedPart_ == ScrollPart::kSecondArrow ? 120 : 60));
  drawArrow(graphics, first, true, withAlpha(glyph, 90));
  drawArrow(graphics, second, false, withAlpha(glyph, 90));

  // Recomputed on every paint, so that onPointer compares against what was last drawn.
  thumbHot_ = state.hovered && pointInRect(thumbRect(), pointerX_, pointerY_);
  if (trackLength() >= thumbLength_) {
    const bool lit = pressedPart_ == ScrollPart::kThumb || thumbHot_;
    roundRect(graphics, thumbRect(), 11, withAlpha(glyph, lit ? 90 : 70), withAlpha(glyph, lit ? 80 : 60));
  }

  // A kMsgPaint while a part is held ends without a fade and, for direct paints, presents at once.
  // Any other kMsgPaint may start the fade, and other messages end the paint a third way.
  if (message == kMsgPaint && pressedPart_ != ScrollPart::kNone) {
    endControlPaint(windowNumber, position, r, 0, direct, 0, 1);
    if (direct == 1) presentRect(windowNumber, r, 255);
  } else if (message == kMsgPaint) {
    const WindowRecord* window = windowRecord(windowNumber);
    fadeAlpha_ = direct == 1 && window && window->fadeSetting ? kFadeStart : 0;
    endControlPaint(windowNumber, position, r, 0, direct, 0, 0);
  } else {
    endControlPaint(windowNumber, position, r, 0, direct, 1, 0);
  }
  // onTimer reads this to decide whether a fade may continue.
  lastMessage_ = message;
}

}  // namespace zelvo::toolkit
