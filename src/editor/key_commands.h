// What each of the program's keys asks: the one table from a key's action
// (the hotkey table's rows and the user's own bindings) to the command it
// sends. Portable.
#pragma once

#include <optional>

#include "core/command.h"
#include "editor/hotkey_table.h"

namespace zelvo::editor {

// The command of a resolved key. Alt+O's OpenAudioFile comes without a
// path: the key's owner asks the user for one first. None for the two
// table rows that resolve into others (Tab, Shift).
std::optional<core::Command> commandOf(const HotkeyAction& action);

}  // namespace zelvo::editor
