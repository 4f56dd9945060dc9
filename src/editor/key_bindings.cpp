/*
 * Keeps one key chord per slot and converts chords to and from text. Slots are the hotkey table's
 * rows, then hold to play, then the extra bindings, with names and labels from kSlots and
 * kExtraBindings. bind and unbind change one slot and keep each bound chord on at most one slot;
 * changes writes what differs from defaultChord, and applyChanges reads such lines back through
 * parseChord and bind.
 */
#include "editor/key_bindings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace zelvo::editor {
namespace {

struct SlotText {
  const char* name;
  const char* label;
};

// In the order of the hotkey table, then hold to play.
constexpr std::array<SlotText, kFirstExtraSlot> kSlots{{
    {"play_pause", "播放/暂停"},
    {"seek_back", "后退5秒"},
    {"seek_forward", "前进5秒"},
    {"open_audio", "打开音频"},
    {"speed_down", "减速"},
    {"speed_up", "加速"},
    {"size_down", "字号减小"},
    {"size_up", "字号增大"},
    {"colour_1", "快捷颜色1"},
    {"colour_2", "快捷颜色2"},
    {"colour_3", "快捷颜色3"},
    {"colour_4", "快捷颜色4"},
    {"colour_5", "快捷颜色5"},
    {"colour_6", "快捷颜色6"},
    {"font_1", "快捷字体1"},
    {"font_2", "快捷字体2"},
    {"font_3", "快捷字体3"},
    {"font_4", "快捷字体4"},
    {"font_5", "快捷字体5"},
    {"tab_play_pause", "Tab播放/暂停"},
    {"shift_seek", "左右Shift快退/快进"},
    {"open_document", "打开文档"},
    {"new_document", "新建文档"},
    {"save_document", "保存文档"},
    {"save_document_as", "另存为"},
    {"insert_time_marker", "插入时间标记"},
    {"insert_separator", "插入分隔线"},
    {"insert_date", "插入日期"},
    {"bold", "粗体"},
    {"italic", "斜体"},
    {"underline", "下划线"},
    {"hold_to_play", "按住播放"},
}};

struct KeyName {
  unsigned key;
  const char* name;
};

constexpr KeyName kKeyNames[] = {
    {0x08, "Backspace"}, {0x09, "Tab"},     {0x0D, "Enter"},   {0x13, "Pause"},    {0x14, "CapsLock"},
    {0x1B, "Esc"},       {0x20, "Space"},   {0x21, "PageUp"},  {0x22, "PageDown"}, {0x23, "End"},
    {0x24, "Home"},      {0x25, "Left"},    {0x26, "Up"},      {0x27, "Right"},    {0x28, "Down"},
    {0x2D, "Insert"},    {0x2E, "Delete"},  {0x6A, "Multiply"}, {0x6B, "Add"},     {0x6D, "Subtract"},
    {0x6E, "Decimal"},   {0x6F, "Divide"},  {0x90, "NumLock"}, {0x91, "ScrollLock"},
};

// Keys that are modifiers themselves, or the mouse buttons: never the key
// of a chord.
bool isModifierOrMouse(unsigned key) {
  return key <= 0x06 || (key >= 0x10 && key <= 0x12) || (key >= 0xA0 && key <= 0xA5) || key == 0x5B || key == 0x5C;
}

// Drops spaces and tabs and lowers ASCII letters, so " Ctrl + s" becomes "ctrl+s"; parseChord and
// the name table lookup both compare in this form.
std::string lowered(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads one lowered key part: a single letter or digit is its own upper-case code, "f1".."f24"
// give 0x70..0x87, "numpad0".."numpad9" give 0x60..0x69, "0x" with one or two hex digits gives
// that number, and any other text must match a lowered kKeyNames entry.
std::optional<unsigned> keyNamed(const std::string& name) {
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(name[0])));
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 24) return 0x6F + static_cast<unsigned>(n);
    return std::nullopt;
  }
  if (name.starts_with("numpad") && name.size() == 7 && std::isdigit(static_cast<unsigned char>(name[6])))
    return 0x60 + static_cast<unsigned>(name[6] - '0');
  if (name.starts_with("0x") && name.size() >= 3 && name.size() <= 4) {
    unsigned value = 0;
    for (std::size_t i = 2; i < name.size(); ++i) {
      const char c = name[i];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      // The text is lowered, so hex letters are only a..f here.
      value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
    }
    return value;
  }
  for (const KeyName& k : kKeyNames)
    if (lowered(k.name) == name) return k.key;
  return std::nullopt;
}

