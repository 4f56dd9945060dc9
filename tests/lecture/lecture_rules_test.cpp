#include "lecture/lecture_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/text_codec.h"

using namespace zelvo::lecture;

namespace {

struct Expected {
  std::string text;
  std::optional<long long> seconds;
  int line;
  std::size_t position;
};

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string clock(int seconds) {
  std::string ss = std::to_string(seconds % 60);
  std::string mm = std::to_string(seconds / 60);
  return (mm.size() < 2 ? "0" + mm : mm) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

}  // namespace

// The clock texts and a click on a marker: tests/transcript/time_markers_test.cpp.

TEST(LectureRules, FindMarkers) {
  const std::string longLine(10000, 'x');
  const struct {
    std::string text;
    std::vector<Expected> markers;
  } cases[] = {
      {"【05:30】", {{"05:30", 330, 0, 0}}},
      // A one-digit minute gains its zero; 100 minutes stay 100 minutes.
      {"a\r\n【5:30】", {{"05:30", 330, 1, 2}}},
      {"【100:05】", {{"100:05", 6005, 0, 0}}},
      {"【1:02:03】", {{"01:02:03", 3723, 0, 0}}},
      // Not a clock time: found, and passed at once by the follower.
      {"【note:x】", {{"note:x", std::nullopt, 0, 0}}},
      {"【】", {}},
      {"【::】", {}},
      {"【注释】 no colon 【x】", {}},
      {"05:30】 and 【05:30", {}},
      // A bracketed note right before a marker does not swallow it.
      {"【笑声】【01:05】", {{"01:05", 65, 0, 4}}},
      {"【注】05:30】【06:00】", {{"06:00", 360, 0, 9}}},
      // 啊 ends in the byte of 【 that starts it, 就 begins with the other:
      // no bracket there.
      {"说啊就是【05:30】", {{"05:30", 330, 0, 4}}},
      {"啊就:5】", {}},
      {"【05:3啊靠", {}},
      // A marker never spans a line end.
      {"【05:\r\n30】", {}},
      // More than ten bytes before the colon.
      {"【12345678901:00】", {}},
      {"【05:30】【06:00】", {{"05:30", 330, 0, 0}, {"06:00", 360, 0, 7}}},
      // The same marker twice: each keeps its own line.
      {"【01:00】一\r\n二\r\n【01:00】", {{"01:00", 60, 0, 0}, {"01:00", 60, 2, 11}}},
      // Line ends of every kind count one position and one line each.
      {"a\rb\nc\r\n【02:00】", {{"02:00", 120, 3, 6}}},
      // A character outside GBK (two UTF-16 units in the editor) keeps the
      // positions after it right.
      {"😀\r\n【01:00】", {{"01:00", 60, 1, 3}}},
      {"丂😀€【01:00】", {{"01:00", 60, 0, 4}}},
      // A line far longer than any line buffer.
      {longLine + "【02:00】\r\n【03:00】", {{"02:00", 120, 0, 10000}, {"03:00", 180, 1, 10008}}},
      // Malformed UTF-8 is one character per byte.
      {"\xff\xfe\xe4\xb8【01:00】", {{"01:00", 60, 0, 4}}},
  };
  for (const auto& c : cases) {
    const std::vector<Marker> found = findMarkers(c.text);
    ASSERT_EQ(found.size(), c.markers.size()) << c.text;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].text, c.markers[i].text) << c.text;
      EXPECT_EQ(found[i].seconds, c.markers[i].seconds) << c.text;
      EXPECT_EQ(found[i].line, c.markers[i].line) << c.text;
      EXPECT_EQ(found[i].position, c.markers[i].position) << c.text;
    }
  }
}

TEST(LectureRules, PositionsAndLinesMatchTheEditorsCounting) {
  // Random texts of pieces that trouble the search: brackets, colons,
  // characters whose GBK bytes form a bracket across two of them, text
  // outside GBK and line ends of every kind. Every marker found must sit
  // where it says, in UTF-16 units with CR LF counted once.
  const char* pieces[] = {"【", "】", ":", "0", "5", "30", "啊", "就", "靠", "😀", "\r", "\n", "\r\n", "a", "【05:30】", "€"};
  std::mt19937 random(3);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    for (int i = random() % 60; i > 0; --i) text += pieces[random() % std::size(pieces)];
    std::u16string editor;
    char16_t before = 0;
    for (char16_t c : zelvo::text::utf8ToUtf16(text)) {
      if (!(c == u'\n' && before == u'\r')) editor += c;
      before = c;
    }
    std::size_t previous = 0;
    for (const Marker& marker : findMarkers(text)) {
      ASSERT_LT(marker.position, editor.size()) << text;
      EXPECT_EQ(editor[marker.position], u'【') << text;
      EXPECT_TRUE(marker.position == 0 || marker.position > previous) << text;
      previous = marker.position;
      int line = 0;
      for (std::size_t i = 0; i < marker.position; ++i) line += editor[i] == u'\r' || editor[i] == u'\n';
      EXPECT_EQ(marker.line, line) << text;
      // A clock marker's text is what the editor shows after the bracket.
      const std::string body = zelvo::text::utf16ToUtf8(editor.substr(marker.position + 1, marker.text.size()));
      if (marker.seconds) {
        EXPECT_TRUE(body.starts_with(marker.text) || ("0" + body).starts_with(marker.text)) << text;
      }
      EXPECT_NE(marker.text.find(':'), std::string::npos) << text;
    }
  }
}

