// The host's show and close animations and the whole-window fade-in after
// a new background. Each animation step is composed on a
// temporary 32-bit surface and handed to the system as a layered picture,
// one step per tick of the animation clock, so the window's thread keeps
// running its messages meanwhile. The full-repaint flag holds mouse
// routing, partial repaints and control timers still for the whole length
// and is cleared at the end on every path (finished, window destroyed).
//
// A close animation plays only once the close goes ahead: the close query
// (when the program set one) is asked first, and a refused close changes
// nothing. After the last frame the WM_CLOSE goes on as usual; should the
// program still keep the window, it gets its picture back.
#include <windows.h>

#include <algorithm>

#include "toolkit/core/host_window.h"
#include "toolkit/core/window_animation_rules.h"

namespace zelvo::toolkit {

namespace {

constexpr std::uint32_t kTransparent = 0x00FFFFFF;

AnimationFrameObserver& frameObserver() {
  static AnimationFrameObserver observer;
  return observer;
}

// A constant-alpha blend without per-pixel alpha.
void blend(HDC to, int x, int y, int width, int height, HDC from, int fromX, int fromY, int fromWidth, int fromHeight,
           int alpha) {
  if (alpha <= 0 || width <= 0 || height <= 0 || fromWidth <= 0 || fromHeight <= 0) return;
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

void HostWindow::setAnimationFrameObserver(AnimationFrameObserver observer) { frameObserver() = std::move(observer); }

void HostWindow::setCloseQuery(CloseQuery query) { closeQuery_ = std::move(query); }

void HostWindow::handToWindow(const AnimationFrame& frame) {
  WindowAnimation& a = *windowAnimation_;
  updateLayered(hwnd_, a.frame.dc(), a.width, a.height);
  if (const AnimationFrameObserver& observer = frameObserver()) observer(*this, frame, a.frame);
}

void HostWindow::endWindowAnimation() {
  if (!windowAnimation_) return;
  // Moved out first: this may run inside the animation's own step.
  std::unique_ptr<WindowAnimation> ending = std::move(windowAnimation_);
  ending->ticket.cancel();
  ending->frame.release();
  if (!windowFade_.running()) fullRepaint_ = 0;
}

// ---------------------------------------------------------------------------
// The whole-window fade-in

void HostWindow::startWindowFade() {
  // A fade already running goes on from where it is, at the new picture.
  if (windowFade_.running()) return;
  windowFade_ = animateEvery(static_cast<unsigned>(globals().defaultTimerInterval), [this] {
    onFadeTick(hwnd_);
    return true;  // onFadeTick ends the fade
  });
}

// Also reached by a WM_TIMER 444660 sent to the host, which steps the fade
// just as the clock does.
void HostWindow::onFadeTick(HWND hwnd) {
  WindowRecord* record = windowRecord();
  if (!record) {
    endWindowFade(hwnd);
    return;
  }
  HDC target = record->windowDc;
  if (record->layered()) {
    target = record->layer.dc();
    updateLayered(hwnd, target, clientWidth_, clientHeight_);
  }
  if (fadeProgress_ > 254) {
    fullRepaint_ = 0;
    endWindowFade(hwnd);
    fadeProgress_ = 0;
    return;
  }
  fadeProgress_ += 51;
  blendWhole(target, record->canvas.dc(), clientWidth_, clientHeight_, std::min(fadeProgress_, 255));
}

void HostWindow::endWindowFade(HWND hwnd) {
  windowFade_.cancel();
  KillTimer(hwnd, kFadeInTimer);  // a window timer the program may have set under that number
}

// ---------------------------------------------------------------------------
// Show

void HostWindow::animateShow(int mode) {
  WindowRecord* record = windowRecord();
  if (!record || !record->windowDc || windowAnimation_) {
    if (hwnd_ && !windowAnimation_) ShowWindow(hwnd_, SW_SHOWNORMAL);
    return;
  }
  refreshWindowRect(hwnd_);
  auto a = std::make_unique<WindowAnimation>();
  a->width = record->windowRect.right - record->windowRect.left;
  a->height = record->windowRect.bottom - record->windowRect.top;
  a->plain = !record->layered();
  const int w = a->width, h = a->height;
  if (!a->plain) {
    blendWhole(record->layer.dc(), record->canvas.dc(), w, h, 1);
    updateLayered(hwnd_, record->layer.dc(), w, h);
  } else {
    // A picture handed to the system as layered needs the style while the
    // show lasts.
    setLayeredStyle(hwnd_, true);
  }
  fullRepaint_ = 1;
  a->frame.make(record->windowDc, w, h);
  a->frame.fill({0, 0, w, h}, kTransparent);
  blendWhole(a->frame.dc(), record->canvas.dc(), w, h, 1);
  a->alpha = a->plain ? 255 : std::clamp(record->alpha, 0, 255);
  windowAnimation_ = std::move(a);
  handToWindow({kCloseNone, 0, 1, 0});
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  if (!windowAnimation_) return;  // the window went while it was shown
  if (mode != 1) {
    finishShow();
    return;
  }
  windowAnimation_->ticket = animateEvery(kAnimationStepMs, [this] { return stepShow(); });
  if (!windowAnimation_->ticket.running()) finishShow();
}

bool HostWindow::stepShow() {
  WindowRecord* record = windowRecord();
  if (!windowAnimation_ || !record) return false;
  WindowAnimation& a = *windowAnimation_;
  if (++a.step > kShowSteps) {
    finishShow();
    return false;
  }
  const int alpha = showStepAlpha(a.alpha, a.step);
  a.frame.fill({0, 0, a.width, a.height}, kTransparent);
  blendWhole(a.frame.dc(), record->canvas.dc(), a.width, a.height, alpha);
  handToWindow({kCloseNone, a.step, alpha, 0});
  return true;
}

void HostWindow::finishShow() {
  WindowRecord* record = windowRecord();
  if (!windowAnimation_) return;
  WindowAnimation& a = *windowAnimation_;
  if (record) {
    a.frame.fill({0, 0, a.width, a.height}, kTransparent);
    blendWhole(a.frame.dc(), record->canvas.dc(), a.width, a.height, kShowFinalAlpha);
    handToWindow({kCloseNone, kShowSteps + 1, kShowFinalAlpha, 0});
  }
  const bool plain = a.plain;
  endWindowAnimation();
  if (!record || !hwnd_) return;
  if (plain) setLayeredStyle(hwnd_, false);
  // The exact picture, now that the window draws as usual again.
  compositor_.present();
  if (plain) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE);
}

// ---------------------------------------------------------------------------
// Close

LRESULT HostWindow::closeWithAnimation(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (windowAnimation_ && windowAnimation_->kind != kCloseNone) return 0;  // already closing
  if (windowAnimation_) finishShow();
  WindowRecord* record = windowRecord();
  if (closeAnimation_ == kCloseNone || !record || !record->windowDc)
    return defaultProcessing(hwnd, WM_CLOSE, wParam, lParam);
  if (closeQuery_ && !closeQuery_(hwnd)) return 0;
  if (!(record = windowRecord())) return 0;

  refreshWindowRect(hwnd);
  auto a = std::make_unique<WindowAnimation>();
  a->kind = closeAnimation_;
  a->wParam = wParam;
  a->lParam = lParam;
  a->width = record->windowRect.right - record->windowRect.left;
  a->height = record->windowRect.bottom - record->windowRect.top;
  a->plain = !record->layered();
  const int w = a->width, h = a->height;
  fullRepaint_ = 1;
  if (a->plain) {
    record->layer.make(record->windowDc, w, h);
    record->layer.fill({0, 0, w, h}, kTransparent);
    blend(record->layer.dc(), 5, 5, w - 10, h - 10, record->canvas.dc(), 5, 5, w - 10, h - 10, 255);
    setLayeredStyle(hwnd, true);
    record->alpha = 255;
  }
  a->alpha = std::clamp(record->alpha, 0, 255);
  a->frame.make(record->windowDc, w, h);
  windowAnimation_ = std::move(a);
  windowAnimation_->step = 1;
  drawCloseStep(1);
  const unsigned pause = closeAnimation_ == kCloseZoom ? zoomFrame(w, h, 255, 1).pauseMs : kAnimationStepMs;
  windowAnimation_->ticket = animateEvery(pause, [this] { return stepClose(); });
  if (!windowAnimation_->ticket.running()) finishClose();
  return 0;
}

bool HostWindow::stepClose() {
  if (!windowAnimation_ || !windowRecord()) return false;
  WindowAnimation& a = *windowAnimation_;
  if (++a.step > closeStepCount(a.kind)) {
    finishClose();
    return false;
  }
  drawCloseStep(a.step);
  if (a.kind == kCloseZoom) {
    // The zoom slows down less and less: each step has a pause of its own.
    a.ticket = animateEvery(zoomFrame(a.width, a.height, a.alpha, a.step).pauseMs, [this] { return stepClose(); });
    return false;
  }
  return true;
}

void HostWindow::drawCloseStep(int step) {
  WindowRecord* record = windowRecord();
  WindowAnimation& a = *windowAnimation_;
  const int w = a.width, h = a.height;
  HDC layer = record->layer.dc();
  HDC to = a.frame.dc();
  a.frame.fill({0, 0, w, h}, kTransparent);
  if (a.kind == kCloseFade) {
    const int alpha = fadeStepAlpha(a.alpha, step);
    blendWhole(to, layer, w, h, alpha);
    handToWindow({a.kind, step, alpha, 0});
    return;
  }
  if (a.kind == kCloseZoom) {
    const ZoomFrame z = zoomFrame(w, h, a.alpha, step);
    blend(to, static_cast<int>(z.x), static_cast<int>(z.y), static_cast<int>(z.width), static_cast<int>(z.height), layer,
          0, 0, w, h, z.alpha);
    handToWindow({a.kind, step, z.alpha, 0});
    return;
  }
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
    copyLines(std::min(first, last), solid, wipe.alpha);
  }
  for (int k = solid + 1; k <= wipe.lines; ++k) copyLines(wipeLinePlace(a.kind, extent, k), 1, wipeLineAlpha(wipe, k));
  handToWindow({a.kind, step, wipe.alpha, wipe.lines});
}

void HostWindow::finishClose() {
  if (!windowAnimation_) return;
  WindowAnimation& a = *windowAnimation_;
  a.frame.fill({0, 0, a.width, a.height}, kTransparent);
  handToWindow({a.kind, closeStepCount(a.kind) + 1, 0, 0});
  const WPARAM wParam = a.wParam;
  const LPARAM lParam = a.lParam;
  const bool plain = a.plain;
  const HWND hwnd = hwnd_;
  endWindowAnimation();
  defaultProcessing(hwnd, WM_CLOSE, wParam, lParam);
  // The window is still there: the program kept it after all. It must not
  // stay invisible.
  WindowRecord* record = windowRecord();
  if (!IsWindow(hwnd) || !attached() || hwnd_ != hwnd || !record) return;
  if (plain) {
    record->alpha = -1;
    record->layer.release();
    setLayeredStyle(hwnd, false);
  }
  setBackground(std::nullopt, backgroundColour_, false);
  if (plain) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE);
}

}  // namespace zelvo::toolkit
