// What the input router needs from the window it routes for: the control
// list as the router reads it, delivering a message to a control, the
// program's callbacks and hooks, and the few things only the window system
// can do (capture the mouse, take the keyboard focus, start moving or
// sizing the window, set the cursor, show a tooltip or the system menu).
// The host implements it on Win32; tests implement it with a table of
// controls and a record of what happened. Portable: no <windows.h>.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

namespace zelvo::toolkit {

// One control as the router sees it.
struct RoutedControl {
  int id = 0;
  int kind = 0;
  RectF rect;
  bool visible = false;    // hidden controls are neither hit nor focused
  bool focusable = false;  // a left press captures and focuses it; Tab may land on it
  bool disabled = false;   // cannot be pressed, focused or clicked by keys
  bool icon = false;       // the host's caption icon (its press opens the system menu)
  int cursor = 32512;      // 0 or 32512 (the arrow) leave the cursor alone
  bool hasTooltip = false;
};

// The program's callbacks that name a control.
enum class InputEvent {
  kMouseLeave,
  kMouseEnter,
  kMouseDown,
  kMouseUp,
  kClick,
  kDoubleClick,
  kRightDown,
  kRightUp,
  kFocusGained,
  kFocusLost,
};

// The program's hooks that may take a key before the focused control.
enum class KeyHookKind { kKeyDown, kKeyUp, kCharacter };

class InputHost {
 public:
  virtual ~InputHost() = default;

  virtual int controlCount() const = 0;
  // False when no control stands at the position (1-based, z-order).
  virtual bool control(int position, RoutedControl& out) const = 0;
  virtual int positionOfId(int controlId) const = 0;
  // Hands a message to the control's handleMessage (direct 1: from the
  // host). Nothing happens for a position that does not exist, or for a
  // hidden or inactive control.
  virtual void deliver(int position, unsigned message, std::uintptr_t wParam, std::intptr_t lParam, int direct) = 0;
  virtual void notify(InputEvent event, int position) = 0;
  // The hook's answer; -1 when it leaves the key to the control (or none is set).
  virtual int askHook(KeyHookKind hook, int controlId, std::uintptr_t key, std::intptr_t lParam) = 0;

  virtual void captureMouse() = 0;
  // The router's own release: no loss of capture to report back.
  virtual void releaseMouse() = 0;
  virtual void takeKeyboardFocus() = 0;
  // A press on the bare background or on a control that cannot be pressed.
  virtual void beginWindowMove() = 0;
  virtual void beginResize(int edge) = 0;
  virtual void setCursor(int cursorId) = 0;
  virtual void showTooltip(int position) = 0;
  // At the client point (x, y).
  virtual void showSystemMenu(int x, int y) = 0;
  // A double click on the bare caption area.
  virtual void toggleMaximised() = 0;

  virtual bool ctrlHeld() const = 0;
  // True while the whole window is being rendered or animated: the mouse
  // waits until it is done.
  virtual bool paused() const = 0;
  // Not of fixed size and not maximised: the edges resize the window.
  virtual bool resizable() const = 0;
  virtual int clientWidth() const = 0;
  virtual int clientHeight() const = 0;
  // Pressing the background moves the window (drag flags bit 0 clear).
  virtual bool backgroundMovesWindow() const = 0;
  // The style has the maximise button (bit 8).
  virtual bool canMaximise() const = 0;
  // The window's top-left corner on the screen (wheel points come in screen
  // coordinates).
  virtual void windowOrigin(int& x, int& y) const = 0;
};

}  // namespace zelvo::toolkit
