/*
 * Runs the repaint protocol shared by the controls over each host window's record: a canvas with
 * GDI+ graphics, a saved background, the window DC and, for layered windows, a layer.
 * beginControlPaint restores the background under a rectangle and repaints the controls at lower
 * positions. The control then draws. endControlPaint repaints the higher positions, composes, and
 * either presents at once or starts the control's timer, whose ticks fadeInStep turns into
 * stronger presentRect calls. The image, timer and pointer helpers serve the controls' message
 * handlers.
 */
#include "toolkit/controls/control_paint.h"

#include <windowsx.h>

#include <algorithm>

#include "toolkit/core/drawing.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/core/window_table.h"

namespace zelvo::toolkit {

namespace {

// Copies in device pixels from the saved background into the canvas, wiping what the control drew
// before. An empty or negative rectangle copies nothing.
void copyFromBackground(WindowRecord& record, const PixelRect& clientRect) {
  const PixelRect r = record.canvas.device(clientRect);
  if (r.width > 0 && r.height > 0)
    BitBlt(record.canvas.dc(), r.x, r.y, r.width, r.height, record.background.dc(), r.x, r.y, SRCCOPY);
}

// Sends a repaint to each control in from..to whose visible bit 0 is set and whose rectangle meets
// `rect`. Position order puts later controls on top. The loop stops at the first missing position
// instead of skipping it.
void paintRange(int windowNumber, int from, int to, const RectF& rect) {
  for (int p = from; p <= to; ++p) {
    const ControlRecord* c = controlRecord(windowNumber, p);
    if (!c) break;
    if ((c->visible & 1) && rectsIntersect(c->rect, rect)) {
      // Whatever the control does to the clip stays with it.
      ClipScope scope(canvasGraphics(windowNumber));
      deliverMessage(windowNumber, p, c->hostWindow, kMsgPaint, 0, kPaintRepaint, 0);
    }
  }
}

}  // namespace

GpGraphics* canvasGraphics(int windowNumber) {
  WindowRecord* record = windowRecord(windowNumber);
  return record ? record->canvas.graphics() : nullptr;
}

HDC canvasDc(int windowNumber) {
  WindowRecord* record = windowRecord(windowNumber);
  return record ? record->canvas.dc() : nullptr;
}

// Defaults to 1, so a caller scaling rectangles leaves them unchanged when the window is gone.
float canvasScale(int windowNumber) {
  WindowRecord* record = windowRecord(windowNumber);
  return record ? record->canvas.scale() : 1.0f;
}

// Returns 0 without touching the canvas when the window, host or control is missing, or when the
// host is already repainting everything. A non-direct paint only reports whether no fade is
// running.
int beginControlPaint(int windowNumber, int position, const RectF& rect, int fadeAlpha, int direct) {
  WindowRecord* record = windowRecord(windowNumber);
  if (!record || !record->host || !controlRecord(windowNumber, position)) return 0;
  if (record->host->fullRepaint()) return 0;
  if (direct != 1) return fadeAlpha == 0 ? 1 : 0;
  // A fade still in progress is finished at full alpha first, so the screen is not left half-faded
  // under the new drawing. Pending GDI+ output is flushed before GDI copies into the same DC.
  if (fadeAlpha != 0) presentRect(windowNumber, rect, 255);
  gp::GdipFlush(record->canvas.graphics(), Gdiplus::FlushIntentionSync);
  copyFromBackground(*record, truncate(rect));
  // The clip stays on the canvas through the lower controls' repaints and the caller's drawing.
  // endControlPaint resets it.
  setClipRect(record->canvas.graphics(), rect);
  paintRange(windowNumber, 1, position - 1, rect);
  return 1;
}

void endControlPaint(int windowNumber, int position, const RectF& rect, int noFade, int direct, int presentNow,
                     int noPresent) {
  WindowRecord* record = windowRecord(windowNumber);
  if (!record || !record->host) return;
  // With direct 0 only the frame and shadow are composed into the rectangle and nothing is
  // presented; the caller presents later.
  if (direct == 0) {
    HostWindow::composeRect(windowNumber, rect, false);
    return;
  }
  const HostWindow& host = *record->host;
  // The dashed focus border is drawn only while keyboard focus is shown. It is drawn before the
  // higher controls, so they cover it where they overlap.
  if (position == host.focusedPosition() && host.keyboardFocus()) {
    if (const ControlRecord* c = controlRecord(windowNumber, position))
      drawBorder(record->canvas.graphics(), c->rect, kBorderDashed);
  }
  paintRange(windowNumber, position + 1, record->controlCount(), rect);
  // The record is looked up again after the repaints delivered messages to other controls. If the
  // window has gone, nothing more is done.
  if (!(record = windowRecord(windowNumber))) return;
  resetClip(record->canvas.graphics());
  HostWindow::composeRect(windowNumber, rect, direct != 0);
  if (noPresent) return;
  // The order of choice is: noPresent first, then bit 0 of presentNow, then a fade when the window
  // has fading on and noFade is not 1. The fade timer's id packs the window number and position,
  // which fadeInStep later presents.
  if (presentNow & 1) {
    presentRect(windowNumber, rect, 255);
    return;
  }
  if (record->fadeSetting && noFade != 1) {
    startControlTimer(record->hwnd, controlTimerId(windowNumber, position));
  } else {
    presentRect(windowNumber, rect, 255);
  }
}

// A plain window gets the canvas blended straight onto its DC. A layered window gets it blended
// into its layer, which presentLayer then pushes out. Alpha is clamped to 0..255, and 255 gives an
// opaque copy.
void presentRect(int windowNumber, const RectF& rect, int alpha) {
  WindowRecord* record = windowRecord(windowNumber);
  if (!record || !record->host) return;
  const PixelRect clientRect = truncate(rect);
  if (clientRect.width <= 0 || clientRect.height <= 0) return;
  const PixelRect r = record->canvas.device(clientRect);
  gp::GdipFlush(record->canvas.graphics(), Gdiplus::FlushIntentionSync);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), 0};
  if (!record->layered()) {
    AlphaBlend(record->windowDc, r.x, r.y, r.width, r.height, record->canvas.dc(), r.x, r.y, r.width, r.height, blend);
  } else {
    AlphaBlend(record->layer.dc(), r.x, r.y, r.width, r.height, record->canvas.dc(), r.x, r.y, r.width, r.height, blend);
    record->host->presentLayer(clientRect);
  }
}

