// Sections: the fade-in, the show, the close.
//
// A close animation plays only once the close goes ahead: the close query
// (when the program set one) is asked first, and a refused close changes
// nothing. After the last frame the WM_CLOSE goes on as usual; should the
// program still keep the window, it gets its picture back.
#include "toolkit/core/window_animator.h"

#include <algorithm>

#include "toolkit/core/host_compositor.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/core/window_animation_rules.h"

namespace zelvo::toolkit {

namespace {

// Every frame is cleared with this value before the picture is blended onto it, so nothing from
// the previous step remains.
constexpr std::uint32_t kTransparent = 0x00FFFFFF;

AnimationFrameObserver& frameObserver() {
  // A single observer serves all hosts; setFrameObserver replaces it, and an empty one is not
  // called.
  static AnimationFrameObserver observer;
  return observer;
}

// A constant-alpha blend without per-pixel alpha.
void blend(HDC to, int x, int y, int width, int height, HDC from, int fromX, int fromY, int fromWidth, int fromHeight,
           int alpha) {
  if (alpha <= 0 || width <= 0 || height <= 0 || fromWidth <= 0 || fromHeight <= 0) return;
  // AlphaFormat 0 applies one alpha to every pixel. Values above 255 are held at 255, and zero or
  // negative alphas, like empty sizes, draw nothing.
  const BLENDFUNCTION function{AC_SRC_OVER, 0, static_cast<BYTE>(std::min(alpha, 255)), 0};
  AlphaBlend(to, x, y, width, height, from, fromX, fromY, fromWidth, fromHeight, function);
}

void blendWhole(HDC to, HDC from, int width, int height, int alpha) {
  blend(to, 0, 0, width, height, from, 0, 0, width, height, alpha);
}

void setLayeredStyle(HWND hwnd, bool on) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, on ? (style | WS_EX_LAYERED) : (style & ~static_cast<LONG_PTR>(WS_EX_LAYERED)));
}

}  // namespace

void WindowAnimator::setFrameObserver(AnimationFrameObserver observer) { frameObserver() = std::move(observer); }

void WindowAnimator::handToWindow(const AnimationFrame& frame) {
  Animation& a = *animation_;
  // The window-sized frame goes to the layered window first; the observer then sees that same
  // bitmap along with the step's numbers.
  HostCompositor::updateLayeredDevice(host_.hwnd_, a.frame.dc(), a.width, a.height, nullptr);
  if (const AnimationFrameObserver& observer = frameObserver()) observer(host_, frame, a.frame);
}

void WindowAnimator::end() {
  if (!animation_) return;
  // Moved out first: this may run inside the animation's own step.
  std::unique_ptr<Animation> ending = std::move(animation_);
  ending->ticket.cancel();
  ending->frame.release();
  // The full-repaint flag is cleared here only when no fade-in is running; fadeTick clears it when
  // the fade ends.
  if (!fade_.running()) host_.fullRepaint_ = 0;
}

std::unique_ptr<WindowAnimator::Animation> WindowAnimator::startAnimation(int kind) {
  WindowRecord* record = host_.windowRecord();
  // The window rect is read fresh, because the animation's bitmaps take its size.
  host_.refreshWindowRect(host_.hwnd_);
  auto a = std::make_unique<Animation>();
  a->kind = kind;
  a->width = record->windowRect.right - record->windowRect.left;
  a->height = record->windowRect.bottom - record->windowRect.top;
  // A window without a layered record counts as plain; the show and the close give it the layered
  // style only while they last.
  a->plain = !record->layered();
  return a;
}

// ---------------------------------------------------------------------------
// Fade-in

void WindowAnimator::startFade() {
  if (fade_.running()) return;
  // The callback always asks to continue; only endFade, which cancels the ticket, stops it.
  fade_ = animateEvery(static_cast<unsigned>(globals().defaultTimerInterval), [this] {
    fadeTick();
    return true;  // fadeTick ends the fade
  });
}

