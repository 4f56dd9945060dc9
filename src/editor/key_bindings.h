// The user's own keys: which key chord each hotkey of the table uses, plus a
// "hold to play" key (playback runs while it is held). The defaults are the
// table's keys; a page of the settings window lists the bindings by name,
// binds, unbinds and resets them through this model, and the options file
// keeps what differs from the defaults as "key.<name> = <chord>" lines.
// No <windows.h>: virtual keys and modifiers are the platform's numbers.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/command.h"
#include "editor/hotkey_table.h"
#include "transcript/char_format.h"

namespace zelvo::editor {

struct KeyChord {
  unsigned virtualKey = 0;  // 0 with no modifier: not bound
  unsigned modifiers = 0;   // kModAlt | kModCtrl | kModShift
  bool bound() const { return virtualKey != 0 || modifiers != 0; }
  bool operator==(const KeyChord&) const = default;
};

// "Ctrl+Shift+S", "Alt+Left", "F13", "Shift" (Shift alone); keys without a
// name of their own are written as their number, "0xB3". Empty when unbound.
std::string formatChord(const KeyChord& chord);
// The reverse, tolerant of case and spaces; none for anything else (an
// unknown name, a key number outside 1..254, a modifier key as the key).
std::optional<KeyChord> parseChord(std::string_view text);

// Keys of the program's own commands beyond the table's 31 and hold to
// play: each has a stable name for the options file, a label for the keys
// page, a default chord (unbound when empty) and the command it sends. A
// key for a command is one row here; a new command is that row, the
// command (core/command.h) and its handler (Core::execute).
struct ExtraBinding {
  const char* name;
  const char* label;
  KeyChord defaultChord;
  core::Command (*command)();
};
// A row's command, made when its key is pressed.
template <typename Command, auto... arguments>
core::Command sends() {
  return Command{arguments...};
}
inline constexpr std::array kExtraBindings = std::to_array<ExtraBinding>({
    {"voice_cleanup", "人声清晰化 开/关", {0x7A, 0}, sends<core::command::ToggleVoiceCleanup>},  // F11
    {"find", "查找", {'F', kModCtrl}, sends<core::command::ShowFindWindow, false>},
    {"replace", "替换", {'H', kModCtrl}, sends<core::command::ShowFindWindow, true>},
    {"find_next", "查找下一个", {0x72, 0}, sends<core::command::FindAgain, true>},               // F3
    {"find_previous", "查找上一个", {0x72, kModShift}, sends<core::command::FindAgain, false>},  // Shift+F3
    // Beside F5 and F6 (five seconds back and forward): a phrase back and forward.
    {"next_phrase", "下一句（波形）", {0x77, 0}, sends<core::command::JumpToPhrase, true>},           // F8
    {"previous_phrase", "上一句（波形）", {0x76, 0}, sends<core::command::JumpToPhrase, false>},      // F7
    {"snippet_1", "插入常用语1", {0x31, kModCtrl}, sends<core::command::InsertSnippet, 0>},  // Ctrl+1 .. Ctrl+9
    {"snippet_2", "插入常用语2", {0x32, kModCtrl}, sends<core::command::InsertSnippet, 1>},
    {"snippet_3", "插入常用语3", {0x33, kModCtrl}, sends<core::command::InsertSnippet, 2>},
    {"snippet_4", "插入常用语4", {0x34, kModCtrl}, sends<core::command::InsertSnippet, 3>},
    {"snippet_5", "插入常用语5", {0x35, kModCtrl}, sends<core::command::InsertSnippet, 4>},
    {"snippet_6", "插入常用语6", {0x36, kModCtrl}, sends<core::command::InsertSnippet, 5>},
    {"snippet_7", "插入常用语7", {0x37, kModCtrl}, sends<core::command::InsertSnippet, 6>},
    {"snippet_8", "插入常用语8", {0x38, kModCtrl}, sends<core::command::InsertSnippet, 7>},
    {"snippet_9", "插入常用语9", {0x39, kModCtrl}, sends<core::command::InsertSnippet, 8>},
    // Beside Alt+Left and Alt+Right (slower, faster): back to 1.0x.
    {"normal_speed", "恢复正常速度", {0x24, kModAlt}, sends<core::command::NormalSpeed>},  // Alt+Home
});
inline constexpr std::size_t kExtraBindingCount = std::tuple_size_v<std::remove_cvref_t<decltype(kExtraBindings)>>;

// The slot after the table's 31: hold to play; then the extra bindings.
inline constexpr std::size_t kHoldToPlaySlot = kHotkeyTotal;
inline constexpr std::size_t kFirstExtraSlot = kHotkeyTotal + 1;
inline constexpr std::size_t kBindingTotal = kFirstExtraSlot + kExtraBindingCount;

struct BindingInfo {
  std::string name;   // stable, for the options file: "play_pause", "hold_to_play"
  std::string label;  // for the user: "播放/暂停"
  KeyChord chord;
  bool fixed = false;  // Shift alone keeps its key (its rule reads both Shift keys)
};

struct BindResult {
  bool ok = false;
  std::string message;  // why it was refused; empty when it was taken
};

class KeyBindings {
 public:
  KeyBindings();  // the defaults

  std::vector<BindingInfo> list() const;
  const KeyChord& chord(std::size_t slot) const { return chords_[slot]; }
  // Binds `slot` to `chord`, unless another slot uses that chord, the slot
  // is fixed, or the chord is no key: then nothing changes and the message
  // says why.
  BindResult bind(std::size_t slot, const KeyChord& chord);
  void unbind(std::size_t slot);
  void resetToDefaults();
  // The slot a chord is bound to.
  std::optional<std::size_t> slotOf(const KeyChord& chord) const;

  // What differs from the defaults, as options-file lines (name, chord text;
  // an unbound default is written with an empty chord).
  std::vector<std::pair<std::string, std::string>> changes() const;
  // Applies options-file lines: unknown names and chords that do not parse
  // are skipped, and a chord already taken keeps its earlier slot (the later
  // line is dropped), so a damaged file gives defaults where it is damaged.
  void applyChanges(const std::vector<std::pair<std::string, std::string>>& lines);

  static KeyChord defaultChord(std::size_t slot);
  static std::string_view nameOf(std::size_t slot);
  static std::string_view labelOf(std::size_t slot);
  static std::optional<std::size_t> slotNamed(std::string_view name);

 private:
  std::vector<KeyChord> chords_;
};

}  // namespace zelvo::editor