std::string keyText(unsigned key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x6F);
  if (key >= 0x60 && key <= 0x69) return "NumPad" + std::to_string(key - 0x60);
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  char hex[8];
  // Keys without a name are written as two upper-case hex digits, for example "0xB3".
  std::snprintf(hex, sizeof hex, "0x%02X", key & 0xFF);
  return hex;
}

}  // namespace

// Modifiers come out in the order Ctrl, Alt, Shift, whatever order the text was parsed from.
std::string formatChord(const KeyChord& chord) {
  if (!chord.bound()) return {};
  std::string text;
  if (chord.modifiers & kModCtrl) text += "Ctrl+";
  if (chord.modifiers & kModAlt) text += "Alt+";
  if (chord.modifiers & kModShift) text += "Shift+";
  if (chord.virtualKey == 0) {
    // Shift alone: "Shift+" loses its trailing plus and gives "Shift".
    text.pop_back();  // a modifier alone
    return text;
  }
  return text + keyText(chord.virtualKey);
}

// Splits at each plus; each part but the last must be a modifier not seen before, and the last
// part may be a modifier only when the whole chord is Shift alone. For example "Ctrl + Shift + s"
// lowers to "ctrl+shift+s", takes Ctrl and then Shift, and ends with key 0x53.
std::optional<KeyChord> parseChord(std::string_view text) {
  const std::string all = lowered(text);
  // Empty text and text longer than 40 characters after lowering are refused before any splitting.
  if (all.empty() || all.size() > 40) return std::nullopt;
  KeyChord chord;
  std::size_t from = 0;
  while (true) {
    const std::size_t plus = all.find('+', from);
    const std::string part = all.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
    const bool last = plus == std::string::npos;
    unsigned modifier = part == "ctrl" ? kModCtrl : part == "alt" ? kModAlt : part == "shift" ? kModShift : 0;
    if (modifier != 0) {
      if (chord.modifiers & modifier) return std::nullopt;
      chord.modifiers |= modifier;
      if (last) return chord.modifiers == kModShift ? std::optional<KeyChord>(chord) : std::nullopt;
    } else {
      if (!last) return std::nullopt;  // the key comes last
      const std::optional<unsigned> key = keyNamed(part);
      // A key of 0, a key above 0xFE, or a modifier or mouse key is refused, so "0x00" and
      // "shift+0xff" give none.
      if (!key || *key == 0 || *key > 0xFE || isModifierOrMouse(*key)) return std::nullopt;
      chord.virtualKey = *key;
      return chord;
    }
    from = plus + 1;
  }
}

// Rows are only ever appended: a row's place is its slot in the keys page.
// The defaults are keys no other binding uses.
KeyBindings::KeyBindings() { resetToDefaults(); }

// Table rows take the table's key; hold to play, the one slot between the table and the extra
// bindings, falls through to an unbound chord, as does any slot past the end.
KeyChord KeyBindings::defaultChord(std::size_t slot) {
  if (slot < kHotkeyTotal) return {kHotkeyTable[slot].virtualKey, kHotkeyTable[slot].modifiers};
  if (slot >= kFirstExtraSlot && slot < kBindingTotal) return kExtraBindings[slot - kFirstExtraSlot].defaultChord;
  return {};
}

std::string_view KeyBindings::nameOf(std::size_t slot) {
  // kSlots covers the table's rows and hold to play; a slot past the end gives an empty name or
  // label.
  if (slot < kFirstExtraSlot) return kSlots[slot].name;
  return slot < kBindingTotal ? kExtraBindings[slot - kFirstExtraSlot].name : "";
}

std::string_view KeyBindings::labelOf(std::size_t slot) {
  if (slot < kFirstExtraSlot) return kSlots[slot].label;
  return slot < kBindingTotal ? kExtraBindings[slot - kFirstExtraSlot].label : "";
}

