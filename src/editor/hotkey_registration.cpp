/*
 * Registers and releases system-wide hotkeys on one target window, holding them while the
 * activation calls report the main or editor window as active. Each registration takes every chord
 * in state_.bindings, covering the table keys, hold-to-play and the extras, and stores its id,
 * which is 0 when the chord is unbound or refused.
 */
#include "editor/hotkey_registration.h"

#include "editor/hotkey_table.h"

namespace zelvo::editor {
namespace {

// Identifiers of the whole run: every registration takes new ones, so a
// notification still queued for a released key finds nothing.
HotkeyIdSource& hotkeyIds() {
  static HotkeyIdSource source;
  return source;
}

}  // namespace

void HotkeyRegistration::attach(HWND target) {
  // Hotkeys are unregistered with the window they were registered on, so the old target releases
  // them before the switch.
  if (target_ && target_ != target) releaseHotkeys();
  target_ = target;
}

void HotkeyRegistration::detach() {
  releaseHotkeys();
  target_ = nullptr;
}

void HotkeyRegistration::registerHotkeys() {
  if (!target_) return;
  if (state_.hotkeysRegistered) releaseHotkeys();
  auto registerChord = [&](const KeyChord& chord) {
    if (!chord.bound()) return 0;
    const int id = hotkeyIds().take();
    // RegisterHotKey fails when another program already holds the chord, and that slot then keeps
    // id 0.
    return RegisterHotKey(target_, id, chord.modifiers, chord.virtualKey) != FALSE ? id : 0;
  };
  for (std::size_t i = 0; i < kHotkeyTable.size(); ++i) state_.hotkeyIds[i] = registerChord(state_.bindings.chord(i));
  state_.holdToPlayId = registerChord(state_.bindings.chord(kHoldToPlaySlot));
  for (std::size_t i = 0; i < kExtraBindingCount; ++i) state_.extraIds[i] = registerChord(state_.bindings.chord(kFirstExtraSlot + i));
  state_.hotkeysRegistered = true;
}

void HotkeyRegistration::releaseHotkeys() {
  for (int& id : state_.hotkeyIds) {
    if (id != 0 && target_) UnregisterHotKey(target_, id);
    id = 0;
  }
  if (state_.holdToPlayId != 0 && target_) UnregisterHotKey(target_, state_.holdToPlayId);
  state_.holdToPlayId = 0;
  for (int& id : state_.extraIds) {
    if (id != 0 && target_) UnregisterHotKey(target_, id);
    id = 0;
  }
  state_.hotkeysRegistered = false;
}

void HotkeyRegistration::rebind(KeyBindings bindings) {
  // Equal changes mean equal keys, so nothing is registered again.
  if (bindings.changes() == state_.bindings.changes()) return;
  state_.bindings = std::move(bindings);
  if (state_.hotkeysRegistered) registerHotkeys();
}

void HotkeyRegistration::mainWindowActivated() {
  if (!state_.hotkeysRegistered) registerHotkeys();
}

void HotkeyRegistration::mainWindowDeactivated(bool closing) {
  if (closing) return;
  if (!state_.editorActive) releaseHotkeys();
}

void HotkeyRegistration::editorWindowActivated() {
  state_.editorActive = true;
  if (!state_.hotkeysRegistered) registerHotkeys();
}

void HotkeyRegistration::editorWindowDeactivated(bool toMainWindow) {
  state_.editorActive = false;
  // Moving to the main window keeps the keys, since mainWindowActivated would only register them
  // again.
  if (!toMainWindow) releaseHotkeys();
}

}  // namespace zelvo::editor
