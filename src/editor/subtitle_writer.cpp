#include "editor/subtitle_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text_codec.h"
#include "transcript/time_markers.h"

namespace zelvo::editor {
namespace {

bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\v' || c == u'\u2028' || c == u'\u2029'; }
bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00A0'; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters, not UTF-16 units: a pair of surrogates is one.
std::size_t lengthOf(std::u16string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char16_t c) { return !isLowSurrogate(c); }));
}

std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool endsSentence(char16_t c) {
  return std::u16string_view(u"。！？!?；;…").find(c) != std::u16string_view::npos;
}
bool closesQuote(char16_t c) { return std::u16string_view(u"”’」』）)》〉\"'").find(c) != std::u16string_view::npos; }
bool endsClause(char16_t c) { return std::u16string_view(u"，,、：:").find(c) != std::u16string_view::npos; }

// A separator line (Ctrl+L) and such: nothing a viewer reads.
bool isDecoration(std::u16string_view line) {
  return std::all_of(line.begin(), line.end(), [](char16_t c) { return (c >= 0x2500 && c <= 0x257F) || isSpace(c); });
}

struct Piece {
  std::u16string text;
  bool sentenceEnd = false;
  bool paragraphEnd = false;
};

// Splits before `limit` characters: after the last mark of `kind` within
// it (with the quotes that close after it, when they fit too), else at the
// last space, else at the limit itself (not inside a surrogate pair).
std::size_t cutPoint(std::u16string_view text, std::size_t limit, bool (*mark)(char16_t)) {
  std::size_t units = 0, characters = 0, lastMark = 0, lastSpace = 0;
  while (units < text.size() && characters < limit) {
    const char16_t c = text[units];
    ++units;
    if (units < text.size() && isLowSurrogate(text[units])) ++units;
    ++characters;
    if (mark(c)) {
      std::size_t end = units;
      while (end < text.size() && closesQuote(text[end])) ++end;
      if (characters + (end - units) <= limit) lastMark = end;
    }
    if (isSpace(c)) lastSpace = units;
  }
  if (units >= text.size()) return text.size();
  if (lastMark > 0) return lastMark;
  if (lastSpace > 0) return lastSpace;
  return units;
}

// Past the first sentence's end (its marks and closing quotes with it);
// the text's length when no sentence ends in it. Only the first two lines'
// worth of units are looked at: a sentence longer than a line is cut anyway,
// and looking further would make a long paragraph with no sentence end take
// time by its square.
std::size_t firstSentenceEnd(std::u16string_view text) {
  text = text.substr(0, 2 * (kSubtitleLineLength + 1));
  std::size_t i = 0;
  while (i < text.size() && !endsSentence(text[i])) ++i;
  if (i == text.size()) return i;
  while (i < text.size() && (endsSentence(text[i]) || closesQuote(text[i]))) ++i;
  return i;
}

// A paragraph's sentences, each of at most one line: sentences longer than
// a line are cut at clause ends, then at spaces, then anywhere.
void addPieces(std::u16string_view paragraph, std::vector<Piece>& pieces) {
  while (!paragraph.empty()) {
    std::size_t cut = firstSentenceEnd(paragraph);
    bool sentenceEnd = cut < paragraph.size() || endsSentence(paragraph[cut - 1]) ||
                       (cut > 1 && closesQuote(paragraph[cut - 1]) && endsSentence(paragraph[cut - 2]));
    if (lengthOf(paragraph.substr(0, cut)) > kSubtitleLineLength) {
      cut = cutPoint(paragraph, kSubtitleLineLength, endsClause);
      sentenceEnd = false;
    }
    const std::u16string_view piece = trimmed(paragraph.substr(0, cut));
    if (!piece.empty()) pieces.push_back({std::u16string(piece), sentenceEnd, false});
    paragraph = trimmed(paragraph.substr(cut));
  }
  if (!pieces.empty()) pieces.back().paragraphEnd = true;
}

bool needsSpaceBetween(std::u16string_view a, std::u16string_view b) {
  return !a.empty() && !b.empty() && a.back() < 0x2E80 && b.front() < 0x2E80;
}

struct Line {
  std::u16string text;
  bool sentenceEnd = false;
};

std::vector<Line> linesOf(const std::vector<Piece>& pieces) {
  std::vector<Line> lines;
  bool open = false;  // the last line may take more
  for (const Piece& piece : pieces) {
    if (open) {
      Line& last = lines.back();
      const std::size_t joined = lengthOf(last.text) + (needsSpaceBetween(last.text, piece.text) ? 1 : 0) +
                                 lengthOf(piece.text);
      if (joined <= kSubtitleLineLength) {
        if (needsSpaceBetween(last.text, piece.text)) last.text += u' ';
        last.text += piece.text;
        last.sentenceEnd = piece.sentenceEnd;
        open = !piece.paragraphEnd;
        continue;
      }
    }
    lines.push_back({piece.text, piece.sentenceEnd});
    open = !piece.paragraphEnd;
  }
  return lines;
}

