// The subtitle writer fed random transcripts: the first byte picks the
// recording's length (none, a length, or one that is no length at all), the
// rest is the transcript as UTF-8.
#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/subtitle_writer.h"
#include "fuzz_input.h"

using namespace zelvo;

namespace {

std::optional<double> recordingSeconds(std::uint8_t choice) {
  switch (choice % 8) {
    case 0: return std::nullopt;
    case 1: return std::numeric_limits<double>::quiet_NaN();
    case 2: return std::numeric_limits<double>::infinity();
    case 3: return -1.0;
    case 4: return 1e300;
    default: return choice * 7.5;
  }
}

// Characters of UTF-8 text: every byte but a continuation byte starts one.
std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::optional<double> length = recordingSeconds(input.byte());
  const std::vector<editor::SubtitleCue> cues = editor::subtitleCues(input.rest(), length);
  for (const editor::SubtitleCue& cue : cues) {
    FUZZ_PROMISE(std::isfinite(cue.start) && std::isfinite(cue.end) && cue.start <= cue.end);
    FUZZ_PROMISE(!cue.lines.empty() && cue.lines.size() <= 2);
    for (const std::string& line : cue.lines) FUZZ_PROMISE(characters(line) <= editor::kSubtitleLineLength);
  }
  const std::string srt = editor::srtOf(cues), vtt = editor::webVttOf(cues);
  FUZZ_PROMISE(srt.starts_with("\xEF\xBB\xBF") && vtt.starts_with("WEBVTT"));
  return 0;
}
