/*
 * Keeps one recorded set of replacements for undo and redo. apply first checks that each change's
 * current text stands at its start, then replaces from last to first, then swaps current and other
 * so the list reverses what it just did. A mismatch forgets both lists.
 */
#include "editor/replacement_undo.h"

namespace zelvo::editor {

void ReplacementUndo::recorded(std::vector<Change> changes) {
  undo_ = std::move(changes);
  redo_.clear();
}

void ReplacementUndo::forget() {
  undo_.clear();
  redo_.clear();
}

bool ReplacementUndo::undo(transcript::Transcript& edit) {
  if (!apply(edit, undo_)) {
    forget();
    return false;
  }
  redo_ = std::move(undo_);
  undo_.clear();
  return true;
}

bool ReplacementUndo::redo(transcript::Transcript& edit) {
  if (!apply(edit, redo_)) {
    forget();
    return false;
  }
  undo_ = std::move(redo_);
  redo_.clear();
  return true;
}

bool ReplacementUndo::apply(transcript::Transcript& edit, std::vector<Change>& changes) {
  if (changes.empty()) return false;
  const std::u16string text = edit.units(0, -1);
  for (const Change& change : changes) {
    const auto start = static_cast<std::size_t>(change.start);
    // Checking start against the size first keeps compare from throwing for a start past the end.
    if (change.start < 0 || start > text.size() || text.compare(start, change.current.size(), change.current) != 0)
      return false;
  }
  // From the last to the first, so that the earlier ones stay where they are.
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    edit.select(change->start, change->start + static_cast<long>(change->current.size()));
    if (change->otherRtf.empty()) {
      edit.replaceSelection(change->other, false);
    } else {
      edit.replaceSelectionRtf(change->otherRtf);
    }
  }
  long shift = 0;
  for (Change& change : changes) {
    // Earlier changes move later ones: with changes at 10 ("ab" to "xyz") and 20 ("cd" to "e"),
    // the second now starts at 21.
    change.start += shift;
    shift += static_cast<long>(change.other.size()) - static_cast<long>(change.current.size());
    std::swap(change.current, change.other);
    std::swap(change.currentRtf, change.otherRtf);
  }
  edit.forgetUndo();
  return true;
}

}  // namespace zelvo::editor
