// Sections: content (columns, rows, cells, search), selection, view (sizes,
// scroll bars, scrolling), painting, input.
#include "toolkit/controls/list_box.h"

#include <windowsx.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {

namespace {

constexpr int kBarThickness = ScrollBar::kThickness;
// Trimming and format values passed to drawControlText for every header title and cell.
constexpr int kTrimEllipsis = 3;
constexpr int kNoWrap = 4096;

bool shiftDown(WPARAM keys) { return (keys & MK_SHIFT) != 0; }
bool ctrlDown(WPARAM keys) { return (keys & MK_CONTROL) != 0; }

// Rebuilds MK_SHIFT and MK_CONTROL from the live key state; the high bit of GetKeyState is set
// while a key is down. It is used when a press's wParam carries no key flags.
WPARAM keyboardModifiers() {
  WPARAM keys = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
  return keys;
}

}  // namespace

ListBox::ListBox() = default;
ListBox::~ListBox() = default;

// Every unset option gets a default before Control::create registers the list; if registration
// fails, 0 is returned and no layout or bars are made.
int ListBox::create(HWND hostWindow, int x, int y, int width, int height, const ListBoxOptions& options) {
  // Whether a colour was given decides later whether the text colour follows the host's
  // background.
  textColourGiven_ = options.textColour.has_value();
  textColour_ = options.textColour.value_or(argb(210, 0, 0, 0));
  backgroundColour_ = options.backgroundColour.value_or(0);
  alternateRowColour_ = options.alternateRowColour.value_or(0);
  headerColourGiven_ = options.headerColour.has_value();
  headerColour_ = options.headerColour.value_or(0);
  hoverColour_ = options.hoverColour.value_or(argb(80, 255, 255, 255));
  // Selection falls back to the hover colour, which may itself be the default.
  selectionColour_ = options.selectionColour.value_or(hoverColour_);
  textEffect_ = options.textEffect.value_or(0);
  border_ = options.border.value_or(1);
  ownFont_ = makeControlFont(options.fontName, options.fontSize, options.fontStyle);
  // Set before the first measure, which recomputes it and uses the row images' height instead when
  // those are set.
  rowHeight_ = fontHeight() + 5;
  const int shown = options.visible.value_or(1);
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindListBox, shown, 1);
  if (!isCreated()) return 0;
  // Measures, makes any needed bars, and redraws only if the list is shown.
  contentChanged(shown != 0);
  return controlId();
}

GpFont* ListBox::font() const { return fontOrDefault(ownFont_); }

// Measured once per font: a layout runs on every row added.
int ListBox::fontHeight() const {
  // Cached after the first call; 12 is used when there is no font, and the result is at least 1.
  if (fontHeight_ > 0) return fontHeight_;
  float height = 12;
  if (GpFont* f = font()) gp::GdipGetFontHeight(f, nullptr, &height);
  fontHeight_ = std::max(1, static_cast<int>(height));
  return fontHeight_;
}

void ListBox::setOptions(std::optional<int> bare, std::optional<int> headerHidden,
                         std::optional<ImageListId> headerImages, std::optional<ImageListId> rowImages,
                         std::optional<int> grid, std::optional<Argb> gridColour, std::optional<int> reportFlag) {
  // Each given option replaces the stored one; the list is re-measured and redrawn even when none
  // is given.
  if (bare) bare_ = *bare;
  if (headerHidden) headerHidden_ = *headerHidden;
  if (headerImages) headerImages_ = *headerImages;
  if (rowImages) rowImages_ = *rowImages;
  if (grid) grid_ = *grid;
  if (gridColour) gridColour_ = *gridColour;
  if (reportFlag) reportFlag_ = *reportFlag;
  contentChanged(true);
}

// ---------------------------------------------------------------------------
// Content

int ListBox::insertColumn(std::optional<int> position, const std::string& title, std::optional<int> width,
                          std::optional<int> alignment, int imageIndex, int rightImage) {
  Column column;
  column.title = title;
  column.width = width.value_or(50);
  // Titles are always vertically centred.
  const int given = alignment.value_or(0);
  // Values 0 to 2 are moved up by three and larger ones kept: 1 becomes 4, 5 stays 5.
  column.alignment = given > 2 ? given : given + 3;
  column.image = imageIndex;
  column.rightImage = rightImage;
  // Positions are 1-based; a missing or rejected one appends. With three columns, position 7 gives
  // 4.
  const int at = position && validColumn(*position) ? *position : columnCount() + 1;
  columns_.insert(columns_.begin() + (at - 1), column);
  // Every row gets an empty text and a zero value at the same index, so each row's texts and
  // values stay as long as columns_, which renderRows and the cell accessors index by column.
  for (Row& row : rows_) {
    row.texts.insert(row.texts.begin() + (at - 1), std::string());
    row.values.insert(row.values.begin() + (at - 1), 0);
  }
  contentChanged(true);
  return at;
}

int ListBox::deleteColumn(int column) {
  // Returns 0 and changes nothing for a column validColumn rejects.
  if (!validColumn(column)) return 0;
  columns_.erase(columns_.begin() + (column - 1));
  for (Row& row : rows_) {
    row.texts.erase(row.texts.begin() + (column - 1));
    row.values.erase(row.values.begin() + (column - 1));
  }
  contentChanged(true);
  return 1;
}

