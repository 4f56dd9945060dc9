// TabStrip: layout (bands, tabs, scroll bar), painting (tabs, page frame),
// tabs and their children, input.
#include "toolkit/controls/tab_strip.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {
namespace {

// Corner size given to roundRect for tab fills; the outline's corners use half of it.
constexpr float kTabArc = 7;
constexpr int kIconSpacing = 2;
constexpr int kTitlePadding = 10;
constexpr int kVerticalTabPadding = 8;

// Shrinks every side by `by`, so the width and height lose twice that amount.
RectF inset(RectF r, float by) { return makeRectF(r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by); }

struct Point {
  float x, y;
};

// `from` moved `by` pixels towards `to`.
Point towards(Point from, Point to, float by) {
  // For the horizontal and vertical sides this is used on, |dx| + |dy| equals the true length. The
  // floor of 1 prevents a division by zero when the points coincide. For example, from (0,0)
  // toward (0,10) by 3 gives (0,3).
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::max(1.0f, std::abs(dx) + std::abs(dy));  // the sides are straight
  return {from.x + dx / length * by, from.y + dy / length * by};
}

// The outline p0-p1-p2-p3 of a tab, open between p3 and p0 (the page side),
// with its two outer corners p1 and p2 rounded by `radius` (0: square).
void outlineTab(GpGraphics* graphics, const Point (&p)[4], float radius, Argb colour) {
  // If the pen or the path cannot be made, nothing is drawn.
  PenPtr pen = makePen(colour);
  GpPath* raw = nullptr;
  if (!pen || gp::GdipCreatePath(Gdiplus::FillModeAlternate, &raw) != Gdiplus::Ok) return;
  // From here PathPtr owns the path, so every return after this point releases it.
  const PathPtr path(raw);
  const Point a = towards(p[1], p[0], radius), b = towards(p[1], p[2], radius);
  const Point c = towards(p[2], p[1], radius), d = towards(p[2], p[3], radius);
  gp::GdipAddPathLine(raw, p[0].x, p[0].y, a.x, a.y);
  // A Bezier with both control points on the corner bends the line around it. A radius of 0 puts a
  // and b on p1, which leaves a square corner.
  gp::GdipAddPathBezier(raw, a.x, a.y, p[1].x, p[1].y, p[1].x, p[1].y, b.x, b.y);
  gp::GdipAddPathLine(raw, b.x, b.y, c.x, c.y);
  gp::GdipAddPathBezier(raw, c.x, c.y, p[2].x, p[2].y, p[2].x, p[2].y, d.x, d.y);
  gp::GdipAddPathLine(raw, d.x, d.y, p[3].x, p[3].y);
  gp::GdipDrawPath(graphics, pen.get(), raw);
}

}  // namespace

TabStrip::~TabStrip() = default;

// ---------------------------------------------------------------------------
// Creation and style

int TabStrip::create(HWND hostWindow, int x, int y, int width, int height, const TabStripOptions& options) {
  textColour_ = options.textColour.value_or(argb(250, 0, 0, 0));
  pageColour_ = options.pageColour.value_or(argb(60, 255, 255, 255));
  borderColour_ = options.borderColour.value_or(argb(90, 0, 0, 0));
  // All three states (normal, hover, selected) start in the page colour. The normal state gets no
  // gloss, hover a light gloss, and selected a dark gloss.
  fills_[0] = fills_[1] = fills_[2] = pageColour_;
  glosses_[0] = 0;
  glosses_[1] = argb(80, 255, 255, 255);
  glosses_[2] = argb(50, 0, 0, 0);
  tagValue_ = options.tagValue;
  const int alignment = options.titleAlignment.value_or(0);
  // Values above 2 are kept and 0 to 2 are shifted up by 3, so 1 becomes 4.
  titleAlignment_ = alignment > 2 ? alignment : alignment + 3;
  ownFont_ = makeControlFont(options.fontName, options.fontSize, options.fontStyle);
  const int visible = options.visible.value_or(1);
  // Focusable: Ctrl+Tab reaches the strip that has the focus.
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindScrollBarOrTabStrip,
                  visible, 1);
  // If the base control was not created, the strip returns 0 before any layout.
  if (!isCreated()) return 0;
  int skinned = 0;
  if (const WindowRecord* window = toolkit::windowRecord(windowNumber()); window && window->host)
    skinned = window->host->skin().imageHandle() != nullptr;
  // A strip on a host with a skin image gets rounded tabs unless the options say otherwise.
  rounded_ = options.rounded.value_or(skinned ? 7 : 0);
  // The band is 8 pixels taller than the font; a 16-pixel font gives a 24-pixel band.
  bandThickness_ = fontHeight() + 8;
  layoutBands();
  if (visible) redraw();
  return controlId();
}

