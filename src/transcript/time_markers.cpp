#include "transcript/time_markers.h"

#include <algorithm>

#include "platform/text_codec.h"

namespace zelvo::transcript {
namespace {

// The most GBK bytes a lecture marker holds on each side of its colon.
constexpr std::size_t kLectureSideBytes = 10;
// The most units between a lecture marker's brackets: every byte of the
// longest text may be a character beyond the BMP, one '?' in GBK but two
// units here.
constexpr std::size_t kLongestLectureUnits = 2 * (2 * kLectureSideBytes + 1);
// The longest clock text: "999999999:59" and such.
constexpr std::size_t kLongestClockUnits = 16;

// The units between the "【" at `at` and the first "】" after it, when that
// comes within `longest` units and before a line end or another "【".
std::optional<std::u16string_view> bracketed(std::u16string_view text, std::size_t at, std::size_t longest) {
  if (at >= text.size() || text[at] != kMarkerOpen) return std::nullopt;
  const std::size_t limit = std::min(text.size(), at + 2 + longest);
  for (std::size_t i = at + 1; i < limit; ++i) {
    const char16_t c = text[i];
    if (c == kMarkerClose) return text.substr(at + 1, i - at - 1);
    if (c == kMarkerOpen || c == u'\r' || c == u'\n') return std::nullopt;
  }
  return std::nullopt;
}

// Clock text is ASCII: anything else is no time.
std::optional<std::string> asciiOf(std::u16string_view units) {
  std::string ascii;
  ascii.reserve(units.size());
  for (const char16_t u : units) {
    if (u >= 0x80) return std::nullopt;
    ascii += static_cast<char>(u);
  }
  return ascii;
}

std::string gbkOf(std::u16string_view units) {
  if (std::optional<std::string> ascii = asciiOf(units)) return std::move(*ascii);
  return text::utf8ToGbk(text::utf16ToUtf8(units));
}

// The GBK bytes of a bracket, "【" and "】": A1 BE and A1 BF. Inside a
// marker's text these bytes may only stand across two characters (啊 ends in
// A1, 就 begins with BE); a byte-wise reading sees a bracket there, and so
// takes no marker.
bool holdsBracketBytes(std::string_view gbk) {
  for (std::size_t i = 0; i + 1 < gbk.size(); ++i) {
    const auto lead = static_cast<unsigned char>(gbk[i]), next = static_cast<unsigned char>(gbk[i + 1]);
    if (lead == 0xA1 && (next == 0xBE || next == 0xBF)) return true;
  }
  return false;
}

// 1..10 bytes, a colon, 1..10 bytes: true for some colon of the text.
bool isLectureText(std::string_view gbk) {
  for (std::size_t colon = 1; colon <= kLectureSideBytes && colon < gbk.size(); ++colon) {
    const std::size_t after = gbk.size() - colon - 1;
    if (gbk[colon] == ':' && after >= 1 && after <= kLectureSideBytes) return true;
  }
  return false;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long long digitsValue(std::string_view s) {
  long long value = 0;
  for (const char c : s) value = value * 10 + (c - '0');
  return value;
}

// Two digits below 60.
bool isSexagesimal(std::string_view s) { return s.size() == 2 && allDigits(s) && digitsValue(s) < 60; }

}  // namespace

std::optional<TimeMarker> lectureMarkerAt(std::u16string_view text, std::size_t at) {
  const std::optional<std::u16string_view> inner = bracketed(text, at, kLongestLectureUnits);
  // A colon in GBK is the character itself: no other byte of GBK is 0x3A.
  if (!inner || inner->find(u':') == std::u16string_view::npos) return std::nullopt;
  const std::string gbk = gbkOf(*inner);
  if (!isLectureText(gbk) || holdsBracketBytes(gbk)) return std::nullopt;
  std::string utf8 = text::gbkToUtf8(gbk);
  std::optional<long long> seconds = clockSeconds(utf8);
  return TimeMarker{at, at + inner->size() + 2, std::move(utf8), seconds};
}

std::optional<TimeMarker> clockMarkerAt(std::u16string_view text, std::size_t at) {
  const std::optional<std::u16string_view> inner = bracketed(text, at, kLongestClockUnits);
  if (!inner) return std::nullopt;
  const std::size_t end = at + inner->size() + 2;
  if (inner->empty()) return TimeMarker{at, end, {}, std::nullopt};
  std::optional<std::string> ascii = asciiOf(*inner);
  if (!ascii) return std::nullopt;
  const std::optional<long long> seconds = clockSeconds(*ascii);
  if (!seconds) return std::nullopt;
  return TimeMarker{at, end, std::move(*ascii), seconds};
}

std::vector<TimeMarker> markersIn(std::u16string_view text, MarkerRule rule) {
  std::vector<TimeMarker> markers;
  for (std::size_t at = text.find(kMarkerOpen); at != std::u16string_view::npos; at = text.find(kMarkerOpen, at + 1)) {
    if (std::optional<TimeMarker> marker = rule(text, at)) {
      at = marker->end - 1;
      markers.push_back(std::move(*marker));
    }
  }
  return markers;
}

std::optional<TimeMarker> markerAround(std::u16string_view text, std::size_t position, MarkerRule rule) {
  // No marker holds a "【" but its first: the one around a position starts
  // at the last "【" up to it.
  const std::size_t at = text.rfind(kMarkerOpen, position);
  if (at == std::u16string_view::npos) return std::nullopt;
  std::optional<TimeMarker> marker = rule(text, at);
  if (!marker || position >= marker->end) return std::nullopt;
  return marker;
}

std::optional<long long> clockSeconds(std::string_view text) {
  const auto first = text.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view lead = text.substr(0, first);
  if (lead.size() > 9 || !allDigits(lead)) return std::nullopt;
  const auto second = text.find(':', first + 1);
  if (second == std::string_view::npos) {
    const std::string_view ss = text.substr(first + 1);
    if (!isSexagesimal(ss)) return std::nullopt;
    return digitsValue(lead) * 60 + digitsValue(ss);
  }
  const std::string_view mm = text.substr(first + 1, second - first - 1);
  const std::string_view ss = text.substr(second + 1);
  if (!isSexagesimal(mm) || !isSexagesimal(ss)) return std::nullopt;
  return digitsValue(lead) * 3600 + digitsValue(mm) * 60 + digitsValue(ss);
}

}  // namespace zelvo::transcript