// Two lines a cue, ending at a sentence end where the second line would
// carry a sentence over into the next cue.
std::vector<std::vector<Line>> blocksOf(const std::vector<Line>& lines) {
  std::vector<std::vector<Line>> blocks;
  for (std::size_t i = 0; i < lines.size();) {
    std::vector<Line> block{lines[i]};
    const bool more = i + 2 < lines.size();
    if (i + 1 < lines.size() && !(more && lines[i].sentenceEnd && !lines[i + 1].sentenceEnd))
      block.push_back(lines[i + 1]);
    i += block.size();
    blocks.push_back(std::move(block));
  }
  return blocks;
}

void addCues(std::u16string_view text, double start, double end, std::vector<SubtitleCue>& cues) {
  std::vector<Piece> pieces;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isLineEnd(text[i])) continue;
    const std::u16string_view paragraph = trimmed(text.substr(from, i - from));
    if (!paragraph.empty() && !isDecoration(paragraph)) addPieces(paragraph, pieces);
    from = i + 1;
  }
  const std::vector<std::vector<Line>> blocks = blocksOf(linesOf(pieces));
  std::size_t total = 0;
  for (const auto& block : blocks)
    for (const Line& line : block) total += lengthOf(line.text);
  std::size_t done = 0;
  for (const auto& block : blocks) {
    SubtitleCue cue;
    cue.start = start + (end - start) * static_cast<double>(done) / static_cast<double>(total);
    for (const Line& line : block) {
      cue.lines.push_back(text::utf16ToUtf8(line.text));
      done += lengthOf(line.text);
    }
    cue.end = start + (end - start) * static_cast<double>(done) / static_cast<double>(total);
    cues.push_back(std::move(cue));
  }
}

// The cue's text: up to the next time marker, the empty markers left out.
std::u16string cueText(std::u16string_view text, const std::vector<transcript::TimeMarker>& markers,
                       std::size_t index) {
  const std::size_t from = markers[index].end;
  std::size_t to = text.size();
  for (std::size_t k = index + 1; k < markers.size(); ++k) {
    if (markers[k].seconds) {
      to = markers[k].start;
      break;
    }
  }
  std::u16string out;
  std::size_t at = from;
  for (std::size_t k = index + 1; k < markers.size() && markers[k].start < to; ++k) {
    out.append(text.substr(at, markers[k].start - at));
    at = markers[k].end;
  }
  out.append(text.substr(at, to - at));
  return out;
}

std::string escapedForWebVtt(const std::string& line) {
  std::string out;
  for (const char c : line) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

std::vector<SubtitleCue> subtitleCues(std::string_view utf8Transcript, std::optional<double> recordingSeconds) {
  const std::u16string text = text::utf8ToUtf16(utf8Transcript);
  const std::vector<transcript::TimeMarker> markers = transcript::markersIn(text, transcript::clockMarkerAt);
  std::vector<std::size_t> timed;
  for (std::size_t i = 0; i < markers.size(); ++i)
    if (markers[i].seconds) timed.push_back(i);
  std::vector<SubtitleCue> cues;
  for (std::size_t n = 0; n < timed.size(); ++n) {
    const double start = static_cast<double>(*markers[timed[n]].seconds);
    double end = start + kLastCueSeconds;
    if (n + 1 < timed.size()) {
      const double next = static_cast<double>(*markers[timed[n + 1]].seconds);
      if (next > start) end = next;
    } else if (recordingSeconds && std::isfinite(*recordingSeconds) && *recordingSeconds > start) {
      end = *recordingSeconds;
    }
    addCues(cueText(text, markers, timed[n]), start, end, cues);
  }
  return cues;
}

std::string subtitleTime(double seconds, char decimalSeparator) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const auto milliseconds = static_cast<long long>(std::llround(seconds * 1000));
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld%c%03lld", milliseconds / 3600000, milliseconds / 60000 % 60,
                milliseconds / 1000 % 60, decimalSeparator, milliseconds % 1000);
  return text;
}

std::string srtOf(const std::vector<SubtitleCue>& cues) {
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < cues.size(); ++i) {
    out += std::to_string(i + 1) + "\r\n";
    out += subtitleTime(cues[i].start, ',') + " --> " + subtitleTime(cues[i].end, ',') + "\r\n";
    for (const std::string& line : cues[i].lines) out += line + "\r\n";
    out += "\r\n";
  }
  return out;
}

std::string webVttOf(const std::vector<SubtitleCue>& cues) {
  std::string out = "WEBVTT\n\n";
  for (const SubtitleCue& cue : cues) {
    out += subtitleTime(cue.start, '.') + " --> " + subtitleTime(cue.end, '.') + "\n";
    for (const std::string& line : cue.lines) out += escapedForWebVtt(line) + "\n";
    out += "\n";
  }
  return out;
}

}  // namespace zelvo::editor