void TabStrip::setStyle(const TabStripStyle& style) {
  // A placement outside kTabsTop..kTabsRight or a band thickness of zero or less is ignored, and a
  // negative gap becomes 0.
  if (style.placement && *style.placement >= kTabsTop && *style.placement <= kTabsRight) placement_ = *style.placement;
  if (style.bandThickness && *style.bandThickness > 0) bandThickness_ = *style.bandThickness;
  if (style.tabGap) tabGap_ = std::max(0, *style.tabGap);
  if (style.imageList) imageList_ = *style.imageList;
  const std::optional<Argb> fills[3] = {style.fillNormal, style.fillHover, style.fillSelected};
  const std::optional<Argb> glosses[3] = {style.glossNormal, style.glossHover, style.glossSelected};
  for (int s = 0; s < 3; ++s) {
    if (fills[s]) fills_[s] = *fills[s];
    if (glosses[s]) glosses_[s] = *glosses[s];
  }
  relayout();
  redraw();
}

GpFont* TabStrip::font() const { return fontOrDefault(ownFont_); }

int TabStrip::fontHeight() const {
  float height = 12;
  // If there is no font the height stays 12, and any result is at least 1.
  if (GpFont* f = font()) gp::GdipGetFontHeight(f, nullptr, &height);
  return std::max(1, static_cast<int>(height));
}

float TabStrip::titleWidth(const std::string& title) const {
  RectF measured{};
  GpGraphics* graphics = canvasGraphics(windowNumber());
  if (graphics && measureString(graphics, title, font(), makeRectF(0, 0, 0, 0), nullptr, measured))
    return measured.width;
  // Fallback used when measuring fails: half the font height per character. Six characters at
  // height 16 give 48.
  return static_cast<float>(title.size()) * static_cast<float>(fontHeight()) / 2;
}

// ---------------------------------------------------------------------------
// Layout

void TabStrip::layoutBands() {
  // The band takes bandThickness_ along the chosen edge and the page gets the rest. Any placement
  // not listed lays out like kTabsTop.
  const RectF r = inset(bounds(), 1);
  const float t = static_cast<float>(bandThickness_);
  switch (placement_) {
    case kTabsBottom:
      band_ = makeRectF(r.x, r.y + r.height - t, r.width, t);
      page_ = makeRectF(r.x, r.y, r.width, r.height - t);
      break;
    case kTabsLeft:
      band_ = makeRectF(r.x, r.y, t, r.height);
      page_ = makeRectF(r.x + t, r.y, r.width - t, r.height);
      break;
    case kTabsRight:
      band_ = makeRectF(r.x + r.width - t, r.y, t, r.height);
      page_ = makeRectF(r.x, r.y, r.width - t, r.height);
      break;
    default:
      band_ = makeRectF(r.x, r.y, r.width, t);
      page_ = makeRectF(r.x, r.y + t, r.width, r.height - t);
      break;
  }
}

