// Everything a user can ask of the program, as one value: the main window's
// buttons and caption buttons, the hotkeys and the user's own keys, the seek
// bar, a double-click on the history, a clicked time marker and the settings
// window's saves all become a Command and reach Core::execute.
#pragma once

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
struct OpenAudioFile {};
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
enum class Edit { Undo, Redo, Cut, Copy, Paste };
struct EditTranscript {
  Edit edit = Edit::Undo;
};
struct CollapseEditor {};
struct ExpandEditor {};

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
                             command::CycleSpeed, command::StepSpeed, command::OpenAudioFile, command::HoldSeekBar,
                             command::SeekToPercent, command::SeekToSeconds, command::HoldToPlay,
                             command::PlayNetworkAddress, command::ReplayHistoryEntry, command::DeleteHistoryEntry,
                             command::ClearHistory, command::ToggleLectureMode, command::NewDocument,
                             command::OpenDocument, command::SaveDocument, command::SaveDocumentAs,
                             command::EditTranscript, command::CollapseEditor, command::ExpandEditor,
                             command::ShowFindWindow, command::FindNext, command::FindAgain, command::ReplaceNext,
                             command::ReplaceAll,
                             command::ShowSettingsWindow, command::ShowPaletteWindow, command::OpenLink,
                             command::ApplyOptions, command::ToggleVoiceCleanup>;

}  // namespace zelvo::core
