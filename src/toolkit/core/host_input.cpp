#include "toolkit/core/host_input.h"

#include "toolkit/core/host_window.h"

namespace zelvo::toolkit {

// Without a window record (the host is detached) there are no controls to route to, so zero.
int HostInput::controlCount() const {
  const WindowRecord* record = host_.windowRecord();
  return record ? record->controlCount() : 0;
}

// Fills `out` from the window table's record at `position`; false when there is no control there.
// `out` is reset first so that, for a control without an object, disabled, cursor and tooltip stay
// at their defaults. Only bit 1 of `visible` counts.
bool HostInput::control(int position, RoutedControl& out) const {
  const ControlRecord* c = controlRecord(host_.windowNumber(), position);
  if (!c) return false;
  out = {};
  out.id = c->id;
  out.kind = c->kind;
  out.rect = c->rect;
  out.visible = (c->visible & 1) != 0;
  out.focusable = c->focusable != 0;
  // Marks the control as the icon only when its object is the host's own icon control; a control
  // without an object is never the icon.
  out.icon = c->object && c->object == host_.iconControl();
  if (c->object) {
    out.disabled = c->object->disabled() != 0;
    out.cursor = c->object->cursor();
    out.hasTooltip = !c->object->tooltip().empty();
  }
  return true;
}

int HostInput::positionOfId(int controlId) const { return toolkit::positionOfId(host_.windowNumber(), controlId); }

void HostInput::deliver(int position, unsigned message, std::uintptr_t wParam, std::intptr_t lParam, int direct) {
  deliverMessage(host_.windowNumber(), position, host_.hwnd(), message, wParam, lParam, direct);
}

// Picks the program's callback for the event, then calls it with the control's id, object and
// kind. Nothing is called when the event has no callback, the callback is empty or no control sits
// at `position`.
void HostInput::notify(InputEvent event, int position) {
  const HostCallbacks& all = host_.callbacks_;
  const ControlCallback* callback = nullptr;
  switch (event) {
    case InputEvent::kMouseLeave: callback = &all.mouseLeave; break;
    case InputEvent::kMouseEnter: callback = &all.mouseEnter; break;
    case InputEvent::kMouseDown: callback = &all.mouseDown; break;
    case InputEvent::kMouseUp: callback = &all.mouseUp; break;
    case InputEvent::kClick: callback = &all.click; break;
    case InputEvent::kDoubleClick: callback = &all.doubleClick; break;
    case InputEvent::kRightDown: callback = &all.rightDown; break;
    case InputEvent::kRightUp: callback = &all.rightUp; break;
    case InputEvent::kFocusGained: callback = &all.focusGained; break;
    case InputEvent::kFocusLost: callback = &all.focusLost; break;
  }
  const ControlRecord* c = controlRecord(host_.windowNumber(), position);
  if (!callback || !*callback || !c) return;
  ControlCallback copy = *callback;  // the program may replace it meanwhile
  copy(host_.hwnd(), c->id, c->object, c->kind);
}

// -1 tells the router that no hook is set; any kind other than key down or key up asks the
// character hook.
int HostInput::askHook(KeyHookKind hook, int controlId, std::uintptr_t key, std::intptr_t lParam) {
  const HostCallbacks& all = host_.callbacks_;
  const KeyHook& chosen = hook == KeyHookKind::kKeyDown ? all.keyDown : hook == KeyHookKind::kKeyUp ? all.keyUp : all.character;
  if (!chosen) return -1;
  KeyHook copy = chosen;
  return copy(host_.hwnd(), controlId, key, lParam);
}

// SetCapture on the host's window; the matching releaseMouse marks its own release so the host can
// tell it from a capture lost to another window.
void HostInput::captureMouse() { SetCapture(host_.hwnd()); }

// The flag is true only for the length of ReleaseCapture, which is when WM_CAPTURECHANGED arrives;
// the adapter reads it to skip reporting a lost capture.
void HostInput::releaseMouse() {
  releasingCapture_ = true;
  ReleaseCapture();
  releasingCapture_ = false;
}

// The window that holds the focus is told it loses it before SetFocus moves the focus here; when
// the host already has the focus nothing is sent.
void HostInput::takeKeyboardFocus() {
  const HWND hwnd = host_.hwnd();
  HWND focused = GetFocus();
  if (focused == hwnd) return;
  if (focused) SendMessageW(focused, WM_KILLFOCUS, 0, 0);
  SetFocus(hwnd);
}

// A caption press, sent as if on the non-client area, lets the system run its own window move
// loop.
void HostInput::beginWindowMove() { SendMessageW(host_.hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0); }

// The edge number is added to SC_SIZE, so it must be one of the system's sizing offsets.
void HostInput::beginResize(int edge) { SendMessageW(host_.hwnd(), WM_SYSCOMMAND, SC_SIZE + edge, 0); }

// Loads a system cursor by its id; no module handle, so only the system's stock cursors.
void HostInput::setCursor(int cursorId) { SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(cursorId))); }

void HostInput::showTooltip(int position) {
  const ControlRecord* c = controlRecord(host_.windowNumber(), position);
  if (c && c->object) c->object->showTooltip(c->object->tooltip());
}

// The chosen command comes back as WM_COMMAND, which the host re-sends as
// WM_SYSCOMMAND.
void HostInput::showSystemMenu(int x, int y) {
  const HWND hwnd = host_.hwnd();
  const WindowRecord* record = host_.windowRecord();
  HMENU menu = hwnd ? GetSystemMenu(hwnd, FALSE) : nullptr;
  if (!record || !menu) return;
  const RECT at = record->windowRect;
  const float s = record->scale;
  SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  // The menu appears 5 right and 10 below the given client point, converted to device pixels and
  // moved by the window's top-left corner. With scale 1 and the window at (100, 50), the point
  // (20, 0) opens the menu at (125, 60).
  TrackPopupMenu(menu, TPM_LEFTBUTTON, at.left + deviceLength(x + 5, s), at.top + deviceLength(y + 10, s), 0, hwnd,
                 nullptr);
  SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void HostInput::toggleMaximised() {
  const HWND hwnd = host_.hwnd();
  SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  // Restores a maximised window, else maximises it; the command is posted, so it runs after the
  // caption presses around it.
  PostMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
  SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

// The high bit of GetKeyState is set while the key is down.
bool HostInput::ctrlHeld() const { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

bool HostInput::paused() const { return host_.fullRepaint(); }

// Sizing is offered only when the size is not fixed and the window is not maximised.
bool HostInput::resizable() const { return !host_.fixedSize_ && !IsZoomed(host_.hwnd()); }

int HostInput::clientWidth() const { return host_.clientWidth(); }

int HostInput::clientHeight() const { return host_.clientHeight(); }

// Bit 1 of the drag flags clear means a press on the background moves the window.
bool HostInput::backgroundMovesWindow() const { return (host_.dragFlags_ & 1) == 0; }

bool HostInput::canMaximise() const { return (host_.style() & kStyleMaximize) != 0; }

// Both stay zero when the host has no window record.
void HostInput::windowOrigin(int& x, int& y) const {
  const WindowRecord* record = host_.windowRecord();
  x = record ? record->windowRect.left : 0;
  y = record ? record->windowRect.top : 0;
}

}  // namespace zelvo::toolkit
