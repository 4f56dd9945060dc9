// The tab strip on a real host window: placements, pages that never show
// through each other, Ctrl+Tab, the two callbacks, overflow; and the picture
// box's still pictures.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "support/message_pump.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/tab_strip.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

class TabStripTest : public HostFixture {
 protected:
  void SetUp() override {
    attachHost(AttachOptions{.colour = 0xE0E0E0});
    host->fadeSetting(0);
  }
  // A tab strip with `count` tabs, each with one recording control as its
  // page; tab 1 selected, as a program leaves it.
  void makeTabs(int count, const TabStripStyle& style = {}) {
    // ASSERT_GT inside a void helper only leaves the helper, so a failed create still lets the
    // calling test run on; tests rely on the later checks failing instead.
    ASSERT_GT(strip.create(hwnd, 10, 35, 538, 325), 0);
    strip.setStyle(style);
    pages.resize(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
      // Position 0 appends: with n - 1 tabs already present, the new tab comes back as number n,
      // so tab n and pages[n - 1] always pair up.
      ASSERT_EQ(strip.insertTab(" Tab " + std::to_string(n) + " ", 0), n);
      pages[n - 1] = std::make_unique<TestControl>();
      // Every page gets the same rectangle, so pages overlap and only their visibility tells which
      // one the strip is showing.
      pages[n - 1]->create(hwnd, makeRectF(100, 150, 50, 50));
      ASSERT_EQ(strip.bindControl(n, pages[n - 1]->controlId()), 1);
    }
    // Inserting leaves the newest tab selected, so after the loop tab `count` is selected; this
    // moves the selection back to tab 1.
    strip.selectTab(1, true);
  }
  // 1-based numbers of the pages that are shown.
  std::vector<int> shownPages() const {
    std::vector<int> shown;
    // Only the low bit of visible() counts as shown. Index n is 0-based and the result is 1-based,
    // so pages[2] being shown gives {3}.
    for (size_t n = 0; n < pages.size(); ++n)
      if (pages[n]->visible() & 1) shown.push_back(static_cast<int>(n) + 1);
    return shown;
  }
  void ctrlTab() {
    // The key message must reach the strip, so the strip takes the focus first.
    host->setFocusTo(strip.controlId());
    // The host reads the Ctrl key's state as the keyboard sees it.
    BYTE keys[256]{};
    // The thread's whole key table is read so that only the Ctrl entry changes; 0x80 is the
    // key-down bit.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    send(WM_KEYDOWN, VK_TAB, 0);
    // Ctrl is cleared again so later messages in this test and later tests do not see it held.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }
  void clickAt(float x, float y) {
    const LPARAM at = point(static_cast<int>(x), static_cast<int>(y));
    // A move comes before the press so any hover state is at the click point when the button goes
    // down.
    send(WM_MOUSEMOVE, 0, at);
    send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    send(WM_LBUTTONUP, 0, at);
  }
  void clickTab(int tab) {
    const RectF r = strip.tabRect(tab);
    const RectF band = strip.bandRect();
    // tabRect is relative to the band, so the band's origin is added to get client coordinates;
    // the click lands on the tab's centre, e.g. band x 11 plus tab x 0 plus width 42 / 2 gives x
    // 32.
    clickAt(band.x + r.x + r.width / 2, band.y + r.y + r.height / 2);
  }

  TabStrip strip;
  std::vector<std::unique_ptr<TestControl>> pages;
};

TEST_F(TabStripTest, EachTabShowsOnlyItsOwnPage) {
  makeTabs(4);
  EXPECT_EQ(strip.selectedTab(), 1);
  EXPECT_EQ(shownPages(), std::vector<int>{1}) << "inserting a tab must hide the page of the tab before";
  // The order is not sequential, so each switch must hide whichever page was shown before, not
  // just the neighbouring one.
  for (int tab : {3, 2, 4, 1}) {
    EXPECT_EQ(strip.selectTab(tab, true), tab);
    EXPECT_EQ(shownPages(), std::vector<int>{tab});
  }
  clickTab(3);
  EXPECT_EQ(strip.selectedTab(), 3);
  EXPECT_EQ(shownPages(), std::vector<int>{3});
  // selectTab returns the tab selected after the call, so an out-of-range number leaves 3.
  EXPECT_EQ(strip.selectTab(9, true), 3) << "a tab that does not exist changes nothing";
}

TEST_F(TabStripTest, CtrlTabOnTheLastTabSelectsTheFirst) {
  makeTabs(3);
  std::vector<int> told;
  strip.setChangedCallback([&](int tab) { told.push_back(tab); });
  // Starting on tab 1, three Ctrl+Tab presses give 2, 3 and then wrap to 1; each change also goes
  // through the changed callback.
  for (int expected : {2, 3, 1}) {
    ctrlTab();
    EXPECT_EQ(strip.selectedTab(), expected);
    EXPECT_EQ(shownPages(), std::vector<int>{expected});
  }
  EXPECT_EQ(told, (std::vector<int>{2, 3, 1}));
}

TEST_F(TabStripTest, PlacementThreeWithThickness42PutsTheTabsOnTheLeft) {
  ImageList icons;
  icons.init(32, 32);
  makeTabs(4, {.placement = kTabsLeft, .bandThickness = 42, .imageList = icons.id()});
  const RectF whole = strip.bounds();
  const RectF band = strip.bandRect(), page = strip.pageRect();
  // The band sits one pixel inside the strip on each side, which is why heights and widths below
  // lose 2.
  EXPECT_FLOAT_EQ(band.x, whole.x + 1);
  EXPECT_FLOAT_EQ(band.width, 42);
  EXPECT_FLOAT_EQ(band.height, whole.height - 2);
  EXPECT_FLOAT_EQ(page.x, band.x + 42) << "the page lies to the right of the band";
  EXPECT_FLOAT_EQ(page.width, whole.width - 2 - 42);
  EXPECT_FLOAT_EQ(page.y, band.y);
  // 42 wide, one under the other, each as high as the larger of the font
  // height and the icon size (32 + 2) plus 8.
  float next = 0;
  for (int tab = 1; tab <= 4; ++tab) {
    const RectF r = strip.tabRect(tab);
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.width, 42);
    // The 32-pixel icons plus 2 give 34, taken here as larger than the font height, plus 8 gives
    // 42.
    EXPECT_FLOAT_EQ(r.height, 34 + 8);
    EXPECT_FLOAT_EQ(r.y, next);
    next = r.y + r.height + 1;  // the default gap
  }
  // The click uses the same band-relative rectangles, so it checks that hit testing follows the
  // left-hand layout.
  clickTab(4);
  EXPECT_EQ(strip.selectedTab(), 4);
}

