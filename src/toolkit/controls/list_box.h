// ListBox (kind 8): a report-style list. A header row of column titles, then
// rows of text cells, with hover, pressed and selected highlights, single or
// multiple selection (Shift and Ctrl extend it), optional pictures from
// image lists, grid lines or alternating row colours, and a horizontal and a
// vertical ScrollBar that come and go with the need for them.
//
// Rows and columns count from 1; 0 means none. A bad row or column number
// makes an accessor return 0 or "" and change nothing.
//
// Drawing: the header titles and the visible rows' cells are rendered once
// into the row picture (rebuilt when the content or the view changes); a
// paint fills the backgrounds and highlights and copies the picture on top.
//
// Clicks: a press and a release on the same row make a click on that row;
// released over another row it is nothing. A click that hits no row reports
// row 0 and leaves the selection alone. Deleting a row moves the selection,
// focus and hover of the rows after it up with them, so they stay on the
// rows the user sees.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/click_behaviour.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/control.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/image_list.h"

namespace zelvo::toolkit {

struct ListBoxOptions {
  std::optional<Argb> textColour;        // default: black at 210 (white at 230 on a dark window)
  std::optional<Argb> backgroundColour;  // default 0 = none
  std::optional<Argb> alternateRowColour;  // default 0 = none
  std::optional<Argb> headerColour;      // default: the window's background at alpha 70
  std::optional<Argb> hoverColour;       // default white, alpha 80
  std::optional<Argb> selectionColour;   // default: the hover colour
  std::optional<std::string> fontName;   // any of these three: a font of its own
  std::optional<float> fontSize;         // pixels, default 12
  std::optional<int> fontStyle;
  std::optional<int> textEffect;         // default 0
  std::optional<int> border;             // default 1 = sunken; 0 none
  std::optional<int> visible;            // default 1
};

// Row states of drawRow.
enum class RowLook : int { kNormal = 0, kHover = 1, kPressed = 2, kSelected = 3 };

class ListBox : public Control {
 public:
  using RowCallback = std::function<void(int row)>;

  ListBox();
  ~ListBox() override;

  // Own operations in table order.
  int handleMessage(Control* handle, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                    int position, int direct) override;
  void scrollHorizontally(int scrollPosition);
  void scrollVertically(int scrollPosition);
  void paint(int windowNumber, int position, int direct);
  int layout();
  void updateScrollBars();
  void drawRow(int row, RowLook look);
  int rowAtCursor() const;
  bool rowRectangle(int row, RectF& out) const;
  int create(HWND hostWindow, int x, int y, int width, int height, const ListBoxOptions& options = {});
  void setOptions(std::optional<int> bare, std::optional<int> headerHidden = std::nullopt,
                  std::optional<ImageListId> headerImages = std::nullopt,
                  std::optional<ImageListId> rowImages = std::nullopt, std::optional<int> grid = std::nullopt,
                  std::optional<Argb> gridColour = std::nullopt, std::optional<int> reportFlag = std::nullopt);
  int insertColumn(std::optional<int> position, const std::string& title, std::optional<int> width = std::nullopt,
                   std::optional<int> alignment = std::nullopt, int imageIndex = 0, int rightImage = 0);
  int deleteColumn(int column);
  int columnCount() const { return static_cast<int>(columns_.size()); }
  int columnWidth(int column, std::optional<int> width = std::nullopt);
  std::string columnTitle(int column, std::optional<std::string> title = std::nullopt);
  int columnImage(int column, std::optional<int> index = std::nullopt);
  int columnRightImage(int column, std::optional<int> flag = std::nullopt);
  int insertRow(std::optional<int> position, std::string firstText, Argb textColour = 0, int firstValue = 0,
                int userData = 0);
  int deleteRow(int row);
  void clearRows();
  int rowCount() const { return static_cast<int>(rows_.size()); }
  const std::string& cellText(int row, int column, std::optional<std::string> text = std::nullopt);
  int cellValue(int row, int column, std::optional<int> value = std::nullopt);
  int rowData(int row, std::optional<int> value = std::nullopt);
  int findRowByData(std::optional<int> startRow, int value) const;
  int findRowByText(const std::string& text, std::optional<int> startRow = std::nullopt,
                    std::optional<int> wholeText = std::nullopt, std::optional<int> column = std::nullopt) const;
  int ensureVisible(int row);
  int selectedRow(std::optional<int> row = std::nullopt);
  int singleSelection(std::optional<int> flag = std::nullopt);
  int selectRow(int row);
  int deselectRow(int row);
  std::vector<int> selection() const { return selection_; }
  int selectionCount() const { return static_cast<int>(selection_.size()); }
  bool isSelected(int row) const;
  void setClickCallback(RowCallback callback);
  void setRightClickCallback(RowCallback callback);
  int validate(std::optional<int> row, std::optional<int> column = std::nullopt) const;
  int selectionIndex(int row, int& index) const;
  int setRowState(int row, RowLook look);
  // A double-click on a row reports it (after the click that selected it);
  // one with no row under the pointer reports nothing.
  void setDoubleClickCallback(RowCallback callback);

