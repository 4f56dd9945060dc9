// Machine drafts read as transcripts: every cue a paragraph that begins with
// its marker, in the order of the file, the markup gone, nothing of the
// text lost.
#include "editor/draft_reader.h"

#include <gtest/gtest.h>

using namespace zelvo::editor;

// Cue 2's time 00:01:05,900 shows as 【01:05】 with the fraction dropped, and cue 3's 01:40:05 folds
// its hour into minutes as 【100:05】. Index and timing lines go, and anything after the second time
// goes with them. Tags in angle brackets and braces go too. Every line end, LF or CRLF, comes out
// as CRLF. Cue 5 has no text, so it ends the draft as a bare marker with no line end after it.
TEST(DraftReader, SrtCuesBecomeMarkedParagraphsInTheOrderOfTheFile) {
  const std::string srt =
      "\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:04,000\r\n主持人：<i>各位好</i>，欢迎。\r\n\r\n"
      "2\n00:01:05,900 --> 00:01:09,000 X1:10 Y1:20\n{\\an8}受访者：第一行\n第二行 <font color=\"#ff0000\">red</font>\n\n"
      "3\n01:40:05,000 --> 01:40:07,000\n一百分钟之后\n\n"
      // Going back in time and overlapping: kept where the file has it.
      "4\n00:00:02,500 --> 00:00:08,000\n回到前面\n\n"
      "5\n00:00:10,000 --> 00:00:11,000\n\n\n";
  const Draft draft = readDraft(srt, DraftKind::Srt);
  EXPECT_EQ(draft.cues, 5);
  EXPECT_EQ(draft.text,
            "【00:01】主持人：各位好，欢迎。\r\n"
            "【01:05】受访者：第一行\r\n第二行 red\r\n"
            "【100:05】一百分钟之后\r\n"
            "【00:02】回到前面\r\n"
            "【00:10】");
}

// The header, NOTE and STYLE blocks and the cue name "intro" leave nothing behind. The short form
// 00:01.000 is read as one second. The entities &amp;, &lt; and &gt; become their characters. The
// class tag and the inner timestamp tag go, while the space between them stays. A voice whose text
// already starts with its own label gets no second label.
TEST(DraftReader, WebVttVoicesBecomeSpeakerLabelsAndItsOtherBlocksGo) {
  const std::string vtt =
      "WEBVTT - 访谈\nKind: captions\n\n"
      "NOTE 这是注释\n会跨行\n\n"
      "STYLE\n::cue { color: red }\n\n"
      "intro\n00:01.000 --> 00:04.000 position:10% align:start\n<v 主持人>各位好 &amp; 欢迎</v>\n\n"
      "00:00:05.500 --> 00:00:07.000\n<c.loud>R&amp;D</c> <00:00:06.000>部门 &lt;三楼&gt;\n\n"
      "00:00:08.000 --> 00:00:09.000\n<v.first 受访者>受访者：已经带着标签\n";
  const Draft draft = readDraft(vtt, DraftKind::WebVtt);
  EXPECT_EQ(draft.cues, 3);
  EXPECT_EQ(draft.text,
            "【00:01】主持人：各位好 & 欢迎\r\n"
            "【00:05】R&D 部门 <三楼>\r\n"
            "【00:08】受访者：已经带着标签");
}

// The heading line has no time, so it stays unmarked. 01:02:03.500 shows as 62:03. A range counts
// only its start. "12:30am" and "[ab:cd]" are not read as times, so they join the cue before them
// as lines of its paragraph.
TEST(DraftReader, TimestampedLinesStartCuesAndOtherLinesFollowThem) {
  const std::string text =
      "会议记录（自动转写）\n"
      "[00:01:02] 主持人：第一段\n"
      "接着说的话\n"
      "00:01:05 受访者：第二段\n"
      "[01:02:03.500] 一小时之后\n"
      "[00:04 - 00:09] 一段时间\n"
      "(02:10)：括号里的时间\n"
      "12:30am 不是时间\n"
      "[ab:cd] 也不是\n";
  const Draft draft = readDraft(text, DraftKind::TimestampedText);
  EXPECT_EQ(draft.cues, 5);
  EXPECT_EQ(draft.text,
            "会议记录（自动转写）\r\n"
            "【01:02】主持人：第一段\r\n接着说的话\r\n"
            "【01:05】受访者：第二段\r\n"
            "【62:03】一小时之后\r\n"
            "【00:04】一段时间\r\n"
            "【02:10】括号里的时间\r\n12:30am 不是时间\r\n[ab:cd] 也不是");
}

