/*
 * Plays a list of encoded pictures in a loop inside the control's bounds: create copies the frames
 * and starts at frame 1, and each drawFrame decodes the current frame, draws it stretched with an
 * optional border and advances the counter. The timer message drives drawFrame with immediate
 * presentation, while a repaint draws without presenting. Destroying the control stops its timer
 * and empties the frames, so a tick arriving afterwards finds no frames and ends the timer.
 */
#include "toolkit/controls/frame_animation.h"

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"

namespace zelvo::toolkit {

FrameAnimation::~FrameAnimation() = default;

int FrameAnimation::create(HWND hostWindow, int x, int y, int width, int height,
                           const std::vector<std::string>& frames, std::optional<Argb> border,
                           std::optional<int> visible) {
  frames_ = frames;
  frameCount_ = static_cast<int>(frames_.size());
  currentFrame_ = 1;
  framesDrawn_ = 0;
  border_ = border.value_or(0);
  const int shown = visible.value_or(1);
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindFrameAnimation, shown,
                  /*focusable=*/0);
  if (shown && isCreated()) redraw();
  return controlId();
}

void FrameAnimation::stop(int stop) {
  if (stop == 0) {
    redraw();
    return;
  }
  int position = 0;
  // The timer is ended only when record finds the control and gives its position.
  if (record(&position)) stopControlTimer(windowNumber(), position);
}

void FrameAnimation::drawFrame(int presentNow, int windowNumber, int position, int direct) {
  if (frameCount_ <= 0) return;
  // Wrapping back to the first frame after the last is what makes the loop: with 3 frames, a
  // counter of 4 draws frame 1 again.
  if (currentFrame_ > frameCount_ || currentFrame_ < 1) currentFrame_ = 1;
  const RectF rect = bounds();
  beginControlPaint(windowNumber, position, rect, 0, direct);
  GpGraphics* graphics = canvasGraphics(windowNumber);
  if (frameImage_.loadFromBytes(frames_[currentFrame_ - 1]) && graphics)
    drawImageStretched(graphics, frameImage_.imageHandleAt(canvasScale(windowNumber)), rect, {}, false);
  if (border_ != 0 && graphics) drawBorder(graphics, rect, border_);
  endControlPaint(windowNumber, position, rect, 0, direct, presentNow, 0);
  ++currentFrame_;
  ++framesDrawn_;
}

int FrameAnimation::handleMessage(Control*, HWND, UINT message, WPARAM, LPARAM lParam, int windowNumber, int position,
                                  int direct) {
  switch (message) {
    case kMsgDestroy:
      stopControlTimer(windowNumber, position);
      currentFrame_ = frameCount_ = 0;
      frames_.clear();
      frameImage_.clear();
      return 0;
    case kMsgTimer:
      if (frameCount_ <= 0)
        stopControlTimer(windowNumber, position);
      else
        drawFrame(1, windowNumber, position, direct);
      return 0;
    case kMsgPaint:
      if (lParam == kPaintRepaint) drawFrame(0, windowNumber, position, direct);
      return 0;
    default: return 0;
  }
}

}  // namespace zelvo::toolkit