TEST_F(TabStripTest, BeforeChangeIsReadInOppositeSensesByClickAndSelect) {
  makeTabs(3);
  // `answer` is what the callback returns and `asked` counts how often it was called.
  int answer = 0, asked = 0;
  strip.setBeforeChangeCallback([&] {
    ++asked;
    return answer;
  });
  // With answer 0, selectTab refuses and tab 1 stays selected.
  EXPECT_EQ(strip.selectTab(2, true), 1) << "selectTab goes ahead only on a non-zero answer";
  clickTab(2);
  EXPECT_EQ(strip.selectedTab(), 2) << "a click is cancelled only by a non-zero answer";
  // From here the answer is 1: the click on tab 3 is cancelled but the direct selectTab goes
  // ahead. Two selectTab calls and two clicks make the four calls asked for.
  answer = 1;
  clickTab(3);
  EXPECT_EQ(strip.selectedTab(), 2);
  EXPECT_EQ(strip.selectTab(3, true), 3);
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(shownPages(), std::vector<int>{3});
}

TEST_F(TabStripTest, RemovingTheSelectedTabKeepsAValidSelectionWithItsPageShown) {
  makeTabs(3);
  strip.selectTab(3, true);
  // removeTab returns 1 when a tab was removed.
  ASSERT_EQ(strip.removeTab(3), 1);
  EXPECT_EQ(strip.tabCount(), 2);
  EXPECT_TRUE(strip.validTab(strip.selectedTab()));
  // Removing the last, selected tab moves the selection to the tab before it.
  EXPECT_EQ(strip.selectedTab(), 2);
  EXPECT_EQ(shownPages(), std::vector<int>{2}) << "the removed tab's page is hidden, the new selection's shown";

  strip.selectTab(1, true);
  ASSERT_EQ(strip.removeTab(1), 1);
  // The old tab 2, which owns pages[1], becomes tab 1 and stays selected with its page shown.
  EXPECT_EQ(strip.selectedTab(), 1) << "the tab that moved up";
  EXPECT_TRUE(pages[1]->visible() & 1);

  // Only one tab is left, so number 2 is out of range and nothing is removed.
  ASSERT_EQ(strip.removeTab(2), 0) << "no such tab";
  // The true argument also destroys the control bound to the tab.
  ASSERT_EQ(strip.removeTab(1, true), 1);
  EXPECT_EQ(strip.tabCount(), 0);
  EXPECT_FALSE(strip.validTab(strip.selectedTab()));
  EXPECT_FALSE(pages[1]->isCreated()) << "destroyed with its tab when asked";
  // With zero tabs the selection is invalid, and Ctrl+Tab must cope with having nothing to cycle
  // through.
  ctrlTab();  // nothing to select: no crash
}

