// The one owner of the global hotkeys: it registers the keys on the editor
// window (which receives WM_HOTKEY), releases them, and follows which window
// is in front. Hotkeys are system-wide on Windows, so they are held only
// while the main window or the editor window is active: activating either
// takes them, the main window going to the editor keeps them, either going
// to another program releases them. Nothing else writes the record's
// editorActive and hotkeysRegistered flags. UI thread only.
#pragma once

#include <windows.h>

#include "editor/editor_state.h"
#include "editor/key_bindings.h"

namespace zelvo::editor {

class HotkeyRegistration {
 public:
  // The window the registrations belong to; none releases them first.
  void attach(HWND target);
  void detach();

  // Each key as the user bound it (the table's by default); an unbound one
  // is not registered and keeps identifier 0. Registering again releases
  // the keys first and takes new identifiers.
  void registerHotkeys();
  void releaseHotkeys();
  // New keys: registered at once when the keys are held, otherwise at the
  // next activation.
  void rebind(KeyBindings bindings);

  void mainWindowActivated();
  // `closing`: the exit was confirmed; the keys are released already.
  void mainWindowDeactivated(bool closing);
  void editorWindowActivated();
  // `toMainWindow`: the main window is the one taking over.
  void editorWindowDeactivated(bool toMainWindow);

  const HotkeyState& state() const { return state_; }
  // Hold-to-play keeps whether its key is down here.
  void setHoldingToPlay(bool holding) { state_.holdingToPlay = holding; }

 private:
  HWND target_ = nullptr;
  HotkeyState state_;
};

}  // namespace zelvo::editor
