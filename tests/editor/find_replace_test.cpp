// Find and replace on the transcript (the real rich-edit control under
// Wine, the transcript in memory natively): a replace-all is one undo step,
// a search runs across line ends and into markers only when asked, formats
// stay, and what cannot be done leaves the transcript as it was.
#include <gtest/gtest.h>

#include "editor/transcript_search.h"
#include "platform/text_codec.h"
#include "support/transcript_fixture.h"

#ifdef _WIN32
#include <windows.h>
#include <richedit.h>

#include "editor/rich_edit.h"
#include "editor_fixture.h"
#endif

using namespace zelvo;
using namespace zelvo::editor;

namespace {

class FindReplace : public ::testing::Test {
 protected:
  FindReplace() {
    // Registered in the constructor, the counter also counts setText, which is why tests take
    // changesBefore first.
    fixture.text().onChanged([this] { ++contentChanges; });
  }
  transcript::Transcript& edit() { return fixture.text(); }
  std::string text() { return edit().text(); }

  std::string selected() {
    const transcript::Range range = edit().selection();
    return text::utf16ToUtf8(edit().units(range.start, range.end));
  }
#ifdef _WIN32
  // Ctrl+Z or Ctrl+Y as the keyboard gives them to the transcript.
  void pressWithCtrl(WPARAM key) {
    // Setting 0x80 marks Ctrl as down in the thread's key state while the control handles
    // WM_KEYDOWN. Clearing it afterwards keeps later messages from seeing Ctrl held. An lParam of
    // 1 is a repeat count of one.
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(fixture.editor().text().handle(), WM_KEYDOWN, key, 1);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }
#endif
  // A character typed at the caret.
  void type(const std::u16string& units) {
#ifdef _WIN32
    // Each UTF-16 unit goes to the transcript window as its own WM_CHAR, just as the keyboard
    // would send it.
    for (const char16_t unit : units) SendMessageW(fixture.editor().text().handle(), WM_CHAR, unit, 0);
#else
    edit().replaceSelection(units, true);
#endif
  }
  int contentChanges = 0;
  test::TranscriptFixture fixture;
};

// Each turn holds one marker and two of the name, so 250 turns give 500 matches. Turn 23, for
// example, gets 【33:03】.
std::string interview(int turns) {
  std::string text;
  for (int turn = 0; turn < turns; ++turn)
    text += "【" + std::to_string(10 + turn % 50) + ":0" + std::to_string(turn % 10) + "】张三：第" +
            std::to_string(turn) + "个问题，张三回答了。\r\n";
  return text;
}

// Long texts compared without printing them whole: where they part.
::testing::AssertionResult sameText(const std::string& got, const std::string& wanted) {
  if (got == wanted) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
  // The report starts up to 40 bytes before the first difference and shows 120 bytes. The cut is
  // by bytes, so it can split a UTF-8 character.
  const std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << wanted.size() << ", first difference at "
                                       << at << ": \"" << got.substr(from, 120) << "\" against \""
                                       << wanted.substr(from, 120) << "\"";
}

std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  // The search restarts one byte after each match, so overlapping matches are all counted.
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(FindReplace, ANameReplaced500TimesIsOneStepUndoneAndRedoneInOne) {
  const std::string original = interview(250);
  fixture.setText(original);
  edit().select(100, 100);
  const int changesBefore = contentChanges;
  const SearchResult result = replaceAll(edit(), {"张三", "李四", {}});
  EXPECT_EQ(result, (SearchResult{SearchOutcome::Replaced, 500}));
  EXPECT_EQ(searchMessage(result, "张三"), "已全部替换，共 500 处");
  // 500 replacements still raise only one change notification.
  EXPECT_EQ(contentChanges, changesBefore + 1) << "the owner hears of it once";
  const std::string replaced = text();
  EXPECT_EQ(occurrences(replaced, "张三"), 0u);
  EXPECT_EQ(occurrences(replaced, "李四"), 500u);

  edit().undo();
  EXPECT_EQ(text(), original) << "one undo step";
  edit().redo();
  EXPECT_EQ(text(), replaced);
#ifdef _WIN32
  pressWithCtrl('Z');
  EXPECT_EQ(text(), original) << "Ctrl+Z in the transcript";
  pressWithCtrl('Y');
  EXPECT_EQ(text(), replaced);
#endif

  // Typing after it is undone first, by the control; then the replace-all.
  edit().select(0, 0);
  // The typed character goes in at the start of the text, after the replace-all. The first undo
  // removes it, and the second undoes the replace-all.
  type(u"新");
  edit().undo();
  EXPECT_EQ(text(), replaced);
  edit().undo();
  EXPECT_TRUE(sameText(text(), original));
}

TEST_F(FindReplace, SearchesRunAcrossLineEndsAndIntoMarkersOnlyWhenAsked) {
  fixture.setText("第一段的结尾\r\n【01:05】第二段的开头，第01号。\r\n【10:01】末尾");
  edit().select(0, 0);
  // The control keeps a line end as a single CR, so the selection reads back with "\r" only.
  EXPECT_EQ(findText(edit(), {"结尾\r\n【01", "", {}}, true).outcome, SearchOutcome::Found);
  EXPECT_EQ(selected(), "结尾\r【01");
  edit().select(0, 0);
  EXPECT_EQ(findText(edit(), {"01", "", {}}, true).outcome, SearchOutcome::Found);
  // 第一段的结尾 takes 6 units, the CR 1, the marker 7 and the text up to 第 8, which puts the text's 01
  // at 22. The 01 in 【01:05】 and 【10:01】 is skipped because the search text has no 【.
  EXPECT_EQ(edit().selection().start, 22) << "the 01 in the text, not in a marker";
  // The only other 01s are in markers, so the search wraps back to 22.
  EXPECT_EQ(findText(edit(), {"01", "", {}}, true).outcome, SearchOutcome::FoundAfterWrap);
  EXPECT_EQ(edit().selection().start, 22);
  edit().select(0, 0);
  EXPECT_EQ(findText(edit(), {"【01", "", {}}, true).outcome, SearchOutcome::Found);
  EXPECT_EQ(selected(), "【01");
  EXPECT_EQ(findText(edit(), {"【1", "", {}}, true).outcome, SearchOutcome::Found);
  EXPECT_EQ(selected(), "【1");
  // Searching backwards from the 【1 match finds the first marker again, at 7.
  EXPECT_EQ(findText(edit(), {"【01", "", {}}, false).outcome, SearchOutcome::Found);
  EXPECT_EQ(edit().selection().start, 7);
  // Replacing "01" leaves the markers as they are.
  EXPECT_EQ(replaceAll(edit(), {"01", "一", {}}).replaced, 1);
  EXPECT_EQ(text(), "第一段的结尾\r\n【01:05】第二段的开头，第一号。\r\n【10:01】末尾");
}

#ifdef _WIN32
// Formats kept per character: the control's.
TEST_F(FindReplace, AReplacementTakesTheFormatOfWhatItReplaces) {
  // The bold, coloured run 6..16 covers both names, 9..10 and 12..13.
  fixture.setText("普通的开头，加粗的张三和张三结束，普通的结尾");
  CharFormat bold = edit().selectionFormat();
  bold.effects = kBold;
  bold.colour = 255;
  edit().select(6, 16);
  edit().setSelectionFormat(bold);
  edit().select(0, 0);
  // One by one: the first is found, then replaced.
  const SearchRequest request{"张三", "李四王五", {}};
  // The first replaceOne only finds and selects. The second replaces the selected match and finds
  // the next one, which leaves one name for the replace-all.
  EXPECT_EQ(replaceOne(edit(), request).outcome, SearchOutcome::Found);
  EXPECT_EQ(selected(), "张三");
  EXPECT_EQ(replaceOne(edit(), request).outcome, SearchOutcome::Found);
  EXPECT_EQ(text(), "普通的开头，加粗的李四王五和张三结束，普通的结尾");
  EXPECT_EQ(replaceAll(edit(), request).replaced, 1);
  // Each 李四王五 takes four units, at 9..12 and 14..17. The first and last unit of each is checked.
  for (long at : {9L, 12L, 14L, 17L}) {
    edit().select(at, at + 1);
    EXPECT_EQ(edit().selectionFormat().effects & kBold, kBold) << at;
    EXPECT_EQ(edit().selectionFormat().colour, 255u) << at;
  }
  edit().select(0, 1);
  EXPECT_EQ(edit().selectionFormat().effects & kBold, 0);
}

TEST_F(FindReplace, AMatchOfTwoFormatsGetsBothBackOnUndo) {
  // 张 gets one colour and 三 another, so the match spans two formats.
  fixture.setText("甲张三乙");
  CharFormat red = edit().selectionFormat(), blue = red;
  red.colour = 255;
  blue.colour = 16711680;
  edit().select(1, 2);
  edit().setSelectionFormat(red);
  edit().select(2, 3);
  edit().setSelectionFormat(blue);
  edit().select(0, 0);
  ASSERT_EQ(replaceAll(edit(), {"张三", "李四", {}}).replaced, 1);
  edit().undo();
  EXPECT_EQ(text(), "甲张三乙");
  edit().select(1, 2);
  EXPECT_EQ(edit().selectionFormat().colour, 255u);
  edit().select(2, 3);
  EXPECT_EQ(edit().selectionFormat().colour, 16711680u);
}
#endif

TEST_F(FindReplace, WhatCannotBeDoneLeavesTheTranscriptAsItWas) {
  fixture.setText("张三说话。");
  struct Case {
    const char* name;
    SearchRequest request;
    SearchOutcome outcome;
  };
  const Case cases[] = {
      {"nothing to look for", {"", "x", {}}, SearchOutcome::NothingToFind},
      {"100 000 characters", {std::string(100000, 'a'), "x", {}}, SearchOutcome::TooLong},
      {"not there", {"李四", "x", {}}, SearchOutcome::NotFound},
      {"past what the control holds", {"张", std::string(3000, 'x'), {}}, SearchOutcome::TooBig},
  };
  // A limit of 2000 is below the 3000-character replacement but above the finds, so only replacing
  // is TooBig.
  fixture.setLimit(2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findText(edit(), c.request, true).outcome,
              c.outcome == SearchOutcome::TooBig ? SearchOutcome::Found : c.outcome);
    edit().select(0, 0);
    EXPECT_EQ(replaceAll(edit(), c.request).outcome, c.outcome);
    EXPECT_EQ(replaceOne(edit(), c.request).outcome,
              c.outcome == SearchOutcome::TooBig ? SearchOutcome::Found : c.outcome);
    EXPECT_EQ(replaceOne(edit(), c.request).outcome, c.outcome) << "the selection is the match now";
    EXPECT_EQ(text(), "张三说话。");
    EXPECT_FALSE(searchMessage({c.outcome}, c.request.text).empty());
  }
  // A replace-all's step belongs to the content it was made in.
  ASSERT_EQ(replaceAll(edit(), {"张三", "李四", {}}).replaced, 1);
  // The new content drops the replace-all's undo step, so the undo leaves the new text untouched.
  fixture.setText("另一篇文稿");
  edit().undo();
  EXPECT_EQ(text(), "另一篇文稿");
}

