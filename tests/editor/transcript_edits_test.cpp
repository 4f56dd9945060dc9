// The inserts and the speaker snippets on the transcript (the rich-edit
// control under Wine, the transcript in memory natively): what the core
// runs for Ctrl+M, Ctrl+L, Ctrl+1..9 and the date picker's choice.
#include "editor/transcript_edits.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/transcript_fixture.h"

namespace zelvo::editor {
namespace {

class TranscriptEdits : public ::testing::Test {
 protected:
  std::string text() { return fixture.text().text(); }
  test::TranscriptFixture fixture;
};

TEST_F(TranscriptEdits, MarkerAndSeparatorGoInAtTheCaretOverTheSelection) {
  fixture.setText("before SELECTED after");
  fixture.text().select(7, 15);
  insertTimeMarker(fixture.text(), "12:45");
  EXPECT_EQ(text(), "before 【12:45】 after");
  insertTimeMarker(fixture.text(), "");
  EXPECT_EQ(text(), "before 【12:45】【】 after") << "before anything played";
  fixture.setText("a");
  insertSeparator(fixture.text());
  EXPECT_EQ(text(), "a\r\n━━━━━━━━━━━━━━━━━━━━━━━━━━━━\r\n\r\n");
  typeText(fixture.text(), "2024-3-5");
  EXPECT_EQ(text(), "a\r\n━━━━━━━━━━━━━━━━━━━━━━━━━━━━\r\n\r\n2024-3-5");
}

TEST_F(TranscriptEdits, ASnippetStartsAParagraphOfItsOwnWithItsMarker) {
  std::array<Snippet, kSnippetCount> snippets{};
  snippets[0] = {"主持人：", true};
  snippets[1] = {"受访者：", false};
  fixture.setText("【00:05】主持人：你好");
  EXPECT_TRUE(insertSnippet(fixture.text(), snippets, 0, "00:12"));
  EXPECT_EQ(text(), "【00:05】主持人：你好\r\n【00:12】主持人：");
  EXPECT_TRUE(insertSnippet(fixture.text(), snippets, 1, "00:12"));
  EXPECT_EQ(text(), "【00:05】主持人：你好\r\n【00:12】主持人：\r\n受访者：");
  fixture.setText("");
  EXPECT_TRUE(insertSnippet(fixture.text(), snippets, 1, "00:12"));
  EXPECT_EQ(text(), "受访者：") << "at a paragraph's start no line end first";
  // An empty snippet, or none at all: nothing, and the transcript as it was.
  EXPECT_FALSE(insertSnippet(fixture.text(), snippets, 8, "00:12"));
  EXPECT_FALSE(insertSnippet(fixture.text(), snippets, 99, "00:12"));
  EXPECT_EQ(text(), "受访者：");
}

}  // namespace
}  // namespace zelvo::editor