void WindowAnimator::fadeTick() {
  WindowRecord* record = host_.windowRecord();
  if (!record) {
    endFade();
    return;
  }
  const HWND hwnd = host_.hwnd_;
  const PixelRect whole = record->canvas.device({0, 0, host_.clientWidth_, host_.clientHeight_});
  const int width = whole.width, height = whole.height;
  HDC target = record->windowDc;
  // A layered window shows its layer bitmap, so the blend goes there, and what the previous tick
  // drew is pushed to the window first. A plain window is blended into its window DC directly.
  if (record->layered()) {
    target = record->layer.dc();
    HostCompositor::updateLayeredDevice(hwnd, target, width, height, nullptr);
  }
  if (fadeProgress_ > 254) {
    host_.fullRepaint_ = 0;
    endFade();
    return;
  }
  // Progress runs 51, 102, 153, 204, 255: five blends, and the sixth tick, seeing 255, ends the
  // fade.
  fadeProgress_ += 51;
  // Each blend lays the canvas over what earlier ticks left, so the picture builds up.
  blendWhole(target, record->canvas.dc(), width, height, std::min(fadeProgress_, 255));
}

void WindowAnimator::endFade() {
  fade_.cancel();
  fadeProgress_ = 0;
  // A window timer the program may have set under that number.
  if (host_.hwnd_) KillTimer(host_.hwnd_, kFadeInTimer);
}

// ---------------------------------------------------------------------------
// Show

void WindowAnimator::animateShow(int mode) {
  WindowRecord* record = host_.windowRecord();
  const HWND hwnd = host_.hwnd_;
  // Without a record or window DC, or while an animation runs, nothing is animated; the window is
  // still shown when no animation is in the way.
  if (!record || !record->windowDc || animation_) {
    if (hwnd && !animation_) ShowWindow(hwnd, SW_SHOWNORMAL);
    return;
  }
  auto a = startAnimation(kCloseNone);
  const int w = a->width, h = a->height;
  if (!a->plain) {
    // The layered picture is set almost clear (alpha 1), so the window appears nearly invisible
    // when ShowWindow runs.
    blendWhole(record->layer.dc(), record->canvas.dc(), w, h, 1);
    HostCompositor::updateLayeredDevice(hwnd, record->layer.dc(), w, h, nullptr);
  } else {
    // A picture handed to the system as layered needs the style while the
    // show lasts.
    setLayeredStyle(hwnd, true);
  }
  host_.fullRepaint_ = 1;
  a->frame.make(record->windowDc, w, h);
  a->frame.fill({0, 0, w, h}, kTransparent);
  blendWhole(a->frame.dc(), record->canvas.dc(), w, h, 1);
  // A plain window fades in toward full opacity; a layered one fades toward its own alpha, held to
  // 0..255.
  a->alpha = a->plain ? 255 : std::clamp(record->alpha, 0, 255);
  animation_ = std::move(a);
  // Step 0 is handed over before ShowWindow, so the first visible picture is this almost clear
  // one.
  handToWindow({kCloseNone, 0, 1, 0});
  ShowWindow(hwnd, SW_SHOWNORMAL);
  if (!animation_) return;  // the window went while it was shown
  // Any mode other than 1 skips the steps and goes straight to the final picture.
  if (mode != 1) {
    finishShow();
    return;
  }
  animation_->ticket = animateEvery(kAnimationStepMs, [this] { return stepShow(); });
  // If no timer could be started, the final picture is drawn at once.
  if (!animation_->ticket.running()) finishShow();
}

bool WindowAnimator::stepShow() {
  WindowRecord* record = host_.windowRecord();
  if (!animation_ || !record) return false;
  Animation& a = *animation_;
  // Steps 1 to 25 draw; the 26th call finishes the show and returns false to stop the timer.
  if (++a.step > kShowSteps) {
    finishShow();
    return false;
  }
  const int alpha = showStepAlpha(a.alpha, a.step);
  a.frame.fill({0, 0, a.width, a.height}, kTransparent);
  // Each step redraws the canvas onto a cleared frame at the new constant alpha.
  blendWhole(a.frame.dc(), record->canvas.dc(), a.width, a.height, alpha);
  handToWindow({kCloseNone, a.step, alpha, 0});
  return true;
}