TEST_F(FindReplace, AMegabyteTranscriptIsReplacedWholeAndUndoneWhole) {
  // A name on every twentieth of 10 400 lines: 520 times in 1 MB.
  std::string original;
  // Every twentieth line of 10400 has the name, which makes 520 names in more than a megabyte.
  for (int line = 0; line < 10400; ++line)
    original += "【" + std::to_string(10 + line % 50) + ":0" + std::to_string(line % 10) + "】受访者：" +
                (line % 20 == 0 ? "张三" : "我们") + "那时候每天早上六点就要起来，先去地里看一看。\r\n";
  ASSERT_GT(original.size(), 1000000u);
  fixture.setText(original);
  EXPECT_TRUE(sameText(text(), original)) << "as set";
  // The whole text read back as UTF-16 units must agree with positionText().
  EXPECT_TRUE(sameText(text::utf16ToUtf8(edit().units(0, -1)), edit().positionText())) << "units";
  EXPECT_EQ(replaceAll(edit(), {"张三", "李四", {}}).replaced, 520);
  EXPECT_EQ(occurrences(text(), "李四"), 520u);
  std::string expected = original;
  // Each name is 6 bytes in UTF-8. The replacement does not contain the name, so searching on from
  // the same offset cannot find it again.
  for (std::size_t at = expected.find("张三"); at != std::string::npos; at = expected.find("张三", at)) expected.replace(at, 6, "李四");
  EXPECT_TRUE(sameText(text(), expected)) << "replaced";
  edit().undo();
  EXPECT_TRUE(sameText(text(), original));
}