// The rectangles are relative to the band's start; drawnTabRect adds the band origin and the
// scroll offset. The gap goes only between tabs. Two horizontal tabs of widths 50 and 70 with a
// gap of 4 sit at 0 and 54, which makes contentLength_ 124.
void TabStrip::layoutTabs() {
  const int iconSize = imageList_ ? imageListWidth(imageList_) + kIconSpacing : 0;
  const float t = static_cast<float>(bandThickness_);
  tabRects_.clear();
  float along = 0;
  for (const Tab& tab : tabs_) {
    if (!tabRects_.empty()) along += static_cast<float>(tabGap_);
    RectF rect{};
    if (vertical()) {
      // Vertical tabs all share one height, from the larger of the font and icon heights, so the
      // titles do not affect it.
      const float height = static_cast<float>(std::max(fontHeight(), iconSize) + kVerticalTabPadding);
      rect = makeRectF(0, along, t, height);
      along += height;
    } else {
      // Only tabs with an icon make room for it.
      const float width = titleWidth(tab.title) + static_cast<float>(tab.icon > 0 ? iconSize : 0) + kTitlePadding;
      rect = makeRectF(along, 0, width, t);
      along += width;
    }
    tabRects_.push_back(rect);
  }
  contentLength_ = along;
}

void TabStrip::relayout() {
  layoutBands();
  layoutTabs();
  updateScrollBar();
  // Keeps the offset within the part of the content that lies beyond the band, and sets it to 0
  // once everything fits.
  const int range = static_cast<int>(std::max(0.0f, contentLength_ - bandLength()));
  scrollOffset_ = std::clamp(scrollOffset_, 0, range);
}

void TabStrip::updateScrollBar() {
  // Until the strip exists there is no record or host for a bar.
  if (!isCreated()) return;
  // When all tabs fit, the bar is destroyed and the strip scrolls back to the start.
  if (contentLength_ <= bandLength()) {
    scrollBar_.reset();
    scrollOffset_ = 0;
    return;
  }
  int stripPosition = 0;
  // Fills stripPosition with the strip's place in the window, which also gives its visibility.
  const ControlRecord* mine = record(&stripPosition);
  if (!mine) return;
  const int shown = mine->visible & 1;
  // Along the band's outer edge, away from the page.
  const float thickness = ScrollBar::kThickness;
  RectF bar{};
  switch (placement_) {
    case kTabsBottom: bar = makeRectF(band_.x, band_.y + band_.height - thickness, band_.width, thickness); break;
    case kTabsLeft: bar = makeRectF(band_.x, band_.y, thickness, band_.height); break;
    case kTabsRight: bar = makeRectF(band_.x + band_.width - thickness, band_.y, thickness, band_.height); break;
    default: bar = makeRectF(band_.x, band_.y, band_.width, thickness); break;
  }
  const int orientation = vertical() ? 2 : ScrollBar::kHorizontal;
  if (!scrollBar_) {
    scrollBar_ = std::make_unique<ScrollBar>();
    scrollBar_->create(hostWindowHandle(), int(bar.x), int(bar.y), int(bar.width), int(bar.height), orientation,
                       std::nullopt, std::nullopt, shown);
    // A new bar starts at 0, not at its default of 1, to match an unscrolled strip.
    scrollBar_->position(0);
    // The bar's moves come back as scrollTabs calls; the callback's owner argument is unused.
    scrollBar_->setChangeCallback([this](Control*, int p) { scrollTabs(p); });
  } else if (scrollBar_->bounds() != bar || scrollBar_->orientation() != orientation) {
    scrollBar_->orientation(orientation);
    scrollBar_->setBounds(bar.x, bar.y, bar.width, bar.height, shown != 0);
  }
  // Sets the bar's range to 0..contentLength_ and sizes its thumb; a strip that is not shown skips
  // the repaint.
  scrollBar_->attachToOwner(windowNumber(), positionOfId(windowNumber(), controlId()),
                            static_cast<int>(contentLength_), shown != 0);
  if (!shown && (scrollBar_->visible() & 1)) scrollBar_->visible(0);
}