int ListBox::columnWidth(int column, std::optional<int> width) {
  if (!validColumn(column)) return 0;
  if (width) {
    columns_[column - 1].width = *width;
    contentChanged(true);
  }
  return columns_[column - 1].width;
}

std::string ListBox::columnTitle(int column, std::optional<std::string> title) {
  if (!validColumn(column)) return {};
  if (title) {
    columns_[column - 1].title = std::move(*title);
    contentChanged(true);
  }
  return columns_[column - 1].title;
}

int ListBox::columnImage(int column, std::optional<int> index) {
  if (!validColumn(column)) return 0;
  if (index) {
    columns_[column - 1].image = *index;
    contentChanged(true);
  }
  return columns_[column - 1].image;
}

int ListBox::columnRightImage(int column, std::optional<int> flag) {
  if (!validColumn(column)) return 0;
  // Stored only, with no re-measure or redraw; the change shows once something else renders the
  // row picture again.
  if (flag) columns_[column - 1].rightImage = *flag;
  return columns_[column - 1].rightImage;
}

int ListBox::insertRow(std::optional<int> position, std::string firstText, Argb textColour, int firstValue,
                       int userData) {
  // A row needs at least one column, since its first text goes into column 1; with none, 0 is
  // returned.
  if (columns_.empty()) return 0;
  Row row;
  row.texts.resize(columns_.size());
  row.values.resize(columns_.size());
  row.texts[0] = std::move(firstText);
  row.values[0] = firstValue;
  row.textColour = textColour;
  row.data = userData;
  // With five rows, position 2 puts the new row at 2 and rows 2 to 5 become 3 to 6; a missing or
  // invalid position appends.
  const int at = position && validRow(*position) ? *position : rowCount() + 1;
  rows_.insert(rows_.begin() + (at - 1), std::move(row));
  // The rows after it move down, and their marks with them.
  for (int& n : selection_)
    if (n >= at) ++n;
  // As with the selection, where {2, 4} with an insert at 3 becomes {2, 5}, the focus and hover
  // rows move down; the rows' own selected flags travel with them inside rows_.
  if (focusRow_ >= at) ++focusRow_;
  if (hoverRow_ >= at) ++hoverRow_;
  // A row added below the view changes only the bar.
  contentChanged(rowInView(at));
  return at;
}

int ListBox::deleteRow(int row) {
  if (!validRow(row)) return 0;
  rows_.erase(rows_.begin() + (row - 1));
  // The rows after it move up, and their marks with them, so a later
  // delete or double-click acts on the row the user sees marked.
  selection_.erase(std::remove(selection_.begin(), selection_.end(), row), selection_.end());
  // Selection {2, 4, 6} with row 4 deleted becomes {2, 5}.
  for (int& n : selection_)
    if (n > row) --n;
  // A mark on the deleted row becomes 0, no row; marks below it move up by one.
  const auto shift = [row](int& n) { n = n == row ? 0 : (n > row ? n - 1 : n); };
  shift(focusRow_);
  shift(hoverRow_);
  // A scrolled view moves up by the row that went, and its bar with it.
  if (verticalOffset_ > 0)
    setVerticalOffset(std::max(0, verticalOffset_ - rowHeight_));
  else
    contentChanged(true);
  return 1;
}

void ListBox::clearRows() {
  // Every mark is reset: focus and hover to 0, no row, and pressedRow_ to -1, no press. Both bars
  // are destroyed; contentChanged re-creates them only if measure still needs them.
  rows_.clear();
  selection_.clear();
  focusRow_ = hoverRow_ = 0;
  pressedRow_ = -1;
  horizontalOffset_ = verticalOffset_ = 0;
  horizontalBar_.reset();
  verticalBar_.reset();
  contentChanged(true);
}

const std::string& ListBox::cellText(int row, int column, std::optional<std::string> text) {
  // Returned for an invalid row or column. A returned cell reference points into rows_, so read it
  // before any row or column is inserted or deleted, which can move the cell.
  static const std::string none;
  if (!validRow(row) || !validColumn(column)) return none;
  std::string& cell = rows_[row - 1].texts[column - 1];
  if (text) {
    cell = std::move(*text);
    contentChanged(rowInView(row));
  }
  return cell;
}

int ListBox::cellValue(int row, int column, std::optional<int> value) {
  if (!validRow(row) || !validColumn(column)) return 0;
  int& cell = rows_[row - 1].values[column - 1];
  if (value) {
    cell = *value;
    contentChanged(rowInView(row));
  }
  return cell;
}

// Rows outside the view change only the bars; filling a long list then
// costs no painting per row.
bool ListBox::rowInView(int row) const {
  // The rows that fit plus one for a partly shown row: client height 100 and row height 20 give 6,
  // so with row 3 first, rows 3 to 9 count as in view.
  const int rowsInView = static_cast<int>(clientRect_.height) / rowHeight_ + 1;
  return row >= firstVisibleRow_ && row <= firstVisibleRow_ + rowsInView;
}

int ListBox::rowData(int row, std::optional<int> value) {
  if (!validRow(row)) return 0;
  if (value) rows_[row - 1].data = *value;
  return rows_[row - 1].data;
}

