// The one step in which a replace-all is undone and redone. The control
// keeps an undo step per change and cannot group changes into one, so the
// replacements are made without its undo and recorded here instead, and
// the control's own steps start afresh: while it has a step of its own
// (typing after the replace-all), its undo comes first, and this one once
// it has none. A step whose text has changed under it since (its words are
// no longer where it put them) is forgotten rather than applied.
// UI thread only.
#pragma once

#include <string>
#include <vector>

#include "transcript/transcript.h"

namespace zelvo::editor {

class ReplacementUndo {
 public:
  struct Change {
    long start = 0;          // where `current` is now
    std::u16string current;  // the text there now
    std::u16string other;    // what the step puts back
    // The formatting of each, when it was not one format throughout (empty:
    // the text takes the format of what it replaces).
    std::string currentRtf, otherRtf;
  };

  // A replace-all was made: its changes, left to right.
  void recorded(std::vector<Change> changes);
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  // False when the step no longer fits the text (it is forgotten then).
  bool undo(transcript::Transcript& edit);
  bool redo(transcript::Transcript& edit);
  // A change of the user's after an undo: the redo goes, as in the control.
  void forgetRedo() { redo_.clear(); }
  void forget();

 private:
  // Puts back the changes' other texts and swaps them round; false (and
  // nothing changed) when a current text is not where it should be.
  static bool apply(transcript::Transcript& edit, std::vector<Change>& changes);

  std::vector<Change> undo_, redo_;
};

}  // namespace zelvo::editor