// Maps bar positions 0..contentLength_ onto offsets 0..range. With content 600 and a 400-pixel
// band the range is 200, so position 300 gives an offset of 100.
void TabStrip::scrollTabs(int scrollPosition) {
  if (contentLength_ <= 0) return;
  const float range = std::max(0.0f, contentLength_ - bandLength());
  scrollOffset_ = static_cast<int>(static_cast<float>(scrollPosition) / contentLength_ * range);
  scrollOffset_ = std::clamp(scrollOffset_, 0, static_cast<int>(range));
  redraw();
}

void TabStrip::scrollTabIntoView(int tab) {
  const float range = std::max(0.0f, contentLength_ - bandLength());
  if (range <= 0 || !validTab(tab)) return;
  const RectF r = tabRect(tab);
  const float start = vertical() ? r.y : r.x;
  const float end = start + (vertical() ? r.height : r.width);
  float offset = static_cast<float>(scrollOffset_);
  // Moves the band the least needed: to the tab's start if that lies before the view, or so that
  // the tab's end sits at the band's end.
  if (start < offset) offset = start;
  else if (end > offset + bandLength()) offset = end - bandLength();
  offset = std::clamp(offset, 0.0f, range);
  // An offset that truncates to the current one changes nothing, and the bar is left alone.
  if (static_cast<int>(offset) == scrollOffset_) return;
  scrollOffset_ = static_cast<int>(std::ceil(offset));
  // The bar shows the same place: the inverse of scrollTabs' mapping.
  if (scrollBar_) scrollBar_->position(static_cast<int>(std::ceil(offset / range * contentLength_)));
}

RectF TabStrip::tabRect(int tab) const {
  // Tabs are numbered from 1; any other number gives an empty rectangle.
  return tab >= 1 && tab <= static_cast<int>(tabRects_.size()) ? tabRects_[tab - 1] : RectF{};
}

RectF TabStrip::drawnTabRect(int tab) const {
  RectF r = tabRect(tab);
  const float offset = static_cast<float>(scrollOffset_);
  r.x += band_.x - (vertical() ? 0 : offset);
  r.y += band_.y - (vertical() ? offset : 0);
  r = inset(r, 1);
  // One pixel towards the page, so that the selected tab joins its frame.
  switch (placement_) {
    case kTabsBottom: r.y -= 1; r.height += 1; break;
    case kTabsLeft: r.width += 1; break;
    case kTabsRight: r.x -= 1; r.width += 1; break;
    default: r.height += 1; break;
  }
  return r;
}

int TabStrip::tabAtCursor(float x, float y) const {
  // Parts of a tab scrolled outside the band are not hit. When tabs overlap, the lowest number
  // wins.
  if (!pointInRect(band_, x, y)) return 0;
  for (int n = 1; n <= tabCount(); ++n)
    if (pointInRect(drawnTabRect(n), x, y)) return n;
  return 0;
}

// ---------------------------------------------------------------------------
// Painting

void TabStrip::paintBand(int windowNumber, int position, int direct) {
  const RectF rect = bounds();
  beginControlPaint(windowNumber, position, rect, fadeAlpha_, direct);
  if (GpGraphics* graphics = canvasGraphics(windowNumber)) drawTabs(graphics);
  // Sets the alpha that fadeInStep starts from when the control timer fires.
  fadeAlpha_ = 153;
  endControlPaint(windowNumber, position, rect, 0, direct, 1, 0);
}

void TabStrip::drawTabs(GpGraphics* graphics) {
  selectedRect_ = {};
  {
    // Keeps tabs scrolled partly out of view from spilling over the page. The frame is drawn
    // outside the block that holds the ClipScope.
    ClipScope clip(graphics);
    clip.narrowTo(band_);
    for (int n = 1; n <= tabCount(); ++n)
      if (n != selected_) drawTab(graphics, n, n == hover_ ? 1 : 0);
    // The selected tab is drawn last, over its neighbours.
    if (validTab(selected_)) drawTab(graphics, selected_, 2);
  }
  drawPageFrame(graphics);
}