  // Holds the list's measuring, bars and painting while many rows go in at
  // once; the list is laid out and drawn once when the last scope ends.
  class BatchUpdate {
   public:
    explicit BatchUpdate(ListBox& list);
    ~BatchUpdate();
    BatchUpdate(const BatchUpdate&) = delete;
    BatchUpdate& operator=(const BatchUpdate&) = delete;

   private:
    ListBox& list_;
  };

  // The view, for the owner and for tests.
  ScrollBar* horizontalBar() const { return horizontalBar_.get(); }
  ScrollBar* verticalBar() const { return verticalBar_.get(); }
  int horizontalOffset() const { return horizontalOffset_; }
  int verticalOffset() const { return verticalOffset_; }
  int hoverRow() const { return hoverRow_; }
  int focusRow() const { return focusRow_; }
  int rowHeight() const { return rowHeight_; }
  int headerHeight() const { return headerHeight_; }
  int firstVisibleRow() const { return firstVisibleRow_; }
  int lastVisibleRow() const { return lastVisibleRow_; }
  int contentWidth() const { return contentWidth_; }
  RectF clientRect() const { return clientRect_; }

 private:
  struct Column {
    std::string title;
    int width = 50;
    int alignment = 3;
    int image = 0;
    int rightImage = 0;
  };
  struct Row {
    std::vector<std::string> texts;
    std::vector<int> values;
    Argb textColour = 0;
    int data = 0;
    bool selected = false;
  };

  GpFont* font() const;
  int fontHeight() const;
  bool validRow(int row) const { return row >= 1 && row <= rowCount(); }
  bool rowInView(int row) const;
  bool validColumn(int column) const { return column >= 1 && column <= columnCount(); }
  // Sizes and view from the content; cheap, no drawing.
  void measure();
  // After any change of content or view: sizes, bars, and a new picture at
  // the next paint; redraws when asked.
  void contentChanged(bool redrawNow);
  void renderRowPicture();
  void renderHeader(GpGraphics* graphics, Argb textColour);
  void renderRows(GpGraphics* graphics, Argb textColour);
  void paintRowLook(GpGraphics* graphics, int row, RowLook look);
  RowLook lookOf(int row) const;
  void setVerticalOffset(int offset);
  int verticalRange() const;
  int horizontalRange() const;
  void removeFromSelection(int row);
  void addToSelection(int row);
  void clearSelection();
  void onClick(UINT message, WPARAM keys);
  void onPointer(UINT message, WPARAM wParam, LPARAM lParam);
  void makeBar(std::unique_ptr<ScrollBar>& bar, int orientation, const RectF& rect, int contentLength);
  void showBars(int visible);

  ClickBehaviour click_;
  float pointerX_ = -1, pointerY_ = -1;  // client point of the last mouse message
  int pressedRow_ = -1;                  // row under the press; -1 while no press
  int releasedRow_ = -1;                 // the pressed row, when released over it
  bool awaitingClick_ = false;           // a release, whose click message may follow
  WPARAM pressKeys_ = 0;                 // Shift and Ctrl at the press
  bool pictureStale_ = true;
  int batchDepth_ = 0;           // open BatchUpdate scopes
  bool changedInBatch_ = false;  // the content changed while they were open
  bool textColourGiven_ = false;

  int border_ = 1;
  Argb backgroundColour_ = 0;
  FontPtr ownFont_;  // null: the toolkit's shared default font
  mutable int fontHeight_ = 0;  // 0 until measured
  int textEffect_ = 0;
  int bare_ = 0;
  int headerHidden_ = 0;
  ImageListId headerImages_ = 0;
  ImageListId rowImages_ = 0;
  int grid_ = 3;
  int reportFlag_ = 0;
  int singleSelection_ = 1;
  Argb hoverColour_ = argb(80, 255, 255, 255);
  Argb selectionColour_ = argb(80, 255, 255, 255);
  Argb textColour_ = argb(210, 0, 0, 0);
  Argb headerColour_ = 0;
  bool headerColourGiven_ = false;
  Argb alternateRowColour_ = 0;
  Argb gridColour_ = argb(70, 0, 0, 0);
  RectF clientRect_;
  RectF measuredBounds_;  // the bounds the view was last measured for
  int headerHeight_ = 0;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  int rowHeight_ = 17;
  int firstVisibleRow_ = 1;
  int lastVisibleRow_ = 0;
  std::vector<Column> columns_;
  std::vector<Row> rows_;
  std::vector<int> selection_;  // in the order of selecting; the first is the Shift anchor
  int focusRow_ = 0;
  ImagePtr rowPicture_;
  float rowPictureScale_ = 1.0f;  // device pixels per client pixel of rowPicture_
  std::unique_ptr<ScrollBar> horizontalBar_;
  std::unique_ptr<ScrollBar> verticalBar_;
  bool needsHorizontalBar_ = false;
  bool needsVerticalBar_ = false;
  int horizontalOffset_ = 0;
  int verticalOffset_ = 0;
  int hoverRow_ = 0;
  RowCallback clickCallback_;
  RowCallback rightClickCallback_;
  RowCallback doubleClickCallback_;
};

}  // namespace zelvo::toolkit
