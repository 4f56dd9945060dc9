/*
 * Turns the host's raw mouse and keyboard messages into control messages and program callbacks,
 * while tracking three positions in the host's 1-based control list: focused, hovered and pressed.
 * Mouse messages go through route: resize edges get first pick, a held press sends everything to
 * the pressed control, and otherwise the router hit-tests, ends the old hover and hands the
 * message to the control or to the background. Whether a release becomes a click is left to
 * click_, which is fed press, release and capture-lost events. Any callback can reshape the list
 * or reset the router, so each step snapshots generation_, stops if it changed, and finds controls
 * again by id instead of by their old position. The host must report removals, moves and detaching
 * through controlRemoved, controlMoved and reset, or the three positions go stale.
 */
#include "toolkit/core/input_router.h"

#include "toolkit/core/toolkit_messages.h"

namespace zelvo::toolkit {

namespace {

// Like 0, this cursor id makes enterControl leave the cursor as it is.
constexpr int kArrowCursor = 32512;
// A control kind that loses the focus to a press on the bare background.
constexpr int kKindLosesFocusToBackground = 15;

// ASCII letters only; every other value passes unchanged, so sysKeyDown's match ignores case only
// for a to z.
unsigned upperCase(unsigned c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

// False also when no control stands at the position, 0 included.
bool InputRouter::visibleAt(int position) const {
  RoutedControl c;
  return controlAt(position, c) && c.visible;
}

bool InputRouter::disabledAt(int position) const {
  RoutedControl c;
  return controlAt(position, c) && c.disabled;
}

// ---------------------------------------------------------------------------
// Mouse

int InputRouter::hitTest(std::intptr_t lParam) const {
  const float x = static_cast<float>(input::pointX(lParam)), y = static_cast<float>(input::pointY(lParam));
  // Walks from the last position down to 1, so the highest position wins where controls overlap:
  // with controls at 2 and 5 both under the point, the result is 5.
  for (int p = host_.controlCount(); p >= 1; --p) {
    RoutedControl c;
    if (controlAt(p, c) && c.visible && pointInRect(c.rect, x, y)) return p;
  }
  return 0;
}

int InputRouter::route(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // While the host renders or animates, every mouse message is dropped and the hover is left as it
  // was.
  if (host_.paused()) return 0;
  if (trackResizeEdge(message, lParam)) return 0;
  int hit = 0;
  if (pressed()) {
    routePressed(message, wParam, lParam, hit);
    return hit;
  }
  // Every later step compares against this snapshot; if a callback reset the router, hovered_ is
  // left alone and 0 is returned.
  const unsigned generation = generation_;
  const int h = hitTest(lParam);
  // The old hovered control gets its hover-ended paint and the leave callback only if it is still
  // visible.
  if (h != hovered_ && hovered_ > 0 && visibleAt(hovered_)) {
    paint(hovered_, kPaintHoverEnded);
    host_.notify(InputEvent::kMouseLeave, hovered_);
    if (generation != generation_) return 0;
  }
  if (h > 0) {
    hit = routeToControl(h, message, wParam, lParam);
  } else if (message == input::kLeftDown) {
    pressBackground();
  }
  if (generation != generation_) return 0;
  // hit is the control's position after its callbacks, or 0 if they removed it, so the next
  // message sees a correct hover.
  hovered_ = hit;
  return hit;
}

// A message for the control under the pointer: a left press captures and
// focuses it (or moves the window), then the control gets the message, then
// its cursor and, on the first move over it, the enter callback and tooltip.
// Returns where the control stands afterwards (0: a callback removed it).
int InputRouter::routeToControl(int position, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  RoutedControl c;
  if (!controlAt(position, c)) return 0;
  const unsigned generation = generation_;
  if (message == input::kLeftDown) {
    if (c.focusable && !c.disabled) pressControl(position);
    else if (host_.backgroundMovesWindow()) host_.beginWindowMove();
    if (generation != generation_) return 0;
  }
  // Looked up by id because the focus callbacks in pressControl may have moved the control.
  host_.deliver(host_.positionOfId(c.id), message, wParam, lParam, 1);
  if (generation != generation_) return 0;
  // hovered_ still holds the previous hover here (route updates it later), which is how
  // enterControl spots the first move over a control.
  if (const int now = host_.positionOfId(c.id); now > 0) enterControl(now, message);
  if (generation != generation_) return 0;
  return host_.positionOfId(c.id);
}

// While a control holds the capture every mouse message goes to it; the
// release ends the press, with a click when it is over the same control.
void InputRouter::routePressed(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, int& hit) {
  // Every mouse message goes to the pressed control, even when the pointer is over another one or
  // outside all of them.
  host_.deliver(pressed_, message, wParam, lParam, 1);
  // Only a left release ends the press, and nothing more happens if the delivery itself already
  // ended it, for example by removing the control.
  if (message != input::kLeftUp || !pressed()) return;
  const unsigned generation = generation_;
  host_.releaseMouse();
  const int h = hitTest(lParam);
  RoutedControl under, held;
  // The id under the pointer is kept so that its position can be looked up again after the click
  // callbacks.
  const int underId = controlAt(h, under) ? under.id : 0;
  const int position = pressed_;
  controlAt(position, held);
  // The click behaviour is told whether the release lands on the pressed position; a release over
  // another control gives no click.
  click_.update({PointerEvent::kRelease, h == position, false});
  if (click_.state().clicked) {
    // The press counts as held until its click has been delivered.
    releasing_ = true;
    host_.deliver(position, kMsgClick, 0, 0, 1);
    // Clicking the caption icon opens the system menu at the release point.
    if (generation == generation_ && held.icon) host_.showSystemMenu(input::pointX(lParam), input::pointY(lParam));
    if (generation == generation_) host_.notify(InputEvent::kClick, host_.positionOfId(held.id));
    releasing_ = false;
  }
  if (generation != generation_) return;
  pressed_ = 0;
  // The release reports the control under the pointer, not the one pressed, so leftUp's callback
  // names that control.
  hit = underId > 0 ? host_.positionOfId(underId) : 0;
}

void InputRouter::pressControl(int position) {
  RoutedControl c;
  controlAt(position, c);
  const unsigned generation = generation_;
  // A mouse press ends keyboard-driven focus, which keyUp sets again on Tab.
  keyboardFocus_ = false;
  pressed_ = position;
  click_.update({PointerEvent::kPress, true, false});
  host_.captureMouse();
  const int old = focused_;
  // Set before the focus-lost callback, so that callback already sees the new focus.
  focused_ = position;
  if (old != position && old != 0 && visibleAt(old)) {
    paint(old, kPaintFocusLost);
    host_.notify(InputEvent::kFocusLost, old);
    if (generation != generation_) return;
  }
  host_.notify(InputEvent::kFocusGained, host_.positionOfId(c.id));
  if (generation != generation_) return;
  // The window takes the keyboard focus last, only when no callback reset the router.
  host_.takeKeyboardFocus();
}

void InputRouter::pressBackground() {
  const unsigned generation = generation_;
  host_.takeKeyboardFocus();
  RoutedControl focused;
  // Only controls of this kind give up the focus to a background press; any other focused control
  // keeps it.
  if (focused_ > 0 && controlAt(focused_, focused) && focused.kind == kKindLosesFocusToBackground) {
    const int old = focused_;
    paint(old, kPaintFocusLost);
    host_.notify(InputEvent::kFocusLost, old);
    if (generation != generation_) return;
    // Cleared only after the callback and only when no reset happened.
    focused_ = 0;
  }
  if (host_.backgroundMovesWindow()) host_.beginWindowMove();
}

// The cursor of the control under the pointer, and on the first move over
// it the mouse enter callback and its tooltip.
void InputRouter::enterControl(int position, unsigned message) {
  RoutedControl c;
  if (!controlAt(position, c)) return;
  // The cursor is set on every message over the control, not only when the pointer enters it.
  if (c.cursor != 0 && c.cursor != kArrowCursor) host_.setCursor(c.cursor);
  // The enter callback and the tooltip come only on a mouse move onto a position that differs from
  // the current hover.
  if (message != input::kMouseMove || position == hovered_) return;
  const unsigned generation = generation_;
  host_.notify(InputEvent::kMouseEnter, position);
  if (generation != generation_) return;
  const int now = host_.positionOfId(c.id);
  if (now > 0 && controlAt(now, c) && c.hasTooltip) host_.showTooltip(now);
}

void InputRouter::mouseMove(std::uintptr_t wParam, std::intptr_t lParam) { route(input::kMouseMove, wParam, lParam); }

void InputRouter::leftDown(std::uintptr_t wParam, std::intptr_t lParam) {
  const unsigned generation = generation_;
  const int hit = route(input::kLeftDown, wParam, lParam);
  if (generation != generation_) return;
  // The host re-sends a double click as a press with this wParam, after route has already
  // delivered the press itself.
  const bool doubleClick = wParam == input::kResentDoubleClick;
  if (hit == 0) {
    // A double click on bare space within the top 25 pixels counts as the caption and toggles
    // maximise if the style allows it.
    if (doubleClick && input::pointY(lParam) < 25 && host_.canMaximise()) host_.toggleMaximised();
  } else if (doubleClick) {
    host_.deliver(hit, input::kLeftDoubleClick, wParam, lParam, 1);
    if (generation == generation_) host_.notify(InputEvent::kDoubleClick, hit);
  } else {
    // The mouse-down callback fires only for a single press, never for a re-sent double click.
    host_.notify(InputEvent::kMouseDown, hit);
  }
}

void InputRouter::leftUp(std::uintptr_t wParam, std::intptr_t lParam) {
  const unsigned generation = generation_;
  const int hit = route(input::kLeftUp, wParam, lParam);
  if (hit > 0 && generation == generation_) host_.notify(InputEvent::kMouseUp, hit);
}

void InputRouter::rightDown(std::uintptr_t wParam, std::intptr_t lParam) {
  const unsigned generation = generation_;
  const int hit = route(input::kRightDown, wParam, lParam);
  RoutedControl c;
  if (hit <= 0 || generation != generation_ || !controlAt(hit, c)) return;
  // A right press on the caption icon also opens the system menu, before the right-down callback.
  if (c.icon) host_.showSystemMenu(input::pointX(lParam), input::pointY(lParam));
  if (generation == generation_) host_.notify(InputEvent::kRightDown, host_.positionOfId(c.id));
}

void InputRouter::rightUp(std::uintptr_t wParam, std::intptr_t lParam) {
  const unsigned generation = generation_;
  const int hit = route(input::kRightUp, wParam, lParam);
  if (hit > 0 && generation == generation_) host_.notify(InputEvent::kRightUp, hit);
}

void InputRouter::mouseLeave() {
  if (hovered_ > 0) {
    const int old = hovered_;
    // hovered_ is cleared first; no leave callback is sent here, only the hover-ended paint.
    hovered_ = 0;
    paint(old, kPaintHoverEnded);
  }
  host_.releaseMouse();
}

void InputRouter::captureLost(std::uintptr_t wParam, std::intptr_t lParam) {
  // Nothing happens unless a press holds the capture.
  if (!click_.state().held) return;
  const int position = pressed_;
  // Reporting capture-lost makes the press end without a click; the control then gets
  // kCaptureChanged at the position it was pressed at.
  click_.update({PointerEvent::kCaptureLost, false, false});
  pressed_ = 0;
  host_.deliver(position, input::kCaptureChanged, wParam, lParam, 1);
}

void InputRouter::wheel(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  int left = 0, top = 0;
  host_.windowOrigin(left, top);
  // Screen to client: a screen point (300, 250) with the window at (100, 200) becomes (200, 50).
  // The screen y is read as signed because screen coordinates can be negative, while client pointY
  // is not.
  const int h = hitTest(input::packPoint(input::pointX(lParam) - left, static_cast<std::int16_t>(lParam >> 16) - top));
  if (h > 0) host_.deliver(h, message, wParam, lParam, 0);
}

bool InputRouter::trackResizeEdge(unsigned message, std::intptr_t lParam) {
  // Never during a press, so dragging a pressed control across an edge cannot start a resize.
  if (pressed() || !host_.resizable()) return false;
  if (message != input::kMouseMove && message != input::kLeftDown && message != input::kRightDown) return false;
  const int edge = resizeZone(input::pointX(lParam), input::pointY(lParam), host_.clientWidth(), host_.clientHeight());
  if (edge == 0) return false;
  host_.setCursor(resizeCursor(edge));
  if (hovered_ > 0) paint(hovered_, kPaintResizeEdge);
  // Only a left press starts the resize; a right press on an edge is still taken, so route returns
  // 0 and no control sees it.
  if (message == input::kLeftDown) host_.beginResize(edge);
  return true;
}

// ---------------------------------------------------------------------------
// Keyboard and focus

void InputRouter::keyDown(std::uintptr_t key, std::intptr_t lParam) {
  RoutedControl c;
  if (focused_ <= 0 || !controlAt(focused_, c)) return;
  const unsigned generation = generation_;
  // Any answer other than -1 means the hook consumed the key, so the control never sees it.
  if (host_.askHook(KeyHookKind::kKeyDown, c.id, key, lParam) != -1) return;
  // The hook may have moved or removed the focused control, so it is read again.
  if (generation != generation_ || !controlAt(focused_, c)) return;
  const int focused = focused_;
  if (c.kind == kKindEditBox) {
    // In an edit box, Ctrl+A/C/V/X and the caret keys are also sent as a character marked
    // kEditKey, and then as kKeyDown below.
    const bool ctrlLetter = host_.ctrlHeld() && (key == 'A' || key == 'C' || key == 'V' || key == 'X');
    const bool editing = key == input::kEnd || key == input::kHome || key == input::kLeft || key == input::kRight ||
                         key == input::kDelete;
    if (ctrlLetter || editing) host_.deliver(focused, input::kChar, key, input::kEditKey, 1);
  } else if (key == input::kTab) {
    // Tab itself never moves the focus here (keyUp does); only Ctrl+Tab on this kind gets its own
    // message.
    if (host_.ctrlHeld() && c.kind == kKindScrollBarOrTabStrip) host_.deliver(focused, kMsgCtrlTab, 0, 0, 1);
    if (generation == generation_ && focused_ > 0) host_.deliver(focused_, input::kKeyDown, key, lParam, 1);
    return;
  } else if (key == input::kReturn || key == input::kSpace) {
    // Enter or Space clicks an enabled, visible control; the key-down is still delivered
    // afterwards.
    if (!c.disabled && c.visible) clickByKey(focused);
  }
  if (generation == generation_ && focused_ > 0) host_.deliver(focused_, input::kKeyDown, key, lParam, 1);
}

void InputRouter::clickByKey(int position) {
  RoutedControl c;
  if (!controlAt(position, c)) return;
  const unsigned generation = generation_;
  // The repaint comes after the click message and callback, at the position the control holds
  // afterwards.
  host_.deliver(position, kMsgClick, 0, 0, 1);
  if (generation != generation_) return;
  host_.notify(InputEvent::kClick, host_.positionOfId(c.id));
  if (generation != generation_) return;
  if (const int now = host_.positionOfId(c.id); now > 0) paint(now, kPaintRepaint);
}

bool InputRouter::qualifiesForTab(int position) const {
  RoutedControl c;
  // Caption buttons and the caption icon are never Tab stops, even when focusable.
  return controlAt(position, c) && c.visible && c.focusable && !c.disabled && c.kind != kKindCaptionButton && !c.icon;
}

void InputRouter::keyUp(std::uintptr_t key, std::intptr_t lParam) {
  if (key != input::kTab) {
    RoutedControl c;
    if (focused_ <= 0 || !controlAt(focused_, c)) return;
    const unsigned generation = generation_;
    if (host_.askHook(KeyHookKind::kKeyUp, c.id, key, lParam) != -1) return;
    if (generation == generation_ && focused_ > 0) host_.deliver(focused_, input::kKeyUp, key, lParam, 1);
    return;
  }
  // Ctrl+Tab leaves the focus alone.
  if (host_.ctrlHeld()) return;
  const int old = focused_;
  const int next = nextTabStop(old, host_.controlCount(), [this](int p) { return qualifiesForTab(p); });
  if (next == 0) return;  // nothing qualifies: the focus stays where it is
  RoutedControl target;
  controlAt(next, target);
  const unsigned generation = generation_;
  // Set before the focus-lost callback so that the callback already sees the new focus.
  focused_ = next;
  if (old > 0 && visibleAt(old)) {
    paint(old, kPaintFocusLost);
    host_.notify(InputEvent::kFocusLost, old);
    if (generation != generation_) return;
  }
  focused_ = host_.positionOfId(target.id);  // the focus-lost callback may have changed the list
  if (focused_ <= 0) {
    focused_ = 0;
    return;
  }
  // Marks the focus as Tab-driven, which stays set until the next mouse press.
  keyboardFocus_ = true;
  paint(focused_, kPaintRepaint);
  if (generation != generation_ || focused_ <= 0) return;
  host_.notify(InputEvent::kFocusGained, focused_);
  if (generation == generation_) host_.takeKeyboardFocus();
}

void InputRouter::character(std::uintptr_t code, std::intptr_t lParam) {
  RoutedControl c;
  if (focused_ <= 0 || !controlAt(focused_, c)) return;
  const unsigned generation = generation_;
  if (host_.askHook(KeyHookKind::kCharacter, c.id, code, lParam) != -1) return;
  if (generation == generation_ && focused_ > 0) host_.deliver(focused_, input::kChar, code, lParam, 1);
}

void InputRouter::sysKeyDown(std::uintptr_t key) {
  for (const auto& [character, id] : accessKeys_) {
    // Only the low bytes are compared, without case: 'f' matches an access key 'F'.
    if (upperCase(static_cast<unsigned>(character) & 0xFF) != upperCase(static_cast<unsigned>(key) & 0xFF)) continue;
    const int p = host_.positionOfId(id);
    // Entries for missing, hidden or disabled controls are skipped, so a later entry with the same
    // character can take the key.
    if (p <= 0 || !visibleAt(p) || disabledAt(p)) continue;
    clickByKey(p);  // may change the list of access keys: stop here
    return;
  }
}

int InputRouter::setAccessKey(int controlId, int character) {
  for (auto it = accessKeys_.begin(); it != accessKeys_.end(); ++it) {
    if (it->second != controlId) continue;
    // Each control has at most one entry; erasing and then returning at once means the loop never
    // touches an invalidated iterator.
    if (character == 0) accessKeys_.erase(it);
    else it->first = character;
    return 1;
  }
  // Removing the access key of a control that has none reports 0.
  if (character == 0) return 0;
  accessKeys_.emplace_back(character, controlId);
  return 1;
}

int InputRouter::setFocusTo(int controlId) {
  const int p = host_.positionOfId(controlId);
  if (p <= 0) return p;
  RoutedControl c;
  if (!controlAt(p, c)) return 0;
  // A disabled control reports 1 while the focus stays where it was.
  if (c.disabled) return 1;
  if (!c.focusable) return 0;
  const int old = focused_;
  focused_ = p;
  // Only paints; unlike a press or Tab, no focus callback runs.
  if (old != p && old != 0 && visibleAt(old)) paint(old, kPaintFocusLost);
  if (const int now = host_.positionOfId(controlId); now > 0) paint(now, kPaintRepaint);
  // The hover also moves to the newly focused control.
  hovered_ = host_.positionOfId(controlId);
  return hovered_ > 0 ? hovered_ : p;
}

void InputRouter::activated(bool active) {
  if (focused_ <= 0) return;
  const int focused = focused_;
  const unsigned generation = generation_;
  paint(focused, active ? kPaintRepaint : kPaintFocusLost);
  // The callback runs only if the paint neither reset the router nor moved the focus.
  if (generation == generation_ && focused_ == focused)
    host_.notify(active ? InputEvent::kFocusGained : InputEvent::kFocusLost, focused);
}

void InputRouter::keyboardFocusLost(bool stillActive) {
  // While the window is no longer active, or when the focused control is disabled, the focus is
  // kept.
  if (focused_ <= 0 || !stillActive || disabledAt(focused_)) return;
  const int old = focused_;
  focused_ = 0;
  paint(old, kPaintFocusLost);
}

// ---------------------------------------------------------------------------
// Changes of the control list

void InputRouter::controlRemoved(int position) {
  // Removing a control during a press ends the press without a click and releases the capture.
  if (click_.state().held) {
    click_.update({PointerEvent::kCaptureLost, false, false});
    pressed_ = 0;
    host_.releaseMouse();
  }
  focused_ = positionAfterRemoval(focused_, position);
  hovered_ = positionAfterRemoval(hovered_, position);
  pressed_ = positionAfterRemoval(pressed_, position);
}

void InputRouter::controlMoved(int from, int to) {
  // Moving 2 to 5 turns 2 into 5 and shifts 3, 4 and 5 down to 2, 3 and 4; moving 5 to 2 shifts 2,
  // 3 and 4 up by one. 0 stays 0.
  auto follow = [from, to](int p) {
    if (p == 0) return 0;
    if (p == from) return to;
    if (from < to && p > from && p <= to) return p - 1;
    if (to < from && p >= to && p < from) return p + 1;
    return p;
  };
  focused_ = follow(focused_);
  hovered_ = follow(hovered_);
  pressed_ = follow(pressed_);
}

void InputRouter::reset() {
  // A call still running stops after its current callback once it sees the changed generation.
  ++generation_;
  // Read before click_ is replaced, so the capture is released only if a press held it.
  const bool held = click_.state().held;
  click_ = ClickBehaviour{};
  focused_ = hovered_ = pressed_ = 0;
  releasing_ = false;
  keyboardFocus_ = false;
  accessKeys_.clear();
  if (held) host_.releaseMouse();
}

}  // namespace zelvo::toolkit
