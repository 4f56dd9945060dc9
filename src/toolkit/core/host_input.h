// The input router's window: InputHost on Win32 for one HostWindow. It
// reads the host's control list, delivers messages through the window
// table, calls the program's callbacks and hooks, and does what only the
// window system can (capture, keyboard focus, moving and sizing the window,
// cursors, tooltips, the system menu).
#pragma once

#include <windows.h>

#include "toolkit/core/input_host.h"

namespace zelvo::toolkit {

class HostWindow;

class HostInput : public InputHost {
 public:
  explicit HostInput(HostWindow& host) : host_(host) {}
  HostInput(const HostInput&) = delete;
  HostInput& operator=(const HostInput&) = delete;

  // True while the host itself releases the capture: the WM_CAPTURECHANGED
  // that follows is no capture taken by another window.
  bool releasingCapture() const { return releasingCapture_; }

  int controlCount() const override;
  bool control(int position, RoutedControl& out) const override;
  int positionOfId(int controlId) const override;
  void deliver(int position, unsigned message, std::uintptr_t wParam, std::intptr_t lParam, int direct) override;
  void notify(InputEvent event, int position) override;
  int askHook(KeyHookKind hook, int controlId, std::uintptr_t key, std::intptr_t lParam) override;
  void captureMouse() override;
  void releaseMouse() override;
  void takeKeyboardFocus() override;
  void beginWindowMove() override;
  void beginResize(int edge) override;
  void setCursor(int cursorId) override;
  void showTooltip(int position) override;
  void showSystemMenu(int x, int y) override;
  void toggleMaximised() override;
  bool ctrlHeld() const override;
  bool paused() const override;
  bool resizable() const override;
  int clientWidth() const override;
  int clientHeight() const override;
  bool backgroundMovesWindow() const override;
  bool canMaximise() const override;
  void windowOrigin(int& x, int& y) const override;

 private:
  HostWindow& host_;
  bool releasingCapture_ = false;
};

}  // namespace zelvo::toolkit