void WindowAnimator::finishShow() {
  WindowRecord* record = host_.windowRecord();
  if (!animation_) return;
  Animation& a = *animation_;
  if (record) {
    a.frame.fill({0, 0, a.width, a.height}, kTransparent);
    blendWhole(a.frame.dc(), record->canvas.dc(), a.width, a.height, kShowFinalAlpha);
    // The final picture is numbered step 26, with alpha 254.
    handToWindow({kCloseNone, kShowSteps + 1, kShowFinalAlpha, 0});
  }
  // This is copied out because end() destroys the Animation that `a` refers to.
  const bool plain = a.plain;
  end();
  const HWND hwnd = host_.hwnd_;
  if (!record || !hwnd) return;
  if (plain) setLayeredStyle(hwnd, false);
  // The exact picture, now that the window draws as usual again.
  host_.compositor_.present();
  if (plain) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE);
}

// ---------------------------------------------------------------------------
// Close

LRESULT WindowAnimator::close(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // A second WM_CLOSE during a close animation is swallowed.
  if (animation_ && animation_->kind != kCloseNone) return 0;  // already closing
  // A show that is still running is completed before the close begins.
  if (animation_) finishShow();
  WindowRecord* record = host_.windowRecord();
  const int kind = host_.closeAnimation_;
  // With no animation kind or no window DC, the close takes the usual path and this code asks no
  // query.
  if (kind == kCloseNone || !record || !record->windowDc) return host_.defaultProcessing(hwnd, WM_CLOSE, wParam, lParam);
  // A refused close returns before any close step is drawn.
  if (closeQuery_ && !closeQuery_(hwnd)) return 0;
  // The query runs program code; if the window's record is gone afterwards, nothing more is done.
  if (!(record = host_.windowRecord())) return 0;

  auto a = startAnimation(kind);
  a->wParam = wParam;
  a->lParam = lParam;
  const int w = a->width, h = a->height;
  host_.fullRepaint_ = 1;
  // A plain window has no layer bitmap, so one is built from the canvas before the steps read from
  // it.
  if (a->plain) lendLayer(w, h);
  a->alpha = std::clamp(record->alpha, 0, 255);
  a->frame.make(record->windowDc, w, h);
  animation_ = std::move(a);
  animation_->step = 1;
  drawCloseStep(1);
  // The zoom's first pause is 14 ms; the other kinds tick every 8 ms.
  const unsigned pause = kind == kCloseZoom ? zoomFrame(w, h, 255, 1).pauseMs : kAnimationStepMs;
  animation_->ticket = animateEvery(pause, [this] { return stepClose(); });
  // If no timer could be started, the close finishes at once.
  if (!animation_->ticket.running()) finishClose();
  return 0;
}

void WindowAnimator::lendLayer(int w, int h) {
  WindowRecord* record = host_.windowRecord();
  const int clientWidth = host_.clientWidth_, clientHeight = host_.clientHeight_;
  // The layer is made at client size and scale, while `w` and `h` are the window rect in device
  // pixels.
  record->layer.make(record->windowDc, clientWidth, clientHeight, record->scale);
  record->layer.fill({0, 0, clientWidth, clientHeight}, kTransparent);
  // Inside the frame's margin, in device pixels as `w` and `h` are.
  const int m = deviceLength(5, record->scale);
  // Only the part inside the margin is copied, at full alpha; the margin keeps the cleared value.
  blend(record->layer.dc(), m, m, w - 2 * m, h - 2 * m, record->canvas.dc(), m, m, w - 2 * m, h - 2 * m, 255);
  setLayeredStyle(host_.hwnd_, true);
  // The alpha is set to full to match the layer just drawn; finishClose sets it to -1 if the
  // window survives.
  record->alpha = 255;
}

bool WindowAnimator::stepClose() {
  if (!animation_ || !host_.windowRecord()) return false;
  Animation& a = *animation_;
  // closeStepCount gives 25, 20 or 25 steps depending on the kind; the call after the last step
  // finishes the close.
  if (++a.step > closeStepCount(a.kind)) {
    finishClose();
    return false;
  }
  drawCloseStep(a.step);
  if (a.kind == kCloseZoom) {
    // The zoom slows down less and less: each step has a pause of its own.
    a.ticket = animateEvery(zoomFrame(a.width, a.height, a.alpha, a.step).pauseMs, [this] { return stepClose(); });
    // Returning false ends the timer that ran this step; the new ticket carries the next one.
    return false;
  }
  return true;
}