int ListBox::findRowByData(std::optional<int> startRow, int value) const {
  // A start below 1 is treated as 1; returns the first row from there whose data matches, or 0.
  for (int r = std::max(1, startRow.value_or(1)); r <= rowCount(); ++r)
    if (rows_[r - 1].data == value) return r;
  return 0;
}

int ListBox::findRowByText(const std::string& text, std::optional<int> startRow, std::optional<int> wholeText,
                           std::optional<int> column) const {
  // Column -1 searches every column of a row; any other column must be valid or 0 is returned.
  const int which = column.value_or(1);
  if (which != -1 && !validColumn(which)) return 0;
  // By default the cell must equal the text; with wholeText 0, a cell that starts with it matches.
  const bool whole = wholeText.value_or(1) != 0;
  const auto matches = [&](const std::string& cell) { return whole ? cell == text : cell.starts_with(text); };
  for (int r = std::max(1, startRow.value_or(1)); r <= rowCount(); ++r) {
    const std::vector<std::string>& texts = rows_[r - 1].texts;
    if (which == -1 ? std::any_of(texts.begin(), texts.end(), matches) : matches(texts[which - 1])) return r;
  }
  return 0;
}

int ListBox::validate(std::optional<int> row, std::optional<int> column) const {
  // Only the arguments given are checked; with neither, 1 is returned.
  if (row && !validRow(*row)) return 0;
  if (column && !validColumn(*column)) return 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Selection

bool ListBox::isSelected(int row) const { return validRow(row) && rows_[row - 1].selected; }

void ListBox::addToSelection(int row) {
  // Each row's selected flag answers isSelected, while selection_ keeps rows in the order they
  // were selected. Skipping rows already selected keeps selection_ free of duplicates and its
  // front the anchor that shift-clicks extend from.
  if (!validRow(row) || rows_[row - 1].selected) return;
  rows_[row - 1].selected = true;
  selection_.push_back(row);
}

void ListBox::removeFromSelection(int row) {
  if (!validRow(row)) return;
  rows_[row - 1].selected = false;
  selection_.erase(std::remove(selection_.begin(), selection_.end(), row), selection_.end());
}

void ListBox::clearSelection() {
  for (int n : selection_)
    if (validRow(n)) rows_[n - 1].selected = false;
  selection_.clear();
}

int ListBox::selectedRow(std::optional<int> row) {
  // Setting replaces the whole selection with the row and makes it the focus row; an invalid row
  // leaves focus 0 and nothing selected, since addToSelection ignores 0. The return is the focus
  // row.
  if (row) {
    clearSelection();
    focusRow_ = validRow(*row) ? *row : 0;
    addToSelection(focusRow_);
    redraw();
  }
  return focusRow_;
}

// While set, selectRow refuses to add rows and any click replaces the selection.
int ListBox::singleSelection(std::optional<int> flag) { return flag ? singleSelection_ = *flag : singleSelection_; }

int ListBox::selectRow(int row) {
  if (!validRow(row) || singleSelection_) return 0;
  addToSelection(row);
  redraw();
  return 1;
}

int ListBox::deselectRow(int row) {
  if (!validRow(row)) return 0;
  removeFromSelection(row);
  redraw();
  return 1;
}

int ListBox::selectionIndex(int row, int& index) const {
  // index receives the row's 1-based place in selection order and is left untouched when the row
  // is not selected.
  const auto it = std::find(selection_.begin(), selection_.end(), row);
  if (it == selection_.end()) return 0;
  index = static_cast<int>(it - selection_.begin()) + 1;
  return 1;
}

int ListBox::setRowState(int row, RowLook look) {
  if (!validRow(row)) return 0;
  // Every look other than kSelected deselects; the redraw happens only when the row is on screen.
  if (look == RowLook::kSelected)
    addToSelection(row);
  else
    removeFromSelection(row);
  if (row >= firstVisibleRow_ && row <= lastVisibleRow_) redraw();
  return 1;
}

void ListBox::setClickCallback(RowCallback callback) { clickCallback_ = std::move(callback); }
void ListBox::setRightClickCallback(RowCallback callback) { rightClickCallback_ = std::move(callback); }
void ListBox::setDoubleClickCallback(RowCallback callback) { doubleClickCallback_ = std::move(callback); }

// ---------------------------------------------------------------------------
// View

void ListBox::measure() {
  // Content width is the column widths plus 1 for each separator: columns 50 and 80 give 132. In a
  // 120-wide list workWidth is 118, and 132 > 116 asks for a horizontal bar. Without one, the
  // width is set to workWidth so the row picture spans the list.
  const RectF r = measuredBounds_ = bounds();
  const float workWidth = r.width - 2;
  contentWidth_ = 0;
  for (const Column& c : columns_) contentWidth_ += c.width + 1;
  needsHorizontalBar_ = static_cast<float>(contentWidth_) > workWidth - 2;
  if (!needsHorizontalBar_) contentWidth_ = static_cast<int>(workWidth);
  // Header height is the larger of the font and header image heights plus 6, or 0 when bare or
  // hidden.
  headerHeight_ = bare_ || headerHidden_ ? 0 : std::max(fontHeight(), imageListHeight(headerImages_)) + 6;
  clientRect_ = makeRectF(r.x + 1, r.y + static_cast<float>(headerHeight_), r.width - 2,
                          r.height - static_cast<float>(headerHeight_) - 1);
  rowHeight_ = (rowImages_ ? imageListHeight(rowImages_) : fontHeight()) + 5;
  // One row more than there are is counted: ten rows of 20 give 220, and in a client area 200 high
  // that needs a vertical bar.
  contentHeight_ = rowHeight_ * (rowCount() + 1);
  needsVerticalBar_ = static_cast<float>(contentHeight_) - clientRect_.height > kRectTolerance;
  // Offsets are clamped against the new ranges, so after rows go the view never sits past the end.
  horizontalOffset_ = std::clamp(horizontalOffset_, 0, horizontalRange());
  verticalOffset_ = std::clamp(verticalOffset_, 0, verticalRange());
  // Offset 45 with rows 20 high makes row 3 first; with a 100-high client 6 rows fit, so the last
  // is row 8 or the list's last row, whichever is smaller.
  firstVisibleRow_ = verticalOffset_ / rowHeight_ + 1;
  const int rowsInView = static_cast<int>(clientRect_.height) / rowHeight_ + 1;
  lastVisibleRow_ = std::min(rowCount(), firstVisibleRow_ + rowsInView - 1);
}

// The bars overlap the rows they would hide, so each adds its thickness to
// the other direction's range.
int ListBox::verticalRange() const {
  // Zero when everything fits. Content 220 in a 200-high client gives 20, plus one bar thickness
  // when a horizontal bar is shown.
  if (!needsVerticalBar_) return 0;
  const int range =
      contentHeight_ - static_cast<int>(clientRect_.height) + (needsHorizontalBar_ ? kBarThickness : 0);
  return std::max(0, range);
}

int ListBox::horizontalRange() const {
  if (!needsHorizontalBar_) return 0;
  const int range = contentWidth_ - static_cast<int>(clientRect_.width) + (needsVerticalBar_ ? kBarThickness : 0);
  return std::max(0, range);
}

// Batches nest: only the outermost destructor acts, and only if a change arrived meanwhile, with
// one re-measure and redraw.
ListBox::BatchUpdate::BatchUpdate(ListBox& list) : list_(list) { ++list_.batchDepth_; }

ListBox::BatchUpdate::~BatchUpdate() {
  if (--list_.batchDepth_ > 0 || !list_.changedInBatch_) return;
  list_.changedInBatch_ = false;
  list_.contentChanged(true);
}

void ListBox::contentChanged(bool redrawNow) {
  // Each row would otherwise re-measure the list and move its bars.
  if (batchDepth_ > 0) {
    changedInBatch_ = true;
    return;
  }
  // These values decide which rows the picture holds and where; comparing them before and after
  // measure tells whether the picture must be rendered again.
  const auto view = [this] {
    return std::tuple(firstVisibleRow_, lastVisibleRow_, contentWidth_, rowHeight_, headerHeight_, clientRect_);
  };
  const auto before = view();
  measure();
  // A row changed outside the view leaves the picture as it is.
  if (redrawNow || view() != before) pictureStale_ = true;
  // The bars follow every change, even one that needs no redraw, so their length tracks the row
  // count.
  updateScrollBars();
  if (redrawNow) redraw();
}

int ListBox::layout() {
  // Re-measures and renders the row picture at once, without contentChanged's comparison or any
  // bar update.
  measure();
  renderRowPicture();
  return 1;
}

void ListBox::makeBar(std::unique_ptr<ScrollBar>& bar, int orientation, const RectF& rect, int contentLength) {
  const int number = windowNumber();
  int listPosition = 0;
  // The bar takes the list's shown bit from its window record; if the list has no record, no bar
  // is made or moved.
  const ControlRecord* mine = record(&listPosition);
  if (!mine) return;
  const int listShown = mine->visible & 1;
  const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
  const int width = static_cast<int>(rect.width), height = static_cast<int>(rect.height);
  if (!bar) {
    bar = std::make_unique<ScrollBar>();
    bar->create(hostWindowHandle(), x, y, width, height, orientation, std::nullopt, std::nullopt, listShown);
    bar->position(0);  // the view starts at the top left
    const bool vertical = orientation != ScrollBar::kHorizontal;
    // The bar reports positions on a scale of contentLength; the scroll methods turn them back
    // into offsets.
    bar->setChangeCallback([this, vertical](Control*, int p) {
      if (vertical)
        scrollVertically(p);
      else
        scrollHorizontally(p);
    });
  } else if (bar->bounds() != makeRectF(float(x), float(y), float(width), float(height))) {
    // An existing bar is moved only when its rectangle changed.
    bar->setBounds(float(x), float(y), float(width), float(height), listShown != 0);
  }
  // One step scrolls one row.
  bar->step(rowHeight_);
  bar->attachToOwner(number, positionOfId(number, controlId()), contentLength, listShown != 0);
  // A bar stays hidden while the list is hidden.
  if (!listShown && (bar->visible() & 1)) bar->visible(0);
}

void ListBox::updateScrollBars() {
  if (!isCreated()) return;
  const RectF r = bounds();
  if (needsHorizontalBar_) {
    // Placed inside the one-pixel border along the bottom and shortened by a bar thickness when a
    // vertical bar fills the corner. Each bar is 14 wide and placed 15 from the far edge, so it
    // ends one pixel inside.
    const float width = r.width - 2 - (needsVerticalBar_ ? kBarThickness : 0);
    makeBar(horizontalBar_, ScrollBar::kHorizontal, makeRectF(r.x + 1, r.y + r.height - 15, width, 14), contentWidth_);
  } else {
    // A bar no longer needed is destroyed, not hidden.
    horizontalBar_.reset();
  }
  if (needsVerticalBar_) {
    const float height = r.height - static_cast<float>(headerHeight_) - 2 - (needsHorizontalBar_ ? kBarThickness : 0);
    makeBar(verticalBar_, 2, makeRectF(r.x + r.width - 15, r.y + static_cast<float>(headerHeight_) + 1, 14, height),
            contentHeight_);
  } else {
    verticalBar_.reset();
  }
}

void ListBox::showBars(int shown) {
  for (ScrollBar* bar : {horizontalBar_.get(), verticalBar_.get()})
    if (bar) bar->visible(shown);
}

void ListBox::scrollHorizontally(int scrollPosition) {
  if (contentWidth_ <= 0) return;
  // The bar's position is on the content-width scale: position 300 of 600 with a range of 200
  // gives offset 100. The picture holds every column, so only a redraw is needed.
  horizontalOffset_ = static_cast<int>(static_cast<double>(scrollPosition) / contentWidth_ * horizontalRange());
  horizontalOffset_ = std::clamp(horizontalOffset_, 0, horizontalRange());
  redraw();
}

void ListBox::scrollVertically(int scrollPosition) {
  if (contentHeight_ <= 0) return;
  // The picture holds only the rows in view, so this goes through contentChanged, whose measure
  // also clamps the offset.
  verticalOffset_ = static_cast<int>(static_cast<double>(scrollPosition) / contentHeight_ * verticalRange());
  contentChanged(true);
}

// The view moves and the bar's thumb goes with it.
void ListBox::setVerticalOffset(int offset) {
  verticalOffset_ = offset;
  // Measures first, so the thumb below is placed from the clamped offset: offset 100 with content
  // 600 and range 200 gives position 300.
  contentChanged(false);
  pictureStale_ = true;  // the rows in view may have changed without the view
  if (verticalBar_ && verticalRange() > 0)
    verticalBar_->position(static_cast<int>(static_cast<double>(verticalOffset_) * contentHeight_ / verticalRange()));
  redraw();
}

int ListBox::ensureVisible(int row) {
  if (!validRow(row)) return 0;
  // Without a vertical bar every row fits, so nothing moves.
  if ((row >= firstVisibleRow_ && row < lastVisibleRow_) || !verticalBar_) return 1;
  // A row above the view goes to the top; one below is placed near the bottom. A 100-high client
  // with rows 20 high gives 4, so row 10 gets offset 120 and row 7 comes first.
  const int rowsInView = std::max(1, static_cast<int>(clientRect_.height) / rowHeight_ - 1);
  setVerticalOffset(row < firstVisibleRow_ ? (row - 1) * rowHeight_ : (row - rowsInView) * rowHeight_);
  return 1;
}

bool ListBox::rowRectangle(int row, RectF& out) const {
  if (!validRow(row) || row < firstVisibleRow_ || row > lastVisibleRow_) return false;
  // Canvas coordinates, counted from the top of the client area, for rows in view only.
  out = makeRectF(clientRect_.x, clientRect_.y + static_cast<float>((row - firstVisibleRow_) * rowHeight_),
                  clientRect_.width, static_cast<float>(rowHeight_));
  return true;
}

int ListBox::rowAtCursor() const {
  if (bare_ || !pointInRect(clientRect_, pointerX_, pointerY_)) return 0;
  // With the client top at 30, rows 20 high and row 3 first, pointer y 50 is one whole row below
  // the top, so row 4.
  const int row = firstVisibleRow_ + static_cast<int>((pointerY_ - clientRect_.y) / static_cast<float>(rowHeight_));
  return validRow(row) && row <= lastVisibleRow_ ? row : 0;
}

// ---------------------------------------------------------------------------
// Painting

void ListBox::renderHeader(GpGraphics* graphics, Argb textColour) {
  // Drawn in row-picture coordinates from x 0, each column taking its width plus a 1-pixel
  // separator, as measure counts them.
  float x = 0;
  const float height = static_cast<float>(headerHeight_);
  const int imageWidth = imageListWidth(headerImages_), imageHeight = imageListHeight(headerImages_);
  for (const Column& column : columns_) {
    const float width = static_cast<float>(column.width);
    if (!column.title.empty() && column.width >= 1) {
      RectF text = makeRectF(x + 2, 2, width - 4, height - 4);
      if (column.image != 0 && imageWidth > 0) {
        // The image sits at the right or left end, and the text box loses the image's width plus 2
        // on that side.
        const float imageX = column.rightImage ? x + width - 2 - imageWidth : x + 2;
        drawFromImageList(headerImages_, graphics, column.image, imageX, (height - imageHeight) / 2);
        text.width -= static_cast<float>(imageWidth + 2);
        if (!column.rightImage) text.x += static_cast<float>(imageWidth + 2);
      }
      drawControlText(text, graphics, column.title, font(), textColour, column.alignment, kTrimEllipsis, 0, kNoWrap,
                      textEffect_);
    }
    // The separator is drawn even for untitled columns, so header lines meet the rows' grid lines.
    drawLine(graphics, gridColour_, x + width, 1, x + width, height - 3);
    x += width + 1;
  }
}

void ListBox::renderRows(GpGraphics* graphics, Argb textColour) {
  // The picture is put at the list's top plus 1, so picture y headerHeight_ - 1 lands on the
  // client area's top.
  const float top = static_cast<float>(headerHeight_ - 1), bottom = top + clientRect_.height;
  const float rowHeight = static_cast<float>(rowHeight_);
  if (grid_ & 2) {
    float x = 0;
    for (const Column& column : columns_) {
      x += static_cast<float>(column.width);
      drawLine(graphics, gridColour_, x, top, x, bottom);
      x += 1;
    }
  }
  const int imageHeight = imageListHeight(rowImages_), imageWidth = imageListWidth(rowImages_);
  for (int r = firstVisibleRow_; r <= lastVisibleRow_; ++r) {
    const float y = top + static_cast<float>(r - firstVisibleRow_) * rowHeight;
    const Row& row = rows_[r - 1];
    float x = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
      const float width = static_cast<float>(columns_[c].width);
      RectF cell = makeRectF(x, y, width, rowHeight);
      // Each cell is clipped to itself so long text or an image cannot spill into the next column.
      setClipRect(graphics, cell);
      // A nonzero value is an index into the row image list; the text then starts after the image.
      if (rowImages_ && row.values[c] != 0) {
        drawFromImageList(rowImages_, graphics, row.values[c], x + 2, y + (rowHeight - imageHeight) / 2);
        cell.x += static_cast<float>(imageWidth + 2);
        cell.width -= static_cast<float>(imageWidth + 2);
      }
      // A row colour of 0 means the list's text colour.
      if (!row.texts[c].empty())
        drawControlText(makeRectF(cell.x + 2, cell.y, cell.width - 4, cell.height), graphics, row.texts[c], font(),
                        row.textColour ? row.textColour : textColour, columns_[c].alignment, kTrimEllipsis, 0,
                        kNoWrap, textEffect_);
      resetClip(graphics);
      x += width + 1;
    }
  }
}

