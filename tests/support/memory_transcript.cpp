/*
 * Stands in for the transcript control in memory. The text is UTF-16 with a single CR as each
 * paragraph end, and line ends are folded to that as text comes in. Edits of the text, apart from
 * undo and redo, go through change(), which can save the old text and selection for undo. Undo and
 * redo move snapshots between the two stacks through step(). textOfRtf reads RTF by walking tokens
 * over a stack of groups.
 */
#include "support/memory_transcript.h"

#include <algorithm>

#include "editor/rtf_tokens.h"
#include "platform/text_codec.h"

namespace zelvo::test {
namespace {

// Line ends of any kind as the one paragraph end the transcript keeps.
std::u16string paragraphs(std::u16string_view units) {
  // "a\r\nb\nc" becomes "a\rb\rc": the CR before an LF is dropped and the LF becomes a CR. A lone
  // CR stays.
  std::u16string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') continue;
    out += units[i] == u'\n' ? u'\r' : units[i];
  }
  return out;
}

std::string withLineEnds(std::u16string_view units, std::u16string_view lineEnd) {
  std::u16string out;
  for (const char16_t unit : units) {
    if (unit == u'\r')
      out += lineEnd;
    else
      out += unit;
  }
  return text::utf16ToUtf8(out);
}

// Destinations whose text is not the document's.
bool skippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info",    "pict",
                                                  "object",  "header",   "footer",     "footnote", "fldinst",
                                                  "themedata", "generator", "listtable", "listoverridetable"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

}  // namespace

