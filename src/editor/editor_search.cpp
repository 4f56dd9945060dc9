// Find and replace of EditorWindow, and the undo of a replace-all.
#include "editor/editor_window.h"

#include <commctrl.h>
#include <richedit.h>

namespace zelvo::editor {
namespace {

// While many changes are made at once: no change notification for each
// (the owner is told once afterwards) and no painting until the last.
class QuietTranscript {
 public:
  // Sets the event mask to 0 and keeps the old one, which EM_SETEVENTMASK returns, so the
  // destructor can put it back; redraw is switched off only for a window that is visible.
  explicit QuietTranscript(const RichEdit& edit)
      : handle_(edit.handle()), events_(SendMessageW(handle_, EM_SETEVENTMASK, 0, 0)),
        visible_((GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0) {
    if (visible_) SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
  }
  // Redraw comes back and the whole control is repainted before the event mask returns, so no
  // notification is sent for the changes made while quiet.
  ~QuietTranscript() {
    if (visible_) {
      SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(handle_, nullptr, TRUE);
    }
    SendMessageW(handle_, EM_SETEVENTMASK, 0, static_cast<LPARAM>(events_));
  }
  QuietTranscript(const QuietTranscript&) = delete;
  QuietTranscript& operator=(const QuietTranscript&) = delete;

 private:
  HWND handle_;
  LRESULT events_;
  bool visible_;
};

// True when the selection's characters are not all of one format: an undo
// then needs their RTF to put the formats back.
bool mixedFormat(HWND edit) {
  // EM_GETCHARFORMAT with SCF_SELECTION clears each mask bit whose attribute differs somewhere in
  // the selection, so every kLook bit still set means one format throughout.
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_ALL2;
  SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  constexpr DWORD kLook = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
                          CFM_OFFSET | CFM_BACKCOLOR;
  return (format.dwMask & kLook) != kLook;
}

// A search that cannot run says why.
std::optional<SearchResult> refused(std::u16string_view needle) {
  // Empty text gives NothingToFind and text longer than kLongestSearchText gives TooLong; anything
  // else may run, shown by nullopt.
  if (needle.empty()) return SearchResult{SearchOutcome::NothingToFind};
  if (needle.size() > kLongestSearchText) return SearchResult{SearchOutcome::TooLong};
  return std::nullopt;
}

}  // namespace

SearchResult EditorWindow::findText(const SearchRequest& request, bool forward) {
  const std::u16string needle = searchUnits(request.text);
  if (const auto refusal = refused(needle)) return *refusal;
  const std::u16string text = richEdit_.units(0, -1);
  const RichEdit::Range selection = richEdit_.selection();
  // Forward searching starts at the selection's end and backward at its start; with 5..9 selected,
  // forward starts at 9 and backward at 5. A negative position counts as 0.
  const auto from = static_cast<std::size_t>(std::max(0L, forward ? selection.end : selection.start));
  const std::optional<TextMatch> match = findMatch(text, needle, from, forward, request.options);
  if (!match) return {SearchOutcome::NotFound};
  richEdit_.select(static_cast<long>(match->start), static_cast<long>(match->end));
  richEdit_.scrollCaretIntoView();
  return {match->wrapped ? SearchOutcome::FoundAfterWrap : SearchOutcome::Found};
}

SearchResult EditorWindow::replaceOne(const SearchRequest& request) {
  const std::u16string needle = searchUnits(request.text);
  if (const auto refusal = refused(needle)) return *refusal;
  const RichEdit::Range selection = richEdit_.selection();
  const std::u16string text = richEdit_.units(0, -1);
  // Only a selection that is exactly a match is replaced; otherwise the call just finds the next
  // match.
  if (selection.start >= 0 &&
      isMatchAt(text, needle, static_cast<std::size_t>(selection.start), static_cast<std::size_t>(selection.end),
                request.options)) {
    const std::u16string replacement = searchUnits(request.replacement);
    // The text after the swap is its size less the needle plus the replacement; above the
    // control's limit nothing changes and TooBig is returned.
    if (static_cast<long long>(text.size()) - static_cast<long long>(needle.size()) +
            static_cast<long long>(replacement.size()) > richEdit_.limit())
      return {SearchOutcome::TooBig};
    richEdit_.replaceSelection(replacement, true);
  }
  // The search runs forward from the selection's end, which after a replace is the end of the
  // inserted text.
  return findText(request, true);
}

SearchResult EditorWindow::replaceAll(const SearchRequest& request) {
  const std::u16string needle = searchUnits(request.text);
  if (const auto refusal = refused(needle)) return *refusal;
  const std::u16string text = richEdit_.units(0, -1);
  const std::vector<TextMatch> matches = findAllMatches(text, needle, request.options);
  if (matches.empty()) return {SearchOutcome::NotFound};
  const std::u16string replacement = searchUnits(request.replacement);
  // With 3 matches, a needle of 4 and a replacement of 6, growth is 2 and the text grows by 6,
  // checked against the limit before anything is touched.
  const long long growth = static_cast<long long>(replacement.size()) - static_cast<long long>(needle.size());
  if (static_cast<long long>(text.size()) + growth * static_cast<long long>(matches.size()) > richEdit_.limit())
    return {SearchOutcome::TooBig};

  const RichEdit::Range before = richEdit_.selection();
  std::vector<ReplacementUndo::Change> changes(matches.size());
  {
    const QuietTranscript quiet(richEdit_);
    // From the last to the first: the positions before each stay as found.
    for (std::size_t i = matches.size(); i-- > 0;) {
      const auto start = static_cast<long>(matches[i].start), end = static_cast<long>(matches[i].end);
      ReplacementUndo::Change& change = changes[i];
      richEdit_.select(start, end);
      // For a selection of mixed formats the RTF of the matched range is kept so an undo can
      // restore each format; a single-format match keeps only its plain text.
      if (mixedFormat(richEdit_.handle())) {
        richEdit_.select(start, start);
        change.otherRtf = richEdit_.rangeRtf(start, end);
        richEdit_.select(start, end);
      }
      richEdit_.replaceSelection(replacement, false);
      change.current = replacement;
      change.other = text.substr(matches[i].start, needle.size());
    }
    // Each start is moved by the growth of every earlier match: with matches at 10 and 30, needle
    // 4 and replacement 6, the second now starts at 32.
    for (std::size_t i = 0; i < matches.size(); ++i)
      changes[i].start = static_cast<long>(matches[i].start + i * replacement.size() - i * needle.size());
    // The control's undo is dropped and the whole replace-all becomes one step of
    // replacementUndo_.
    richEdit_.forgetUndo();
    replacementUndo_.recorded(std::move(changes));
    // The caret stays by the text it was by (before a match it was inside).
    long caret = before.start, shift = 0;
    // Every match ending at or before the caret shifts it by the growth; the first one that
    // doesn't stops the scan, and if it holds the caret, the caret goes to its start. Caret 20
    // with matches 10..14 and 18..22, growth 2: shift 2, caret 18, final 20.
    for (const TextMatch& match : matches) {
      if (static_cast<long>(match.end) <= before.start) {
        shift += static_cast<long>(growth);
        continue;
      }
      if (static_cast<long>(match.start) < before.start) caret = static_cast<long>(match.start);
      break;
    }
    richEdit_.select(std::max(0L, caret + shift), std::max(0L, caret + shift));
  }
  // Called after the quiet scope ends, so the restored event mask is in place when the owner is
  // told of the change.
  richEdit_.announceChange();
  return {SearchOutcome::Replaced, static_cast<int>(matches.size())};
}

bool EditorWindow::takeOwnUndoStep(bool undo) {
  const HWND edit = richEdit_.handle();
  // The control's own steps come first.
  if (DefSubclassProc(edit, undo ? EM_CANUNDO : EM_CANREDO, 0, 0) != 0) return false;
  if (undo ? !replacementUndo_.canUndo() : !replacementUndo_.canRedo()) return false;
  bool applied = false;
  {
    const QuietTranscript quiet(richEdit_);
    // Set only for the length of the step.
    applyingOwnStep_ = true;
    applied = undo ? replacementUndo_.undo(richEdit_) : replacementUndo_.redo(richEdit_);
    applyingOwnStep_ = false;
  }
  if (applied) richEdit_.announceChange();
  return applied;
}

LRESULT CALLBACK EditorWindow::transcriptProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) {
  // The subclass's reference data is the EditorWindow that installed it.
  auto* window = reinterpret_cast<EditorWindow*>(data);
  switch (message) {
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, transcriptProc, kTranscriptSubclass);
      break;
    case EM_UNDO:
    case WM_UNDO:
      // TRUE answers the undo as done; otherwise the control gets the message.
      if (window->takeOwnUndoStep(true)) return TRUE;
      break;
    case EM_REDO:
      if (window->takeOwnUndoStep(false)) return TRUE;
      break;
    case WM_KEYDOWN:
      // Ctrl+Z undoes and Ctrl+Y redoes, only with Ctrl down and Alt and Shift up (a negative
      // GetKeyState means down); returning 0 keeps the key from the control.
      if ((wParam == 'Z' || wParam == 'Y') && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
          GetKeyState(VK_SHIFT) >= 0 && window->takeOwnUndoStep(wParam == 'Z'))
        return 0;
      break;
    // A new content: the step belongs to what was there before.
    case EM_STREAMIN:
      // A stream into the selection keeps the step; one replacing the whole content drops it.
      if (!(wParam & SFF_SELECTION)) window->replacementUndo_.forget();
      break;
    case WM_SETTEXT:
      window->replacementUndo_.forget();
      break;
    case EM_SETTEXTEX:
      // Only a SETTEXTEX that replaces the whole content drops the step; a null wParam drops
      // nothing.
      if (wParam && !(reinterpret_cast<const SETTEXTEX*>(wParam)->flags & ST_SELECTION))
        window->replacementUndo_.forget();
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace zelvo::editor