void ListBox::renderRowPicture() {
  // Reset first, so a zero size or a failed bitmap leaves no picture, and paint then draws no
  // titles or row texts.
  pictureStale_ = false;
  rowPicture_.reset();
  const int width = contentWidth_, height = static_cast<int>(bounds().height) - 2;
  if (width <= 0 || height <= 0) return;
  // Made at the canvas's scale, so that the rows' text keeps the screen's
  // resolution when the picture is put on the canvas.
  rowPictureScale_ = canvasScale(windowNumber());
  // The world transform below scales by the same factor, so drawing keeps logical units.
  const PixelRect device = scaledPixels({0, 0, width, height}, rowPictureScale_);
  GpBitmap* bitmap = nullptr;
  if (gp::GdipCreateBitmapFromScan0(device.width, device.height, 0, PixelFormat32bppARGB, nullptr, &bitmap) != kOk)
    return;
  rowPicture_.reset(asImage(bitmap));
  GpGraphics* raw = nullptr;
  if (gp::GdipGetImageGraphicsContext(rowPicture_.get(), &raw) != kOk) return;
  GraphicsPtr graphics(raw);
  if (rowPictureScale_ != 1.0f)
    gp::GdipScaleWorldTransform(raw, rowPictureScale_, rowPictureScale_, Gdiplus::MatrixOrderPrepend);
  gp::GdipSetSmoothingMode(raw, Gdiplus::SmoothingModeAntiAlias);
  gp::GdipSetTextRenderingHint(raw, Gdiplus::TextRenderingHintAntiAliasGridFit);
  gp::GdipSetCompositingQuality(raw, Gdiplus::CompositingQualityHighQuality);
  Argb textColour = textColour_;
  // Without a given colour, text is light on a dark host background and dark otherwise.
  if (!textColourGiven_) {
    const WindowRecord* window = windowRecord(windowNumber());
    const bool dark = window && window->host && isDarkColour(toArgb(window->host->backgroundColour()));
    textColour = dark ? argb(230, 255, 255, 255) : argb(210, 0, 0, 0);
  }
  if (headerHeight_ > 0) renderHeader(raw, textColour);
  // Only rows firstVisibleRow_ to lastVisibleRow_ are drawn, which is why vertical scrolling
  // renders the picture again.
  if (!bare_) renderRows(raw, textColour);
}

