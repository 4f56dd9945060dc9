// Find and replace's matching: case, whole words, line ends, markers left
// alone, both directions and going round the end.
#include "editor/text_search.h"

#include <gtest/gtest.h>

using namespace zelvo::editor;

namespace {

// Gives the start of each match in UTF-16 units, with the needle first passed through searchUnits
// as the search code receives it.
std::vector<std::size_t> starts(std::u16string_view text, std::string_view needle, SearchOptions options = {}) {
  std::vector<std::size_t> out;
  for (const TextMatch& m : findAllMatches(text, searchUnits(needle), options)) out.push_back(m.start);
  return out;
}

}  // namespace

TEST(TextSearch, WhatMatches) {
  struct Case {
    const char* name;
    std::u16string text;
    const char* needle;
    SearchOptions options;
    std::vector<std::size_t> starts;
  };
  // In "whole words", "an and can an_x an." matches only at 0 and 16. "and" and "can" go on past
  // "an", and '_' joins "an_x", while '.' ends a word. In "not inside markers", "01" inside
  // 【01:05】 and 【101:00】 is skipped and only 第01号's is found. In "no overlaps", "aaaaa" gives 0
  // and 2, because the next search starts at 4 with one unit left.
  const Case cases[] = {
      {"Chinese", u"张三说，张三丰也说，张三", "张三", {}, {0, 4, 10}},
      {"either case", u"Zoom zoom ZOOM Ｚｏｏｍ", "zoom", {}, {0, 5, 10}},
      {"full-width either case", u"Ｚｏｏｍ ｚｏｏｍ", "ｚｏｏｍ", {}, {0, 5}},
      {"match case", u"Zoom zoom ZOOM", "zoom", {true, false}, {5}},
      {"Greek and Cyrillic cases", u"Αθήνα αθήνα Москва МОСКВА", "москва", {}, {12, 19}},
      {"whole words", u"an and can an_x an.", "an", {false, true}, {0, 16}},
      {"a Chinese word is its own", u"张三丰 and 张三", "张三", {false, true}, {0, 8}},
      {"across a line end", u"第一段结尾\r开头是第二段", "结尾\r\n开头", {}, {3}},
      {"not inside markers", u"【01:05】第01号【101:00】", "01", {}, {8}},
      {"a bracket asks for markers", u"【01:05】第01号【101:00】", "【01", {}, {0}},
      {"a colon asks for markers", u"【01:05】第01号【101:00】1:0", "1:0", {}, {2, 14, 19}},
      {"notes are text", u"【笑声】笑声", "笑声", {}, {1, 4}},
      {"no overlaps", u"aaaaa", "aa", {}, {0, 2}},
      {"nothing to look for", u"abc", "", {}, {}},
      {"longer than the text", u"ab", "abc", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(starts(c.text, c.needle, c.options), c.starts) << c.name;
}

TEST(TextSearch, NextAndPreviousGoRoundTheEndOnce) {
  const std::u16string text = u"一二三 一二三 一二三";
  const std::u16string needle = u"二三";
  EXPECT_EQ(findMatch(text, needle, 0, true, {}), (TextMatch{1, 3, false}));
  EXPECT_EQ(findMatch(text, needle, 3, true, {}), (TextMatch{5, 7, false}));
  EXPECT_EQ(findMatch(text, needle, 10, true, {}), (TextMatch{1, 3, true}));
  EXPECT_EQ(findMatch(text, needle, 11, false, {}), (TextMatch{9, 11, false}));
  EXPECT_EQ(findMatch(text, needle, 9, false, {}), (TextMatch{5, 7, false}));
  EXPECT_EQ(findMatch(text, needle, 2, false, {}), (TextMatch{9, 11, true}));
  EXPECT_EQ(findMatch(text, u"四", 4, true, {}), std::nullopt);
  EXPECT_EQ(findMatch(text, needle, 9999, true, {}), (TextMatch{1, 3, true})) << "a caret past the end";
}

// A range is a match only with the same options, exact bounds and outside a time marker; a range
// past the text's end is never a match.
TEST(TextSearch, TheSelectionIsAMatchOnlyAsTheSearchWouldFindIt) {
  const std::u16string text = u"Zoom 【01:05】";
  EXPECT_TRUE(isMatchAt(text, u"zoom", 0, 4, {}));
  EXPECT_FALSE(isMatchAt(text, u"zoom", 0, 4, {true, false}));
  EXPECT_FALSE(isMatchAt(text, u"01", 6, 8, {}));
  EXPECT_FALSE(isMatchAt(text, u"zoom", 1, 5, {}));
  EXPECT_FALSE(isMatchAt(text, u"zoom", 8, 99, {}));
}

TEST(TextSearch, SearchTextsAreTheTranscriptsUnits) {
  // CRLF, LF and CR all become '\r', the transcript's line end, and a surrogate pair passes
  // through unchanged.
  EXPECT_EQ(searchUnits("a\r\nb\nc\rd"), u"a\rb\rc\rd");
  EXPECT_EQ(searchUnits("录音😀"), u"录音😀");
  // A very long search text is searched without harm.
  const std::u16string text(200000, u'字');
  const std::u16string needle(100000, u'字');
  // Non-overlapping matches: the needle fills the text exactly twice.
  EXPECT_EQ(findAllMatches(text, needle, {}).size(), 2u);
}
