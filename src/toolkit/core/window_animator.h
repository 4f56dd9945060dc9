// The host's window animator: the show and close animations and the
// whole-window fade-in after a new background. Each animation step is
// composed on a temporary 32-bit surface and handed to the system as a
// layered picture, one step per tick of the animation clock, so the
// window's thread keeps running its messages meanwhile. While any of them
// runs the host's full-repaint flag holds mouse routing, partial repaints
// and control timers still; it is cleared at the end on every path
// (finished, window destroyed).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "toolkit/core/animation_clock.h"
#include "toolkit/core/surface.h"

namespace zelvo::toolkit {

class HostWindow;

// One step of a show or close animation as handed to the system: kind 0 is
// the show, otherwise the close kind; step 1.. (one past the last is the
// closing frame); the step's constant alpha; for wipes the lines kept.
struct AnimationFrame {
  int kind;
  int step;
  int alpha;
  int lines;
};
// Sees every animation frame right after it went to the window, with the
// surface it came from (tests record the sequence; pictures carry alpha
// that a screenshot loses).
using AnimationFrameObserver = std::function<void(const HostWindow&, const AnimationFrame&, const Surface&)>;
// Asked on WM_CLOSE before a close animation plays: false keeps the window
// exactly as it was.
using CloseQuery = std::function<bool(HWND)>;

class WindowAnimator {
 public:
  explicit WindowAnimator(HostWindow& host) : host_(host) {}
  WindowAnimator(const WindowAnimator&) = delete;
  WindowAnimator& operator=(const WindowAnimator&) = delete;

  // Shows the hidden window; mode 1 fades it in, any other shows it at once.
  void animateShow(int mode);
  // WM_CLOSE with a close animation chosen: the query first, then the
  // animation, then the close goes on.
  LRESULT close(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void setCloseQuery(CloseQuery query) { closeQuery_ = std::move(query); }
  // True while a show or close animation runs.
  bool running() const { return animation_ != nullptr; }
  // Stops a show or close animation where it is (the window is going).
  void end();

  // The whole-window fade-in of a freshly rendered picture; a fade already
  // running goes on from where it is, at the new picture.
  void startFade();
  // One step of the fade; also reached by a WM_TIMER 444660 sent to the
  // host, which steps the fade just as the clock does.
  void fadeTick();
  void endFade();
  bool fadeRunning() const { return fade_.running(); }
  int fadeProgress() const { return fadeProgress_; }

  // Process-wide; an empty function removes the observer.
  static void setFrameObserver(AnimationFrameObserver observer);

 private:
  struct Animation {
    int kind = 0;  // 0 the show, otherwise the close kind
    int step = 0;
    int width = 0, height = 0;
    int alpha = 255;     // the window's alpha at the start, or the show's target
    bool plain = false;  // the window had no layer of its own before
    WPARAM wParam = 0;   // of the WM_CLOSE that goes on afterwards
    LPARAM lParam = 0;
    Surface frame;       // the temporary surface each step is composed on
    AnimationTicket ticket;
  };
  std::unique_ptr<Animation> startAnimation(int kind);
  bool stepShow();
  void finishShow();
  bool stepClose();
  void finishClose();
  void drawCloseStep(int step);
  void drawWipeStep(Animation& a, int step);
  void handToWindow(const AnimationFrame& frame);
  // A plain window gets a layer holding its picture for the close.
  void lendLayer(int width, int height);

  HostWindow& host_;
  std::unique_ptr<Animation> animation_;
  CloseQuery closeQuery_;
  AnimationTicket fade_;
  int fadeProgress_ = 0;  // 0..255, the constant alpha of the fade's next blend
};

}  // namespace zelvo::toolkit