std::u16string MemoryTranscript::units(long start, long end) const {
  // A negative or too large end means the end of the text, and start is clamped into [0, end]. On
  // 10 units, units(-5, -1) gives all 10 and units(7, 3) gives none.
  if (end < 0 || end > length()) end = length();
  start = std::clamp(start, 0L, end);
  return text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string MemoryTranscript::text() const { return withLineEnds(text_, u"\r\n"); }
std::string MemoryTranscript::positionText() const { return withLineEnds(text_, u"\r"); }

long MemoryTranscript::nextParagraphStart(long position) const {
  // For "ab\rcd", position 0 gives 3, the unit after the CR, and position 3 finds no CR and gives
  // length() 5.
  const std::size_t end = text_.find(u'\r', static_cast<std::size_t>(std::clamp(position, 0L, length())));
  return end == std::u16string::npos ? length() : static_cast<long>(end) + 1;
}

std::string MemoryTranscript::content() const {
  if (contentFormat_ != transcript::ContentFormat::Rtf) return text();
  // The document's last paragraph ends with a \par of its own, as the
  // control writes it.
  std::string rtf = rtfOf(text_);
  return rtf.insert(rtf.size() - 1, "\\par");
}

void MemoryTranscript::setContent(const std::string& utf8OrRtf) {
  std::u16string text = contentFormat_ == transcript::ContentFormat::Rtf ? textOfRtf(utf8OrRtf)
                                                                   : paragraphs(text::utf8ToUtf16(utf8OrRtf));
  // Text beyond limit_ is cut off. The history is cleared, and the new text goes in with no undo
  // entry and the caret at 0.
  if (static_cast<long>(text.size()) > limit_) text.resize(static_cast<std::size_t>(limit_));
  forgetUndo();
  firstVisible_ = 0;
  change(std::move(text), {0, 0}, false);
}

std::string MemoryTranscript::rangeRtf(long start, long end) { return rtfOf(units(start, end)); }

void MemoryTranscript::select(long start, long end) {
  // select(-1, -1) puts the caret at the end, and select(5, 2) stores {2, 5}.
  if (end < 0 || end > length()) end = length();
  if (start < 0) start = end;
  start = std::min(start, length());
  selection_ = {std::min(start, end), std::max(start, end)};
}

void MemoryTranscript::replaceSelection(std::u16string_view units, bool undoable) {
  std::u16string inserted = paragraphs(units);
  // room is the limit minus the text left outside the selection. With limit 10, length 8 and 2
  // units selected, room is 4, so a 6-unit insert keeps its first 4 units.
  const long room = limit_ - (length() - (selection_.end - selection_.start));
  if (static_cast<long>(inserted.size()) > room) inserted.resize(static_cast<std::size_t>(std::max(room, 0L)));
  std::u16string text = text_;
  text.replace(static_cast<std::size_t>(selection_.start), static_cast<std::size_t>(selection_.end - selection_.start),
               inserted);
  const long caret = selection_.start + static_cast<long>(inserted.size());
  // Clearing the history first means change() records nothing for this edit.
  if (!undoable) forgetUndo();
  change(std::move(text), {caret, caret}, undoable);
}

void MemoryTranscript::replaceSelectionRtf(const std::string& rtf) { replaceSelection(textOfRtf(rtf), true); }

void MemoryTranscript::cut() {
  copy();
  replaceSelection(u"", true);
}

void MemoryTranscript::copy() {
  // With nothing selected, the clipboard keeps what it had.
  if (selection_.end > selection_.start) clipboard_ = units(selection_.start, selection_.end);
}

void MemoryTranscript::setSelectionFormat(const transcript::CharFormat& format) {
  format_ = format;
  modified_ = true;
}

void MemoryTranscript::replaceRanges(const std::vector<transcript::Range>& ranges, std::u16string_view units,
                                     long caret) {
  if (ranges.empty()) return;
  std::u16string text;
  text.reserve(text_.size());
  long from = 0;
  // Ranges must be in ascending order and must not overlap, since each copy starts where the
  // previous range ended. caret is a position in the new text.
  for (const transcript::Range& range : ranges) {
    text.append(text_, static_cast<std::size_t>(from), static_cast<std::size_t>(range.start - from));
    text += units;
    from = range.end;
  }
  text.append(text_, static_cast<std::size_t>(from));
  const long at = std::clamp(caret, 0L, static_cast<long>(text.size()));
  change(std::move(text), {at, at}, true);
}

void MemoryTranscript::scrollCaretIntoView() {
  const int line = lineOfPosition(selection_.end);
  if (line < firstVisible_) firstVisible_ = line;
  if (line >= firstVisible_ + kLinesInView) firstVisible_ = line - kLinesInView + 1;
}

int MemoryTranscript::lineOfPosition(long position) const {
  const auto at = static_cast<std::size_t>(std::clamp(position, 0L, length()));
  // A paragraph of n units shows on (n - 1) / kUnitsPerLine + 1 lines.
  const auto linesOf = [](std::size_t units) { return static_cast<long>(units == 0 ? 0 : (units - 1)) / kUnitsPerLine; };
  long line = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text_.find(u'\r', start), text_.size());
    if (at <= end) return static_cast<int>(line + std::min(static_cast<long>(at - start) / kUnitsPerLine, linesOf(end - start)));
    line += linesOf(end - start) + 1;
    start = end + 1;
  }
}

void MemoryTranscript::scrollLines(int lines) { firstVisible_ = std::clamp(firstVisible_ + lines, 0, lineCount() - 1); }

void MemoryTranscript::forgetUndo() {
  undo_.clear();
  redo_.clear();
}

void MemoryTranscript::change(std::u16string text, transcript::Range selection, bool undoable) {
  if (undoable) {
    // A new undoable edit drops any redo.
    undo_.push_back({text_, selection_});
    redo_.clear();
  }
  text_ = std::move(text);
  selection_ = selection;
  firstVisible_ = std::min(firstVisible_, lineCount() - 1);
  modified_ = true;
  changed();
}

void MemoryTranscript::step(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
  // The current state goes onto the other stack before the top of from is restored, so undo and
  // redo reverse each other. An empty from changes nothing.
  if (from.empty()) return;
  to.push_back({text_, selection_});
  Snapshot back = std::move(from.back());
  from.pop_back();
  text_ = std::move(back.text);
  selection_ = back.selection;
  modified_ = true;
  changed();
}

