#include "lecture/lecture_rules.h"

#include <boost/regex.hpp>

#include <cmath>
#include <stdexcept>

#include "platform/text_codec.h"

namespace zelvo::lecture {
namespace {

// 【, then the marker's text, then 】, all in GBK. Each byte of the text may
// be anything but a line end or the first byte of a bracket.
const boost::regex& markerExpression() {
  static const boost::regex expression = [] {
    const std::string textByte = "(?:(?!\\xA1[\\xBE\\xBF])[^\\r\\n])";
    return boost::regex("\\xA1\\xBE(" + textByte + "{1,10}?:" + textByte + "{1,10}?)\\xA1\\xBF");
  }();
  return expression;
}

bool isGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Walks a GBK text character by character, so that a byte offset can be
// asked whether it starts a character. Offsets must be asked in order.
class GbkBoundaries {
 public:
  explicit GbkBoundaries(std::string_view gbk) : gbk_(gbk) {}
  bool startsCharacter(std::size_t offset) {
    while (at_ < offset) at_ += characterLength(at_);
    return at_ == offset;
  }

 private:
  std::size_t characterLength(std::size_t at) const {
    return isGbkLead(static_cast<unsigned char>(gbk_[at])) && at + 1 < gbk_.size() ? 2 : 1;
  }
  std::string_view gbk_;
  std::size_t at_ = 0;
};

struct RawMatch {
  std::size_t offset;  // of the opening bracket
  std::string text;    // GBK bytes between the brackets
};

std::vector<RawMatch> scanGbk(std::string_view gbk) {
  std::vector<RawMatch> matches;
  GbkBoundaries boundaries(gbk);
  const char* const begin = gbk.data();
  const char* const end = begin + gbk.size();
  const char* from = begin;
  boost::cmatch match;
  try {
    while (from < end && boost::regex_search(from, end, match, markerExpression(), boost::match_default)) {
      const auto start = static_cast<std::size_t>(match[0].first - begin);
      const auto close = static_cast<std::size_t>(match[0].second - begin) - 2;
      if (!boundaries.startsCharacter(start) || !boundaries.startsCharacter(close)) {
        from = begin + start + 1;  // half of one character and half of the next: no bracket
        continue;
      }
      matches.push_back({start, match[1].str()});
      from = match[0].second;
    }
  } catch (const std::runtime_error&) {
    // The engine gave up on a pathological text; the markers found so far stand.
  }
  return matches;
}

// Decodes one code point the way the text codec does (malformed input is one
// replacement character per byte) and says how many UTF-16 units it takes.
std::size_t utf16UnitsAt(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length <= 1 || pos + length > s.size()) {
    ++pos;
    return 1;
  }
  char32_t cp = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(s[pos + i]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return 1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 1;
  }
  pos += length;
  return cp >= 0x10000 ? 2 : 1;
}

// Gives each match its editor position and line. The GBK text holds one
// character (one or two bytes) for each code point of the UTF-8 text, so the
// two are walked side by side; the UTF-8 side says how many UTF-16 units a
// character takes (a character outside GBK is one '?' there, but two units
// in the editor when it lies beyond the BMP).
void placeMarkers(std::string_view utf8, std::string_view gbk, const std::vector<RawMatch>& matches,
                  std::vector<Marker>& markers) {
  std::size_t u = 0, g = 0, position = 0;
  int line = 0;
  bool afterCr = false;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    while (g < matches[i].offset && u < utf8.size()) {
      const char c = utf8[u];
      std::size_t units = utf16UnitsAt(utf8, u);
      if (c == '\n' && afterCr) units = 0;  // CR LF is one line end
      if (c == '\r' || (c == '\n' && !afterCr)) ++line;
      afterCr = c == '\r';
      position += units;
      g += isGbkLead(static_cast<unsigned char>(gbk[g])) && g + 1 < gbk.size() ? 2 : 1;
    }
    markers[i].position = position;
    markers[i].line = line;
  }
}

