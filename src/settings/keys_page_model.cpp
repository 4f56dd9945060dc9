/*
 * Carries out the 快捷键 page's actions on its own copy of the bindings and words the result for the
 * user. readKeyPress sorts a pressed key into waiting, cancelled or a chord. assign, unbind and
 * resetToDefaults change bindings_ and return an Outcome whose message ends with the save hint,
 * because nothing applies until the owner saves bindings(). rows, rowText and chordText render the
 * list from the same copy.
 */
#include "settings/keys_page_model.h"

namespace zelvo::settings {
namespace {

constexpr unsigned kEscape = 0x1B;
constexpr char kSaveHint[] = "，点“保存”后生效";

// Keys that only ever come with another one, or that the input method
// stands in for: no chord is made of them.
bool waitsForAnotherKey(unsigned key) {
  // The key tests use the platform's virtual-key numbers directly, so the model stays free of
  // <windows.h>.
  const bool modifier = (key >= 0x10 && key <= 0x12) || (key >= 0xA0 && key <= 0xA5) || key == 0x5B || key == 0x5C;
  const bool mouse = key <= 0x06;
  // The key is unsigned, so every value at or above 0xFF, however large, counts as no key.
  const bool notAKey = key == 0xE5 /* input method */ || key >= 0xFF;
  return modifier || mouse || notAKey;
}

std::string quoted(std::string_view label) { return "「" + std::string(label) + "」"; }

}  // namespace

KeyPress readKeyPress(unsigned virtualKey, unsigned modifiers) {
  // Returns the default KeyPress, which is kWaiting with an empty chord, so capture goes on.
  if (waitsForAnotherKey(virtualKey)) return {};
  // Esc gives up only when pressed alone; Ctrl+Esc, for example, falls through and is captured as
  // a chord.
  if (virtualKey == kEscape && modifiers == 0) return {KeyPress::kCancelled, {}};
  // Modifier bits other than these three are dropped, so the chord holds at most Ctrl, Alt and
  // Shift.
  const unsigned known = modifiers & (editor::kModCtrl | editor::kModAlt | editor::kModShift);
  return {KeyPress::kCaptured, {virtualKey, known}};
}

KeysPageModel::KeysPageModel(editor::KeyBindings bindings) : bindings_(std::move(bindings)) {}

std::vector<std::string> KeysPageModel::rows() const {
  std::vector<std::string> out;
  // Rows come in slot order, so row n of the list is slot n.
  for (std::size_t slot = 0; slot < editor::kBindingTotal; ++slot) out.push_back(rowText(slot));
  return out;
}

std::string KeysPageModel::chordText(std::size_t slot) const {
  if (slot >= editor::kBindingTotal) return {};
  const std::string text = editor::formatChord(bindings_.chord(slot));
  // An empty formatted chord means the binding has no key.
  if (text.empty()) return "（未设定）";
  return isFixed(slot) ? text + "（固定）" : text;
}

std::string KeysPageModel::rowText(std::size_t slot) const {
  if (slot >= editor::kBindingTotal) return {};
  return std::string(editor::KeyBindings::labelOf(slot)) + "\t" + chordText(slot);
}

bool KeysPageModel::isFixed(std::size_t slot) const {
  const std::vector<editor::BindingInfo> all = bindings_.list();
  // Each call fetches the whole list; a slot past its end counts as not fixed.
  return slot < all.size() && all[slot].fixed;
}

std::string KeysPageModel::refusalToCapture(std::size_t slot) const {
  if (slot >= editor::kBindingTotal) return "请先在列表中选一项";
  if (isFixed(slot)) return quoted(editor::KeyBindings::labelOf(slot)) + "的按键不能更改";
  return {};
}

KeysPageModel::Outcome KeysPageModel::assign(std::size_t slot, const editor::KeyChord& chord) {
  // The fixed check is left to bind, and bind's refusal text is passed on unchanged.
  const editor::BindResult result = bindings_.bind(slot, chord);
  if (!result.ok) return {false, result.message};
  return {true, quoted(editor::KeyBindings::labelOf(slot)) + "改为 " + editor::formatChord(chord) + kSaveHint};
}

KeysPageModel::Outcome KeysPageModel::unbind(std::size_t slot) {
  // Unbinding follows the same rules as starting a capture: the slot must be in range and not
  // fixed.
  if (const std::string refusal = refusalToCapture(slot); !refusal.empty()) return {false, refusal};
  // An already unbound slot returns ok false, so nothing is reported as changed.
  if (!bindings_.chord(slot).bound()) return {false, quoted(editor::KeyBindings::labelOf(slot)) + "本来就没有按键"};
  bindings_.unbind(slot);
  return {true, quoted(editor::KeyBindings::labelOf(slot)) + "已解除绑定" + kSaveHint};
}

KeysPageModel::Outcome KeysPageModel::resetToDefaults() {
  bindings_.resetToDefaults();
  return {true, std::string("已恢复默认按键") + kSaveHint};
}

}  // namespace zelvo::settings
