// The host's input routing: hit test, mouse capture, hover, press and
// click, the keyboard focus, Tab order, access keys, the wheel and the
// resize edges. Whether a press ends in a click is the shared
// ClickBehaviour's decision, the same one every pressable control runs.
// The router talks to its window only through InputHost, so it is portable
// and tested natively with tables of synthetic events.
//
// Mouse messages carry the Windows values: lParam holds the client point
// (x signed in the low word, y in the high word), wParam the key state, or
// 10086 for a double click the host re-sent as a press.
//
// Press:
//   idle --left press on a visible, focusable, enabled control--> pressed
//        (mouse captured, focus moved to it)
//   pressed --left release--> idle; a click (444660 to the control and the
//        click callback) only when the release is over the pressed control
//   pressed --capture taken by another window, or the control removed-->
//        idle, no click
// A press on anything else starts moving the window unless the background
// does not move it.
//
// Callbacks may remove controls or detach the host: after each one the
// router looks its controls up again by id, and stops when the host was
// reset meanwhile.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/core/click_behaviour.h"
#include "toolkit/core/input_host.h"

namespace zelvo::toolkit {

// Mouse and key message numbers and keys the router reads (Windows values).
namespace input {
inline constexpr unsigned kKeyDown = 0x100, kKeyUp = 0x101, kChar = 0x102;
inline constexpr unsigned kMouseMove = 0x200, kLeftDown = 0x201, kLeftUp = 0x202, kLeftDoubleClick = 0x203,
                          kRightDown = 0x204, kRightUp = 0x205, kWheel = 0x20A, kCaptureChanged = 0x215;
inline constexpr std::uintptr_t kTab = 0x09, kReturn = 0x0D, kSpace = 0x20, kEnd = 0x23, kHome = 0x24, kLeft = 0x25,
                                 kRight = 0x27, kDelete = 0x2E;
// wParam of a double click the host re-sent to itself as a press.
inline constexpr std::uintptr_t kResentDoubleClick = 10086;
// lParam of a key the host turned into a character for an edit box.
inline constexpr std::intptr_t kEditKey = 10086;
// x (signed) and y of a client point packed in an lParam.
constexpr int pointX(std::intptr_t lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
constexpr int pointY(std::intptr_t lParam) { return static_cast<int>((lParam >> 16) & 0xFFFF); }
constexpr std::intptr_t packPoint(int x, int y) {
  return static_cast<std::intptr_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16));
}
}  // namespace input

class InputRouter {
 public:
  explicit InputRouter(InputHost& host) : host_(host) {}
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // --- mouse ------------------------------------------------------------------
  // Hover, press, capture and click for one mouse message; the position hit
  // (0: none, or the message was not routed).
  int route(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void mouseMove(std::uintptr_t wParam, std::intptr_t lParam);
  // Also a double click re-sent as a press (wParam 10086).
  void leftDown(std::uintptr_t wParam, std::intptr_t lParam);
  void leftUp(std::uintptr_t wParam, std::intptr_t lParam);
  void rightDown(std::uintptr_t wParam, std::intptr_t lParam);
  void rightUp(std::uintptr_t wParam, std::intptr_t lParam);
  // The pointer left the window.
  void mouseLeave();
  // Another window took the mouse capture.
  void captureLost(std::uintptr_t wParam, std::intptr_t lParam);
  // lParam in screen coordinates; goes to the visible control under it.
  void wheel(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  // True when the message was taken for a resize edge (and the cursor set).
  bool trackResizeEdge(unsigned message, std::intptr_t lParam);
  // The topmost visible control at the client point in lParam, 0 for none.
  int hitTest(std::intptr_t lParam) const;

  // --- keyboard and focus -------------------------------------------------------
  void keyDown(std::uintptr_t key, std::intptr_t lParam);
  void keyUp(std::uintptr_t key, std::intptr_t lParam);
  void character(std::uintptr_t code, std::intptr_t lParam);
  // Alt+key: clicks the control whose access key it is.
  void sysKeyDown(std::uintptr_t key);
  // Character 0 removes the control's access key. 1 done, 0 nothing to remove.
  int setAccessKey(int controlId, int character);
  // The position focused, 1 for a disabled control (unchanged), 0 for one
  // that cannot take the focus, the position lookup's answer (<= 0) when
  // there is no such control. Calls no callback.
  int setFocusTo(int controlId);
  // The window was activated or deactivated.
  void activated(bool active);
  // The window lost the keyboard focus; `stillActive` when it is still the
  // active window (the focus went to a child or was taken back).
  void keyboardFocusLost(bool stillActive);

  // --- the control list changed -------------------------------------------------
  void controlRemoved(int position);
  void controlMoved(int from, int to);
  // The host detached: everything is forgotten.
  void reset();

  int focusedPosition() const { return focused_; }
  int hoveredPosition() const { return hovered_; }
  int pressedPosition() const { return pressed_; }
  // True while a press holds the capture, also while its click is delivered.
  bool pressed() const { return click_.state().held || releasing_; }
  // True after Tab moved the focus, false after a mouse press.
  bool keyboardFocus() const { return keyboardFocus_; }

 private:
  bool controlAt(int position, RoutedControl& out) const { return host_.control(position, out); }
  bool visibleAt(int position) const;
  bool disabledAt(int position) const;
  void paint(int position, std::intptr_t reason) { host_.deliver(position, 15, 0, reason, 1); }
  int routeToControl(int position, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void routePressed(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, int& hit);
  void pressControl(int position);
  void pressBackground();
  void enterControl(int position, unsigned message);
  bool qualifiesForTab(int position) const;
  // Click message, click callback and repaint, as Enter, Space and access keys give.
  void clickByKey(int position);

  InputHost& host_;
  // The shared click behaviour decides press and click for the control
  // that holds the capture.
  ClickBehaviour click_;
  int focused_ = 0;
  int hovered_ = 0;
  int pressed_ = 0;
  bool releasing_ = false;
  bool keyboardFocus_ = false;
  // Counts resets, so that a step after a callback can tell that the host
  // detached meanwhile.
  unsigned generation_ = 0;
  std::vector<std::pair<int, int>> accessKeys_;  // (character, control id)
};

}  // namespace zelvo::toolkit
