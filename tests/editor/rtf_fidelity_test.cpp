// The control's RTF read along its own text: characters written as
// look-alikes come back as Unicode escapes, everything else stays byte for
// byte, and RTF that does not line up with the text is left alone.
#include "editor/rtf_fidelity.h"
#include "editor/rtf_tokens.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace zelvo::editor;

namespace {

// The head the control writes, with an Arial (Latin) and a SimSun (GBK) font.
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0\\deflang2052\\deflangfe2052{\\fonttbl{\\f0\\fcharset0 Arial;}"
    "{\\f1\\fcharset134 SimSun;}}\r\n{\\colortbl;\\red255\\green0\\blue0;}\r\n{\\*\\generator Wine Riched20 2.0;}\r\n"
    "\\pard\\sl-240\\slmult1 \\lang2052\\fs24";

// Wraps a body in kHead and a closing paragraph end and brace, so each input and its expected
// output differ only in the body; document("x") is kHead + "x\\par\r\n}".
std::string document(const std::string& body) { return kHead + body + "\\par\r\n}"; }

}  // namespace

TEST(RtfFidelity, LookAlikesBecomeTheCharactersTheTextHolds) {
  struct Case {
    const char* name;
    std::string body;
    std::u16string text;
    std::string fixed;  // the body afterwards
  };
  const Case cases[] = {
      {"full-width colon and comma in a Latin run", "\\f0 \\u-29761?\\u-29688?: a,b", u"访谈： a，b",
       "\\f0 \\u-29761?\\u-29688?\\u-230? a\\u-244?b"},
      {"a circled digit", "\\f0 step 1", u"step ①", "\\f0 step \\u9312?"},
      {"an escaped brace that was a full-width one", "\\f0 \\{x\\}", u"｛x}", "\\f0 \\u-165?x\\}"},
      {"no fallback characters after \\uc0", "\\uc0\\f0 :x", u"：x", "\\uc0\\f0 \\u-230 x"},
      {"Latin-1 bytes that read back as they were", "\\f0 \\'93q\\'94 \\'b7", u"“q” ·", "\\f0 \\'93q\\'94 \\'b7"},
      {"a GBK run between two Latin runs", "\\f0 a:\\f1 \\'b7\\'c3\\'a3\\'ba\\f0 ,", u"a：访：，",
       "\\f0 a\\u-230?\\f1 \\'b7\\'c3\\'a3\\'ba\\f0 \\u-244?"},
      {"paragraphs, a tab and a line break", "\\f0 a:\\par b\\tab c\\line d", u"a：\rb\tc d",
       "\\f0 a\\u-230?\\par b\\tab c\\line d"},
  };
  // SCOPED_TRACE puts the case name on any failure inside the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(withTrueCharacters(document(c.body), c.text), document(c.fixed));
  }
}

TEST(RtfFidelity, WhatReadsBackRightIsLeftByteForByte) {
  const std::string rtf = document("\\f1 \\'b7\\'c3\\'a3\\'ba\\f0  \\u-29761?:\\cf1 x\\cf0\\par last");
  EXPECT_EQ(withTrueCharacters(rtf, u"访： 访:x\rlast"), rtf);
  // The control ends what it writes with a NUL; it stays.
  const std::string withNul = document("\\f0 :") + std::string(1, '\0');
  // The trailing NUL lies after the closing brace and is kept; only the colon inside the body is
  // rewritten.
  EXPECT_EQ(withTrueCharacters(withNul, u"："), document("\\f0 \\u-230?") + std::string(1, '\0'));
}

TEST(RtfFidelity, RtfThatDoesNotLineUpWithTheTextIsLeftAlone) {
  const std::string rtf = document("\\f0 a:b");
  // The texts are one character short, one too long, different at the first character, and empty;
  // none lines up, so the RTF comes back unchanged.
  for (const std::u16string& text : {std::u16string(u"a："), std::u16string(u"a：bc"), std::u16string(u"x：b"),
                                     std::u16string()}) {
    EXPECT_EQ(withTrueCharacters(rtf, text), rtf);
  }
  // The inputs are broken RTF: empty, unclosed, a lone backslash, open braces only, a \bin count
  // far past the data, no RTF head, a stray \pict with a closing brace, and a closing brace first.
  // Each must come back as it was.
  for (const std::string& damaged : {std::string(), std::string("{\\rtf1"), std::string("\\"), std::string("{{{{"),
                                     std::string("{\\rtf1 \\bin999999 x}"), std::string("plain text :"),
                                     std::string("\\pict}"), std::string("}:")}) {
    EXPECT_EQ(withTrueCharacters(damaged, u"："), damaged);
  }
}

TEST(RtfFidelity, HiddenGroupsAndFallbacksAreNoText) {
  // Field instructions, a picture and a \u's fallback bytes hold no text.
  const std::string rtf = document(
      "\\f0 {\\field{\\*\\fldinst HYPERLINK \"x:y\"}{\\fldrslt go:}}{\\pict\\pngblip 89504e47}\\uc2\\u-230\\'a3\\'ba!");
  EXPECT_EQ(withTrueCharacters(rtf, u"go：\uFFFC：!"),
            document("\\f0 {\\field{\\*\\fldinst HYPERLINK \"x:y\"}{\\fldrslt go\\u-230?}}{\\pict\\pngblip "
                     "89504e47}\\uc2\\u-230\\'a3\\'ba!"));
}

// rtfOpening cuts the RTF after the first top-level \par that ends at or past `bytes`, adds a
// closing brace, and gives nullopt when no such \par exists. With kHead.size() + 1, the first
// "first\\par" ends past it, giving kHead + par + "}". One byte more than that end moves the cut
// to the second \par. In the group case, two.substr drops the final "\r\n", so the cut falls after
// the top-level \par and not the one inside {\b ...}.
TEST(RtfOpening, FirstParagraphsEndAtATopLevelParagraphPastTheSize) {
  struct Case {
    const char* name;
    std::string rtf;
    std::size_t bytes;
    std::optional<std::string> opening;
  };
  const std::string par = "first\\par", one = par + "\r\n", two = "{\\b second\\par }\\par\r\n", three = "third";
  const Case cases[] = {
      {"the paragraph that reaches the size", document(one + one + three), kHead.size() + 1, kHead + par + "}"},
      {"the size at a paragraph's end", document(one + one), kHead.size() + par.size(), kHead + par + "}"},
      {"a paragraph that ends short of the size is not enough", document(one + one + three),
       kHead.size() + par.size() + 1, kHead + one + par + "}"},
      {"a paragraph end inside a group is passed over", document(two + three), kHead.size() + 1,
       kHead + two.substr(0, two.size() - 2) + "}"},
      {"no paragraph ends past the size", document(one), 1 << 20, std::nullopt},
      {"an empty source", "", 0, std::nullopt},
      {"an unclosed group never ends a paragraph", "{\\rtf1 {\\b text\\par more\\par", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rtfOpening(c.rtf, c.bytes), c.opening);
  }
}