RowLook ListBox::lookOf(int row) const {
  // Pressed wins while the button is held, then selected, then hover; the focus row never shows
  // pressed or hover.
  if (row == pressedRow_ && click_.state().held && row != focusRow_) return RowLook::kPressed;
  if (isSelected(row)) return RowLook::kSelected;
  if (row == hoverRow_ && row != focusRow_) return RowLook::kHover;
  return RowLook::kNormal;
}

void ListBox::paintRowLook(GpGraphics* graphics, int row, RowLook look) {
  RectF rect;
  if (look == RowLook::kNormal || !rowRectangle(row, rect)) return;
  // The top moves down 1 pixel and the bottom stops at the client area, so a partly shown last row
  // stays inside the border.
  const float bottom = std::min(rect.y + rect.height, clientRect_.y + clientRect_.height);
  rect.y += 1;
  rect.height = bottom - rect.y;
  if (rect.height <= 0) return;
  const Argb edge = argb(20, 255, 255, 255);
  // Hover runs from hoverColour_ to withAlpha(hoverColour_, 30), pressed runs the other way, and
  // selected is a flat fill.
  if (look == RowLook::kHover)
    fillGradient(graphics, rect, hoverColour_, withAlpha(hoverColour_, 30), 1);
  else if (look == RowLook::kPressed)
    fillGradient(graphics, rect, withAlpha(hoverColour_, 30), hoverColour_, 1);
  else
    fillRectangle(graphics, rect, selectionColour_);
  drawBorder(graphics, rect, edge);
}

