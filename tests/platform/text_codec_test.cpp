#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelvo::text;

namespace {
const std::string kFffd = "\xEF\xBF\xBD";
}

TEST(TextCodec, Utf16RoundTripsAllPlanes) {
  const std::string text = "Zelvo录音整理工具6.1 【01:05】 \xF0\x9F\x8E\xA7";  // headphones: a surrogate pair
  const std::u16string wide = utf8ToUtf16(text);
  EXPECT_EQ(wide.substr(0, 5), u"Zelvo");
  EXPECT_EQ(wide[5], u'录');
  EXPECT_EQ(wide[wide.size() - 2], 0xD83C);
  EXPECT_EQ(utf16ToUtf8(wide), text);
}

TEST(TextCodec, MalformedUtf8KeepsTheRest) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a\xFF" "b", "a" + kFffd + "b"},                    // never valid
      {"a\xC3", "a" + kFffd},                              // cut short at the end
      {"\xE5\xBD" "x", kFffd + kFffd + "x"},               // cut short in the middle
      {"\xC0\xAF" "z", kFffd + kFffd + "z"},               // overlong
      {"\xED\xA0\x80!", kFffd + kFffd + kFffd + "!"},      // encoded surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(c.in)), c.out) << c.in;
    EXPECT_FALSE(isValidUtf8(c.in)) << c.in;
  }
  // A replacement character written out is well-formed; GBK bytes are not.
  for (const std::string& valid : {std::string{}, std::string("abc"), "录音" + kFffd + "\xF0\x9F\x8E\xA4"})
    EXPECT_TRUE(isValidUtf8(valid)) << valid;
  EXPECT_FALSE(isValidUtf8(utf8ToGbk("录音")));
}

TEST(TextCodec, Utf8ShapeIsTheLooserGuess) {
  // What decodes to no character but has UTF-8's shape still has it.
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"录音 ok", true},
      {"\xE0\x80\x80", true},          // overlong, three bytes
      {"\xED\xA0\xBD\xED\xB8\x80", true},  // a pair of encoded surrogates
      {"\xF4\x90\x80\x80", true},      // beyond U+10FFFF
      {"\xC0\xAF", false},              // C0 and C1 start only overlong ASCII
      {"\xC1\xBF", false},
      {"\x80", false},                   // a continuation byte alone
      {"\xF8\x88\x80\x80\x80", false},  // five bytes
      {"\xE5\xBD", false},              // cut short
      {"\xE5x\x95", false},
      {utf8ToGbk("录音"), false},
  };
  for (const auto& [bytes, shaped] : cases) {
    EXPECT_EQ(hasUtf8Shape(bytes), shaped) << bytes;
    if (isValidUtf8(bytes)) {
      EXPECT_TRUE(hasUtf8Shape(bytes)) << bytes;
    }
  }
}

TEST(TextCodec, LoneSurrogatesBecomeReplacement) {
  const std::u16string lone = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
  EXPECT_EQ(utf16ToUtf8(lone), "a" + kFffd + "b" + kFffd);
}

TEST(TextCodec, GbkKnownBytes) {
  // 真 D5E6, 黑体 BADA CCE5, 宋体 CBCE CCE5, 【 A1BE
  EXPECT_EQ(utf8ToGbk("真"), "\xD5\xE6");
  EXPECT_EQ(utf8ToGbk("黑体宋体"), "\xBA\xDA\xCC\xE5\xCB\xCE\xCC\xE5");
  EXPECT_EQ(utf8ToGbk("【01:05】"), "\xA1\xBE" "01:05\xA1\xBF");
  EXPECT_EQ(gbkToUtf8("\xD5\xE6 ok"), "真 ok");
  EXPECT_EQ(gbkLength("a录音"), 5u);
}

TEST(TextCodec, GbkRoundTripsLongText) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "录音整理 line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(gbkToUtf8(utf8ToGbk(text)), text);
}

TEST(TextCodec, CharactersOutsideGbkEncodeAsQuestionMark) {
  EXPECT_EQ(utf8ToGbk("a\xF0\x9F\x8E\xA7" "b"), "a?b");
  EXPECT_EQ(utf8ToGbk("한국어x"), "???x");
  EXPECT_EQ(utf8ToGbk("x\xFFy"), "x?y");  // malformed UTF-8 as well
}

TEST(TextCodec, InvalidGbkBytesKeepTheRest) {
  // 0xFF is never a lead byte; a lead byte at the very end has no trail.
  EXPECT_EQ(gbkToUtf8("\xFF\xD5\xE6"), kFffd + "真");
  EXPECT_EQ(gbkToUtf8("\xD5\xE6\xD5"), "真" + kFffd);
  EXPECT_EQ(gbkToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(TextCodec, CodePagesDecodeAsTheSystemReadsThem) {
  struct Case {
    unsigned codePage;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {936, "\xB7\xC3\xA3\xBA" "a", u"访：a"},       // GBK: two bytes a character, ASCII as it is
      {1252, "\x93q\x94", u"\u201Cq\u201D"},         // Latin-1's curly quotes
      {932, "\x82\xA0", u"あ"},                       // Shift-JIS
      {950, "\xA4\xA4", u"中"},                       // Big5
      {1251, "\xC0", u"А"},                           // Cyrillic
      {42, "\x41", u"\uF041"},                        // a symbol font's byte
      {99999, "\x93", u"\u201C"},                     // no such page: Latin-1
      {936, "", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeCodePage(c.codePage, c.bytes), c.text) << c.codePage;
  // A lead byte with nothing after it is no character, and costs nothing after it.
  EXPECT_EQ(decodeCodePage(936, "a\xB7").substr(0, 1), u"a");
}
