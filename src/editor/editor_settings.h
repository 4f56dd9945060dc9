// The settings values the editor reads: the Tab and Shift hotkey options and
// the Alt shortcut colours and fonts. The settings store fills them from
// data.xml at start-up and writes them back when the settings window saves;
// the editor only reads them, always the current values.
#pragma once

#include <array>
#include <string>

namespace zelvo::editor {

struct EditorSettings {
  bool tabHotkeyEnabled = false;
  bool shiftHotkeyEnabled = false;
  std::array<std::string, 6> shortcutColours;  // Alt+1..6, colour values as decimal text
  std::array<std::string, 5> shortcutFonts;    // Alt+7..0 and Alt+-, face names
};

}  // namespace zelvo::editor