std::string MemoryTranscript::rtfOf(std::u16string_view units) {
  std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\fs30 ";
  for (const char16_t unit : units) {
    if (unit == u'\r') {
      rtf += "\\par\n";
    } else if (unit == u'\t') {
      rtf += "\\tab ";
    } else if (unit == u'\\' || unit == u'{' || unit == u'}') {
      rtf += '\\';
      rtf += static_cast<char>(unit);
    } else if (unit >= 0x20 && unit < 0x80) {
      rtf += static_cast<char>(unit);
    } else {
      rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
    }
  }
  return rtf + "}";
}

std::u16string MemoryTranscript::textOfRtf(std::string_view rtf) {
  if (!rtf.starts_with("{\\rtf")) return {};
  struct Group {
    bool skip = false;
    long fallback = 1;  // \ucN: characters that stand for a \u character
  };
  std::vector<Group> groups{{}};
  std::u16string out;
  std::string bytes;  // \'hh and raw bytes, decoded together as GBK
  long toSkip = 0;    // fallback characters still to pass over
  bool groupStart = false;
  // Bytes are decoded together, so a character split over several \'hh tokens comes out whole.
  // Each put and group edge flushes them first, keeping their order.
  const auto flush = [&] {
    if (bytes.empty()) return;
    out += text::utf8ToUtf16(text::gbkToUtf8(bytes));
    bytes.clear();
  };
  const auto put = [&](char16_t unit) {
    if (groups.back().skip) return;
    flush();
    out += unit;
  };
  editor::RtfTokenizer tokens(rtf);
  for (editor::RtfToken token = tokens.next(); token.kind != editor::RtfToken::Kind::End; token = tokens.next()) {
    using Kind = editor::RtfToken::Kind;
    // first holds only for the token right after '{', so \* or a listed destination skips a group
    // only when it opens it.
    const bool first = groupStart;
    groupStart = false;
    if ((token.kind == Kind::Hex || token.kind == Kind::Text) && toSkip > 0) {
      --toSkip;
      continue;
    }
    if (token.kind != Kind::Hex && token.kind != Kind::Text) toSkip = 0;
    switch (token.kind) {
      case Kind::Open:
        flush();
        groups.push_back(groups.back());
        groupStart = true;
        break;
      case Kind::Close:
        flush();
        if (groups.size() > 1) groups.pop_back();
        break;
      case Kind::Symbol:
        if (token.name == "*" && first) groups.back().skip = true;
        else if (token.name == "~") put(u'\u00A0');
        else if (token.name == "\\" || token.name == "{" || token.name == "}") put(static_cast<char16_t>(token.name[0]));
        break;
      case Kind::Hex:
      case Kind::Text:
        if (!groups.back().skip) bytes += static_cast<char>(token.byte);
        break;
      case Kind::Word:
        if (first && skippedDestination(token.name)) groups.back().skip = true;
        else if (token.name == "par" || token.name == "row") put(u'\r');
        else if (token.name == "line") put(u'\v');
        else if (token.name == "tab" || token.name == "cell") put(u'\t');
        else if (token.name == "uc") groups.back().fallback = token.parameter;
        else if (token.name == "emdash") put(u'\u2014');
        else if (token.name == "endash") put(u'\u2013');
        else if (token.name == "lquote") put(u'\u2018');
        else if (token.name == "rquote") put(u'\u2019');
        else if (token.name == "ldblquote") put(u'\u201C');
        else if (token.name == "rdblquote") put(u'\u201D');
        else if (token.name == "bullet") put(u'\u2022');
        else if (token.name == "u" && token.hasParameter) {
          put(static_cast<char16_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(token.parameter))));
          toSkip = groups.back().fallback;
        }
        break;
      default: break;
    }
  }
  flush();
  // The last paragraph's end is the control's own, not a position.
  if (!out.empty() && out.back() == u'\r') out.pop_back();
  return out;
}

}  // namespace zelvo::test
