// The counting rule of the live count, and what the caption says of it.
#include "editor/transcript_count.h"

#include <gtest/gtest.h>

using namespace zelvo::editor;

// Each CJK character and each punctuation mark counts as one, and a Latin or digit word counts
// once, so "a, b! ，！" gives 6. Spaces, line ends and time markers do not count, but a bracket with
// no time, such as 【笑声】, counts as its four characters. lastMarker is the last time marker by
// place, in seconds; 【01:02:03】 gives 3723.
TEST(TranscriptCount, WhatCounts) {
  struct Case {
    const char* name;
    std::u16string text;
    std::size_t characters;
    std::optional<long long> lastMarker;
  };
  const Case cases[] = {
      {"empty", u"", 0, std::nullopt},
      {"pure Chinese with punctuation", u"主持人：你好，请坐。", 10, std::nullopt},
      {"mixed Chinese and English", u"我们用 Zoom 开会，email 发给 Dr. Smith。", 14, std::nullopt},
      {"words with marks inside", u"don't e-mail 3.14 1,000 R&D", 7, std::nullopt},
      {"markers only", u"【00:05】\r\n【01:02:03】\r\n【】", 0, 3723},
      {"markers, spaces and line ends", u"【00:05】 受访者：好的\r\n\r\n【12:34】　嗯。\r\n", 8, 754},
      {"notes that are no time count", u"【笑声】对", 5, std::nullopt},
      {"the last marker by place, not by time", u"【10:00】甲【00:30】乙", 2, 30},
      {"ASCII and full-width punctuation alike", u"a, b! ，！", 6, std::nullopt},
      {"full-width Latin is a word", u"ＡＢＣ１２", 1, std::nullopt},
      {"a character outside the BMP is one", u"录音😀", 3, std::nullopt},
      {"a lone surrogate is one", std::u16string(u"a ") + char16_t(0xDC00), 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(countTranscript(c.text), (TranscriptCount{c.characters, c.lastMarker}));
  }
}

// An empty count gives no caption, and thousands are grouped with spaces. The marker is shown as
// minutes and seconds, with the recording length after a slash only when it is not empty.
TEST(TranscriptCount, Summary) {
  EXPECT_EQ(countSummary({}, "60:00"), "");
  EXPECT_EQ(countSummary({12345, std::nullopt}, "60:00"), "12 345 字");
  EXPECT_EQ(countSummary({1234567, 754}, "60:00"), "1 234 567 字 · 标记 12:34 / 60:00");
  EXPECT_EQ(countSummary({0, 6005}, ""), "0 字 · 标记 100:05");
}
