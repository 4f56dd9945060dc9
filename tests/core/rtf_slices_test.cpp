// Joining the RTF of a document's slices: tables merged, references
// renumbered, bodies kept apart; any form the join cannot merge for certain
// fails it. (That a joined document reads back as the whole is checked over
// the real control in the autosave tests.)
#include "core/rtf_slices.h"

#include <gtest/gtest.h>

using namespace zelvo;

namespace {

const std::string kHead = "{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0\\deflang2052";

}  // namespace

TEST(RtfSlices, TablesAreMergedAndReferencesRenumbered) {
  const std::vector<std::string> slices = {
      kHead + "{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce;}{\\f1\\fcharset134 \\'ba\\'da;}}\r\n"
              "{\\colortbl;\\red255\\green0\\blue0;}\r\n{\\*\\generator Wine;}\r\n"
              "\\pard\\cf1\\f1 a\\{\\par\r\n}",
      // The same fonts in another order, a colour of its own, a \bin whose
      // bytes hold braces and what looks like a reference.
      kHead + "{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce;}{\\f1 Arial;}{\\f2\\fcharset134 \\'ba\\'da;}}\r\n"
              "{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\r\n{\\*\\generator Wine;}\r\n"
              "\\pard\\f2\\cf2 b\\f1\\cf1 c{\\*\\x\\bin3 }\\f}\\f0 d\\par\r\n}",
      kHead + "{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce;}}\r\n{\\*\\generator Wine;}\r\n\\pard e}",
  };
  EXPECT_EQ(joinRtfSlices(slices),
            kHead + "{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce;}{\\f1\\fcharset134 \\'ba\\'da;}{\\f2 Arial;}}\r\n"
                    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n{\\*\\generator Wine;}\r\n"
                    "\\pard\\cf1\\f1 a\\{\\par\r\n"
                    "\\plain \\pard\\f1\\cf1 b\\f2\\cf2 c{\\*\\x\\bin3 }\\f}\\f0 d\\par\r\n"
                    "\\plain \\pard e}");
  EXPECT_EQ(joinRtfSlices({slices[0]}), slices[0]) << "one slice is the document as it is";
}

TEST(RtfSlices, FormsThatCannotBeMergedForCertainFailTheJoin) {
  const std::string good = kHead + "{\\fonttbl{\\f0 A;}}\r\n\\pard x\\par}";
  const struct {
    const char* what;
    std::string slice;
  } cases[] = {
      {"not RTF", "plain text"},
      {"cut short", kHead + "{\\fonttbl{\\f0 A;}}\r\n\\pard x\\par"},
      {"other document words", "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deflang2052{\\fonttbl{\\f0 A;}}\\pard y}"},
      {"a style sheet", kHead + "{\\fonttbl{\\f0 A;}}{\\stylesheet{\\s0 Normal;}}\\pard y}"},
      {"a font that is not in the table", kHead + "{\\fonttbl{\\f0 A;}}\\pard\\f3 y}"},
      {"a colour that is not in the table", kHead + "{\\fonttbl{\\f0 A;}}{\\colortbl;}\\pard\\cf2 y}"},
      {"text in another default font", kHead + "{\\fonttbl{\\f0 B;}{\\f1 A;}}\\pard y\\f1 z}"},
      {"a reset to another default font", kHead + "{\\fonttbl{\\f0 B;}{\\f1 A;}}\\pard\\f0 y\\plain z}"},
      {"a table row", kHead + "{\\fonttbl{\\f0 A;}}\\trowd\\pard\\intbl y\\cell\\row}"},
      {"a font table without groups", kHead + "{\\fonttbl\\f0 A;}\\pard y}"},
      {"text after the end", kHead + "{\\fonttbl{\\f0 A;}}\\pard y}z"},
  };
  for (const auto& c : cases) EXPECT_EQ(joinRtfSlices({good, c.slice}), std::nullopt) << c.what;
  EXPECT_EQ(joinRtfSlices({}), std::nullopt);
  // Another default font is no matter when every text has a font of its own.
  EXPECT_NE(joinRtfSlices({good, kHead + "{\\fonttbl{\\f0 B;}{\\f1 A;}}\\pard\\f0 y\\f1 z}"}), std::nullopt);
}