void ListBox::drawRow(int row, RowLook look) {
  if (!validRow(row)) return;
  // Only hover is stored; every other look comes from state through lookOf, so a redraw is enough.
  if (look == RowLook::kHover) hoverRow_ = row;
  redraw();
}

// Layers go border, background, header, stripes or grid lines, row highlights, then the row
// picture on top, so text stays above the highlights.
void ListBox::paint(int windowNumber, int position, int direct) {
  const RectF r = bounds();
  // Moved or resized since the last layout: the view and the bars follow.
  if (direct == 1 && r != measuredBounds_) contentChanged(false);
  // Also rendered again when the canvas scale differs from the one the picture was made at.
  if (pictureStale_ || rowPictureScale_ != canvasScale(windowNumber)) renderRowPicture();
  beginControlPaint(windowNumber, position, r, 0, direct);
  GpGraphics* graphics = canvasGraphics(windowNumber);
  if (border_ != 0) drawBorder(graphics, r, static_cast<Argb>(border_));
  if (backgroundColour_ != 0) fillRectangle(graphics, clientRect_, backgroundColour_);
  if (!bare_) {
    if (headerHeight_ > 0) {
      Argb top = headerColour_;
      if (!headerColourGiven_) {
        const WindowRecord* window = toolkit::windowRecord(windowNumber);
        // Without a given header colour, the host's background goes through toArgb with 70, or
        // 0xFFFFFF is used when there is no host.
        top = toArgb(window && window->host ? window->host->backgroundColour() : 0xFFFFFF, 70);
      }
      fillGradient(graphics, makeRectF(r.x + 1, r.y + 1, r.width - 2, static_cast<float>(headerHeight_)), top,
                   withAlpha(top, 10), 1);
      const float line = r.y + static_cast<float>(headerHeight_);
      drawLine(graphics, gridColour_, r.x + 1, line, r.x + r.width - 2, line);
    }
    const float bottom = clientRect_.y + clientRect_.height;
    // Counts screen slots, not rows, so stripes and grid lines fill the client area even below the
    // last row. Stripes fall on even row numbers: with row 3 first, slot 1 is row 4. Grid lines
    // are drawn only without stripes.
    for (int i = 0;; ++i) {
      const float y = clientRect_.y + static_cast<float>(i * rowHeight_);
      if (y >= bottom) break;
      if (alternateRowColour_ != 0) {
        if ((firstVisibleRow_ + i) % 2 == 0)
          fillRectangle(graphics,
                        makeRectF(clientRect_.x, y, clientRect_.width, std::min<float>(rowHeight_, bottom - y)),
                        alternateRowColour_);
      } else if ((grid_ & 1) && y + static_cast<float>(rowHeight_) < bottom) {
        drawLine(graphics, gridColour_, clientRect_.x, y + static_cast<float>(rowHeight_),
                 clientRect_.x + clientRect_.width - 1, y + static_cast<float>(rowHeight_));
      }
    }
    for (int row = firstVisibleRow_; row <= lastVisibleRow_; ++row) paintRowLook(graphics, row, lookOf(row));
  }
  if (rowPicture_) {
    const RectF dest = makeRectF(r.x + 1, r.y + 1, r.width - 2, r.height - 2);
    const float s = rowPictureScale_;
    // The source starts horizontalOffset_ in, multiplied by the picture's scale because the
    // picture is in device pixels.
    drawImageStretched(graphics, rowPicture_.get(), dest,
                       makeRectF(static_cast<float>(horizontalOffset_) * s, 0, dest.width * s, dest.height * s), true);
  }
  endControlPaint(windowNumber, position, r, 1, direct, 1, 0);
}