void TabStrip::drawTab(GpGraphics* graphics, int tab, int state) {
  if (!validTab(tab)) return;
  const RectF r = drawnTabRect(tab);
  if (r.width <= 0 || r.height <= 0) return;
  // state indexes fills_ and glosses_: 0 normal, 1 hover, 2 selected.
  const Argb fill = fills_[state], gloss = glosses_[state];
  if (rounded_)
    roundRect(graphics, r, kTabArc, fill);
  else
    fillRectangle(graphics, r, fill);
  if (gloss != 0) {
    // From the gloss colour to nothing, running towards the page.
    const bool reversed = placement_ == kTabsBottom || placement_ == kTabsRight;
    const Argb clear = argb(1, 0, 0, 0);
    fillGradient(graphics, r, reversed ? clear : gloss, reversed ? gloss : clear, vertical() ? 0 : 1);
  }
  // The outline, open on the page side, its outer corners rounded when
  // the strip is.
  const float left = r.x, top = r.y, right = r.x + r.width - 1, bottom = r.y + r.height - 1;
  const Point lt{left, top}, rt{right, top}, lb{left, bottom}, rb{right, bottom};
  const float radius = rounded_ ? kTabArc / 2 : 0;
  // Each order puts the open gap between p3 and p0 on the page side. For kTabsTop the gap runs
  // from rb to lb, along the bottom.
  switch (placement_) {
    case kTabsBottom: outlineTab(graphics, {lt, lb, rb, rt}, radius, borderColour_); break;
    case kTabsLeft: outlineTab(graphics, {rt, lt, lb, rb}, radius, borderColour_); break;
    case kTabsRight: outlineTab(graphics, {lt, rt, rb, lb}, radius, borderColour_); break;
    default: outlineTab(graphics, {lb, lt, rt, rb}, radius, borderColour_); break;
  }

  const Tab& t = tabs_[tab - 1];
  RectF text = r;
  if (t.icon > 0 && imageList_) {
    const float iconWidth = static_cast<float>(imageListWidth(imageList_));
    const float iconHeight = static_cast<float>(imageListHeight(imageList_));
    // A vertical tab centres its icon across the tab, 3 pixels from the top; a horizontal tab
    // places it 3 pixels from the left, centred vertically. Only horizontal tabs shift the title
    // past the icon.
    const float x = vertical() ? r.x + (r.width - iconWidth) / 2 : r.x + 3;
    const float y = vertical() ? r.y + 3 : r.y + (r.height - iconHeight) / 2;
    drawFromImageList(imageList_, graphics, t.icon, x, y);
    if (!vertical()) {
      text.x += iconWidth + kIconSpacing;
      text.width -= iconWidth + kIconSpacing;
    }
  }
  drawControlText(text, graphics, t.title, font(), textColour_, titleAlignment_, 0, 0, 4096, 0);
  // drawPageFrame uses this to leave a gap in the frame where the selected tab meets the page.
  if (state == 2) selectedRect_ = r;
}

void TabStrip::drawPageFrame(GpGraphics* graphics) {
  const RectF p = page_;
  if (p.width <= 1 || p.height <= 1) return;
  const float left = p.x, top = p.y, right = p.x + p.width - 1, bottom = p.y + p.height - 1;
  const Argb c = borderColour_;
  // The side towards the band is open where the selected tab joins it.
  const bool open = selectedRect_.width > 0;
  // For example, on a top side running 10 to 300 with the selected tab at x 50 and width 70, the
  // lines run 10..50 and 119..300.
  const float from = vertical() ? selectedRect_.y : selectedRect_.x;
  const float to = from + (vertical() ? selectedRect_.height : selectedRect_.width) - 1;
  auto side = [&](float x1, float y1, float x2, float y2, bool bandSide) {
    if (!bandSide || !open) {
      drawLine(graphics, c, x1, y1, x2, y2);
      return;
    }
    if (y1 == y2) {  // horizontal
      if (from > x1) drawLine(graphics, c, x1, y1, std::min(from, x2), y2);
      if (to < x2) drawLine(graphics, c, std::max(to, x1), y1, x2, y2);
    } else {
      if (from > y1) drawLine(graphics, c, x1, y1, x2, std::min(from, y2));
      if (to < y2) drawLine(graphics, c, x1, std::max(to, y1), x2, y2);
    }
  };
  side(left, top, right, top, placement_ == kTabsTop);
  side(left, bottom, right, bottom, placement_ == kTabsBottom);
  side(left, top, left, bottom, placement_ == kTabsLeft);
  side(right, top, right, bottom, placement_ == kTabsRight);
}

