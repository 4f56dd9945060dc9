// Time markers in the transcript: "【" + a moment of the recording + "】",
// the marker key's way of tying the text to the sound. Every reader of
// markers asks here, and each names the rule it reads by:
//
// - the lecture rule (lecture mode, the waveform's ticks, a click on a
//   marker): any 【x:y】 whose text is 1..10 GBK bytes on each side of a
//   colon, compared byte-wise; a text that is no clock time (【note:x】)
//   still makes a marker, one that names no time.
// - the clock-time rule (subtitles, the count, find and replace): only a
//   clock time, 【mm:ss】, 【m:ss】, 【125:03】 or 【h:mm:ss】, and the empty
//   marker 【】 the marker key gives before anything has played. Other text
//   in the brackets (【笑声】, 【note:x】) is the transcript's own words.
//
// Neither spans a line end or holds another 【. A new form of clock text is
// read by clockSeconds, and so by both rules; a new kind of marker is a new
// rule beside these two.
//
// Texts are UTF-16, positions one per unit. Portable; no state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::transcript {

inline constexpr char16_t kMarkerOpen = u'\u3010';   // 【
inline constexpr char16_t kMarkerClose = u'\u3011';  // 】

struct TimeMarker {
  std::size_t start = 0;  // of "【"
  std::size_t end = 0;    // past "】"
  // What the rule reads between the brackets, as UTF-8: the lecture rule
  // reads through GBK, so a character GBK lacks reads as '?'.
  std::string text;
  // The time the marker names; none for the empty marker and for a lecture
  // marker whose text is no clock time.
  std::optional<long long> seconds;
  bool operator==(const TimeMarker&) const = default;
};

// A rule reads the marker whose "【" stands at `at`; none when there is no
// "【" at `at` or what follows it is no marker of the rule.
using MarkerRule = std::optional<TimeMarker> (*)(std::u16string_view text, std::size_t at);

std::optional<TimeMarker> lectureMarkerAt(std::u16string_view text, std::size_t at);
std::optional<TimeMarker> clockMarkerAt(std::u16string_view text, std::size_t at);

// Every marker of a rule, in document order.
std::vector<TimeMarker> markersIn(std::u16string_view text, MarkerRule rule);

// The marker of a rule that `position` falls on, its brackets included.
std::optional<TimeMarker> markerAround(std::u16string_view text, std::size_t position, MarkerRule rule);

// The seconds a clock text names: "mm:ss" with one or more minute digits
// (100:05 is 100 minutes) or "h:mm:ss", at most 9 digits in front; seconds,
// and minutes under an hour, below 60. None for anything else.
std::optional<long long> clockSeconds(std::string_view text);

}  // namespace zelvo::transcript
