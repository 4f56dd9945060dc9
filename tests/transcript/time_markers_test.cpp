// The marker grammar: which forms each rule takes, where a click falls, and
// the clock texts both read.
#include "transcript/time_markers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_codec.h"

using namespace zelvo::transcript;

namespace {

// The markers a rule finds, as "@start text=seconds" ("-": no time).
std::string found(std::u16string_view text, MarkerRule rule) {
  std::string out;
  for (const TimeMarker& m : markersIn(text, rule)) {
    if (!out.empty()) out += ' ';
    out += "@" + std::to_string(m.start) + " " + m.text + "=" + (m.seconds ? std::to_string(*m.seconds) : "-");
  }
  return out;
}

// A transcript in the editor's counting: CR LF is one position.
std::u16string editorUnits(std::string_view utf8) {
  std::u16string out;
  char16_t before = 0;
  for (const char16_t c : zelvo::text::utf8ToUtf16(utf8)) {
    if (!(c == u'\n' && before == u'\r')) out += c;
    before = c;
  }
  return out;
}

}  // namespace

TEST(TimeMarkers, FormsAndTheRuleThatTakesEach) {
  const std::u16string tenBeyondTheBmp = u"😀😀😀😀😀😀😀😀😀😀";
  const struct {
    std::u16string text;
    const char* lecture;
    const char* clock;
  } cases[] = {
      {u"【01:05】", "@0 01:05=65", "@0 01:05=65"},
      {u"【5:30】", "@0 5:30=330", "@0 5:30=330"},
      {u"【125:03】", "@0 125:03=7503", "@0 125:03=7503"},
      {u"【1:02:03】", "@0 1:02:03=3723", "@0 1:02:03=3723"},
      {u"【999999999:59】", "@0 999999999:59=59999999999", "@0 999999999:59=59999999999"},
      // The marker key before anything has played.
      {u"【】", "", "@0 =-"},
      // Notes: the lecture rule follows any x:y, the clock rule only times.
      {u"【笑声】", "", ""},
      {u"【note:x】", "@0 note:x=-", ""},
      {u"【ab:cd】", "@0 ab:cd=-", ""},
      {u"【1:60:00】", "@0 1:60:00=-", ""},
      {u"【1234567890:00】", "@0 1234567890:00=-", ""},
      {u"【::】", "", ""},
      // Ten GBK bytes a side at most, counted byte-wise: a Chinese character is two.
      {u"【12345678901:00】", "", ""},
      {u"【一二三四五:x】", "@0 一二三四五:x=-", ""},
      {u"【一二三四五六:x】", "", ""},
      {u"【05：30】", "", ""},  // a full-width colon
      {u"【01:05", "", ""},
      {u"01:05】", "", ""},
      {u"【【01:05】】", "@1 01:05=65", "@1 01:05=65"},
      {u"【01:\r05】【02:\n00】", "", ""},
      {u"【05:30】【06:00】", "@0 05:30=330 @7 06:00=360", "@0 05:30=330 @7 06:00=360"},
      {u"【笑声】【01:05】", "@4 01:05=65", "@4 01:05=65"},
      {u"【注】05:30】【06:00】", "@9 06:00=360", "@9 06:00=360"},
      // GBK boundaries: 啊 is B0 A1, 就 BE CD, 靠 BF BF; A1 BE is 【, A1 BF 】.
      // Bytes that read as a bracket across two characters are none outside
      // a marker, and inside one take the marker away.
      {u"说啊就是【05:30】", "@4 05:30=330", "@4 05:30=330"},
      {u"【啊就:5】", "", ""},
      {u"【啊靠:5】", "", ""},
      {u"【靠啊:5】", "@0 靠啊:5=-", ""},
      // Beyond the BMP: two positions, one '?' in GBK.
      {u"😀【01:00】", "@2 01:00=60", "@2 01:00=60"},
      {u"【😀:x】", "@0 ?:x=-", ""},
      {u"【" + tenBeyondTheBmp + u":x】", "@0 ??????????:x=-", ""},
      {u"【" + tenBeyondTheBmp + u"😀:x】", "", ""},
      {std::u16string(u"【") + char16_t(0xD800) + u":1】", "@0 ?:1=-", ""},
  };
  for (const auto& c : cases) {
    const std::string shown = zelvo::text::utf16ToUtf8(c.text);
    EXPECT_EQ(found(c.text, lectureMarkerAt), c.lecture) << shown;
    EXPECT_EQ(found(c.text, clockMarkerAt), c.clock) << shown;
  }
}

