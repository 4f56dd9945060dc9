/*
 * Reads 【…】 time markers, either at one position or across a whole text. timeMarkerAt hands the
 * bracketed ASCII to lecture::clockSeconds, and timeMarkersIn calls timeMarkerAt at each 【 in
 * turn.
 */
#include "editor/time_markers.h"

#include "lecture/lecture_rules.h"
#include "platform/text_codec.h"

namespace zelvo::editor {
namespace {

constexpr char16_t kOpen = u'\u3010', kClose = u'\u3011';
// The longest time a marker holds: "999999999:59" and such.
constexpr std::size_t kLongestTime = 16;

}  // namespace

std::optional<TimeMarker> timeMarkerAt(std::u16string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != kOpen) return std::nullopt;
  // The scan covers at most kLongestTime inner units and the closing bracket: from at = 0 the
  // limit is 18, so 】 can sit no later than index 17.
  const std::size_t limit = std::min(text.size(), at + 2 + kLongestTime);
  for (std::size_t i = at + 1; i < limit; ++i) {
    const char16_t c = text[i];
    if (c == kClose) {
      const std::u16string_view inner = text.substr(at + 1, i - at - 1);
      if (inner.empty()) return TimeMarker{at, i + 1, std::nullopt};
      // Clock text is ASCII: anything else is no time.
      std::string ascii;
      for (const char16_t u : inner) {
        if (u >= 0x80) return std::nullopt;
        ascii += static_cast<char>(u);
      }
      const std::optional<long long> seconds = lecture::clockSeconds(ascii);
      if (!seconds) return std::nullopt;
      return TimeMarker{at, i + 1, seconds};
    }
    if (c == kOpen || c == u'\r' || c == u'\n') return std::nullopt;
  }
  return std::nullopt;
}

std::vector<TimeMarker> timeMarkersIn(std::u16string_view text) {
  std::vector<TimeMarker> markers;
  for (std::size_t at = text.find(kOpen); at != std::u16string_view::npos; at = text.find(kOpen, at + 1)) {
    if (const std::optional<TimeMarker> marker = timeMarkerAt(text, at)) {
      markers.push_back(*marker);
      // The loop's next find then starts at the marker's end, skipping the rest of the marker.
      at = marker->end - 1;
    }
  }
  return markers;
}

}  // namespace zelvo::editor