TEST(LectureRules, ManyMarkersAndALargeTranscript) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "【" + clock(i) + "】讲到这里\r\n";
  const std::vector<Marker> many = findMarkers(text);
  ASSERT_EQ(many.size(), 10000u);
  EXPECT_EQ(many.back().line, 9999);
  EXPECT_EQ(many.back().seconds, 9999);
  LectureFollower follower(many);
  EXPECT_EQ(follower.advance(5000).topLine, 5000);
  EXPECT_EQ(follower.advance(1e9).topLine, 9999);
  EXPECT_TRUE(follower.finished());

  // About 5 MB once in GBK: 2 bytes per character.
  const std::string line = repeated("这是一段很长的讲课记录，", 50) + "\r\n";
  std::string big;
  for (int i = 0; big.size() < 7'500'000; ++i) {
    if (i % 1000 == 0) big += "【" + clock(i) + "】";
    big += line;
  }
  const std::vector<Marker> found = findMarkers(big);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.size(), 5u);
  EXPECT_EQ(found[3].line, 3000);
  EXPECT_EQ(found[3].seconds, 3000);
}

TEST(LectureRules, MarkerLinesAreTheTimedMarkersWithTheirLines) {
  const std::string text = "开场\r\n【00:05】第一段 说话人甲\r\n【笑声】【note:x】\n【1:02:03】 长的一段【5:30】\r最后一行 【00:07】";
  const std::vector<MarkerLine> lines = markerLines(text);
  const std::vector<MarkerLine> expected = {
      {5, "00:05", "【00:05】第一段 说话人甲"},
      {3723, "01:02:03", "【1:02:03】 长的一段【5:30】"},
      {330, "05:30", "【1:02:03】 长的一段【5:30】"},
      {7, "00:07", "最后一行 【00:07】"},
  };
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(markerLines("").empty());
  EXPECT_TRUE(markerLines("没有标记").empty());
}

TEST(LectureFollower, StartedMidwayLandsOnTheLastMarkerPassed) {
  // Markers at 00:30, 01:30 and 03:00 on lines 1, 3 and 5, started at 02:00.
  const std::string text = "\r\n【00:30】\r\n\r\n【01:30】\r\n\r\n【03:00】\r\n";
  LectureFollower follower(findMarkers(text));
  const FollowStep step = follower.advance(120);
  EXPECT_EQ(step.topLine, 3);
  ASSERT_EQ(step.next, 2u);
  EXPECT_EQ(followMessage(follower.nextMarker().text, "02:00"),
            "           当前为讲课模式： 下个时间标记 【03:00】【02:00】");
}

TEST(LectureFollower, StepsThroughTime) {
  // A note that names no time, 5:30, a copy of 01:00 after 06:00, 100:05.
  const std::string text = "【note:x】\r\n【5:30】\r\n【06:00】\r\n【01:00】\r\n【100:05】";
  LectureFollower follower(findMarkers(text));
  const struct {
    double position;
    std::optional<int> topLine;
    std::optional<std::size_t> next;
  } steps[] = {
      {0, 0, 1},                       // the note passes at once
      {329.9, std::nullopt, 1},        // 5:30 is 05:30, not 50:00
      {330, 1, 2},
      {359, std::nullopt, 2},
      {361, 3, 4},                     // 06:00, then the earlier copy at once, on its own line
      {600, std::nullopt, 4},          // 100:05 is not reached at 10:00
      {NAN, std::nullopt, 4},
      {6004.99, std::nullopt, 4},
      {6005, 4, std::nullopt},
      {7000, std::nullopt, std::nullopt},
  };
  for (const auto& s : steps) {
    const FollowStep step = follower.advance(s.position);
    EXPECT_EQ(step.topLine, s.topLine) << s.position;
    // Each marker is on the line of its own index here.
    EXPECT_EQ(step.passed, s.topLine ? std::optional<std::size_t>(*s.topLine) : std::nullopt) << s.position;
    EXPECT_EQ(step.next, s.next) << s.position;
  }
  EXPECT_TRUE(follower.finished());
}

TEST(LectureFollower, NoMarkersIsFinishedAtOnce) {
  LectureFollower follower(findMarkers("没有时间标记的文稿"));
  EXPECT_TRUE(follower.finished());
  const FollowStep step = follower.advance(10);
  EXPECT_FALSE(step.topLine);
  EXPECT_FALSE(step.next);
}