std::optional<std::size_t> KeyBindings::slotNamed(std::string_view name) {
  for (std::size_t i = 0; i < kBindingTotal; ++i)
    if (name == nameOf(i)) return i;
  return std::nullopt;
}

// Only the table's ShiftSeek row is fixed: bind refuses it, and unbind and applyChanges leave it
// alone.
static bool isFixed(std::size_t slot) { return slot < kHotkeyTotal && kHotkeyTable[slot].command == HotkeyCommand::ShiftSeek; }

std::vector<BindingInfo> KeyBindings::list() const {
  std::vector<BindingInfo> out;
  for (std::size_t i = 0; i < kBindingTotal; ++i)
    out.push_back({std::string(nameOf(i)), std::string(labelOf(i)), chords_[i], isFixed(i)});
  return out;
}

std::optional<std::size_t> KeyBindings::slotOf(const KeyChord& chord) const {
  // An unbound chord belongs to no slot, so any number of slots may be unbound at once.
  if (!chord.bound()) return std::nullopt;
  for (std::size_t i = 0; i < chords_.size(); ++i)
    if (chords_[i] == chord) return i;
  return std::nullopt;
}

BindResult KeyBindings::bind(std::size_t slot, const KeyChord& chord) {
  if (slot >= kBindingTotal) return {false, "没有这一项"};
  if (isFixed(slot)) return {false, "「" + std::string(labelOf(slot)) + "」的按键不能更改"};
  // Modifier-only chords are refused here, so a slot can hold one only through defaultChord.
  if (!chord.bound() || chord.virtualKey == 0 || chord.virtualKey > 0xFE || isModifierOrMouse(chord.virtualKey))
    return {false, "请按一个键（可加Ctrl、Alt、Shift）"};
  const std::optional<std::size_t> owner = slotOf(chord);
  if (owner && *owner != slot)
    return {false, formatChord(chord) + " 已用于「" + std::string(labelOf(*owner)) + "」，请先更改那一项"};
  chords_[slot] = chord;
  return {true, {}};
}

void KeyBindings::unbind(std::size_t slot) {
  if (slot < kBindingTotal && !isFixed(slot)) chords_[slot] = {};
}

void KeyBindings::resetToDefaults() {
  chords_.assign(kBindingTotal, {});
  for (std::size_t i = 0; i < kBindingTotal; ++i) chords_[i] = defaultChord(i);
}

std::vector<std::pair<std::string, std::string>> KeyBindings::changes() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = 0; i < kBindingTotal; ++i)
    if (chords_[i] != defaultChord(i)) out.emplace_back(std::string(nameOf(i)), formatChord(chords_[i]));
  return out;
}

void KeyBindings::applyChanges(const std::vector<std::pair<std::string, std::string>>& lines) {
  // Moved keys first leave their defaults, so that two lines that swap keys
  // both hold.
  std::vector<std::pair<std::size_t, KeyChord>> wanted;
  for (const auto& [name, text] : lines) {
    const std::optional<std::size_t> slot = slotNamed(name);
    if (!slot || isFixed(*slot)) continue;
    if (text.empty()) {
      wanted.emplace_back(*slot, KeyChord{});
    } else if (const std::optional<KeyChord> chord = parseChord(text)) {
      // A chord without a key (Shift alone) is skipped, so that line leaves its slot as it was.
      if (chord->virtualKey != 0) wanted.emplace_back(*slot, *chord);
    }
  }
  // Clearing every listed slot first frees their chords. With slot A defaulting to X and B to Y,
  // the lines A = Y and B = X both bind; binding A first would find Y still held by B.
  for (const auto& [slot, chord] : wanted) chords_[slot] = {};
  for (const auto& [slot, chord] : wanted) {
    // Binds in file order, so of two lines with the same chord the earlier one wins.
    if (!chord.bound() || bind(slot, chord).ok) continue;
    // Taken by a key that stayed: this slot keeps its default if that is
    // free, else it stays unbound.
    const KeyChord fallback = defaultChord(slot);
    if (!slotOf(fallback)) chords_[slot] = fallback;
  }
}

}  // namespace zelvo::editor
