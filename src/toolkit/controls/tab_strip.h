// TabStrip (kind 13): a band of tabs along one side of a page area. Each tab
// has a title, an optional icon from an image list and its bound children
// (toolkit controls by id, or ordinary child windows); only the selected
// tab's children are shown. A click on a tab, selectTab, or Ctrl+Tab from the
// host (while the strip has the focus) changes the selected tab, asking the
// before-change callback first and telling the changed callback afterwards.
// Tabs that do not fit the band are scrolled with a ScrollBar along it.
//
// The two ways of changing tabs read the before-change callback in opposite
// senses, as programs written against this strip expect: a click is
// cancelled by a non-zero answer, selectTab (and Ctrl+Tab through it) goes
// ahead only on a non-zero answer.
//
// Tabs are numbered from 1. Geometry is in client pixels of the host.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/click_behaviour.h"
#include "toolkit/core/control.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/image_list.h"

namespace zelvo::toolkit {

enum TabPlacement : int { kTabsTop = 1, kTabsBottom = 2, kTabsLeft = 3, kTabsRight = 4 };

struct TabStripOptions {
  std::optional<Argb> textColour;    // default black, alpha 250
  std::optional<Argb> pageColour;    // default white, alpha 60: the default of the three tab fills
  std::optional<Argb> borderColour;  // default black, alpha 90
  std::optional<std::string> fontName;  // any of these three: a font of its own
  std::optional<float> fontSize;
  std::optional<int> fontStyle;
  std::optional<int> titleAlignment;  // 0..2 (made vertically centred) or 3..5; default 0
  int tagValue = 0;
  std::optional<int> rounded;  // default 7 on a skinned host, else 0 (square)
  std::optional<int> visible;  // default 1
};

// Absent members keep their current value.
struct TabStripStyle {
  std::optional<int> placement;
  std::optional<int> bandThickness;
  std::optional<int> tabGap;
  std::optional<ImageListId> imageList;
  std::optional<Argb> fillNormal, fillHover, fillSelected;
  std::optional<Argb> glossNormal, glossHover, glossSelected;
};

class TabStrip : public Control {
 public:
  using ChangedCallback = std::function<void(int tab)>;
  using BeforeChangeCallback = std::function<int()>;

  struct Child {
    std::intptr_t handle;  // a control id or a window handle
    bool isControl;
  };
  struct Tab {
    std::string title;
    int icon = 0;  // 0: none
    std::vector<Child> children;
  };

  ~TabStrip() override;

  // Own operations in table order.
  int handleMessage(Control* handle, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                    int position, int direct) override;
  void scrollTabs(int scrollPosition);
  void layoutBands();
  void paintBand(int windowNumber, int position, int direct);
  void layoutTabs();
  void drawTabs(GpGraphics* graphics);
  void drawPageFrame(GpGraphics* graphics);
  void updateScrollBar();
  // state 0 normal, 1 hover, 2 selected.
  void drawTab(GpGraphics* graphics, int tab, int state);
  int tabAtCursor(float x, float y) const;
  void showChildren(int tab, bool shown);
  int create(HWND hostWindow, int x, int y, int width, int height, const TabStripOptions& options = {});
  void setStyle(const TabStripStyle& style);
  int insertTab(const std::string& title, int icon = 0);
  int removeTab(int tab, bool destroyChildren = false);
  std::string tabTitle(int tab, std::optional<std::string> title = std::nullopt, std::optional<int> icon = std::nullopt);
  int tabCount() const { return static_cast<int>(tabs_.size()); }
  int selectTab(int tab, bool set);
  int bindControl(int tab, int controlId);
  int bindWindow(int tab, HWND window);
  void setChangedCallback(ChangedCallback callback) { changed_ = std::move(callback); }
  void setBeforeChangeCallback(BeforeChangeCallback callback) { beforeChange_ = std::move(callback); }
  bool validTab(int tab) const { return tab >= 1 && tab <= tabCount(); }

  // State, for the program and for tests.
  int selectedTab() const { return selected_; }
  int hoverTab() const { return hover_; }
  int placement() const { return placement_; }
  int bandThickness() const { return bandThickness_; }
  RectF bandRect() const { return band_; }
  RectF pageRect() const { return page_; }
  // In band coordinates, before the scroll offset; empty for a tab that
  // does not exist.
  RectF tabRect(int tab) const;
  int scrollOffset() const { return scrollOffset_; }
  ScrollBar* scrollBar() const { return scrollBar_.get(); }
  const Tab* tab(int n) const { return validTab(n) ? &tabs_[n - 1] : nullptr; }

 private:
  bool vertical() const { return placement_ == kTabsLeft || placement_ == kTabsRight; }
  GpFont* font() const;
  int fontHeight() const;
  float titleWidth(const std::string& title) const;
  float bandLength() const { return vertical() ? band_.height : band_.width; }
  // The tab's rectangle on the host as drawn: scrolled, inset, and one
  // pixel longer towards the page.
  RectF drawnTabRect(int tab) const;
  void relayout();
  // A change that goes ahead: hide, select, scroll the tab into view, show,
  // repaint, tell.
  void changeTo(int tab);
  // A tab the band cannot show whole is scrolled to (Ctrl+Tab onto a tab
  // beyond the band's end, or selectTab from the program).
  void scrollTabIntoView(int tab);
  void onPointer(UINT message, LPARAM lParam);

  UINT lastMessage_ = 0;
  int fadeAlpha_ = 0;
  int placement_ = kTabsTop;
  ImageListId imageList_ = 0;
  FontPtr ownFont_;  // null: the toolkit's shared default font
  int tagValue_ = 0;
  int titleAlignment_ = 3;
  Argb textColour_ = 0;
  Argb pageColour_ = 0;
  Argb borderColour_ = 0;
  Argb fills_[3] = {};
  Argb glosses_[3] = {};
  int tabGap_ = 1;
  std::vector<Tab> tabs_;
  std::vector<RectF> tabRects_;
  float contentLength_ = 0;
  RectF band_{}, page_{}, selectedRect_{};
  int selected_ = 1;
  int rounded_ = 0;
  int bandThickness_ = 0;
  std::unique_ptr<ScrollBar> scrollBar_;
  int scrollOffset_ = 0;
  int hover_ = 0;
  // Whether the pointer is over the strip, as for every pressable control;
  // the tab under it is the strip's own business.
  ClickBehaviour click_;
  ChangedCallback changed_;
  BeforeChangeCallback beforeChange_;
};

}  // namespace zelvo::toolkit