std::string normalisedClock(std::string text) {
  const auto colon = text.find(':');
  if (colon == 1) text.insert(0, "0");
  return text;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

long long digitsValue(std::string_view s) {
  long long value = 0;
  for (char c : s) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<long long> clockSeconds(std::string_view text) {
  const auto first = text.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = text.find(':', first + 1);
  const std::string_view lead = text.substr(0, first);
  if (lead.size() > 9 || !allDigits(lead)) return std::nullopt;
  if (second == std::string_view::npos) {
    const std::string_view ss = text.substr(first + 1);
    if (ss.size() != 2 || !allDigits(ss) || digitsValue(ss) >= 60) return std::nullopt;
    return digitsValue(lead) * 60 + digitsValue(ss);
  }
  const std::string_view mm = text.substr(first + 1, second - first - 1);
  const std::string_view ss = text.substr(second + 1);
  if (mm.size() != 2 || ss.size() != 2 || !allDigits(mm) || !allDigits(ss)) return std::nullopt;
  if (digitsValue(mm) >= 60 || digitsValue(ss) >= 60) return std::nullopt;
  return digitsValue(lead) * 3600 + digitsValue(mm) * 60 + digitsValue(ss);
}

std::vector<Marker> findMarkers(std::string_view utf8Text) {
  const std::string gbk = text::utf8ToGbk(utf8Text);
  const std::vector<RawMatch> matches = scanGbk(gbk);
  std::vector<Marker> markers(matches.size());
  for (std::size_t i = 0; i < matches.size(); ++i) {
    markers[i].text = normalisedClock(text::gbkToUtf8(matches[i].text));
    markers[i].seconds = clockSeconds(markers[i].text);
  }
  placeMarkers(utf8Text, gbk, matches, markers);
  return markers;
}

std::vector<MarkerLine> markerLines(std::string_view utf8Text) {
  // The lines as findMarkers counts them: ending at CR, LF or CR LF.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < utf8Text.size(); ++i) {
    if (utf8Text[i] != '\r' && utf8Text[i] != '\n') continue;
    lines.push_back(utf8Text.substr(start, i - start));
    if (utf8Text[i] == '\r' && i + 1 < utf8Text.size() && utf8Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(utf8Text.substr(start));
  std::vector<MarkerLine> out;
  for (Marker& marker : findMarkers(utf8Text)) {
    if (!marker.seconds) continue;
    const auto line = static_cast<std::size_t>(marker.line);
    out.push_back({*marker.seconds, std::move(marker.text), line < lines.size() ? std::string(lines[line]) : std::string()});
  }
  return out;
}

std::optional<Marker> markerAt(std::string_view utf8Text, std::size_t position) {
  // With CR LF as one unit, UTF-16 indices are the editor's positions.
  std::u16string units = text::utf8ToUtf16(utf8Text);
  std::u16string editor;
  editor.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i)
    if (!(units[i] == u'\n' && i > 0 && units[i - 1] == u'\r')) editor += units[i];
  for (Marker& marker : findMarkers(utf8Text)) {
    if (marker.position > position) break;
    const std::size_t close = editor.find(u'\u3011', marker.position);
    if (close != std::u16string::npos && position <= close) return std::move(marker);
  }
  return std::nullopt;
}

std::string followMessage(std::string_view nextMarkerText, std::string_view positionText) {
  std::string message(11, ' ');
  message += "当前为讲课模式： 下个时间标记 【";
  message += nextMarkerText;
  message += "】【";
  message += positionText;
  message += "】";
  return message;
}

LectureFollower::LectureFollower(std::vector<Marker> markers) : markers_(std::move(markers)) {}

FollowStep LectureFollower::advance(double positionSeconds) {
  FollowStep step;
  while (next_ < markers_.size()) {
    const Marker& marker = markers_[next_];
    const bool reached = !marker.seconds || (std::isfinite(positionSeconds) &&
                                              positionSeconds >= static_cast<double>(*marker.seconds));
    if (!reached) break;
    step.topLine = marker.line;
    step.passed = next_;
    ++next_;
  }
  if (next_ < markers_.size()) step.next = next_;
  return step;
}

}  // namespace zelvo::lecture