void WindowAnimator::drawCloseStep(int step) {
  WindowRecord* record = host_.windowRecord();
  Animation& a = *animation_;
  const int w = a.width, h = a.height;
  HDC layer = record->layer.dc();
  HDC to = a.frame.dc();
  // Every step starts from a cleared frame and reads the layer, never the previous frame.
  a.frame.fill({0, 0, w, h}, kTransparent);
  if (a.kind == kCloseFade) {
    // The fade's alpha comes from the alpha saved when the close began, not from the window's
    // current one.
    const int alpha = fadeStepAlpha(a.alpha, step);
    blendWhole(to, layer, w, h, alpha);
    handToWindow({a.kind, step, alpha, 0});
  } else if (a.kind == kCloseZoom) {
    const ZoomFrame z = zoomFrame(w, h, a.alpha, step);
    // Casting to int truncates the zoom rectangle toward zero; for example, -2.25 becomes -2.
    blend(to, static_cast<int>(z.x), static_cast<int>(z.y), static_cast<int>(z.width), static_cast<int>(z.height), layer,
          0, 0, w, h, z.alpha);
    handToWindow({a.kind, step, z.alpha, 0});
  } else {
    drawWipeStep(a, step);
  }
}

void WindowAnimator::drawWipeStep(Animation& a, int step) {
  HDC layer = host_.windowRecord()->layer.dc();
  HDC to = a.frame.dc();
  const int w = a.width, h = a.height;
  const WipeFrame wipe = wipeFrame(a.kind, w, h, a.alpha, step);
  const int extent = wipe.columns ? w : h;
  auto copyLines = [&](int place, int count, int alpha) {
    if (wipe.columns) blend(to, place, 0, count, h, layer, place, 0, count, h, alpha);
    else blend(to, 0, place, w, count, layer, 0, place, w, count, alpha);
  };
  // The lines before the soft edge share one alpha: one blend for all.
  const int solid = std::max(0, wipe.lines - kSoftEdgeLines - 1);
  if (solid > 0) {
    const int first = wipeLinePlace(a.kind, extent, 1), last = wipeLinePlace(a.kind, extent, solid);
    // For kinds that count from the far edge, `first` is the larger place, so the blend starts at
    // the smaller one: with an extent of 500 and solid = 399, at 101.
    copyLines(std::min(first, last), solid, wipe.alpha);
  }
  for (int k = solid + 1; k <= wipe.lines; ++k) copyLines(wipeLinePlace(a.kind, extent, k), 1, wipeLineAlpha(wipe, k));
  // The observer gets the number of kept lines in the frame's last field.
  handToWindow({a.kind, step, wipe.alpha, wipe.lines});
}

void WindowAnimator::finishClose() {
  if (!animation_) return;
  Animation& a = *animation_;
  a.frame.fill({0, 0, a.width, a.height}, kTransparent);
  // The blank frame is numbered one past the last step, with alpha 0.
  handToWindow({a.kind, closeStepCount(a.kind) + 1, 0, 0});
  // These are copied out because end() destroys the Animation they come from.
  const WPARAM wParam = a.wParam;
  const LPARAM lParam = a.lParam;
  const bool plain = a.plain;
  const HWND hwnd = host_.hwnd_;
  end();
  // Only now does the window's usual WM_CLOSE handling run, and it may destroy the window.
  host_.defaultProcessing(hwnd, WM_CLOSE, wParam, lParam);
  // The window is still there: the program kept it after all. It must not
  // stay invisible.
  WindowRecord* record = host_.windowRecord();
  // The window counts as kept only if it is still a window, still attached to this host under the
  // same handle, and still has a record.
  if (!IsWindow(hwnd) || !host_.attached() || host_.hwnd_ != hwnd || !record) return;
  if (plain) {
    // The borrowed layer and style are removed, and the alpha goes to -1 instead of the 255 that
    // lendLayer set.
    record->alpha = -1;
    record->layer.release();
    setLayeredStyle(hwnd, false);
  }
  // Setting the background again gives the window its picture back after the blank last frame.
  host_.setBackground(std::nullopt, host_.backgroundColour_, false);
  if (plain) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE);
}

}  // namespace zelvo::toolkit
