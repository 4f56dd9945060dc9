/*
 * Maps each of the hotkey table's actions to the core command it sends, with one case per
 * HotkeyCommand. Paired keys share a command with a direction flag, such as StepSpeed false for
 * SpeedDown and true for SpeedUp, and the three text effects share ToggleEffect with their format
 * bit.
 */
#include "editor/key_commands.h"

#include "transcript/char_format.h"

namespace zelvo::editor {

std::optional<core::Command> commandOf(const HotkeyAction& action) {
  namespace c = core::command;
  using K = HotkeyCommand;
  // The row's argument picks which shortcut colour or font; other rows ignore it.
  const int n = action.argument;
  switch (action.command) {
    case K::TogglePlayPause: return c::TogglePlayPause{};
    case K::SeekBackward: return c::SeekBackward{};
    case K::SeekForward: return c::SeekForward{};
    case K::OpenAudioFile: return c::OpenAudioFile{};
    case K::SpeedDown: return c::StepSpeed{false};
    case K::SpeedUp: return c::StepSpeed{true};
    case K::SizeDown: return c::StepSize{false};
    case K::SizeUp: return c::StepSize{true};
    case K::ShortcutColour: return c::ShortcutColour{n};
    case K::ShortcutFont: return c::ShortcutFont{n};
    case K::OpenDocument: return c::OpenDocument{};
    case K::NewDocument: return c::NewDocument{};
    case K::SaveDocument: return c::SaveDocument{};
    case K::SaveDocumentAs: return c::SaveDocumentAs{};
    case K::InsertTimeMarker: return c::InsertTimeMarker{};
    case K::InsertSeparator: return c::InsertSeparator{};
    case K::OpenDatePicker: return c::OpenDatePicker{};
    case K::ToggleBold: return c::ToggleEffect{transcript::kBold};
    case K::ToggleItalic: return c::ToggleEffect{transcript::kItalic};
    case K::ToggleUnderline: return c::ToggleEffect{transcript::kUnderline};
    case K::TabPlayPause:
    case K::ShiftSeek: break;  // resolved into the commands above
  }
  // Reached for TabPlayPause and ShiftSeek, which give none.
  return std::nullopt;
}

}  // namespace zelvo::editor
