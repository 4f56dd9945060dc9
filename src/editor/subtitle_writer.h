// A transcript as subtitles: each time marker (【01:05】, 【1:02:03】) starts a
// cue, and the text up to the next marker is the cue's text: its line ends
// kept, speaker labels kept, empty lines and separator lines dropped. A cue
// longer than two lines of 32 characters is split into several, at sentence
// ends where it can be (else at a comma or a space, else anywhere), their
// times shared out by length. A cue ends where the next one starts (or 5 s
// after its start when the next marker is not later); the last one at the
// recording's end, or 5 s after its start when the recording is not known
// or ends before it. Text before the first marker, markers that name no
// time and markers with no text belong to no cue.
//
// SRT is written as UTF-8 with a byte-order mark (players on Windows guess
// the code page of an SRT without one) and CR LF; WebVTT as UTF-8 without a
// mark, as its readers expect, with &, < and > escaped. Portable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::editor {

struct SubtitleCue {
  double start = 0;  // seconds
  double end = 0;
  std::vector<std::string> lines;  // one or two, each at most 32 characters
};

inline constexpr std::size_t kSubtitleLineLength = 32;
inline constexpr double kLastCueSeconds = 5;

std::vector<SubtitleCue> subtitleCues(std::string_view utf8Transcript, std::optional<double> recordingSeconds);

std::string srtOf(const std::vector<SubtitleCue>& cues);
std::string webVttOf(const std::vector<SubtitleCue>& cues);

// 01:40:05,000 (SRT) and 01:40:05.000 (WebVTT).
std::string subtitleTime(double seconds, char decimalSeparator);

}  // namespace zelvo::editor