// Example: a 20×10 image centred with width 50 and height 30 moves by 15 in x and 10 in y and
// keeps its natural size. Without centring, a given width or height stretches the image instead.
void drawImageAt(GpGraphics* graphics, GpImage* image, float x, float y, std::optional<float> width,
                 std::optional<float> height, bool centred) {
  if (!graphics || !image) return;
  UINT iw = 0, ih = 0;
  gp::GdipGetImageWidth(image, &iw);
  gp::GdipGetImageHeight(image, &ih);
  float w = static_cast<float>(iw), h = static_cast<float>(ih);
  if (centred) {
    x += (width.value_or(w) - w) / 2;
    y += (height.value_or(h) - h) / 2;
  } else {
    if (width) w = *width;
    if (height) h = *height;
  }
  gp::GdipDrawImageRectRect(graphics, image, x, y, w, h, 0, 0, static_cast<float>(iw), static_cast<float>(ih),
                            Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
}

// With srcGiven false the whole image is the source. A zero-sized source, such as an unknown
// caption kind, returns 0 without drawing.
int drawImageStretched(GpGraphics* graphics, GpImage* image, const RectF& destRect, const RectF& srcRect, bool srcGiven) {
  if (!graphics || !image) return 0;
  RectF src = srcRect;
  if (!srcGiven) {
    UINT iw = 0, ih = 0;
    gp::GdipGetImageWidth(image, &iw);
    gp::GdipGetImageHeight(image, &ih);
    src = makeRectF(0, 0, static_cast<float>(iw), static_cast<float>(ih));
  }
  if (src.width <= 0 || src.height <= 0) return 0;
  return gp::GdipDrawImageRectRect(graphics, image, destRect.x, destRect.y, destRect.width, destRect.height, src.x, src.y,
                                   src.width, src.height, Gdiplus::UnitPixel, nullptr, nullptr, nullptr) == kOk
             ? 1
             : 0;
}

// The id is MAKELONG(window number, position). The low word is read as a signed short, so a
// negative window number keeps its sign. The high word is the position. The HWND argument is not
// used; the host's animation clock runs the timer under the control's id.
void startControlTimer(HWND, UINT_PTR id, std::optional<UINT> interval) {
  const int windowNumber = static_cast<short>(LOWORD(id));
  const WindowRecord* window = windowRecord(windowNumber);
  const ControlRecord* control = controlRecord(windowNumber, HIWORD(id));
  if (!window || !window->host || !control) return;
  window->host->startControlTimer(control->id, interval.value_or(static_cast<UINT>(globals().defaultTimerInterval)));
}

// Kills both a plain window timer under the packed id and the host's animation timer, so the timer
// is ended whichever way it was started.
void stopControlTimer(int windowNumber, int position) {
  const WindowRecord* window = windowRecord(windowNumber);
  if (!window) return;
  KillTimer(window->hwnd, controlTimerId(windowNumber, position));
  const ControlRecord* control = controlRecord(windowNumber, position);
  if (window->host && control) window->host->stopControlTimer(control->id);
}

// WM_CAPTURECHANGED returns before the point is read because its lParam holds no coordinates, and
// inside keeps its default. Any message not listed counts as a move.
PointerInput pointerInput(UINT message, LPARAM lParam, const RectF& bounds, bool disabled) {
  PointerInput input;
  input.disabled = disabled;
  switch (message) {
    case WM_LBUTTONDOWN: input.event = PointerEvent::kPress; break;
    case WM_LBUTTONUP: input.event = PointerEvent::kRelease; break;
    case WM_CAPTURECHANGED: input.event = PointerEvent::kCaptureLost; return input;
    default: input.event = PointerEvent::kMove; break;
  }
  input.inside = pointInRect(bounds, static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam)));
  return input;
}

void pointerRepainted(ClickBehaviour& behaviour, LPARAM paintReason, bool disabled) {
  if (paintReason == kPaintHoverEnded) behaviour.update({PointerEvent::kLeave, false, disabled});
  behaviour.repainted();
}

// Only the position that was pressed counts. A capture held by any other control gives false.
bool holdsMouseCapture(int windowNumber, int position) {
  const WindowRecord* window = windowRecord(windowNumber);
  return window && window->host && window->host->pressed() && window->host->pressedPosition() == position;
}

// Worked example: from 102 the ticks present at 153, 204 and 255. The next tick sees 255, stops
// both timers and resets alpha to 0, so the next beginControlPaint has no fade to finish.
void fadeInStep(HWND hwnd, UINT_PTR timerId, int windowNumber, const RectF& rect, int& fadeAlpha) {
  if (fadeAlpha >= 255) {
    KillTimer(hwnd, timerId);
    stopControlTimer(windowNumber, HIWORD(timerId));
    fadeAlpha = 0;
  } else {
    fadeAlpha += 51;
    presentRect(windowNumber, rect, fadeAlpha);
  }
}

}  // namespace zelvo::toolkit
