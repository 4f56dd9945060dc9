// A transcript as subtitles: the markers' times, the text between them,
// long cues split at sentence ends, and the two file forms.
#include "editor/subtitle_writer.h"

#include <gtest/gtest.h>

#include "platform/text_codec.h"

using namespace zelvo::editor;

namespace {

// Builds the expected cue lines from string literals for a direct vector comparison.
std::vector<std::string> lines(std::initializer_list<const char*> texts) { return {texts.begin(), texts.end()}; }

// Counts UTF-16 units but skips low surrogates, so a surrogate pair counts once. For example,
// "录音😀" has 4 units and counts as 3.
std::size_t characters(const std::string& utf8) {
  std::size_t n = 0;
  for (const char16_t c : zelvo::text::utf8ToUtf16(utf8)) n += (c < 0xDC00 || c > 0xDFFF) ? 1 : 0;
  return n;
}

}  // namespace

// Which markers are clock times: tests/transcript/time_markers_test.cpp.

TEST(SubtitleWriter, EachMarkerStartsACueThatRunsToTheNext) {
  // The transcript covers a title before any marker, which gives no cue. It also has a separator
  // line, an empty marker 【】 beside a note 【笑声】, a marker earlier than the one before it, and
  // 【100:05】, which reads as 6005 seconds.
  const std::string transcript =
      "标题：第一次访谈\r"  // before the first marker: no cue
      "【00:07】主持人：各位好。\r"
      "【00:12】受访者：第一行\r第二行\r"
      "━━━━━━━━━━━━━━━━━━━━━━━━━━━━\r\r"
      "【01:05】【】嗯，对。【笑声】\r"
      "【00:30】回到前面的时间。\r"  // earlier than the marker before it
      "【100:05】一百分钟之后。";
  struct Case {
    std::optional<double> recording;
    double lastEnd;
  };
  // The loop tries no recording, a recording longer than the last start (its length ends the last
  // cue), and a recording of 60 s that ends before the last start, which gives the same end as no
  // recording.
  for (const Case& c : {Case{std::nullopt, 6010}, Case{6100.5, 6100.5}, Case{60, 6010}}) {
    const std::vector<SubtitleCue> cues = subtitleCues(transcript, c.recording);
    // Five cues come from the markers 00:07, 00:12, 01:05, 00:30 and 100:05.
    ASSERT_EQ(cues.size(), 5u);
    EXPECT_EQ(cues[0].start, 7);
    EXPECT_EQ(cues[0].end, 12);
    EXPECT_EQ(cues[0].lines, lines({"主持人：各位好。"}));
    EXPECT_EQ(cues[1].lines, lines({"受访者：第一行", "第二行"})) << "line ends kept, the separator line gone";
    // The separator line is no marker, so cue 1 runs on to 01:05, which is 65 s.
    EXPECT_EQ(cues[1].end, 65);
    EXPECT_EQ(cues[2].lines, lines({"嗯，对。【笑声】"})) << "the empty marker goes, a note stays";
    EXPECT_EQ(cues[2].end, 65 + kLastCueSeconds) << "the next marker is earlier";
    EXPECT_EQ(cues[3].start, 30);
    EXPECT_EQ(cues[4].start, 6005);
    EXPECT_EQ(cues[4].end, c.lastEnd);
  }
}

// Six short Chinese sentences make one long cue, and an 86-character English line has no sentence
// end at all. The parts must follow each other from 60 to 180 s, each with one or two lines of at
// most kSubtitleLineLength characters. Joining the lines again, Chinese directly and English with
// single spaces, must rebuild both texts exactly.
TEST(SubtitleWriter, LongCuesSplitIntoTwoLinesOf32AtSentenceEnds) {
  std::string speech;
  for (int sentence = 0; sentence < 6; ++sentence)
    speech += "这是第" + std::to_string(sentence + 1) + "句话，它有一些内容，但是不会太长。";
  const std::string english = "And an English sentence that goes on for quite a while without any end in sight at all";
  const std::vector<SubtitleCue> cues =
      subtitleCues("【01:00】" + speech + "\r【02:00】" + english + "\r【03:00】end", std::nullopt);
  std::string chinese, words;
  double at = 60;
  for (const SubtitleCue& cue : cues) {
    // The 03:00 "end" cue is past the two long cues, so the walk stops there.
    if (cue.start >= 180) break;
    EXPECT_EQ(cue.start, at) << "the parts follow each other";
    EXPECT_GT(cue.end, cue.start);
    at = cue.end;
    ASSERT_GE(cue.lines.size(), 1u);
    ASSERT_LE(cue.lines.size(), 2u);
    for (const std::string& line : cue.lines) {
      EXPECT_LE(characters(line), kSubtitleLineLength) << line;
      (cue.start < 120 ? chinese : words) += (cue.start < 120 || words.empty() ? "" : " ") + line;
    }
    // Only the Chinese parts are held to end on "。"; the English line has no sentence end to split
    // at.
    if (cue.start < 120) {
      EXPECT_TRUE(cue.lines.back().ends_with("。")) << "a cue ends inside a sentence: " << cue.lines.back();
    }
  }
  EXPECT_DOUBLE_EQ(at, 180);
  EXPECT_GT(cues.size(), 4u);
  EXPECT_EQ(chinese, speech) << "nothing lost or doubled";
  EXPECT_EQ(words, english) << "no word cut";
}

// SRT gets a UTF-8 BOM, CRLF line ends, comma milliseconds and raw text. WebVTT gets a header, LF
// line ends, dot milliseconds and &, < and > escaped. The last cue ends at the given recording
// length, 6007.25 s.
TEST(SubtitleWriter, SrtAndWebVttAsTheirReadersExpect) {
  const std::vector<SubtitleCue> cues = subtitleCues("【00:01】A & B <c>\r第二行【100:05】end", 6007.25);
  EXPECT_EQ(srtOf(cues),
            "\xEF\xBB\xBF"
            "1\r\n00:00:01,000 --> 01:40:05,000\r\nA & B <c>\r\n第二行\r\n\r\n"
            "2\r\n01:40:05,000 --> 01:40:07,250\r\nend\r\n\r\n");
  EXPECT_EQ(webVttOf(cues),
            "WEBVTT\n\n"
            "00:00:01.000 --> 01:40:05.000\nA &amp; B &lt;c&gt;\n第二行\n\n"
            "01:40:05.000 --> 01:40:07.250\nend\n\n");
  // 360000.0004 s rounds to whole milliseconds as 100 hours, and the hours field grows past two
  // digits.
  EXPECT_EQ(subtitleTime(360000.0004, ','), "100:00:00,000");
  // A negative time is written as zero.
  EXPECT_EQ(subtitleTime(-3, '.'), "00:00:00.000");
  // A note is no marker, so text without a time marker gives no cues at all.
  EXPECT_TRUE(subtitleCues("no markers at all【笑声】", 10.0).empty());
  EXPECT_EQ(srtOf({}), "\xEF\xBB\xBF");
}
