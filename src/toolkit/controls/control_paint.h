// The repaint protocol shared by every control class, and its text and
// image primitives.
//
// A control's paint handler looks like this:
//
//   case kMsgPaint: {
//     beginControlPaint(windowNumber, position, rect, fadeAlpha_, direct);
//     ... draw on canvasGraphics(windowNumber) inside rect ...
//     fadeAlpha_ = 102;   // when the control fades in (optional)
//     endControlPaint(windowNumber, position, rect, 0, direct, 0, 0);
//   }
//
// begin restores the background under the rectangle and repaints the
// controls below it (direct repaints only); end repaints the controls above,
// touches up frame and shadow, and presents: at once, or through a short
// fade-in driven by the control's own timer (80 ms, on the animation clock;
// the control's WM_TIMER carries MAKELONG(window, position)): on each
// WM_TIMER add 51 to the fade alpha and presentRect at it, stop at 255. Controls addressed by (window number, position) throughout.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "toolkit/core/click_behaviour.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/text_drawing.h"

namespace zelvo::toolkit {

// The canvas graphics and DC of a host window; null when it does not exist.
GpGraphics* canvasGraphics(int windowNumber);
HDC canvasDc(int windowNumber);
// Device pixels per client pixel of the canvas (1 when there is none).
float canvasScale(int windowNumber);

// 1 when the background was restored (or, not direct, no fade is running).
int beginControlPaint(int windowNumber, int position, const RectF& rect, int fadeAlpha, int direct);
// noFade 1 forbids the fade-in; presentNow bit 0 presents at full alpha;
// noPresent leaves presenting to the caller.
void endControlPaint(int windowNumber, int position, const RectF& rect, int noFade, int direct, int presentNow,
                     int noPresent);
// Copies the rectangle of the canvas to the screen with constant alpha.
void presentRect(int windowNumber, const RectF& rect, int alpha);
// In natural size at (x, y); centred in (x, y, width, height) when asked,
// else a given width or height replaces the natural one.
void drawImageAt(GpGraphics* graphics, GpImage* image, float x, float y, std::optional<float> width,
                 std::optional<float> height, bool centred);
// srcRect of the image into destRect in pixel units (the whole image when
// srcGiven is false). 1 on success.
int drawImageStretched(GpGraphics* graphics, GpImage* image, const RectF& destRect, const RectF& srcRect, bool srcGiven);
// What a mouse message the host routed to a control tells its click
// behaviour: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and
// WM_CAPTURECHANGED (the host's notice that the capture went elsewhere);
// the point in lParam is inside when it lies in `bounds`.
PointerInput pointerInput(UINT message, LPARAM lParam, const RectF& bounds, bool disabled);
// The paint handler's share: a hover-ended paint tells the behaviour that
// the pointer left; every paint shows the normal look.
void pointerRepainted(ClickBehaviour& behaviour, LPARAM paintReason, bool disabled);
// True while the control at `position` holds the host's mouse capture after
// a press: dragging off it must not change its look.
bool holdsMouseCapture(int windowNumber, int position);
// One step of a control's fade-in on its WM_TIMER (timerId = the wParam it
// came with): present the rectangle 51 alpha stronger, and stop the timer
// once full strength is reached.
void fadeInStep(HWND hwnd, UINT_PTR timerId, int windowNumber, const RectF& rect, int& fadeAlpha);
// The timer of the control at (window number, position), on the animation
// clock (HostWindow::startControlTimer): 80 ms unless given; starting again
// replaces it. `hwnd` is the host window, kept for the callers' sake.
void startControlTimer(HWND hwnd, UINT_PTR id, std::optional<UINT> interval = std::nullopt);
// Ends that control's timer (and a window timer set under its number).
void stopControlTimer(int windowNumber, int position);

}  // namespace zelvo::toolkit
