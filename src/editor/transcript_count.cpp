/*
 * Counts a transcript's text outside its time markers and keeps the time of the last marker that
 * holds one. countTranscript cuts the text at each marker and countPlain counts each piece.
 * countSummary then turns the totals into the caption text.
 */
#include "editor/transcript_count.h"

#include "audio/playback_rules.h"
#include "transcript/time_markers.h"

namespace zelvo::editor {
namespace {

bool isWordLetter(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x4FF) ||
         (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

bool isSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0xA0 ||
         c == 0x3000 || (c >= 0x2000 && c <= 0x200B) || c == 0xFEFF;
}

// A mark inside a word keeps it one: an apostrophe or a hyphen between
// letters, a point or comma between digits.
bool joinsWord(std::u16string_view text, std::size_t at) {
  // A mark at either end of the text never joins. "don't", "e-mail" and "3.14" stay one word each,
  // but "a.b" splits, since a point joins digits only.
  if (at == 0 || at + 1 >= text.size()) return false;
  const char16_t before = text[at - 1], mark = text[at], after = text[at + 1];
  if (!isWordLetter(before) || !isWordLetter(after)) return false;
  if (mark == u'\'' || mark == 0x2019 || mark == u'-') return true;
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  return (mark == u'.' || mark == u',') && digit(before) && digit(after);
}

// Counts the text between two markers.
std::size_t countPlain(std::u16string_view text) {
  std::size_t count = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (isWordLetter(c)) {
      if (!inWord) ++count;
      inWord = true;
      continue;
    }
    // A joining mark leaves inWord set, so the letters after it add nothing.
    if (inWord && joinsWord(text, i)) continue;
    inWord = false;
    if (isSpace(c)) continue;
    // The second half of a pair was counted with the first.
    if (c >= 0xDC00 && c <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF) continue;
    ++count;
  }
  return count;
}

std::string grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  // Spaces go in every three digits from the right: 1234567 becomes "1 234 567".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), " ");
  return digits;
}

}  // namespace

TranscriptCount countTranscript(std::u16string_view text) {
  TranscriptCount count;
  std::size_t from = 0;
  for (const transcript::TimeMarker& marker : transcript::markersIn(text, transcript::clockMarkerAt)) {
    count.characters += countPlain(text.substr(from, marker.start - from));
    // An empty marker has no seconds and leaves the last time as it was.
    if (marker.seconds) count.lastMarkerSeconds = marker.seconds;
    from = marker.end;
  }
  count.characters += countPlain(text.substr(from));
  return count;
}

std::string countSummary(const TranscriptCount& count, std::string_view recordingLength) {
  // A text of nothing but empty markers also gives an empty summary.
  if (count.characters == 0 && !count.lastMarkerSeconds) return "";
  std::string summary = grouped(count.characters) + " 字";
  if (count.lastMarkerSeconds) {
    summary += " · 标记 " + playback::formatClock(static_cast<double>(*count.lastMarkerSeconds));
    if (!recordingLength.empty()) summary += " / " + std::string(recordingLength);
  }
  return summary;
}

}  // namespace zelvo::editor