// ---------------------------------------------------------------------------
// Input

// A click on `row` (0 = none) with the modifier keys of its press.
void ListBox::onClick(UINT message, WPARAM keys) {
  // Only a call with WM_RBUTTONDOWN counts as right; a click arriving from kMsgClick passes that
  // message and counts as left.
  const bool right = message == WM_RBUTTONDOWN;
  const RowCallback& callback = right ? rightClickCallback_ : clickCallback_;
  const int row = bare_ ? 0 : rowAtCursor();
  const auto report = [&callback](int reported) {
    if (!callback) return;
    RowCallback copy = callback;  // the program may clear the list from inside
    copy(reported);
  };
  // Nothing under the pointer: the selection stays, so a following delete
  // acts on the row still shown selected.
  if (row == 0) {
    report(0);
    return;
  }
  if (singleSelection_) {
    clearSelection();
  } else if (right && isSelected(row)) {
    // A right-click on a selected row keeps a multiple selection as it is.
    report(row);
    return;
  } else if (shiftDown(keys) && !selection_.empty()) {
    // The range runs from the first selected row to the clicked one, both included: anchor 5 and a
    // click on 2 select 5, 4, 3, 2. The anchor stays first, so further shift-clicks extend from
    // it.
    const int anchor = selection_.front();
    clearSelection();
    const int step = row >= anchor ? 1 : -1;
    for (int r = anchor;; r += step) {
      addToSelection(r);
      if (r == row) break;
    }
  } else if (ctrlDown(keys) && isSelected(row)) {
    // Ctrl on a selected row deselects it and reports nothing; focus stays where it was.
    removeFromSelection(row);
    redraw();
    return;
  } else if (!shiftDown(keys) && !ctrlDown(keys)) {
    // A plain click replaces the selection; ctrl on an unselected row adds to it.
    clearSelection();
  }
  addToSelection(row);
  focusRow_ = row;
  redraw();
  report(row);
}