// ---------------------------------------------------------------------------
// Tabs and their children

void TabStrip::showChildren(int tab, bool shown) {
  if (!validTab(tab)) return;
  const int number = windowNumber();
  for (const Child& child : tabs_[tab - 1].children) {
    // A child is either a native window handle or a control id. The id is looked up again each
    // time, so controls destroyed elsewhere are skipped.
    if (!child.isControl) {
      HWND window = reinterpret_cast<HWND>(child.handle);
      if (IsWindow(window)) ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
      continue;
    }
    const ControlRecord* entry = controlRecord(number, positionOfId(number, static_cast<int>(child.handle)));
    if (!entry || !entry->object) continue;  // gone since it was bound
    // Visibility is changed only when it differs, which avoids needless repaints.
    if (((entry->visible & 1) != 0) != shown) entry->object->visible(shown ? 1 : 0);
  }
}

int TabStrip::insertTab(const std::string& title, int icon) {
  // A negative icon index is stored as 0, meaning no icon.
  tabs_.push_back({title, std::max(0, icon), {}});
  relayout();
  // The page of the tab selected before goes; the new tab's (still empty)
  // takes its place, so two pages never show through each other.
  showChildren(selected_, false);
  // selected_ is set before selectTab, so the new tab stays selected even if selectTab returns
  // early.
  selected_ = tabCount();
  selectTab(selected_, true);
  redraw();
  return tabCount();
}

int TabStrip::removeTab(int tab, bool destroyChildren) {
  if (!validTab(tab)) return 0;
  const int number = windowNumber();
  if (destroyChildren) {
    // With destroyChildren, native windows and controls are destroyed; otherwise they are only
    // hidden.
    for (const Child& child : tabs_[tab - 1].children) {
      if (!child.isControl) {
        DestroyWindow(reinterpret_cast<HWND>(child.handle));
      } else if (const ControlRecord* entry =
                     controlRecord(number, positionOfId(number, static_cast<int>(child.handle)));
                 entry && entry->object) {
        entry->object->destroy();
      }
    }
  } else {
    showChildren(tab, false);
  }
  tabs_.erase(tabs_.begin() + (tab - 1));
  // Tab numbers shift after the erase, so the stored hover number no longer fits.
  hover_ = 0;
  // With tabs 1 to 4 and tab 3 selected: removing 2 gives 2, which is the same tab. Removing 3
  // gives 3, the old 4, and shows its page. Removing the selected last tab 4 gives min(4, 3) = 3.
  if (tab < selected_) {
    --selected_;
  } else if (tab == selected_) {
    // The tab that moved into its place, or the new last one; its page shows.
    selected_ = std::min(tab, tabCount());
    showChildren(selected_, true);
  }
  if (tabs_.empty()) selected_ = 0;
  relayout();
  redraw();
  return 1;
}

std::string TabStrip::tabTitle(int tab, std::optional<std::string> title, std::optional<int> icon) {
  if (!validTab(tab)) return {};
  if (title) {
    tabs_[tab - 1].title = std::move(*title);
    // The icon can only change together with a title.
    if (icon) tabs_[tab - 1].icon = std::max(0, *icon);
    relayout();
    redraw();
  }
  return tabs_[tab - 1].title;
}

int TabStrip::selectTab(int tab, bool set) {
  // Without set, or with an invalid tab, this only returns the current selection.
  if (!set || !validTab(tab)) return selected_;
  if (beforeChange_) {
    // The callback is called through a copy, so it may replace beforeChange_ while it runs.
    BeforeChangeCallback ask = beforeChange_;
    if (ask() == 0) return selected_;
  }
  changeTo(tab);
  return selected_;
}

