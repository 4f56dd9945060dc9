// Transcript: the text the user types, as the program's services see it.
// Lecture mode, the live count, the documents, autosave and recovery, find
// and replace and the inserts work on this interface and never on a window:
// the editor pane implements it over the rich-edit control, the tests in
// memory (tests/support/memory_transcript.h), with the same answers.
//
// Positions count one per UTF-16 unit and one per paragraph end; the last
// paragraph end is not counted. Lines are lines as shown (a long paragraph
// wraps into several), 0-based.
//
// Threads: UI thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "transcript/char_format.h"

namespace zelvo::transcript {

enum class ContentFormat { PlainText, Rtf };

struct Range {
  long start = 0, end = 0;
  bool operator==(const Range&) const = default;
};

class Transcript {
 public:
  virtual ~Transcript() = default;

  // --- the text
  // Positions in the transcript.
  virtual long length() const = 0;
  // The text of the positions [start, end) (end -1: to the end), one unit a
  // position, a paragraph end as one CR.
  virtual std::u16string units(long start, long end) const = 0;
  // Plain text of the whole transcript (UTF-8, CR LF line ends).
  virtual std::string text() const = 0;
  // Plain text as positions count it (UTF-8, a paragraph end as one CR).
  virtual std::string positionText() const = 0;
  // The position past the end of the paragraph that holds `position` (the
  // next paragraph's start); length() when that paragraph is the last.
  virtual long nextParagraphStart(long position) const = 0;
  // The most positions the transcript takes.
  virtual long limit() const = 0;

  // --- the whole content as a document
  // The format content() writes and setContent() reads.
  virtual ContentFormat contentFormat() const = 0;
  virtual void setContentFormat(ContentFormat format) = 0;
  // RTF, or plain UTF-8 text with CR LF line ends. The RTF holds every
  // character as the transcript shows it.
  virtual std::string content() const = 0;
  // Replaces everything; the undo steps go with the old content.
  virtual void setContent(const std::string& utf8OrRtf) = 0;
  // The RTF of the positions [start, end) (end -1: to the end), as a
  // complete document. Only while the selection is a caret.
  virtual std::string rangeRtf(long start, long end) = 0;

  // --- caret and selection
  virtual Range selection() const = 0;
  // end -1: to the end.
  virtual void select(long start, long end) = 0;
  // Replaces the selection with plain text (inserts at the caret when
  // none), as one undo step; not undoable: every undo step goes.
  virtual void replaceSelection(std::u16string_view units, bool undoable) = 0;
  // Streams RTF in over the selection.
  virtual void replaceSelectionRtf(const std::string& rtf) = 0;
  // Inserts text as a paste would: it replaces any selection and takes the
  // format at the caret; one undo step.
  virtual void insertAtCaret(std::u16string_view units) = 0;
  // Brings the caret (or the selection's active end) into view.
  virtual void scrollCaretIntoView() = 0;
  // The clipboard, as Ctrl+X, Ctrl+C and Ctrl+V.
  virtual void cut() = 0;
  virtual void copy() = 0;
  virtual void paste() = 0;

  // --- character formats
  // The selection's format (at the caret: what typing gets). Fields the
  // selection does not share are empty (face ""), 0 or automatic.
  virtual CharFormat selectionFormat() const = 0;
  // Gives the whole selection one format (at the caret: what typing gets).
  virtual void setSelectionFormat(const CharFormat& format) = 0;

  // --- find and replace over ranges
  // Replaces each of `ranges` (left to right, none overlapping) with
  // `units`, each keeping the format of what it replaces, in one undo step.
  // The selection is left as a caret at `caret` (a position in the text
  // after the replacements).
  virtual void replaceRanges(const std::vector<Range>& ranges, std::u16string_view units, long caret) = 0;

  // --- lines as shown
  // The line that holds a position; positions past the end give the last.
  virtual int lineOfPosition(long position) const = 0;
  virtual int firstVisibleLine() const = 0;
  // Scrolls the view by whole lines (negative: up); the caret stays.
  virtual void scrollLines(int lines) = 0;

  // --- undo
  virtual void undo() = 0;
  virtual void redo() = 0;
  virtual bool canUndo() const = 0;
  virtual bool canRedo() const = 0;
  virtual void forgetUndo() = 0;

  // --- what autosave reads between two edits
  // Set by every change of the text or its formatting, cleared by
  // clearModifiedFlag(); an undo back to where it was cleared may clear it
  // again, so it is a witness beside the change signal, not instead of it.
  virtual bool modifiedFlag() const = 0;
  virtual void clearModifiedFlag() = 0;
  // Nothing of the user's is under way that a range's read would disturb:
  // no selection, no input-method composition, no mouse drag.
  virtual bool settled() const = 0;

  // --- the change signal
  // Heard after every change of the content (typed, pasted, loaded,
  // formatted, replaced, undone).
  void onChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 protected:
  void changed() const {
    if (changed_) changed_();
  }

 private:
  std::function<void()> changed_;
};

}  // namespace zelvo::transcript