TEST_F(TabStripTest, BoundWindowsAreHiddenUnlessTheirTabIsSelected) {
  makeTabs(2);
  // The native child starts visible, so any hiding seen afterwards comes from the binding.
  HWND child = CreateWindowExW(0, L"STATIC", L"page", WS_CHILD | WS_VISIBLE, 20, 90, 100, 100, hwnd, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(strip.bindWindow(2, child), 1);
  EXPECT_FALSE(IsWindowVisible(child)) << "bound to a tab that is not selected";
  strip.selectTab(2, true);
  EXPECT_TRUE(IsWindowVisible(child));
  strip.selectTab(1, true);
  EXPECT_FALSE(IsWindowVisible(child));
  // Tab 5 does not exist, so the binding is refused with 0.
  EXPECT_EQ(strip.bindWindow(5, child), 0);
  DestroyWindow(child);
  // The handle now names a destroyed window.
  strip.selectTab(2, true);  // a bound window that went is skipped
}

TEST_F(TabStripTest, TabsThatDoNotFitGetAScrollBarAlongTheBand) {
  ASSERT_GT(strip.create(hwnd, 10, 35, 200, 150), 0);
  // Twelve wide labels on a 200-pixel strip cannot all fit, so a scroll bar appears.
  for (int n = 1; n <= 12; ++n) strip.insertTab("一个很长的标题 " + std::to_string(n), 0);
  ASSERT_NE(strip.scrollBar(), nullptr);
  EXPECT_EQ(strip.selectedTab(), 12) << "each new tab becomes the selected one";
  EXPECT_TRUE(strip.scrollBar()->visible() & 1);
  // The requested offset lies far past the end; the test only checks that the band moved.
  strip.scrollTabs(10000);
  EXPECT_GT(strip.scrollOffset(), 0);
  while (strip.tabCount() > 1) strip.removeTab(strip.tabCount());
  EXPECT_EQ(strip.scrollBar(), nullptr) << "one tab fits";
  EXPECT_EQ(strip.scrollOffset(), 0);
  // Hiding and showing again after the bar has gone checks that no stale bar pointer is used.
  strip.visible(0);
  strip.visible(1);
}

TEST_F(TabStripTest, ASelectedTabIsScrolledWhollyIntoTheBand) {
  ASSERT_GT(strip.create(hwnd, 10, 35, 200, 150), 0);
  for (int n = 1; n <= 8; ++n) strip.insertTab("一个很长的标题 " + std::to_string(n), 0);
  // Tab rectangles ignore scrolling, so a tab is in view when it lies within [offset, offset +
  // band width]; 0.5 allows for rounding.
  const auto inView = [&](int tab) {
    const RectF r = strip.tabRect(tab);
    const float offset = static_cast<float>(strip.scrollOffset());
    return r.x >= offset && r.x + r.width <= offset + strip.bandRect().width + 0.5f;
  };
  EXPECT_TRUE(inView(8)) << "the last tab inserted is the selected one";
  for (int tab : {1, 5, 8, 2}) {
    strip.selectTab(tab, true);
    EXPECT_TRUE(inView(tab)) << "tab " << tab << " at offset " << strip.scrollOffset();
  }
  // Tab 2 is selected, so two presses reach tab 4, which lies past the band's visible end.
  ctrlTab();
  ctrlTab();
  EXPECT_EQ(strip.selectedTab(), 4);
  EXPECT_TRUE(inView(4)) << "Ctrl+Tab onto a tab past the band's end";
  // The bar stands where the band is: moving it by nothing keeps the offset.
  const int offset = strip.scrollOffset();
  // Scrolling to the bar's own position must be a no-op, which holds only if the bar's position
  // equals the offset.
  strip.scrollTabs(strip.scrollBar()->position());
  EXPECT_EQ(strip.scrollOffset(), offset);
}

TEST_F(TabStripTest, HidingTheStripHidesTheSelectedPage) {
  makeTabs(2);
  // Hiding the strip hides the selected page too; showing the strip brings back only that page,
  // not every page.
  strip.visible(0);
  EXPECT_TRUE(shownPages().empty());
  strip.visible(1);
  EXPECT_EQ(shownPages(), std::vector<int>{1});
}

TEST_F(TabStripTest, SquareTabsAreOutlinedToTheirCornersRoundedOnesAreNot) {
  const Argb red = argb(255, 255, 0, 0), white = argb(255, 255, 255, 255);
  // Radius 0 gives square corners and 7 gives rounded ones; a fresh strip is made for each pass.
  for (int rounded : {0, 7}) {
    TabStrip tabs;
    ASSERT_GT(tabs.create(hwnd, 10, 35, 300, 200, {.pageColour = white, .borderColour = red, .rounded = rounded}), 0);
    tabs.insertTab(" 一 ", 0);
    tabs.insertTab(" 二 ", 0);
    tabs.selectTab(1, true);
    dropPending();
    // Tab 2's drawn rectangle starts one pixel inside its place in the band.
    const RectF band = tabs.bandRect(), r = tabs.tabRect(2);
    // One pixel inside the tab's band position is where the outline's corner pixel lies.
    const int left = static_cast<int>(band.x + r.x + 1), top = static_cast<int>(band.y + r.y + 1);
    const Bgra corner = split(record().canvas.pixel(left, top));
    const Bgra edge = split(record().canvas.pixel(left + static_cast<int>(r.width / 2), top));
    // Red outline: a high red channel and a low green channel; white page pixels would have high
    // green.
    EXPECT_GT(edge.r, 200);
    EXPECT_LT(edge.g, 60) << "the top edge is outlined";
    if (rounded == 0)
      EXPECT_LT(corner.g, 60) << "a square tab's corner is outlined";
    else
      EXPECT_GT(corner.g, 100) << "a rounded tab leaves its corner";
  }
}

// ---------------------------------------------------------------------------
// Picture box

class PictureBoxTest : public TabStripTest {};

TEST_F(PictureBoxTest, AStillPictureDrawsAtOnceAndStartsNoTimer) {
  // The picture is 165 by 45, blue for x below 80 and green from 80 on.
  const std::string png = encodePicture(165, 45, [](int x, int) { return x < 80 ? argb(255, 0, 0, 255) : argb(255, 0, 255, 0); });
  ASSERT_FALSE(png.empty());
  PictureBox logo;
  ASSERT_GT(logo.create(hwnd, 80, 370, 165, 45, png, false, false), 0);
  dropPending();
  EXPECT_FALSE(host->controlTimerRunning(logo.controlId()));
  // The box starts at x 80, so x 90 is picture column 10, which is blue, and x 230 is column 150,
  // which is green; y 390 is 20 rows in.
  const Bgra left = split(record().canvas.pixel(90, 390));
  const Bgra right = split(record().canvas.pixel(230, 390));
  EXPECT_GT(left.b, 200);
  EXPECT_GT(right.g, 200);
  // Animation on and off again restarts from the first frame and still
  // starts no timer for a still picture.
  logo.animate(true, true);
  logo.animate(false, true);
  // currentFrame is 1-based: turning animation off draws the first frame still.
  EXPECT_EQ(logo.currentFrame(), 1);
  EXPECT_FALSE(host->controlTimerRunning(logo.controlId()));
  // Data that does not decode leaves zero frames.
  logo.setImage("not a picture");
  EXPECT_EQ(logo.frameCount(), 0);
  logo.redraw();  // an empty picture draws nothing and does not crash
}

// A 1 x 1 GIF of two frames (red, then blue), both with a delay of 0.
std::string twoFrameGif() {
  const unsigned char bytes[] = {
      'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,  // screen, a global table of two colours
      0xFF, 0, 0, 0, 0, 0xFF,                                  // red, blue
      0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,  // loop
      0x21, 0xF9, 4, 0, 0, 0, 0, 0,                            // frame 1: delay 0
      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,    // colour 0
      0x21, 0xF9, 4, 0, 0, 0, 0, 0,                            // frame 2: delay 0
      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,    // colour 1
      0x3B};
  // sizeof covers exactly the listed bytes; an array initialised byte by byte has no trailing
  // terminator.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(PictureBoxTest, AnAnimatedGifPlaysItsFramesInTurnAndStopsWhenAnimationIsOff) {
  PictureBox box;
  ASSERT_GT(box.create(hwnd, 20, 20, 30, 30, twoFrameGif(), true, true), 0);
  ASSERT_EQ(box.frameCount(), 2);
  // The first paint draws frame 0 and starts the timer with its delay
  // (0 made 10: 100 ms); each tick draws the next frame, wrapping round.
  std::vector<int> seen;
  // Each frame change is recorded once, until four are seen or 10 seconds pass.
  ASSERT_TRUE(pumpUntil([&] {
    if (seen.empty() || seen.back() != box.currentFrame()) seen.push_back(box.currentFrame());
    return seen.size() >= 4;
  }, std::chrono::seconds(10)));
  for (size_t n = 1; n < seen.size(); ++n)
    EXPECT_EQ(seen[n], seen[n - 1] % 2 + 1) << "frames in turn: 1, 2, 1, 2 drawn next";
  EXPECT_TRUE(host->controlTimerRunning(box.controlId()));

  box.animate(false, true);
  // The timer is not stopped at once; the pump waits until it is no longer running.
  EXPECT_TRUE(pumpUntil([&] { return !host->controlTimerRunning(box.controlId()); }, std::chrono::seconds(10)))
      << "the next tick ends the timer";
  EXPECT_EQ(box.currentFrame(), 1) << "a still draw of the first frame";
}
}  // namespace