void TabStrip::changeTo(int tab) {
  // The old page is hidden before the new one shows, so two pages never overlap.
  showChildren(selected_, false);
  selected_ = tab;
  scrollTabIntoView(selected_);
  showChildren(selected_, true);
  redraw();
  if (changed_) {
    // Called through a copy for the same reason as beforeChange_.
    ChangedCallback tell = changed_;
    tell(selected_);
  }
}

int TabStrip::bindControl(int tab, int controlId) {
  if (!validTab(tab) || controlId <= 0) return 0;
  const int number = windowNumber();
  const ControlRecord* entry = controlRecord(number, positionOfId(number, controlId));
  if (!entry || !entry->object) return 0;
  tabs_[tab - 1].children.push_back({controlId, true});
  // A control bound to a tab other than the selected one is hidden at once.
  if (tab != selected_ && (entry->visible & 1)) entry->object->visible(0);
  return 1;
}

int TabStrip::bindWindow(int tab, HWND window) {
  if (!validTab(tab) || !IsWindow(window)) return 0;
  // The handle is stored as an integer alongside control ids; isControl tells them apart.
  tabs_[tab - 1].children.push_back({reinterpret_cast<std::intptr_t>(window), false});
  if (tab != selected_) ShowWindow(window, SW_HIDE);
  return 1;
}

// ---------------------------------------------------------------------------
// Input and messages

void TabStrip::onPointer(UINT message, LPARAM lParam) {
  click_.update(pointerInput(message, lParam, bounds(), false));
  // The tab under the cursor is looked up only while the click behaviour reports the pointer over
  // the strip.
  const int tab = click_.state().hovered
                      ? tabAtCursor(static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam)))
                      : 0;
  if (message == WM_LBUTTONDOWN) {
    // Pressing the tab that is already selected, or empty band space, does nothing.
    if (!validTab(tab) || tab == selected_) return;
    if (beforeChange_) {
      BeforeChangeCallback ask = beforeChange_;
      if (ask() != 0) return;
    }
    changeTo(tab);
    return;
  }
  // Moves repaint only when the hovered tab changes.
  if (tab == hover_) return;
  hover_ = tab;
  redraw();
}

int TabStrip::handleMessage(Control*, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                            int position, int direct) {
  lastMessage_ = message;
  switch (message) {
    case kMsgDestroy:
      // Clears every tab, the selection, the scroll state and the owned bar.
      selected_ = 0;
      hover_ = 0;
      scrollOffset_ = 0;
      scrollBar_.reset();
      tabs_.clear();
      tabRects_.clear();
      return 0;
    case kMsgPaint:
      pointerRepainted(click_, lParam, false);
      // A repaint after the pointer has left clears the hover highlight.
      if (!click_.state().hovered) hover_ = 0;
      paintBand(windowNumber, position, direct);
      return 0;
    case kMsgTimer:
      fadeInStep(hwnd, wParam, windowNumber, bounds(), fadeAlpha_);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
      onPointer(message, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Up and capture loss only update the click state; selection changes on the press.
      click_.update(pointerInput(message, lParam, bounds(), false));
      return 0;
    case kMsgHidden:
    case kMsgShown: {
      const bool shown = message == kMsgShown;
      // Hiding or showing the strip carries over to its bar and to the selected tab's page.
      if (scrollBar_) scrollBar_->visible(shown ? 1 : 0);
      showChildren(selected_, shown);
      return 0;
    }
    case kMsgCtrlTab:
      // Ctrl+Tab moves to the next tab and wraps from the last to the first; with 3 tabs and tab 3
      // selected, it selects tab 1.
      if (tabCount() > 0) selectTab(validTab(selected_ + 1) ? selected_ + 1 : 1, true);
      return 0;
    default:
      return 0;
  }
}

}  // namespace zelvo::toolkit