void ListBox::onPointer(UINT message, WPARAM wParam, LPARAM lParam) {
  // Capture changes carry no pointer position in lParam.
  if (message != WM_CAPTURECHANGED) {
    pointerX_ = static_cast<float>(GET_X_LPARAM(lParam));
    pointerY_ = static_cast<float>(GET_Y_LPARAM(lParam));
  }
  const bool wasHeld = click_.state().held;
  click_.update(pointerInput(message, lParam, bounds(), disabled() != 0));
  // A click message counts as a row click only right after a release.
  if (message != WM_LBUTTONUP) awaitingClick_ = false;
  switch (message) {
    case WM_MOUSEMOVE: {
      if (wasHeld) return;  // the press keeps its row until the release
      const int row = rowAtCursor();
      if (row == hoverRow_) return;
      hoverRow_ = row;
      redraw();
      return;
    }
    case WM_LBUTTONDOWN:
      // pressedRow_ is 0 over empty space and -1 when no press is held.
      pressedRow_ = rowAtCursor();
      hoverRow_ = pressedRow_;
      // A double-click's second press comes back with a marker instead of
      // the key state.
      pressKeys_ = wParam == 10086 ? keyboardModifiers() : wParam;
      redraw();
      return;
    case WM_LBUTTONUP:
      // The click message follows only when released over this list; it
      // is a click on the row only when released over the pressed row.
      releasedRow_ = pressedRow_ >= 0 && rowAtCursor() == pressedRow_ ? pressedRow_ : -1;
      awaitingClick_ = true;
      pressedRow_ = -1;
      hoverRow_ = rowAtCursor();
      redraw();
      return;
    default:  // WM_CAPTURECHANGED: the press ends without a click
      // -1 means no press; 0 means a press over no row.
      pressedRow_ = releasedRow_ = -1;
      redraw();
      return;
  }
}

int ListBox::handleMessage(Control*, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                           int position, int direct) {
  switch (message) {
    case kMsgDestroy:
      // Frees the bars, picture and font and empties the content.
      horizontalBar_.reset();
      verticalBar_.reset();
      rowPicture_.reset();
      ownFont_.reset();
      rows_.clear();
      columns_.clear();
      selection_.clear();
      focusRow_ = hoverRow_ = 0;
      return 0;
    case kMsgPaint:
      if (lParam == kPaintHoverEnded) {
        // The hover row is dropped before painting, so no hover look stays once the pointer
        // leaves.
        hoverRow_ = 0;
        pointerRepainted(click_, lParam, disabled() != 0);
      }
      paint(windowNumber, position, direct);
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel goes to the shown vertical bar, whose change callback then moves the view.
      if (verticalBar_ && (verticalBar_->visible() & 1)) {
        const int barPosition = positionOfId(windowNumber, verticalBar_->controlId());
        deliverMessage(windowNumber, barPosition, hwnd, message, wParam, lParam, 0);
      }
      return 0;
    case kMsgHidden:
      // The bars are separate controls, so they follow the list's visibility.
      showBars(0);
      return 0;
    case kMsgShown:
      showBars(1);
      // Re-measures and re-places the bars without forcing a redraw.
      contentChanged(false);
      return 0;
    case kMsgClick:
      // After a release the click uses the keys held at the press. A press and release over empty
      // space still gets here with row 0, so the program is told 0 and the selection stays.
      if (awaitingClick_) {
        awaitingClick_ = false;
        const int released = std::exchange(releasedRow_, -1);
        if (released >= 0) onClick(message, pressKeys_);
      } else if (!click_.state().held) {
        // From the keyboard (Enter, Space): the focus row again.
        if (clickCallback_) {
          RowCallback copy = clickCallback_;
          copy(focusRow_);
        }
      }
      return 0;
    case WM_RBUTTONDOWN:
      // A right press is acted on at once; onPointer is not called for it, so the pointer is
      // stored here.
      pointerX_ = static_cast<float>(GET_X_LPARAM(lParam));
      pointerY_ = static_cast<float>(GET_Y_LPARAM(lParam));
      onClick(message, wParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The row under the pointer is reported; selection is left to the clicks before it, and no
      // row means no call.
      if (const int row = rowAtCursor(); row != 0 && doubleClickCallback_) {
        RowCallback copy = doubleClickCallback_;
        copy(row);
      }
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (disabled() && direct == 1) return 0;
      onPointer(message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

}  // namespace zelvo::toolkit
