// The scroll bar and the list box on a real host window, driven with
// synthetic mouse messages.
#include <gtest/gtest.h>

#include <cmath>

#include "host_fixture.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/scroll_bar.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

// Fixture for the scroll bar and list box: a light host with the fade turned off, so input is not
// dropped while a fade runs.
class ListControls : public HostFixture {
 protected:
  void SetUp() override {
    attachHost(AttachOptions{.colour = 0xE0E0E0});
    host->fadeSetting(0);
  }
  // Moves the real cursor to the same window-relative point before sending the message, so code
  // that reads the cursor position agrees with the message; a press always carries MK_LBUTTON, and
  // the coordinates are truncated to whole pixels.
  void mouse(UINT message, float x, float y, WPARAM keys = 0) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    RECT window{};
    GetWindowRect(hwnd, &window);
    SetCursorPos(window.left + ix, window.top + iy);
    if (message == WM_LBUTTONDOWN) keys |= MK_LBUTTON;
    send(message, keys, point(ix, iy));
  }
  void click(float x, float y, WPARAM keys = 0) {
    mouse(WM_MOUSEMOVE, x, y, keys);
    mouse(WM_LBUTTONDOWN, x, y, keys);
    mouse(WM_LBUTTONUP, x, y, keys);
  }
  // Delivers the wheel message straight to the control at its position, bypassing hit testing;
  // MAKEWPARAM puts the delta in the high word, as WM_MOUSEWHEEL does.
  void wheel(Control& control, short delta) {
    deliverMessage(host->windowNumber(), position(control), hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0, 0);
  }
};

// ---------------------------------------------------------------------------
// Scroll bar

class ScrollBarTest : public ListControls {
 protected:
  void SetUp() override {
    ListControls::SetUp();
    // A 200 by 14 horizontal bar; create returns a value greater than 0 on success.
    ASSERT_GT(bar.create(hwnd, 20, 300, 200, 14, ScrollBar::kHorizontal), 0);
    bar.minimum(0);
    bar.maximum(10);
    // The bar is not attached to an owner here, so the callback's owner is expected to be null.
    bar.setChangeCallback([this](Control* owner, int p) {
      EXPECT_EQ(owner, nullptr);
      reports.push_back(p);
    });
  }
  // The press goes to the centre of the given part, after a move to the same point.
  void pressAndHold(const RectF& part) {
    mouse(WM_MOUSEMOVE, part.x + part.width / 2, part.y + part.height / 2);
    mouse(WM_LBUTTONDOWN, part.x + part.width / 2, part.y + part.height / 2);
  }
  // The repeat stops by itself at the end stop; waits for that on the
  // program's own clock.
  bool repeatEnds() {
    return pumpUntil([this] { return !host->controlTimerRunning(bar.controlId()); }, std::chrono::seconds(10));
  }
  ScrollBar bar;
  std::vector<int> reports;
};

