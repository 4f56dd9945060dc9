// What the settings window's page " 快捷键 " shows and does, apart from its
// windows: a working copy of the user's key bindings, the list's row texts,
// the turning of a pressed key into a chord, and the message each action
// leaves for the user. Nothing reaches the running program until the page's
// owner saves bindings(). No <windows.h>: keys are the platform's numbers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/key_bindings.h"

namespace zelvo::settings {

// A key pressed while the page waits for a new key: a modifier (or a key no
// chord can hold) keeps it waiting, Esc with no modifier gives up.
struct KeyPress {
  enum Outcome { kWaiting, kCancelled, kCaptured };
  Outcome outcome = kWaiting;
  editor::KeyChord chord;  // with kCaptured
};
// `modifiers` are the editor's kModCtrl | kModAlt | kModShift held with it.
KeyPress readKeyPress(unsigned virtualKey, unsigned modifiers);

class KeysPageModel {
 public:
  explicit KeysPageModel(editor::KeyBindings bindings = {});

  const editor::KeyBindings& bindings() const { return bindings_; }
  // One row per binding, in slot order: "label\tchord".
  std::vector<std::string> rows() const;
  std::string rowText(std::size_t slot) const;
  // The chord as the page shows it: "（未设定）" when unbound.
  std::string chordText(std::size_t slot) const;
  bool isFixed(std::size_t slot) const;

  // Each returns the message for the user; `ok` tells whether anything
  // changed. A refused chord changes nothing and names the binding that
  // holds it.
  struct Outcome {
    bool ok = false;
    std::string message;
  };
  Outcome assign(std::size_t slot, const editor::KeyChord& chord);
  Outcome unbind(std::size_t slot);
  Outcome resetToDefaults();
  // Why a capture for this slot cannot start; empty when it can.
  std::string refusalToCapture(std::size_t slot) const;

 private:
  editor::KeyBindings bindings_;
};

}  // namespace zelvo::settings
