/*
 * Shows a still or animated picture, loaded from image bytes or an icon, with an optional border.
 * Loading reads the frame count and each frame's delay. drawFrame paints the current frame and
 * then advances the index; when there are several frames, it also arms the control's timer with
 * that frame's delay. While animating, the first paint after creation or showing starts the chain,
 * and each timer message then draws the next frame; started_ stops later paints from drawing
 * frames themselves.
 */
#include "toolkit/controls/picture_box.h"

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"

namespace zelvo::toolkit {

PictureBox::~PictureBox() = default;

// With zeroDelayFix, a zero delay becomes 10, so that frame still gets a timer period of 10 × 10 =
// 100 rather than none.
void PictureBox::readFrames(bool zeroDelayFix) {
  frameCount_ = image_.frameCount();
  frameDelays_.clear();
  image_.frameDelays(frameDelays_);
  if (zeroDelayFix)
    for (int& delay : frameDelays_)
      if (delay == 0) delay = 10;
}

int PictureBox::create(HWND hostWindow, int x, int y, int width, int height, std::string_view imageBytes,
                       std::optional<bool> animate, bool zeroDelayFix, std::optional<int> border,
                       std::optional<int> visible) {
  image_.loadFromBytes(imageBytes);
  animate_ = animate.value_or(false) ? 1 : 0;
  border_ = border.value_or(0);
  // Focusable, so that a left click on a host's caption icon is a click.
  Control::create(hostWindow, makeRectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                        static_cast<float>(height)),
                  kKindPicture, visible.value_or(1), 1);
  readFrames(zeroDelayFix);
  if (visible.value_or(1) && isCreated()) redraw();
  return controlId();
}

int PictureBox::createFromIcon(HWND hostWindow, int x, int y, int width, int height, HICON icon,
                               std::optional<int> border, std::optional<int> visible) {
  image_.loadFromIcon(icon);
  animate_ = 0;
  border_ = border.value_or(0);
  Control::create(hostWindow, makeRectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                        static_cast<float>(height)),
                  kKindPicture, visible.value_or(1), 1);
  readFrames(false);
  if (visible.value_or(1) && isCreated()) redraw();
  return controlId();
}

// With set false, it only reads the flag. Setting it restarts from frame 0; turning it off also
// clears started_, so a later switch-on lets the next paint start the chain again.
int PictureBox::animate(std::optional<bool> on, bool set) {
  if (set) {
    currentFrame_ = 0;
    animate_ = on.value_or(false) ? 1 : 0;
    if (!animate_) started_ = 0;
    redraw();
  }
  return animate_;
}

void PictureBox::setImage(std::string_view imageBytes, std::optional<bool> redrawNow) {
  image_.loadFromBytes(imageBytes);
  currentFrame_ = 0;
  readFrames(false);
  if (redrawNow.value_or(true)) redraw();
}

void PictureBox::drawFrame(int windowNumber, int position, const RectF& rect, int direct) {
  const ControlRecord* entry = controlRecord(windowNumber, position);
  if (!entry || !(entry->visible & 1)) return;
  // Wraps to the first frame once the index passes the last one; this also covers an image
  // reloaded with fewer frames.
  if (currentFrame_ >= frameCount_) currentFrame_ = 0;
  beginControlPaint(windowNumber, position, rect, 0, direct);
  GpGraphics* graphics = canvasGraphics(windowNumber);
  if (image_.imageHandle()) {
    image_.selectFrame(currentFrame_);
    drawImageStretched(graphics, image_.imageHandleAt(canvasScale(windowNumber)), rect, {}, false);
  }
  if (border_ != 0) drawBorder(graphics, rect, static_cast<Argb>(border_));
  // A single frame is a still picture: nothing to schedule.
  if (frameCount_ > 1) {
    endControlPaint(windowNumber, position, rect, 0, direct, 0, 1);
    const HWND hwnd = entry->hostWindow;
    const UINT_PTR id = controlTimerId(windowNumber, position);
    // A frame with no entry in the delays falls back to 10. A negative delay counts as 0. The
    // timer period is the delay times ten.
    const int delay = currentFrame_ < static_cast<int>(frameDelays_.size()) ? frameDelays_[currentFrame_] : 10;
    startControlTimer(hwnd, id, static_cast<UINT>(delay > 0 ? delay : 0) * 10);
    if (direct) presentRect(windowNumber, rect, 255);
  } else {
    endControlPaint(windowNumber, position, rect, 0, direct, 1, 0);
  }
  // The index is advanced after drawing, so the timer just armed shows the next frame.
  ++currentFrame_;
}

int PictureBox::handleMessage(Control*, HWND, UINT message, WPARAM, LPARAM, int windowNumber, int position,
                              int direct) {
  switch (message) {
    case kMsgDestroy:
      if (animate_) {
        stopControlTimer(windowNumber, position);
        currentFrame_ = frameCount_ = animate_ = started_ = 0;
      }
      image_.clear();
      return 0;
    case WM_TIMER:
      // Any timer message that arrives while animation is off is stopped instead of drawing. This
      // includes the timer that a still paint of a multi-frame image arms.
      if (animate_ && frameCount_ > 0) {
        if (const ControlRecord* entry = controlRecord(windowNumber, position))
          drawFrame(windowNumber, position, entry->rect, direct);
      } else {
        stopControlTimer(windowNumber, position);
      }
      return 0;
    case kMsgShown:
      // Hiding ended the frame timer; the paint that follows picks the
      // frames up again where they stopped.
      started_ = 0;
      return 0;
    case kMsgPaint: {
      const ControlRecord* entry = controlRecord(windowNumber, position);
      if (!entry) return 0;
      // Without animation, every paint shows the first frame. With it, only the first paint since
      // creation or showing draws, so repaints do not push the frame index ahead of the timer.
      if (!animate_) {
        currentFrame_ = 0;
        drawFrame(windowNumber, position, entry->rect, direct);
      } else if (!started_) {
        drawFrame(windowNumber, position, entry->rect, direct);
        started_ = 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace zelvo::toolkit
