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
#include <utility>
#include <vector>

#include "editor/hotkey_table.h"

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
// page, a default chord (unbound when empty) and the command it runs. A new
// command with a key is one row of kExtraBindings (key_bindings.cpp) and a
// case where the editor window runs its command.
struct ExtraBinding {
  const char* name;
  const char* label;
  KeyChord defaultChord;
  HotkeyCommand command;
  int argument = 0;
};
inline constexpr std::size_t kExtraBindingCount = 16;
extern const std::array<ExtraBinding, kExtraBindingCount> kExtraBindings;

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
