// 超级编辑框1: a thin owner of the Windows rich-edit control, and the
// transcript the program's services work on. It reads and writes
// CharFormat, the selection, the content in the current content format,
// and runs the control's own clipboard commands. The control keeps an undo
// step per change and cannot group changes into one, so a replacement of
// many ranges is made without its undo and kept here as one step
// (ReplacementUndo): while the control has a step of its own (typing after
// the replacement), its undo comes first, and this one once it has none.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "editor/char_format.h"
#include "editor/replacement_undo.h"
#include "transcript/transcript.h"

namespace zelvo::editor {

using ContentFormat = transcript::ContentFormat;

class RichEdit final : public transcript::Transcript {
 public:
  // The rich-edit window class of the newest library this system has
  // (msftedit.dll, else riched20.dll); null when neither loads.
  static const wchar_t* windowClass();

  // Creates the control as child `id` of `parent`.
  bool create(HWND parent, int id, int x, int y, int width, int height);
  HWND handle() const { return handle_; }
  // Runs with the new control when a content change put a fresh control in
  // the old one's place (see setContent), before its text comes in: what
  // the owner attached to the old window goes on the new one.
  void onRenewed(std::function<void(HWND)> renewed) { renewed_ = std::move(renewed); }

  // The text drawn `ratio` times as large as now, through the control's
  // zoom: the control sizes its text by the system's DPI, not by its
  // screen's, so a window on a screen of another scale asks for the
  // difference. A zoom the user chose (Ctrl+wheel) is kept within it.
  void scaleZoom(float ratio);
  // The control's zoom, 1 when it has none.
  double zoom() const;

  CharFormat selectionFormat() const override;
  void setSelectionFormat(const CharFormat& format) override;
  // Runs after every format the program gives (the control reports none):
  // the pane keeps its toolbar in step.
  void onFormatChanged(std::function<void()> changed) { formatChanged_ = std::move(changed); }
  void setDefaultFormat(const CharFormat& format);

  // Characters selected (end - start); 0 for a caret.
  long selectedCount() const;
  using Range = transcript::Range;
  Range selection() const override;
  void select(long start, long end) override;  // end -1: to the end
  void selectAll() { select(0, -1); }
  // Replaces the selection with plain text (inserts at the caret when none).
  // Not undoable: the control's undo steps all go (it cannot keep steps
  // older than a change it did not record).
  void replaceSelection(const std::string& utf8, bool undoable = true);
  void replaceSelection(std::u16string_view units, bool undoable) override;
  // Streams RTF in over the selection.
  void replaceSelectionRtf(const std::string& rtf) override;
  // Through the clipboard, so the text takes the format at the caret as
  // Ctrl+V would; directly when the clipboard cannot be had.
  void insertAtCaret(std::u16string_view units) override;
  void replaceRanges(const std::vector<Range>& ranges, std::u16string_view units, long caret) override;
  // Brings the caret (or the selection's active end) into view.
  void scrollCaretIntoView() override;
  // The most characters the control takes.
  long limit() const override;

  ContentFormat contentFormat() const override { return contentFormat_; }
  void setContentFormat(ContentFormat format) override { contentFormat_ = format; }
  // The whole content as one text: RTF, or plain text with CR LF line ends.
  // The RTF holds every character as the transcript shows it, also where
  // the control's writer would put a look-alike (editor/rtf_fidelity.h).
  std::string content() const override;
  // A long text, or one that replaces a long text, goes into a fresh
  // control in the old one's place (same place, style, default format,
  // events and focus): Wine's control takes a long text away in time that
  // grows with the square of its length (a megabyte: minutes), where a
  // control that goes takes its text along at once. A fresh control for a
  // long text also keeps its vertical scroll bar from the start: the bar
  // appearing after the text came in would have the whole text wrapped
  // again, which Wine's control does in time that grows with the square of
  // the paragraphs. Its first screenful shows before the whole text is in.
  void setContent(const std::string& utf8OrRtf) override;
  // True when the content read in the current format would be empty: RTF
  // never is, so this only looks at the text length.
  bool contentEmpty() const;
  // Positions in the control, the last paragraph end not counted.
  long length() const override;
  // The position past the end of the paragraph that holds `position` (the
  // next paragraph's start); length() when that paragraph is the last.
  long nextParagraphStart(long position) const override;
  // The RTF of the positions [start, end) (end -1: to the end), as a
  // complete document. It is streamed out through the selection, which is
  // put back with the view before this returns; meanwhile the control
  // neither repaints nor notifies its parent. Only while the selection is a
  // caret: a selection's direction could not be put back.
  std::string rangeRtf(long start, long end) override;
  // The text of the positions [start, end) (end -1: to the end), one unit a
  // position, a paragraph end as one CR.
  std::u16string units(long start, long end) const override;
  // The control's own modification flag: set by a change of the text or
  // of its formatting (formatting sends no change notification), but an
  // undo back to where it was cleared clears it again, so it is a witness
  // beside the change notification, not instead of it. Autosave alone
  // clears and reads it.
  bool modifiedFlag() const override;
  void clearModifiedFlag() override;
  // An input method is composing text in the control.
  bool composing() const;
  // A caret, no composition and no mouse drag in the control.
  bool settled() const override;
  // The control told its parent of a change (EN_CHANGE): a typed change
  // ends the redo of a replacement; the change signal.
  void changedByUser();
  // Plain text of the whole control (UTF-8, CR LF).
  std::string text() const override;
  // Plain text as the control counts it: each paragraph ends with one CR,
  // so that a character's place in the text is its position in the control.
  std::string positionText() const override;

  // Lines as the control shows them (a long paragraph wraps into several),
  // 0-based. Character positions count one per UTF-16 unit and one per
  // paragraph end.
  int lineCount() const;
  // The text of one line (UTF-8, without its line end); empty past the end.
  std::string lineText(int line) const;
  // The position of a line's first character; -1 past the end.
  long lineStart(int line) const;
  // The line that holds a position; positions past the end give the last line.
  int lineOfPosition(long position) const override;
  int firstVisibleLine() const override;
  // The position of the character nearest a point of the control's client area.
  long positionFromPoint(int x, int y) const;
  // Scrolls the view by whole lines (negative: up); the caret stays.
  void scrollLines(int lines) override;

  // Undo and redo (also Ctrl+Z and Ctrl+Y in the control) take the
  // control's own steps first, then a replacement's.
  void undo() override;
  void redo() override;
  bool canUndo() const override;
  bool canRedo() const override;
  void forgetUndo() override;
  void cut() override;
  void copy() override;
  void paste() override;

 private:
  std::string textWith(bool crlf) const;
  // Puts a fresh control behind the current one and makes it the current
  // one; gives the old one, for the caller to take away, or null when no
  // new control could be made.
  HWND renew(bool longText);

  // The control's messages pass here first: undo and redo reach the
  // replacement's step, and a new content forgets it.
  static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);
  static constexpr UINT_PTR kSubclass = 0x5A45;
  // The replacement's undo (or redo) when the control has no step of its
  // own; false when there was none to take.
  bool takeOwnUndoStep(bool undo);

  HWND handle_ = nullptr;
  std::function<void(HWND)> renewed_;
  std::function<void()> formatChanged_;
  ReplacementUndo replacementUndo_;
  bool applyingOwnStep_ = false;
  ContentFormat contentFormat_ = ContentFormat::Rtf;
};

}  // namespace zelvo::editor
