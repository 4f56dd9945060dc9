// What the editor window keeps of the program's state for the whole run:
// its own pane (collapsed, format panel pop-up), the global hotkeys it holds,
// and the transcript document's name and modified flag. The application owns
// these records; the editor window and the document commands are handed the
// ones they work on. UI thread only.
#pragma once

#include <array>
#include <string>

#include "editor/hotkey_table.h"
#include "editor/key_bindings.h"

namespace zelvo::editor {

struct EditorState {
  bool editorCollapsed = false;       // the pane is collapsed off the main window
  bool formatPanelAutoPopup = false;  // true once the window exists: a selection pops the panel up
};

struct HotkeyState {
  bool editorActive = false;       // the editor window is the active window
  bool hotkeysRegistered = false;  // the 31 global hotkeys are registered
  // Identifiers the registrations returned, in the order of kHotkeyTable;
  // 0 for a key that is not registered.
  std::array<int, kHotkeyTotal> hotkeyIds{};
  // The keys the table's commands and hold-to-play are registered with.
  KeyBindings bindings;
  int holdToPlayId = 0;       // 0 while hold-to-play is not registered
  // The extra bindings' identifiers, in the order of kExtraBindings.
  std::array<int, kExtraBindingCount> extraIds{};
  bool holdingToPlay = false;  // its key is down: playback runs until it is let go
};

struct DocumentState {
  bool documentModified = false;
  std::string documentPath;  // empty until the transcript was saved or opened
};

}  // namespace zelvo::editor