// Minutes of 99 make the whole input plain text, with CRLF line ends. 999999999 hours gives
// 59999999940 minutes in the marker, with no wraparound.
TEST(DraftReader, BadInputKeepsItsTextAndMakesNoMarker) {
  struct Case {
    const char* name;
    std::string bytes;
    DraftKind kind;
    int cues;
    std::string text;
  };
  const Case cases[] = {
      {"empty", "", DraftKind::Srt, 0, ""},
      {"no times at all", "just some words\nand more", DraftKind::Srt, 0, "just some words\r\nand more"},
      {"a time that is no time", "1\n00:99:00,000 --> 00:99:01,000\nwords", DraftKind::Srt, 0,
       "1\r\n00:99:00,000 --> 00:99:01,000\r\nwords"},
      // RTF in a cue is only text: the transcript is loaded as plain text.
      {"RTF control words in a cue", "1\n00:00:01,000 --> 00:00:02,000\n{\\rtf1 \\b bold\\par}", DraftKind::Srt, 1,
       "【00:01】{\\rtf1 \\b bold\\par}"},
      {"an arrow without times", "a --> b\nc", DraftKind::WebVtt, 0, "a --> b\r\nc"},
      {"a huge hour", "[999999999:00:00] x", DraftKind::TimestampedText, 1, "【59999999940:00】x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Draft draft = readDraft(c.bytes, c.kind);
    EXPECT_EQ(draft.cues, c.cues);
    EXPECT_EQ(draft.text, c.text);
  }
}

// 8u << 20 is eight mebibytes. Unclosed markup is kept as text, so the draft is the marker
// followed by the cue unchanged. The SRT case also shows a "." before the milliseconds being
// accepted.
TEST(DraftReader, ALongCueLineOfUnclosedMarkupIsReadInOnePass) {
  // Searched to the line's end once for each "<", "{\\" or "&", eight
  // megabytes would take minutes.
  const std::pair<std::string, DraftKind> cases[] = {{"<{\\", DraftKind::Srt}, {"<&", DraftKind::WebVtt}};
  for (const auto& [markup, kind] : cases) {
    std::string cue;
    while (cue.size() < (8u << 20)) cue += markup;
    const Draft draft = readDraft("1\n00:00:01.000 --> 00:00:02.000\n" + cue, kind);
    EXPECT_TRUE(draft.text == "【00:01】" + cue) << markup;  // (not printed: eight megabytes)
  }
}

// 65.9 seconds gives 01:05 because the fraction is cut, not rounded. 6005 seconds is 100 minutes
// and 5 seconds. The kind comes from the extension after a dot, whatever its case and however long
// the path. A bare "vtt" has no extension, so it gives nothing.
TEST(DraftReader, MarkersAndKinds) {
  EXPECT_EQ(timeMarkerOf(65.9), "【01:05】");
  EXPECT_EQ(timeMarkerOf(6005), "【100:05】");
  EXPECT_EQ(timeMarkerOf(0), "【00:00】");
  EXPECT_EQ(subtitleKindOfName("C:\\a\\b.SRT"), DraftKind::Srt);
  EXPECT_EQ(subtitleKindOfName("b.vtt"), DraftKind::WebVtt);
  EXPECT_EQ(subtitleKindOfName("b.txt"), std::nullopt);
  EXPECT_EQ(subtitleKindOfName("vtt"), std::nullopt);
}
