// HostWindow: turns an ordinary top-level window into a skinned surface of
// windowless controls. Attaching replaces the window's procedure and gives
// the window a skin picture or a solid colour, an optional whole-window
// opacity (a layered window), a soft frame, a drop shadow, caption buttons,
// icon and title, and a control list (control.h).
//
// The host keeps the window's settings, its callbacks, its caption pieces
// and its place in the window table; its work is done by four rooms, each
// with one job:
//   HostMessageAdapter  the window procedure: messages into calls
//   InputRouter         hit test, capture, hover, press and click, focus,
//                       Tab, access keys, the wheel (portable; it reaches
//                       the window through HostInput)
//   HostCompositor      background, edges, title, repaints, presenting
//   WindowAnimator      show and close animations, the whole-window fade
//
// Everything runs on the thread that owns the window.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/core/animation_clock.h"
#include "toolkit/core/caption_control.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/control.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/host_callbacks.h"
#include "toolkit/core/host_compositor.h"
#include "toolkit/core/host_input.h"
#include "toolkit/core/host_message_adapter.h"
#include "toolkit/core/image_object.h"
#include "toolkit/core/input_router.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/core/window_animator.h"
#include "toolkit/core/window_table.h"

namespace zelvo::toolkit {

class HostWindow;

// Options of attach; an absent value takes its default.
struct AttachOptions {
  std::optional<std::string> skinBytes = std::nullopt;
  std::optional<ColorRef> colour = std::nullopt;  // default: the skin's pixel at 85 % of its size
  std::optional<int> style = std::nullopt;        // default: 1024 (icon, title, close, boxes the window has)
  std::optional<int> alpha = std::nullopt;        // default -1 = not layered; 0..255 = layered with this opacity
  std::optional<int> stretch = std::nullopt;      // default 0 = skin in its own size
  std::optional<int> corner = std::nullopt;       // default 5; 0 square; 1 nine-grid skin
  std::optional<int> fade = std::nullopt;         // default 1 = control repaints fade in
  std::optional<int> fixedSize = std::nullopt;    // default 0 = resizable from the edges
  std::optional<int> dragFlags = std::nullopt;    // default 0; bit 0 = the background does not move the window
  std::optional<int> blendEdges = std::nullopt;   // default 1
  std::optional<RECT> nineGridCentre = std::nullopt;
};

class HostWindow {
 public:
  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Operations in the order of the host's operation table; each number is
  // the operation's slot in it.
  HWND attach(HWND hwnd, const AttachOptions& options = {});             // 1. → tooltip window
  void initSurfaces(HWND hwnd, int stretch, int fade, int alpha);         // 2.
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // 3.
  void routeMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int* hit = nullptr);  // 4.
  void onDestroy(HWND hwnd);                                              // 5.
  void onSize(HWND hwnd, int deviceWidth, int deviceHeight);              // 6. WM_SIZE's device pixels
  void onTimer(HWND hwnd, UINT_PTR timerId, LPARAM lParam);               // 7.
  void onKeyDown(HWND hwnd, WPARAM key, LPARAM lParam);                   // 8.
  void onKeyUp(HWND hwnd, WPARAM key, LPARAM lParam);                     // 9.
  void onChar(HWND hwnd, WPARAM code, LPARAM lParam);                     // 10.
  void onSysKeyDown(HWND hwnd, WPARAM key, LPARAM lParam);                // 11.
  int setAccessKey(int controlId, int character);                        // 12.
  void onMouseWheel(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // 13.
  int trackResizeEdge(HWND hwnd, UINT message, LPARAM lParam);            // 14.
  void setBackground(std::optional<std::string> skinBytes = std::nullopt, std::optional<ColorRef> colour = std::nullopt,
                     bool fadeIn = false);                                // 15. colour -1 = not given
  GpImage* skinImageHandle(std::optional<GpImage*> image = std::nullopt); // 16. takes ownership when set
  void drawTitle(const std::string& text, bool restoreBackground = false, bool present = false);  // 17.
  void layoutCaptionButtons(int margin);                                  // 18.
  void detach();                                                          // 19.
  void repaintControls(std::optional<int> controlId = std::nullopt, int direct = 0);  // 20.
  int opacity(std::optional<int> alpha = std::nullopt);                   // 21.
  int stretchSkin(std::optional<int> value = std::nullopt);               // 22.
  int cornerSize(std::optional<int> value = std::nullopt, bool rerender = true);  // 23.
  // 24. what 1 = disabled (int value != 0), 2 = tooltip (text), 3 = bounds
  //     (RectF, each truncated); anything else does nothing. Returns 0.
  int configureCaptionButton(int flag, int what, const std::variant<int, std::string, RectF>& value);
  int captionButtonFlag(int controlId) const;                             // 25.
  int fixedSize(std::optional<int> value = std::nullopt);                 // 26. 1 = not resizable
  int backgroundDrag(std::optional<int> value = std::nullopt);            // 27. 1 = the background moves the window
  int setFocusTo(int controlId);                                          // 28.
  void setCloseAnimation(int kind);                                       // 29.
  void animateShow(int mode);                                             // 30.
  int fadeSetting(std::optional<int> value = std::nullopt);               // 31.
  // 32. Callback setters; an empty function removes the callback.
  void setMessageHook(MessageHook hook = {});
  void setBackgroundPaintHandler(BackgroundCallback handler);
  void setBackgroundRepaintedHandler(BackgroundCallback handler);
  void setSizeHandler(SizeCallback handler);
  // Told when the window moves to a screen of another scale, after the
  // surfaces took it and before the window takes its new size, so that the
  // owner's native children are in place for the size handler.
  void setScaleChangedHandler(ScaleCallback handler);
  void setMouseLeaveHandler(ControlCallback handler);
  void setMouseEnterHandler(ControlCallback handler);
  void setMouseDownHandler(ControlCallback handler);
  void setMouseUpHandler(ControlCallback handler);
  void setClickHandler(ControlCallback handler);
  void setDoubleClickHandler(ControlCallback handler);
  void setRightDownHandler(ControlCallback handler);
  void setRightUpHandler(ControlCallback handler);
  void setKeyDownHook(KeyHook hook);
  void setKeyUpHook(KeyHook hook);
  void setCharHook(KeyHook hook);
  void setFocusGainedHandler(ControlCallback handler);
  void setFocusLostHandler(ControlCallback handler);
  WNDPROC bindWindow(HWND hwnd);                                          // 33.
  // Asked before a close animation plays (none: the close goes ahead).
  void setCloseQuery(CloseQuery query) { animator_.setCloseQuery(std::move(query)); }
  // True while a show or close animation runs on the clock.
  bool windowAnimationRunning() const { return animator_.running(); }
  int closeAnimation() const { return closeAnimation_; }
  // Process-wide; an empty function removes the observer.
  static void setAnimationFrameObserver(AnimationFrameObserver observer) {
    WindowAnimator::setFrameObserver(std::move(observer));
  }

  // --- state read by the controls' painting helpers and by tests ---------------
  int windowNumber() const { return windowNumber_; }
  HWND hwnd() const { return hwnd_; }
  bool attached() const { return previousProc_ != nullptr; }
  int focusedPosition() const { return router_.focusedPosition(); }
  int hoveredPosition() const { return router_.hoveredPosition(); }
  int pressedPosition() const { return router_.pressedPosition(); }
  bool pressed() const { return router_.pressed(); }
  bool fullRepaint() const { return fullRepaint_ != 0; }
  bool keyboardFocus() const { return router_.keyboardFocus(); }
  ColorRef backgroundColour() const { return backgroundColour_; }
  int style() const { return style_; }
  int corner() const { return corner_; }
  int clientWidth() const { return clientWidth_; }
  int clientHeight() const { return clientHeight_; }
  int fadeProgress() const { return animator_.fadeProgress(); }
  HWND tooltipWindow() const { return tooltipWindow_; }
  const ImageObject& skin() const { return skin_; }
  const std::vector<std::unique_ptr<CaptionControl>>& captionButtons() const { return captionButtons_; }
  Control* iconControl() const { return iconControl_.get(); }
  WindowRecord* windowRecord() const;
  // Device pixels per client pixel of this window's surfaces.
  float scale() const;
  // WM_DPICHANGED: the new scale, the system's suggested window rectangle.
  void onDpiChanged(HWND hwnd, const RECT* suggested);
  // Margin m for the current maximised state.
  int margin() const;

  // --- called by the window table -----------------------------------------------
  void setWindowNumber(int number) { windowNumber_ = number; }
  // Host state after the control at `position` left the list.
  void controlRemoved(int position, int controlId);
  // Host positions after setZOrder moved the control at `from` to `to`.
  void controlMoved(int from, int to) { router_.controlMoved(from, to); }

  // --- control timers ------------------------------------------------------------
  // A control's timer runs on the animation clock, keyed by the control's
  // id on this host, which neither another window closing nor setZOrder
  // changes. The control still receives WM_TIMER (275) with the timer number
  // MAKELONG(window number, position) of that moment. Starting again
  // replaces the timer (and its interval); removing, hiding or deactivating
  // the control, or closing the window, ends it. Safe from inside the
  // control's own WM_TIMER.
  void startControlTimer(int controlId, unsigned milliseconds);
  void stopControlTimer(int controlId);
  bool controlTimerRunning(int controlId) const;
  int controlTimerCount() const { return static_cast<int>(controlTimers_.size()); }
  // True while the whole-window fade-in runs on the clock.
  bool windowFadeRunning() const { return animator_.fadeRunning(); }

  // Host painting routines shared with the controls (HostCompositor).
  static void redrawRect(int windowNumber, const RectF& rect, bool present, bool restoreBackground = true) {
    HostCompositor::redrawRect(windowNumber, rect, present, restoreBackground);
  }
  static void composeRect(int windowNumber, const RectF& rect, bool drawFrame) {
    HostCompositor::composeRect(windowNumber, rect, drawFrame);
  }
  // Hands the layer to the system; with `dirty`, only that part of it
  // changed, and only that part is copied to the screen.
  static void updateLayered(HWND hwnd, HDC sourceDc, int width, int height, const PixelRect* dirty = nullptr) {
    HostCompositor::updateLayered(hwnd, sourceDc, width, height, dirty);
  }
  // Hands the changed part of the layer to the system, or, while the window
  // is hidden, only notes that the layer changed: it is handed over whole
  // when the window is shown, instead of once per control drawn meanwhile.
  void presentLayer(const PixelRect& dirty) { compositor_.presentLayer(dirty); }

 private:
  friend class HostMessageAdapter;
  friend class HostInput;
  friend class HostCompositor;
  friend class WindowAnimator;

  // The program's message hook, then the window's own procedure.
  LRESULT defaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The hook's answer, 0 when it leaves the message alone.
  LRESULT zeroAfterHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The hook's answer, -1 when there is none or it leaves the message alone.
  LRESULT hookResult(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void fillMinMaxInfo(MINMAXINFO* info) const;
  void refreshWindowRect(HWND hwnd);
  ColorRef skinColour();
  void createCaptionPieces(HWND hwnd);
  void makeSurfaces(WindowRecord& record);
  void removeAllControls();
  // Takes the window's record out of the table; the later windows move up.
  void leaveWindowTable(HWND hwnd);

  bool onControlTick(int controlId);

  WNDPROC previousProc_ = nullptr;
  int windowNumber_ = 0;
  int fullRepaint_ = 0;
  ColorRef backgroundColour_ = 0;
  int corner_ = 5;
  HWND tooltipWindow_ = nullptr;
  int style_ = 0;
  ImageObject skin_;
  int clientWidth_ = 0, clientHeight_ = 0;
  std::vector<std::unique_ptr<CaptionControl>> captionButtons_;
  std::unique_ptr<Control> iconControl_;
  RECT nineGridCentre_{};
  int closeAnimation_ = 0;
  int fixedSize_ = 0;
  int dragFlags_ = 0;
  int blendEdges_ = 1;
  HostCallbacks callbacks_;
  HWND hwnd_ = nullptr;

  std::vector<std::pair<int, AnimationTicket>> controlTimers_;  // (control id, its timer)

  // The rooms; the router works through input_, declared before it.
  HostInput input_{*this};
  InputRouter router_{input_};
  HostCompositor compositor_{*this};
  WindowAnimator animator_{*this};
  HostMessageAdapter adapter_{*this};
};

}  // namespace zelvo::toolkit