TEST_F(ScrollBarTest, ArrowHeldRunsToTheEndReportsOnceMoreThereAndStops) {
  struct Case {
    bool second;
    int start;
    std::vector<int> expected;
  };
  // Each case holds the arrow, the start position and the reports expected: from 8 on the second
  // arrow the steps report 9 and 10, then 10 once more at the end stop; starting at the limit
  // gives only that final report.
  for (const Case& c : {Case{true, 10, {10}}, Case{true, 8, {9, 10, 10}}, Case{false, 2, {1, 0, 0}},
                        Case{false, 0, {0}}}) {
    SCOPED_TRACE(c.start);
    reports.clear();
    bar.position(c.start);
    pressAndHold(c.second ? bar.secondArrowRect() : bar.firstArrowRect());
    ASSERT_TRUE(repeatEnds());
    EXPECT_EQ(bar.position(), c.second ? 10 : 0);
    EXPECT_EQ(reports, c.expected);
    mouse(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(reports, c.expected);  // the release adds nothing
    EXPECT_EQ(bar.pressedPart(), ScrollPart::kNone);
  }
}

TEST_F(ScrollBarTest, QuickArrowClickMovesOneStep) {
  bar.position(5);
  const RectF first = bar.firstArrowRect();
  // A press and an immediate release move one step and leave no repeat timer running.
  click(first.x + 4, first.y + 4);
  EXPECT_EQ(bar.position(), 4);
  EXPECT_EQ(reports, std::vector<int>{4});
  EXPECT_FALSE(host->controlTimerRunning(bar.controlId()));
}

TEST_F(ScrollBarTest, ThumbDraggedPastEitherEndGivesTheLimits) {
  bar.maximum(1000);
  bar.position(500);
  const RectF thumb = bar.thumbRect();
  const float y = thumb.y + thumb.height / 2;
  mouse(WM_MOUSEMOVE, thumb.x + 5, y);
  mouse(WM_LBUTTONDOWN, thumb.x + 5, y);
  ASSERT_EQ(bar.pressedPart(), ScrollPart::kThumb);
  // Position follows the pointer along the bar's axis even off the bar, and is clamped to the
  // range at each end.
  mouse(WM_MOUSEMOVE, 600, 40);  // far past the end, off the bar
  EXPECT_EQ(bar.position(), 1000);
  mouse(WM_MOUSEMOVE, 2, 40);  // past the start
  EXPECT_EQ(bar.position(), 0);
  mouse(WM_LBUTTONUP, 2, 40);
  // Each of the two moves reports its clamped position; the release adds nothing.
  EXPECT_EQ(reports, (std::vector<int>{1000, 0}));
}

TEST_F(ScrollBarTest, DragReportsOnceAtTheReleaseWhenAsked) {
  bar.maximum(1000);
  bar.position(0);
  // With reporting during drags turned off, the moves stay silent and a single report comes at the
  // release.
  bar.reportWhileDragging(0);
  const RectF thumb = bar.thumbRect();
  mouse(WM_LBUTTONDOWN, thumb.x + 5, thumb.y + 5);
  mouse(WM_MOUSEMOVE, thumb.x + 50, thumb.y + 5);
  mouse(WM_MOUSEMOVE, thumb.x + 90, thumb.y + 5);
  EXPECT_TRUE(reports.empty());
  mouse(WM_LBUTTONUP, thumb.x + 90, thumb.y + 5);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_GT(reports[0], 0);
}

TEST_F(ScrollBarTest, NoRangeDividesNothingAndNothingMoves) {
  // Minimum equals maximum, so the range is zero.
  bar.minimum(5);
  bar.maximum(5);
  bar.position(5);
  // Any pixel maps to the single value 5, with no division by the zero range.
  EXPECT_EQ(bar.pixelToPosition(0), 5);
  EXPECT_EQ(bar.pixelToPosition(1e6f), 5);
  EXPECT_EQ(bar.pixelToPosition(120), 5);
  const float pixel = bar.positionToPixel(5);
  EXPECT_TRUE(std::isfinite(pixel));
  // The only position sits at the start of the track: just past the first arrow box and its one
  // extra pixel.
  EXPECT_FLOAT_EQ(pixel, bar.firstArrowRect().x + ScrollBar::kArrowBox + 1);
  const RectF thumb = bar.thumbRect();
  mouse(WM_LBUTTONDOWN, thumb.x + 5, thumb.y + 5);
  mouse(WM_MOUSEMOVE, thumb.x + 80, thumb.y + 5);
  mouse(WM_LBUTTONUP, thumb.x + 80, thumb.y + 5);
  wheel(bar, -120);
  wheel(bar, 120);
  // Neither a thumb drag nor wheel steps in either direction can leave 5.
  EXPECT_EQ(bar.position(), 5);
}

TEST_F(ScrollBarTest, OneWheelMessageIsOneStepWhateverItsDistance) {
  // Steps of 2 from 4: each wheel message moves exactly one step, whether its delta is 120 or
  // 1200.
  bar.step(2);
  bar.position(4);
  // A negative delta raises the position.
  wheel(bar, -120);  // towards the user: down the range
  EXPECT_EQ(bar.position(), 6);
  wheel(bar, -1200);
  EXPECT_EQ(bar.position(), 8);
  wheel(bar, 1200);
  EXPECT_EQ(bar.position(), 6);
  bar.position(9);
  wheel(bar, -120);
  EXPECT_EQ(bar.position(), 10);  // clamped at the maximum
  EXPECT_EQ(reports, (std::vector<int>{6, 8, 6, 10}));
}

TEST_F(ScrollBarTest, AttachingSizesTheThumbOrHidesTheBar) {
  // Track length: the bar's 200 pixels less 2, less two arrow boxes of kArrowBox + 1 each.
  const float track = 200 - 2 - 2 * (ScrollBar::kArrowBox + 1);
  const int owner = position(bar);  // any control will do as the owner
  // Content twice the track: the thumb takes track/content of the track, half of it, and the
  // maximum becomes the content size.
  ASSERT_EQ(bar.attachToOwner(host->windowNumber(), owner, static_cast<int>(track * 2), true), 1);
  EXPECT_FLOAT_EQ(bar.thumbLength(), track / 2);
  EXPECT_EQ(bar.maximum(), static_cast<int>(track * 2));
  bar.attachToOwner(host->windowNumber(), owner, static_cast<int>(track * 100), true);
  // At 100 times the track, track/100 would be smaller than the minimum, so the thumb is clamped
  // to kMinimumThumb.
  EXPECT_FLOAT_EQ(bar.thumbLength(), ScrollBar::kMinimumThumb);
  bar.attachToOwner(host->windowNumber(), owner, static_cast<int>(track) - 1, true);
  // Content shorter than the track hides the bar, clearing bit 0 of visible().
  EXPECT_EQ(bar.visible() & 1, 0);
  bar.attachToOwner(host->windowNumber(), owner, static_cast<int>(track) * 3, true);
  EXPECT_EQ(bar.visible() & 1, 1);  // the content grew again
  // An owner position with no control there is refused with 0.
  EXPECT_EQ(bar.attachToOwner(host->windowNumber(), 99, 500, true), 0);
}

// ---------------------------------------------------------------------------
// List box

class ListBoxTest : public ListControls {
 protected:
  void SetUp() override {
    ListControls::SetUp();
    // A 300 by 200 list; the two columns below are 40 and 200 wide.
    ASSERT_GT(list.create(hwnd, 20, 40, 300, 200), 0);
    list.insertColumn(std::nullopt, "", 40);
    list.insertColumn(std::nullopt, " 播放历史 ", 200);
    // Rows are numbered from 1, and a click reported as row 0 hits no row.
    list.setClickCallback([this](int row) { clicks.push_back(row); });
    list.setDoubleClickCallback([this](int row) { doubleClicks.push_back(row); });
  }
  // Row i gets the text i in column 1 and "file i.mp3" in column 2; rows are appended, so numbers
  // continue after existing rows.
  void addRows(int count) {
    for (int i = 1; i <= count; ++i) {
      const int row = list.insertRow(std::nullopt, std::to_string(i));
      list.cellText(row, 2, "file " + std::to_string(i) + ".mp3");
    }
  }
  // The middle of a visible row.
  std::pair<float, float> rowPoint(int row) {
    RectF rect;
    EXPECT_TRUE(list.rowRectangle(row, rect)) << row;
    // 30 pixels in keeps the point within the 40-pixel first column; the row rectangle is checked
    // so a row scrolled out of view fails the test.
    return {rect.x + 30, rect.y + rect.height / 2};
  }
  void clickRow(int row, WPARAM keys = 0) {
    const auto [x, y] = rowPoint(row);
    click(x, y, keys);
  }
  ListBox list;
  std::vector<int> clicks, doubleClicks;
};

TEST_F(ListBoxTest, ShiftExtendsFromTheFirstSelectedRow) {
  addRows(9);
  list.singleSelection(0);
  clickRow(3);
  clickRow(7, MK_SHIFT);
  // The first selected row, 3, is the anchor, and the selection runs from it to the row clicked
  // with Shift.
  EXPECT_EQ(list.selection(), (std::vector<int>{3, 4, 5, 6, 7}));
  clickRow(5, MK_SHIFT);  // 3 stays the anchor
  EXPECT_EQ(list.selection(), (std::vector<int>{3, 4, 5}));
  clickRow(1, MK_SHIFT);  // and extends upwards too
  // Extending upwards lists the rows from the anchor down to the clicked one, so the order is 3,
  // 2, 1.
  EXPECT_EQ(list.selection(), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(clicks, (std::vector<int>{3, 7, 5, 1}));
  // The selected row is the row clicked last, not the anchor.
  EXPECT_EQ(list.selectedRow(), 1);
}

TEST_F(ListBoxTest, CtrlAddsAndCtrlOnASelectedRowDeselectsWithoutACallback) {
  addRows(6);
  list.singleSelection(0);
  clickRow(2);
  clickRow(4, MK_CONTROL);
  EXPECT_EQ(list.selection(), (std::vector<int>{2, 4}));
  clickRow(4, MK_CONTROL);
  EXPECT_EQ(list.selection(), std::vector<int>{2});
  EXPECT_FALSE(list.isSelected(4));
  // The Ctrl click that removed row 4 did not fire the click callback.
  EXPECT_EQ(clicks, (std::vector<int>{2, 4}));
  clickRow(5);  // a plain click starts over
  EXPECT_EQ(list.selection(), std::vector<int>{5});
}

TEST_F(ListBoxTest, ClickBelowTheLastRowReportsZeroAndKeepsTheSelection) {
  addRows(3);
  for (int single : {1, 0}) {
    SCOPED_TRACE(single);
    list.singleSelection(single);
    list.selectedRow(2);
    clicks.clear();
    const auto [x, y] = rowPoint(3);
    // Three row heights below the middle of the last row lands below every row.
    click(x, y + 3 * static_cast<float>(list.rowHeight()));
    // In single and multi selection alike the click reports row 0 and leaves the selection alone.
    EXPECT_EQ(clicks, std::vector<int>{0});
    EXPECT_EQ(list.selectedRow(), 2);
    EXPECT_EQ(list.selection(), std::vector<int>{2});
  }
}

TEST_F(ListBoxTest, PressOnOneRowAndReleaseOnAnotherChangesNothing) {
  addRows(6);
  list.selectedRow(1);
  const auto [x2, y2] = rowPoint(2);
  const auto [x4, y4] = rowPoint(4);
  mouse(WM_MOUSEMOVE, x2, y2);
  mouse(WM_LBUTTONDOWN, x2, y2);
  mouse(WM_MOUSEMOVE, x4, y4);
  mouse(WM_LBUTTONUP, x4, y4);
  // Press and release over different rows fire no click and leave the selection unchanged.
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(list.selection(), std::vector<int>{1});
  EXPECT_EQ(list.selectedRow(), 1);
  clickRow(4);  // and the next click works as usual
  EXPECT_EQ(clicks, std::vector<int>{4});
}

TEST_F(ListBoxTest, ScrollBarsComeAndGoWithTheContent) {
  // 300 wide: the border and the frame leave 296 pixels for the columns,
  // each of which takes one more for its separator (40 + 1 + 254 + 1).
  list.columnWidth(2, 254);
  EXPECT_EQ(list.horizontalBar(), nullptr);
  // 40 + 1 + 255 + 1 = 297 exceeds the 296 pixels, so a horizontal bar appears, and narrowing back
  // to 254 removes it.
  list.columnWidth(2, 255);
  ASSERT_NE(list.horizontalBar(), nullptr);
  list.columnWidth(2, 254);
  EXPECT_EQ(list.horizontalBar(), nullptr);

  list.columnWidth(2, 600);
  addRows(5);
  EXPECT_EQ(list.verticalBar(), nullptr);
  // Five rows fit in the height, 35 do not.
  addRows(30);
  ASSERT_NE(list.verticalBar(), nullptr);
  // Scroll both ways through the bars, as the user would.
  wheel(list, -120);
  wheel(list, -120);
  EXPECT_GT(list.verticalOffset(), 0);
  EXPECT_GT(list.firstVisibleRow(), 1);
  // Deleting a row of a scrolled list moves the view and its bar up by it.
  const int offset = list.verticalOffset(), thumb = list.verticalBar()->position();
  ASSERT_EQ(list.deleteRow(1), 1);
  // Deleting a row above the view moves the offset up by exactly one row height.
  EXPECT_EQ(list.verticalOffset(), offset - list.rowHeight());
  EXPECT_LT(list.verticalBar()->position(), thumb);
  list.horizontalBar()->position(300);
  // Setting the bar's position alone does not move the view; reportChange passes the position on
  // to the list.
  list.horizontalBar()->reportChange();
  EXPECT_GT(list.horizontalOffset(), 0);

  list.clearRows();
  // Clearing the rows removes the vertical bar and resets both offsets to 0.
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(list.verticalBar(), nullptr);
  EXPECT_EQ(list.verticalOffset(), 0);
  EXPECT_EQ(list.horizontalOffset(), 0);
  // The columns are still too wide: a new bar, at its start.
  ASSERT_NE(list.horizontalBar(), nullptr);
  EXPECT_EQ(list.horizontalBar()->position(), 0);
  // 40 + 1 + 100 + 1 fits in the width, so the horizontal bar goes away.
  list.columnWidth(2, 100);
  EXPECT_EQ(list.horizontalBar(), nullptr);
}

TEST_F(ListBoxTest, ResizingTheListMovesItsBarsAndView) {
  addRows(30);
  ASSERT_NE(list.verticalBar(), nullptr);
  list.setBounds(20, 40, 400, 1000);
  // Growing the list to 1000 pixels high fits all 30 rows, so the vertical bar is removed.
  EXPECT_EQ(list.verticalBar(), nullptr);  // everything fits now
  list.setBounds(20, 40, 400, 150);
  ASSERT_NE(list.verticalBar(), nullptr);
  // The bar is rebuilt 15 pixels wide against the list's right edge, 20 + 400.
  EXPECT_EQ(list.verticalBar()->left(), 20 + 400 - 15);
  // The client width is the list's 400 pixels less 2.
  EXPECT_FLOAT_EQ(list.clientRect().width, 398);
}

TEST_F(ListBoxTest, DeletingARowMovesTheMarksOfTheRowsAfterIt) {
  addRows(10);
  list.singleSelection(0);
  clickRow(5);
  clickRow(7, MK_CONTROL);
  const auto [x, y] = rowPoint(8);
  mouse(WM_MOUSEMOVE, x, y);
  // Rows 5 and 7 selected, the focus on 7 from the last click, and the pointer hovering row 8.
  ASSERT_EQ(list.hoverRow(), 8);
  ASSERT_EQ(list.focusRow(), 7);

  // Deleting row 2 shifts every mark after it down by one: selection 4 and 6, focus 6, hover 7.
  ASSERT_EQ(list.deleteRow(2), 1);
  EXPECT_EQ(list.selection(), (std::vector<int>{4, 6}));
  EXPECT_EQ(list.focusRow(), 6);
  EXPECT_EQ(list.hoverRow(), 7);
  EXPECT_TRUE(list.isSelected(4) && list.isSelected(6) && !list.isSelected(5));
  // Row 4 now holds what was row 5, so the row contents moved together with the marks.
  EXPECT_EQ(list.cellText(4, 1), "5");

  ASSERT_EQ(list.deleteRow(6), 1);  // the focus row itself
  EXPECT_EQ(list.selection(), std::vector<int>{4});
  // Deleting the focus row removes it from the selection and clears the focus to 0, while the
  // hover mark after it still moves down from 7 to 6.
  EXPECT_EQ(list.focusRow(), 0);
  EXPECT_EQ(list.hoverRow(), 6);
  // Only 8 rows remain, so row 9 does not exist and 0 is returned.
  EXPECT_EQ(list.deleteRow(9), 0);
  EXPECT_EQ(list.rowCount(), 8);
}

TEST_F(ListBoxTest, DoubleClickReportsTheRowUnderThePointerOnly) {
  addRows(3);
  const auto [x, y] = rowPoint(2);
  click(x, y);
  mouse(WM_LBUTTONDBLCLK, x, y);
  mouse(WM_LBUTTONUP, x, y);
  EXPECT_EQ(doubleClicks, std::vector<int>{2});
  EXPECT_EQ(list.selectedRow(), 2);

  const float below = y + 4 * static_cast<float>(list.rowHeight());
  click(x, below);
  mouse(WM_LBUTTONDBLCLK, x, below);
  mouse(WM_LBUTTONUP, x, below);
  // A double click below the rows reports nothing and leaves the selection on row 2.
  EXPECT_EQ(doubleClicks, std::vector<int>{2});
  EXPECT_EQ(list.selectedRow(), 2);
}

TEST_F(ListBoxTest, HoverFollowsThePointerAndEndsWithIt) {
  addRows(5);
  const auto [x, y] = rowPoint(3);
  mouse(WM_MOUSEMOVE, x, y);
  EXPECT_EQ(list.hoverRow(), 3);
  mouse(WM_MOUSEMOVE, 600, 400);  // off the list: the host ends the hover
  EXPECT_EQ(list.hoverRow(), 0);
}

TEST_F(ListBoxTest, EnterReportsTheFocusRow) {
  addRows(4);
  clickRow(3);
  send(WM_KEYDOWN, VK_RETURN, 0);
  // The click reports row 3, then Enter reports the focus row through the same click callback.
  EXPECT_EQ(clicks, (std::vector<int>{3, 3}));
}

TEST_F(ListBoxTest, SearchesAndBadNumbers) {
  addRows(4);
  list.rowData(3, 77);
  EXPECT_EQ(list.findRowByData(std::nullopt, 77), 3);
  // Starting the search at row 4 misses the match on row 3 and gives 0.
  EXPECT_EQ(list.findRowByData(4, 77), 0);
  // By default the text search looks only at column 1, which holds the numbers.
  EXPECT_EQ(list.findRowByText("file 2.mp3"), 0);  // column 1 holds the numbers
  EXPECT_EQ(list.findRowByText("file 2.mp3", std::nullopt, std::nullopt, -1), 2);
  EXPECT_EQ(list.findRowByText("file", 3, 0, 2), 3);

  // 0 and -1 are below the first row and 5 is past the fourth; each call refuses them with an
  // empty string or 0.
  for (int row : {0, -1, 5}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(list.cellText(row, 1, "x"), "");
    EXPECT_EQ(list.cellValue(row, 1, 4), 0);
    EXPECT_EQ(list.rowData(row, 1), 0);
    EXPECT_EQ(list.deleteRow(row), 0);
    EXPECT_EQ(list.selectRow(row), 0);
    EXPECT_EQ(list.validate(row), 0);
  }
  // The list has two columns, so column 3 does not exist.
  EXPECT_EQ(list.columnTitle(3, "x"), "");
  EXPECT_EQ(list.validate(4, 2), 1);
  EXPECT_EQ(list.selectedRow(9), 0);
  EXPECT_EQ(list.selectionCount(), 0);

  ListBox empty;
  empty.create(hwnd, 400, 40, 200, 100);
  // A list with no columns takes no rows: insertRow returns 0 and the count stays 0.
  EXPECT_EQ(empty.insertRow(std::nullopt, "no columns"), 0);
  EXPECT_EQ(empty.rowCount(), 0);
}

TEST_F(ListBoxTest, RowsInsertedBeforeMarkedRowsMoveTheMarksDown) {
  addRows(4);
  list.singleSelection(0);
  clickRow(2);
  clickRow(3, MK_CONTROL);
  // Inserting at row 1 moves the selected rows 2 and 3 down to 3 and 4, and the focus from 3 to 4.
  EXPECT_EQ(list.insertRow(1, "new"), 1);
  EXPECT_EQ(list.selection(), (std::vector<int>{3, 4}));
  EXPECT_EQ(list.focusRow(), 4);
  EXPECT_EQ(list.cellText(1, 1), "new");
}

}  // namespace

TEST_F(ListBoxTest, RowsAddedInABatchAreLaidOutOnceAtItsEndAsOneByOne) {
  // Reference list filled row by row without a batch, to compare the batched layout against.
  ListBox single;
  ASSERT_GT(single.create(hwnd, 340, 40, 300, 200), 0);
  single.insertColumn(std::nullopt, "", 40);
  for (int i = 1; i <= 500; ++i) single.insertRow(std::nullopt, std::to_string(i));
  {
    // Batches nest: layout waits until the outermost one ends, so the rows added after the inner
    // batch ends are still deferred.
    const ListBox::BatchUpdate outer(list);
    {
      const ListBox::BatchUpdate inner(list);
      addRows(250);
    }
    addRows(250);
    // Still as before the batch: nothing measured, no bar yet.
    EXPECT_EQ(list.verticalBar(), nullptr);
    EXPECT_EQ(list.rowCount(), 500);
  }
  ASSERT_NE(list.verticalBar(), nullptr);
  ASSERT_NE(single.verticalBar(), nullptr);
  // Laid out once after 500 rows, the batched list has the same bar range and last visible row as
  // the list laid out after each row.
  EXPECT_EQ(list.verticalBar()->maximum(), single.verticalBar()->maximum());
  EXPECT_EQ(list.lastVisibleRow(), single.lastVisibleRow());
  // Scrolls until row 500, the last, is visible.
  list.ensureVisible(500);
  EXPECT_EQ(list.lastVisibleRow(), 500);
}
