// The transcript in memory: the services' tests run on it natively, with
// the answers the rich-edit control gives. A paragraph wraps into lines of
// a fixed number of units and a fixed number of lines is in view; the
// whole text has one character format; the clipboard is its own; RTF is written with every
// character as \uN and read back by a small reader of the words that
// matter to text (paragraphs, tabs, \u, \'hh bytes in GBK, destinations
// skipped).
#pragma once

#include <string>
#include <vector>

#include "transcript/transcript.h"

namespace zelvo::test {

class MemoryTranscript final : public transcript::Transcript {
 public:
  static constexpr int kLinesInView = 15;
  static constexpr long kUnitsPerLine = 100;

  long length() const override { return static_cast<long>(text_.size()); }
  std::u16string units(long start, long end) const override;
  std::string text() const override;
  std::string positionText() const override;
  long nextParagraphStart(long position) const override;
  long limit() const override { return limit_; }
  void setLimit(long limit) { limit_ = limit; }

  transcript::ContentFormat contentFormat() const override { return contentFormat_; }
  void setContentFormat(transcript::ContentFormat format) override { contentFormat_ = format; }
  std::string content() const override;
  void setContent(const std::string& utf8OrRtf) override;
  std::string rangeRtf(long start, long end) override;

  transcript::Range selection() const override { return selection_; }
  void select(long start, long end) override;
  void replaceSelection(std::u16string_view units, bool undoable) override;
  void replaceSelectionRtf(const std::string& rtf) override;
  void insertAtCaret(std::u16string_view units) override { replaceSelection(units, true); }
  void scrollCaretIntoView() override;
  void cut() override;
  void copy() override;
  void paste() override { replaceSelection(clipboard_, true); }

  transcript::CharFormat selectionFormat() const override { return format_; }
  void setSelectionFormat(const transcript::CharFormat& format) override;

  void replaceRanges(const std::vector<transcript::Range>& ranges, std::u16string_view units, long caret) override;

  int lineOfPosition(long position) const override;
  int firstVisibleLine() const override { return firstVisible_; }
  void scrollLines(int lines) override;

  void undo() override { step(undo_, redo_); }
  void redo() override { step(redo_, undo_); }
  bool canUndo() const override { return !undo_.empty(); }
  bool canRedo() const override { return !redo_.empty(); }
  void forgetUndo() override;

  bool modifiedFlag() const override { return modified_; }
  void clearModifiedFlag() override { modified_ = false; }
  bool settled() const override { return selection_.start == selection_.end && !busy_; }
  // A composition or a mouse drag under way, as a test plays it.
  void setBusy(bool busy) { busy_ = busy; }

  // The text of an RTF document as the control would show it.
  static std::u16string textOfRtf(std::string_view rtf);
  // An RTF document of plain units.
  static std::string rtfOf(std::u16string_view units);

 private:
  struct Snapshot {
    std::u16string text;
    transcript::Range selection;
  };
  void change(std::u16string text, transcript::Range selection, bool undoable);
  void step(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
  int lineCount() const { return lineOfPosition(length()) + 1; }

  std::u16string text_;
  transcript::Range selection_;
  transcript::ContentFormat contentFormat_ = transcript::ContentFormat::Rtf;
  transcript::CharFormat format_{"宋体", 15};
  std::u16string clipboard_;
  long limit_ = 0x7FFFFFFF;
  int firstVisible_ = 0;
  bool modified_ = false;
  bool busy_ = false;
  std::vector<Snapshot> undo_, redo_;
};

}  // namespace zelvo::test
