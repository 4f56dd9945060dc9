// Everything a user can ask of the program, as one value: the main window's
// buttons and caption buttons, the program's keys and the user's own, the
// editor pane's toolbar and panels, the seek bar, a double-click on the
// history, a clicked time marker, the find window and the settings window's
// saves all become a Command and reach Core::execute. A command carries what
// it needs: a view asks the user first (the open dialog) and sends what the
// user chose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "core/options_file.h"

namespace zelvo::core {

namespace command {
// The player bar.
struct TogglePlayPause {};
struct SeekBackward {};
struct SeekForward {};
struct CycleSpeed {};  // the speed button: one step slower, round to the fastest
struct StepSpeed {
  bool up = true;  // Alt+Right; Alt+Left is false
};
// Back to normal speed (1.0x) from any step, in one key.
struct NormalSpeed {};
// A recording the user chose in "选择要打开的音频文件".
struct OpenAudioFile {
  std::filesystem::path path;
};
// The seek bar: its thumb pressed (held) or let go, and the value the user set.
struct HoldSeekBar {
  bool held = true;
};
struct SeekToPercent {
  int percent = 0;
};
// A time marker clicked in the transcript.
struct SeekToSeconds {
  double seconds = 0;
};
// The hold-to-play key went down (held) or was let go.
struct HoldToPlay {
  bool held = true;
};
// The phrase keys: to the start of the next stretch of speech after a pause,
// or of the one being heard (the one before, when it has only just begun).
struct JumpToPhrase {
  bool next = true;
};

// Network audio and the play history; rows count from 1.
struct PlayNetworkAddress {
  std::string text;  // the address box's text
};
struct ReplayHistoryEntry {
  int row = 0;
};
struct DeleteHistoryEntry {
  int row = 0;  // the selected row; 0 when none
};
struct ClearHistory {};

struct ToggleLectureMode {};

// The transcript.
struct NewDocument {};
struct OpenDocument {};
struct SaveDocument {};
struct SaveDocumentAs {};
enum class Edit { Undo, Redo, Cut, Copy, Paste, SelectAll };
struct EditTranscript {
  Edit edit = Edit::Undo;
};
struct CollapseEditor {};
struct ExpandEditor {};

// Inserts at the caret: the time marker of the position (Ctrl+M), the
// separator line (Ctrl+L), a speaker snippet (its index, 0..8), and text
// as typed (the date picker's choice, a Tab whose key is off).
struct InsertTimeMarker {};
struct InsertSeparator {};
struct InsertSnippet {
  std::size_t index = 0;
};
struct TypeText {
  std::string text;
};
// The date picker opens over the transcript (Ctrl+T).
struct OpenDatePicker {};

// The selection's character format: an effect on or off (a transcript::Effect
// bit), one size step, the shortcut colours (1..6) and fonts (1..5) of the
// settings, and what the format panel chose.
struct ToggleEffect {
  int effect = 0;
};
struct StepSize {
  bool up = true;
};
struct ShortcutColour {
  int n = 1;
};
struct ShortcutFont {
  int n = 1;
};
struct SetTextColour {
  std::uint32_t colour = 0;  // 0x00BBGGRR
};
struct SetFontFace {
  std::string face;
};
struct SetFontSize {
  std::string sizeText;  // as the size box shows it
};

// Find and replace: what the find window asks, and F3 / Shift+F3.
struct Search {
  std::string text;
  std::string replacement;
  bool matchCase = false;
  bool wholeWord = false;
};
struct ShowFindWindow {
  bool replace = false;  // Ctrl+H: the replacement field first
};
struct FindNext {
  Search search;
  bool forward = true;
};
// The last search again; the find window when there was none.
struct FindAgain {
  bool forward = true;
};
struct ReplaceNext {
  Search search;
};
struct ReplaceAll {
  Search search;
};

// Other windows and pages.
struct ShowSettingsWindow {};
struct ShowPaletteWindow {};
enum class Link { Shop, Service, Support1, Support2, Offers, Search };
struct OpenLink {
  Link link = Link::Shop;
};

// The settings window saved options.ini: they hold from now on.
struct ApplyOptions {
  Options options;
};

// The voice clean-up on or off: its key. Kept in options.ini as the
// options page keeps it.
struct ToggleVoiceCleanup {};
}  // namespace command

using Command = std::variant<command::TogglePlayPause, command::SeekBackward, command::SeekForward,
                             command::CycleSpeed, command::StepSpeed, command::NormalSpeed, command::OpenAudioFile,
                             command::HoldSeekBar,
                             command::SeekToPercent, command::SeekToSeconds, command::HoldToPlay,
                             command::JumpToPhrase,
                             command::PlayNetworkAddress, command::ReplayHistoryEntry, command::DeleteHistoryEntry,
                             command::ClearHistory, command::ToggleLectureMode, command::NewDocument,
                             command::OpenDocument, command::SaveDocument, command::SaveDocumentAs,
                             command::EditTranscript, command::CollapseEditor, command::ExpandEditor,
                             command::InsertTimeMarker, command::InsertSeparator, command::InsertSnippet,
                             command::TypeText, command::OpenDatePicker, command::ToggleEffect, command::StepSize,
                             command::ShortcutColour, command::ShortcutFont, command::SetTextColour,
                             command::SetFontFace, command::SetFontSize,
                             command::ShowFindWindow, command::FindNext, command::FindAgain, command::ReplaceNext,
                             command::ReplaceAll,
                             command::ShowSettingsWindow, command::ShowPaletteWindow, command::OpenLink,
                             command::ApplyOptions, command::ToggleVoiceCleanup>;

// Where a view sends its commands (Core::execute in the program); true when
// the command did something.
using CommandSink = std::function<bool(const Command&)>;

}  // namespace zelvo::core