// Moved from the subtitle writer's tests, where the clock rule lived.
TEST(TimeMarkers, ClockRuleTakesOnlyClockTimesAndTheEmptyMarker) {
  const std::u16string text =
      u"【00:07】a【5:30】【1:02:03】【】【笑声】【note:x】【12:345】【99:60】【100:05】【【01:00】";
  const std::vector<TimeMarker> markers = markersIn(text, clockMarkerAt);
  std::vector<std::optional<long long>> seconds;
  for (const TimeMarker& m : markers) seconds.push_back(m.seconds);
  EXPECT_EQ(seconds, (std::vector<std::optional<long long>>{7, 330, 3723, std::nullopt, 6005, 60}));
  EXPECT_EQ(markers[0].start, 0u);
  EXPECT_EQ(markers[0].end, 7u);
  EXPECT_EQ(clockMarkerAt(text, 1), std::nullopt);
}

// Moved from lecture mode's tests: a click on a marker, in the editor's
// counting.
TEST(TimeMarkers, MarkerAroundAClick) {
  // 0 1..5 6 7 8 9 10 11.. : "【01:05】 and 【note:x】\r\n【100:05】【5:30】"
  const std::u16string text = editorUnits("【01:05】 and 【note:x】\r\n【100:05】【5:30】 【笑声】");
  const struct {
    std::size_t position;
    std::optional<std::string> marker;
    std::optional<long long> seconds;
  } cases[] = {
      {0, "01:05", 65},          {3, "01:05", 65},      {6, "01:05", 65},  {7, std::nullopt, std::nullopt},
      {12, "note:x", std::nullopt}, {19, "note:x", std::nullopt}, {20, std::nullopt, std::nullopt},
      {21, "100:05", 6005},      {28, "100:05", 6005},  {29, "5:30", 330}, {34, "5:30", 330},
      {35, std::nullopt, std::nullopt}, {37, std::nullopt, std::nullopt}, {500, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<TimeMarker> found = markerAround(text, c.position, lectureMarkerAt);
    ASSERT_EQ(found.has_value(), c.marker.has_value()) << c.position;
    if (!found) continue;
    EXPECT_EQ(found->text, *c.marker) << c.position;
    EXPECT_EQ(found->seconds, c.seconds) << c.position;
  }
  // Digits beyond any clock: no marker, and no time.
  const std::u16string huge =
      u"【" + std::u16string(10000, u'7') + u":00】【" + std::u16string(10000, u'1') + u"】";
  EXPECT_FALSE(markerAround(huge, 5, lectureMarkerAt).has_value());
  EXPECT_FALSE(markerAround(huge, 10005, lectureMarkerAt).has_value());
  EXPECT_FALSE(markerAround(u"", 0, lectureMarkerAt).has_value());
  // The clock rule's empty marker is under a click too.
  EXPECT_EQ(markerAround(u"a【】b", 2, clockMarkerAt), (TimeMarker{1, 3, "", std::nullopt}));
}

// Moved from lecture mode's tests.
TEST(TimeMarkers, ClockSeconds) {
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"05:30", 330},     {"00:00", 0},          {"100:05", 6005},     {"1:02:03", 3723},
      {"01:02:03", 3723}, {"05:60", std::nullopt}, {"05:3", std::nullopt}, {"5:300", std::nullopt},
      {":30", std::nullopt}, {"note:x", std::nullopt}, {"1:60:00", std::nullopt}, {"a5:30", std::nullopt},
      {"05:30 ", std::nullopt}, {"", std::nullopt},   {"::", std::nullopt}, {"999999999:59", 59999999999},
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(clockSeconds(text), seconds) << text;
}
