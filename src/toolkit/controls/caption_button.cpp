/*
 * Draws one caption button and carries out its click. captionSpriteSource turns a button kind and
 * look into a rectangle of the shared caption sprite. The message handler feeds mouse messages to
 * the click behaviour and redraws with the normal, hover or pressed picture when the look changes.
 * A click posts the close, maximise/restore or minimise command to the window. Painting uses the
 * shared begin/end control paint protocol, and the fade-in runs on the control's timer through
 * fadeInStep.
 */
#include "toolkit/controls/caption_button.h"

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {

// Worked example: kind 8 on a maximised window with variant 1 starts at 207 and moves one 29-pixel
// slot, giving x 236 and width 28. Kind 4 pressed gives 0 + 2 × 40 = 80 with width 39. Every
// rectangle starts at y 2 and is 19 high.
RectF captionSpriteSource(int kind, bool maximized, int variant) {
  struct Strip {
    int width, normalX;
  };
  Strip strip{0, 0};
  switch (kind) {
    case 4: strip = {39, 0}; break;
    case 8: strip = maximized ? Strip{28, 207} : Strip{28, 120}; break;
    case 16: strip = {28, 294}; break;
    case 32: strip = {28, 381}; break;
    case 64: strip = {28, 468}; break;
    case 128: strip = {28, 555}; break;
    case 256: strip = {28, 642}; break;
    // A kind not listed gives an empty rectangle, which drawImageStretched refuses because its
    // source width is zero, so nothing is drawn.
    default: return {};
  }
  // Pictures sit side by side with a one-pixel gap: close every 40, the
  // others every 29 pixels.
  const int x = strip.normalX + variant * (strip.width + 1);
  return makeRectF(static_cast<float>(x), 2, static_cast<float>(strip.width), 19);
}

CaptionButton::~CaptionButton() = default;

int CaptionButton::create(HWND hostWindow, int x, int y, int width, int height, int buttonKind,
                          std::optional<int> visible) {
  // The kind is stored before registering because the redraw below reads buttonKind_ through
  // drawPicture to choose the sprite strip.
  buttonKind_ = buttonKind;
  Control::create(hostWindow, makeRectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                        static_cast<float>(height)),
                  kKindCaptionButton, visible.value_or(1), 1);
  if (visible.value_or(1) && isCreated()) redraw();
  return controlId();
}

void CaptionButton::drawPicture(int windowNumber, int position, int direct, int variant, int fadeStart) {
  const ControlRecord* entry = controlRecord(windowNumber, position);
  if (!entry) return;
  const RectF rect = entry->rect;
  // Passing the current fadeAlpha_ lets beginControlPaint finish a fade that is still running by
  // presenting the rectangle at full strength before it restores the background.
  beginControlPaint(windowNumber, position, rect, fadeAlpha_, direct);
  // IsZoomed is asked at each paint, so kind 8 shows the restore picture exactly while the host is
  // maximised.
  RectF source = captionSpriteSource(buttonKind_, IsZoomed(entry->hostWindow) != 0, variant);
  // On a scaled window, from the strip at twice its size.
  const ImageObject& sprite = globals().captionSprite;
  // The sprite rectangle is in the strip's base pixels. Multiplying by pictureScaleAt maps it into
  // the image that imageHandleAt returns, so both calls must use the same scale.
  const float scale = canvasScale(windowNumber), larger = sprite.pictureScaleAt(scale);
  source = makeRectF(source.x * larger, source.y * larger, source.width * larger, source.height * larger);
  drawImageStretched(canvasGraphics(windowNumber), sprite.imageHandleAt(scale), rect, source, true);
  // This is the starting alpha for the fade endControlPaint may start. From 102 the timer presents
  // at 153, 204 and 255. A press starts at 153 and needs only two steps.
  fadeAlpha_ = fadeStart;
  endControlPaint(windowNumber, position, rect, 0, direct, 0, 0);
}

int CaptionButton::handleMessage(Control*, HWND hwnd, UINT message, WPARAM, LPARAM lParam, int windowNumber,
                                 int position, int direct) {
  switch (message) {
    case kMsgPaint:
      // A paint resets the click look, and reports a hover that ended, so the picture redrawn here
      // is always variant 0.
      pointerRepainted(click_, lParam, disabled() != 0);
      drawPicture(windowNumber, position, direct, 0, 102);
      return 0;
    case WM_TIMER:
      fadeInStep(hwnd, controlTimerId(windowNumber, position), windowNumber, bounds(), fadeAlpha_);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Only a change of look redraws. Pressed uses the pressed picture and the shorter fade;
      // hover and normal start at 102.
      if (click_.update(pointerInput(message, lParam, bounds(), disabled() != 0))) {
        const ClickLook look = click_.state().look;
        if (look == ClickLook::kPressed)
          drawPicture(windowNumber, position, direct, 2, 153);
        else
          drawPicture(windowNumber, position, direct, look == ClickLook::kHover ? 1 : 0, 102);
      }
      return 0;
    case kMsgClick:
      // A disabled button ignores clicks. The commands are posted, not sent, so they run after
      // this handler returns. Minimise is skipped while the window is already iconic, and the
      // other kinds do nothing here.
      if (disabled()) return 0;
      if (buttonKind_ == 4) PostMessageW(hwnd, WM_CLOSE, 0, 0);
      else if (buttonKind_ == 8) PostMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
      else if (buttonKind_ == 16 && !IsIconic(hwnd)) PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace zelvo::toolkit
