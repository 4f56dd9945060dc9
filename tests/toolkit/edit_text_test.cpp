// The edit box's editing rules, natively: modes, the maximum length in GBK
// bytes, deleting either side of the caret and the selection.
#include "toolkit/controls/edit_text.h"

#include <gtest/gtest.h>

using namespace zelvo::toolkit;

namespace {

// Types `typed` character by character as the edit box does: what the mode
// refuses is dropped.
std::string typeInto(int mode, const std::string& typed, int maximumBytes = 0) {
  EditText text;
  for (char32_t c : EditText::decode(typed))
    if (EditText::accepts(mode, c)) text.insert(std::u32string_view(&c, 1), maximumBytes);
  return text.text();
}

}  // namespace

TEST(EditText, ModesLetThroughOnlyTheirCharacters) {
  struct Case {
    int mode;
    std::string typed, kept;
  } cases[] = {
      {kEditNormal, "ab 1.会议", "ab 1.会议"},
      {kEditPassword, "pw会", "pw会"},
      {kEditReadOnly, "abc", ""},
      {kEditDigits, "1.5a2", "152"},
      {kEditNumber, "1.5a.2", "1.5.2"},
      {kEditDigits, "１2", "2"},  // a full-width digit is not a digit here
      {kEditNormal, "a\tb\rc\x7f" "d", "abcd"},
  };
  for (const Case& c : cases) EXPECT_EQ(typeInto(c.mode, c.typed), c.kept) << c.mode << " " << c.typed;
}

TEST(EditText, MaximumLengthCountsGbkBytesAndNeverSplitsACharacter) {
  struct Case {
    std::string typed;
    int maximum;
    std::string kept;
  } cases[] = {
      {"一二三四五六七八九十", 10, "一二三四五"},
      {"a一二三四五六七八九", 10, "a一二三四"},  // the next one would need 11 bytes
      {"abcdefghijklmnopqrst", 10, "abcdefghij"},
      {"一二三", 0, "一二三"},
  };
  for (const Case& c : cases) {
    EditText text;
    text.insert(EditText::decode(c.typed), c.maximum);
    EXPECT_EQ(text.text(), c.kept) << c.typed;
    EXPECT_LE(c.maximum == 0 ? 0 : text.byteLength(), c.maximum);
    EXPECT_EQ(typeInto(kEditNormal, c.typed, c.maximum), c.kept) << "typed " << c.typed;
  }
  // A full box takes nothing more, and what was there stays.
  EditText full;
  full.insert(U"一二三四五", 10);
  full.moveTo(2, false);
  EXPECT_EQ(full.insert(U"x", 10), 0);
  EXPECT_EQ(full.text(), "一二三四五");
  EXPECT_EQ(full.caret(), 2);
  EXPECT_EQ(full.twoByteCount(), 5);
}

TEST(EditText, DeleteAndBackspaceTakeTheirOwnSide) {
  EditText text;
  text.setText("ab会cd");
  text.moveTo(2, false);
  EXPECT_TRUE(text.deleteForward());
  EXPECT_EQ(text.text(), "abcd");
  EXPECT_EQ(text.caret(), 2);
  EXPECT_TRUE(text.deleteBackward());
  EXPECT_EQ(text.text(), "acd");
  EXPECT_EQ(text.caret(), 1);
  text.moveTo(3, false);
  EXPECT_FALSE(text.deleteForward());  // nothing after the end
  text.moveTo(0, false);
  EXPECT_FALSE(text.deleteBackward());
  // A selection goes as a whole either way, the caret at its start.
  text.moveTo(3, false);
  text.moveTo(1, true);
  EXPECT_EQ(text.selectedText(), "cd");
  EXPECT_TRUE(text.deleteForward());
  EXPECT_EQ(text.text(), "a");
  EXPECT_EQ(text.caret(), 1);
  EXPECT_FALSE(text.hasSelection());
}

TEST(EditText, SelectionFollowsShiftedMovesAndCollapsesOtherwise) {
  EditText text;
  text.setText("hello");
  text.moveTo(5, false);
  text.moveTo(0, true);  // Shift+Home from the end
  EXPECT_EQ(text.selectedText(), "hello");
  text.moveBy(-1, false);  // Left without Shift
  EXPECT_FALSE(text.hasSelection());
  EXPECT_EQ(text.caret(), 0);
  text.moveBy(2, true);
  EXPECT_EQ(text.selectedText(), "he");
  // Typing replaces the selection.
  text.insert(U"J", 0);
  EXPECT_EQ(text.text(), "Jllo");
  text.moveTo(99, false);
  EXPECT_EQ(text.caret(), 4);
}

TEST(EditText, CharactersOutsideTheBasicPlaneAreOneCharacter) {
  EditText text;
  text.setText("a\xF0\x9F\x8E\xB5" "b");  // a, a musical note, b
  EXPECT_EQ(text.size(), 3);
  text.moveTo(2, false);
  text.deleteBackward();
  EXPECT_EQ(text.text(), "ab");
}
