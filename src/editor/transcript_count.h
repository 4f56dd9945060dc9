// The transcript's size as transcribers are paid by it (按字数), and how
// far into the recording its markers reach.
//
// The rule: every Chinese character and every punctuation mark or other
// sign counts one, full-width or not; a word of Latin, Greek or Cyrillic
// letters or of digits counts one however long it is ("Zoom" is one, and
// so are "don't", "e-mail" and "3.14"); a character outside the BMP counts
// one. Spaces of any width, line ends and time markers (【01:05】, 【】) count
// nothing; bracketed notes that are no time (【笑声】) are the transcript's
// words and count. Portable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo::editor {

struct TranscriptCount {
  std::size_t characters = 0;
  // The time of the last marker that holds one, in the text's order.
  std::optional<long long> lastMarkerSeconds;
  bool operator==(const TranscriptCount&) const = default;
};

// `text` one unit per UTF-16 unit, as the editor holds it.
TranscriptCount countTranscript(std::u16string_view text);

// For the main window's caption: "1 234 字", with "· 标记 12:34 / 60:00"
// after it when a marker holds a time (the recording's length as the
// length label shows it; left out when nothing is open). Empty for an
// empty transcript.
std::string countSummary(const TranscriptCount& count, std::string_view recordingLength);

}  // namespace zelvo::editor
