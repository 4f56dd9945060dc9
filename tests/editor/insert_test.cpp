// The insert commands with the real control and the real clipboard: time
// markers, the separator line and the date picker.
#include <windows.h>

#include <gtest/gtest.h>

#include "editor/clipboard.h"
#include "editor_fixture.h"

using namespace zelvo;
using namespace zelvo::editor;

namespace {

// The clock always returns the same moment, so the picker's entries are known. The fields are
// year, month, day, weekday, hour, minute and second; weekday 2 gives 星期二 and hour 14 gives 下午.
class Inserting : public ::testing::Test {
 protected:
  Inserting() : fixture({}, [] { return LocalDateTime{2024, 3, 5, 2, 14, 7, 9}; }) {}
  RichEdit& text() { return fixture.text(); }
  // setPosition sets the position text that the recorder reports when a marker is inserted.
  void setPosition(std::string text) { fixture.recorder().setPositionText(std::move(text)); }

  test::EditorFixture fixture;
};

}  // namespace

TEST_F(Inserting, MarkerTakesThePositionLabelsTextAtTheMoment) {
  struct Case {
    const char* position;
    const char* marker;
  } cases[] = {{"00:07", "【00:07】"}, {"100:00", "【100:00】"}, {"", "【】"}};
  std::string expected;
  // Each marker goes in at the caret left by the one before, so the expected text grows by one
  // marker per case. An empty position gives empty brackets.
  for (const Case& c : cases) {
    setPosition(c.position);
    fixture.send(core::command::InsertTimeMarker{});
    expected += c.marker;
    EXPECT_EQ(text().text(), expected);
  }
}

TEST_F(Inserting, MarkerReplacesTheSelectionAndOverwritesTheClipboard) {
  ASSERT_TRUE(setClipboardText(fixture.window().handle(), "the user's clipboard"));
  fixture.setText("before SELECTED after");
  // Characters 7 to 15 are "SELECTED", and the marker replaces them.
  text().select(7, 15);
  setPosition("12:45");
  fixture.send(core::command::InsertTimeMarker{});
  EXPECT_EQ(text().text(), "before 【12:45】 after");
  // The insert goes through the clipboard, so the text set at the start is replaced by the marker.
  EXPECT_EQ(clipboardText(fixture.window().handle()), "【12:45】");
  // A later Ctrl+V pastes the marker again, at the caret after the first.
  fixture.send(core::command::EditTranscript{core::command::Edit::Paste});
  EXPECT_EQ(text().text(), "before 【12:45】【12:45】 after");
}

TEST_F(Inserting, SeparatorGoesThroughTheClipboardToo) {
  fixture.setText("a");
  fixture.send(core::command::InsertSeparator{});
  // The separator is appended at the end after "a", and the clipboard keeps the same text as
  // kSeparatorLine.
  EXPECT_EQ(text().text(), "a\r\n━━━━━━━━━━━━━━━━━━━━━━━━━━━━\r\n\r\n");
  EXPECT_EQ(clipboardText(fixture.window().handle()), std::string(kSeparatorLine));
}

TEST_F(Inserting, DatePickerOffersTheTenTextsOfCreationWithTheFirstSelected) {
  DatePicker& picker = fixture.window().datePicker();
  // The picker is filled when it is created, from the fixed clock, and stays hidden until opened.
  ASSERT_EQ(picker.entryCount(), kDateEntryCount);
  const auto expected = dateEntries({2024, 3, 5, 2, 14, 7, 9});
  for (int i = 0; i < kDateEntryCount; ++i) EXPECT_EQ(picker.entry(i), expected[i]) << i;
  EXPECT_EQ(picker.selectedText(), "2024-3-5");
  EXPECT_FALSE(picker.visible());
}

TEST_F(Inserting, OpenShowsThePickerWithTheFocusOnItsList) {
  fixture.window().openDatePicker();
  EXPECT_TRUE(fixture.window().datePicker().visible());
  EXPECT_EQ(GetFocus(), fixture.window().datePicker().list());
}

TEST_F(Inserting, EnterDoubleClickAndConfirmInsertTheSelectedEntry) {
  DatePicker& picker = fixture.window().datePicker();
  fixture.setText("x");
  // Plain-text format is set first, to show that a date insertion switches the document to RTF.
  text().setContentFormat(ContentFormat::PlainText);

  fixture.window().openDatePicker();
  // Entry 5 is the date with weekday. Return sent to the list inserts it at the end.
  SendMessageW(picker.list(), LB_SETCURSEL, 5, 0);
  SendMessageW(picker.list(), WM_KEYDOWN, VK_RETURN, 0);
  test::pumpMessages();
  EXPECT_EQ(text().text(), "x2024年3月5日 星期二");
  EXPECT_FALSE(picker.visible());
  EXPECT_EQ(GetFocus(), text().handle());
  EXPECT_EQ(text().contentFormat(), ContentFormat::Rtf) << "RTF after a date, even for a plain-text document";

  fixture.window().openDatePicker();
  SendMessageW(picker.list(), LB_SETCURSEL, 9, 0);
  // Entry 9 is the padded 12-hour time, inserted through the list's double-click notification to
  // the picker.
  SendMessageW(picker.handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(picker.list()), LBN_DBLCLK),
               reinterpret_cast<LPARAM>(picker.list()));
  EXPECT_EQ(text().text(), "x2024年3月5日 星期二下午 02:7:9");

  fixture.window().openDatePicker();
  // Entry 6 is "14:7", inserted by the confirm button.
  SendMessageW(picker.list(), LB_SETCURSEL, 6, 0);
  SendMessageW(picker.confirmButton(), BM_CLICK, 0, 0);
  test::pumpMessages();
  EXPECT_EQ(text().text(), "x2024年3月5日 星期二下午 02:7:914:7");
}

TEST_F(Inserting, CancelInsertsNothing) {
  fixture.setText("x");
  fixture.window().openDatePicker();
  SendMessageW(fixture.window().datePicker().cancelButton(), BM_CLICK, 0, 0);
  test::pumpMessages();
  EXPECT_EQ(text().text(), "x");
  EXPECT_FALSE(fixture.window().datePicker().visible());
}

TEST_F(Inserting, ConfirmedDateReplacesTheSelection) {
  fixture.setText("date: TODAY.");
  // Characters 6 to 11 are "TODAY". Confirming without a choice inserts entry 0, the one selected
  // on opening.
  text().select(6, 11);
  fixture.window().openDatePicker();
  fixture.window().confirmDate();
  EXPECT_EQ(text().text(), "date: 2024-3-5.");
}
