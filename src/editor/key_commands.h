// What each of the table's 31 keys asks: the one table from a key's action
// to the command it sends (the keys beyond the table carry theirs in
// kExtraBindings). Portable.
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
