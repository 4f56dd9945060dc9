// The show and close animations as the system receives them: every frame is
// recorded through the host's frame observer with the pixels of the surface
// it came from (a screenshot would lose their alpha).
#include <algorithm>
#include <cstdio>
#include <string>

#include "host_fixture.h"
#include "toolkit/core/surface.h"
#include "toolkit/core/window_animation_rules.h"

namespace zelvo::test {
namespace {

// Takes the top byte of a 32-bit pixel, which is where the surfaces keep alpha.
int alphaOf(std::uint32_t premultiplied) { return static_cast<int>(premultiplied >> 24); }

// One observed frame: what the host announced, whether the host was in full-repaint mode at that
// moment, and alphas sampled from the frame's surface.
struct Recorded {
  AnimationFrame frame;
  bool fullRepaint;
  int centreAlpha;
  std::vector<int> rowAlphas;  // the middle row, left to right
};

class WindowAnimationTest : public HostFixture {
 protected:
  void SetUp() override {
    // The observer is static on HostWindow, so it is set for each test and cleared in TearDown.
    // The samples are copied inside the callback instead of keeping the surface.
    HostWindow::setAnimationFrameObserver([this](const HostWindow& host, const AnimationFrame& frame, const Surface& s) {
      Recorded r{frame, host.fullRepaint(), alphaOf(s.pixel(s.width() / 2, s.height() / 2)), {}};
      for (int x = 0; x < s.width(); ++x) r.rowAlphas.push_back(alphaOf(s.pixel(x, s.height() / 2)));
      frames.push_back(std::move(r));
    });
  }
  void TearDown() override {
    // Clearing the observer first keeps later frames from reaching a finished fixture. A window
    // that closed during the test nulls hwnd, so the base TearDown sees no stale handle.
    HostWindow::setAnimationFrameObserver({});
    if (hwnd && !IsWindow(hwnd)) hwnd = nullptr;
    HostFixture::TearDown();
  }
  // The window closes the way an ordinary window does once WM_CLOSE
  // reaches its own procedure.
  void letCloseThrough() {
    host->setMessageHook({});
  }
  bool closeAndWaitUntilGone() {
    // Posting lets the close run from the message loop that pumpUntil drives, and the wait allows
    // up to 20 s for the whole animation.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return pumpUntil([this] { return !IsWindow(hwnd); }, std::chrono::seconds(20));
  }
  bool layeredStyle() const { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

  std::vector<Recorded> frames;
};

TEST_F(WindowAnimationTest, FadeCloseFromTwoHundredStepsDownToTransparentThenCloses) {
  attachHost({.alpha = 200}, 400, 300);
  host->setCloseAnimation(kCloseFade);
  letCloseThrough();
  const int layerAlpha = alphaOf(record().layer.pixel(200, 150));
  ASSERT_TRUE(closeAndWaitUntilGone());

  // 25 counted steps plus one closing frame at alpha 0. Each step's centre tracks the layer pixel
  // scaled by the step alpha within 2: a layer alpha of 200 at step 2 gives 200 * 192 / 255 = 150.
  ASSERT_EQ(frames.size(), 26u);
  for (int i = 0; i < 25; ++i) {
    const Recorded& r = frames[static_cast<size_t>(i)];
    EXPECT_EQ(r.frame.step, i + 1);
    EXPECT_EQ(r.frame.alpha, 200 - 8 * i) << "step " << i + 1;
    EXPECT_TRUE(r.fullRepaint);
    EXPECT_TRUE(closeTo(r.centreAlpha, layerAlpha * r.frame.alpha / 255, 2)) << "step " << i + 1;
  }
  std::string alphas;
  for (const Recorded& r : frames) alphas += std::to_string(r.frame.alpha) + " ";
  std::printf("fade close from 200: constant alpha per step: %s\n", alphas.c_str());
  EXPECT_EQ(frames.back().frame.alpha, 0);
  EXPECT_TRUE(std::all_of(frames.back().rowAlphas.begin(), frames.back().rowAlphas.end(), [](int a) { return a == 0; }));
  // Once the window is gone, the host has left full-repaint mode and no animation is running.
  EXPECT_FALSE(host->fullRepaint());
  EXPECT_FALSE(host->windowAnimationRunning());
}

TEST_F(WindowAnimationTest, WipeTowardTheLeftKeepsTheLeftColumnsAndFadesTheirInnerHundred) {
  attachHost({}, 300, 200);  // a plain window: it gets a layer for the animation
  host->setCloseAnimation(kCloseWipeLeft);
  letCloseThrough();
  const int canvasAlpha = alphaOf(record().canvas.pixel(150, 100));
  ASSERT_TRUE(closeAndWaitUntilGone());
  std::vector<int> visibleColumns;

  ASSERT_EQ(frames.size(), 26u);
  for (int i = 0; i < 25; ++i) {
    const Recorded& r = frames[static_cast<size_t>(i)];
    // Column x is line k = x + 1 because lines count from 1 at the kept left edge. Columns at or
    // past wipe.lines are expected to be fully transparent.
    const WipeFrame wipe = wipeFrame(kCloseWipeLeft, 300, 200, 255, i + 1);
    ASSERT_EQ(r.frame.lines, 300 - 12 * i);
    EXPECT_TRUE(r.fullRepaint);
    int visible = 0, wrong = 0;
    // Inside the frame; the 5-pixel band outside it never had a picture.
    for (int x = 5; x < 295; ++x) {
      const int expected = x < wipe.lines ? canvasAlpha * wipeLineAlpha(wipe, x + 1) / 255 : 0;
      wrong += !closeTo(r.rowAlphas[static_cast<size_t>(x)], expected, 2);
      visible += r.rowAlphas[static_cast<size_t>(x)] > 0;
    }
    EXPECT_EQ(wrong, 0) << "step " << i + 1;
    // Nothing shows beyond the kept columns; of the kept ones only those
    // whose soft-edge alpha rounds to nothing may be missing.
    int strong = 0;
    // A column counts as strong only when its expected alpha is at least 2, so the tolerance of 2
    // cannot hide it. Visible columns must lie between the strong ones and all kept columns inside
    // the 5..295 band.
    for (int x = 5; x < std::min(wipe.lines, 295); ++x) strong += canvasAlpha * wipeLineAlpha(wipe, x + 1) / 255 >= 2;
    EXPECT_GE(visible, strong) << "step " << i + 1;
    EXPECT_LE(visible, std::max(0, std::min(wipe.lines, 295) - 5)) << "step " << i + 1;
    visibleColumns.push_back(visible);
  }
  std::string list;
  for (int v : visibleColumns) list += std::to_string(v) + " ";
  // RecordProperty adds the per-step list to the test's result output as well as printing it.
  RecordProperty("visible_columns", list);
  std::printf("wipe toward the left, 300 px: visible columns per step: %s\n", list.c_str());
  EXPECT_FALSE(host->fullRepaint());
}

// With alpha 255 each step loses 255 / 20 = 12, so step 20 is at 255 - 12 * 19 = 27. The closing
// frame makes 21.
TEST_F(WindowAnimationTest, ZoomRunsTwentyStepsFadingByATwentieth) {
  attachHost({.alpha = 255}, 300, 200);
  host->setCloseAnimation(kCloseZoom);
  letCloseThrough();
  ASSERT_TRUE(closeAndWaitUntilGone());
  ASSERT_EQ(frames.size(), 21u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)].frame.alpha, 255 - 12 * i) << i;
  // Growing, the picture covers the window's corner; shrunk, it leaves it.
  EXPECT_GT(frames[0].rowAlphas[10], 0);
  // By step 20 the picture has shrunk away from column 10 but still covers the centre.
  EXPECT_EQ(frames[19].rowAlphas[10], 0);
  EXPECT_GT(frames[19].centreAlpha, 0);
  EXPECT_FALSE(host->fullRepaint());
}

TEST_F(WindowAnimationTest, RefusedCloseLeavesTheWindowAsItWas) {
  attachHost({}, 300, 200);
  host->setCloseAnimation(kCloseFade);
  int asked = 0;
  // The query refuses, so nothing may change: no frames, no layered style, no opacity set (-1) and
  // no close request passed on.
  host->setCloseQuery([&asked](HWND) {
    ++asked;
    return false;
  });
  // SendMessageW delivers WM_CLOSE to the procedure before returning, so the query has already run
  // when pumping starts.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  pumpMessages();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(frames.empty());
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(layeredStyle());
  EXPECT_EQ(host->opacity(), -1);
  EXPECT_FALSE(host->fullRepaint());
  EXPECT_FALSE(host->windowAnimationRunning());
  EXPECT_EQ(requestCount(WM_CLOSE, 0), 0);  // the program's own close never ran
}

TEST_F(WindowAnimationTest, WindowKeptAfterTheAnimationGetsItsPictureBack) {
  attachHost({}, 300, 200);  // the fixture's hook keeps the window on WM_CLOSE
  host->setCloseAnimation(kCloseWipeBottom);
  // The fixture's hook still keeps the window, so the wipe runs all 26 frames and then passes the
  // close on exactly once. The kept window loses the temporary layer and opacity.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(pumpUntil([this] { return !host->windowAnimationRunning(); }, std::chrono::seconds(20)));
  EXPECT_EQ(frames.size(), 26u);
  EXPECT_EQ(requestCount(WM_CLOSE, 0), 1);  // the close went on afterwards
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(layeredStyle());
  EXPECT_EQ(host->opacity(), -1);
  EXPECT_FALSE(host->fullRepaint());
}

TEST_F(WindowAnimationTest, SecondCloseDuringTheAnimationStartsNothingNew) {
  attachHost({.alpha = 255}, 300, 200);
  host->setCloseAnimation(kCloseFade);
  int asked = 0;
  // The query always agrees. Counting one call shows the second WM_CLOSE, sent while the fade
  // runs, neither asked again nor restarted the frames.
  host->setCloseQuery([&asked](HWND) { return ++asked > 0; });
  letCloseThrough();
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(pumpUntil([this] { return !IsWindow(hwnd); }, std::chrono::seconds(20)));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(frames.size(), 26u);
}

TEST_F(WindowAnimationTest, DestroyedMidwayEndsTheAnimationAndItsFlag) {
  attachHost({.alpha = 255}, 300, 200);
  host->setCloseAnimation(kCloseFade);
  const int before = runningAnimationCount();
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  // Waiting for three frames puts the window mid-fade and in full-repaint mode before it is
  // destroyed. Pumping afterwards must add no frame.
  ASSERT_TRUE(pumpUntil([this] { return frames.size() >= 3; }, std::chrono::seconds(20)));
  EXPECT_TRUE(host->fullRepaint());
  DestroyWindow(hwnd);
  const size_t seen = frames.size();
  pumpMessages();
  EXPECT_EQ(frames.size(), seen);
  EXPECT_FALSE(host->fullRepaint());
  EXPECT_FALSE(host->windowAnimationRunning());
  // The count of running animations must not exceed the count from before this window started its
  // own.
  EXPECT_LE(runningAnimationCount(), before);  // this window's animation is gone
}

class ShowAnimationTest : public WindowAnimationTest {
 protected:
  void attachHidden(AttachOptions options) {
    // The window starts hidden, so animateShow alone decides how it appears.
    hwnd = createHostClassWindow(60, 60, 300, 200, WS_POPUP, false);
    ASSERT_NE(hwnd, nullptr);
    host = std::make_unique<HostWindow>();
    host->attach(hwnd, options);
    dropPending();
  }
};

// Mode 1 fades in over 27 frames: step 0 at alpha 1, steps 1..25 at 8 * (i - 1) from 200 / 25,
// then a final frame at kShowFinalAlpha. A window created with an alpha stays layered afterwards.
TEST_F(ShowAnimationTest, FadeInOfALayeredWindowClimbsToItsAlpha) {
  attachHidden({.alpha = 200});
  host->animateShow(1);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ASSERT_TRUE(pumpUntil([this] { return !host->windowAnimationRunning(); }, std::chrono::seconds(20)));
  ASSERT_EQ(frames.size(), 27u);
  EXPECT_EQ(frames[0].frame.step, 0);
  EXPECT_EQ(frames[0].frame.alpha, 1);
  for (int i = 1; i <= 25; ++i) {
    EXPECT_EQ(frames[static_cast<size_t>(i)].frame.alpha, 8 * (i - 1)) << i;
    EXPECT_TRUE(frames[static_cast<size_t>(i)].fullRepaint);
  }
  EXPECT_EQ(frames.back().frame.alpha, kShowFinalAlpha);
  std::string alphas;
  for (const Recorded& r : frames) alphas += std::to_string(r.frame.alpha) + " ";
  std::printf("show of a window with alpha 200: constant alpha per step: %s\n", alphas.c_str());
  EXPECT_FALSE(host->fullRepaint());
  EXPECT_TRUE(layeredStyle());
}

// A plain window gets a layer only for the fade: 255 / 25 = 10 a step, so step 25 reaches 240.
// Afterwards the layer and the opacity (-1) are gone.
TEST_F(ShowAnimationTest, PlainWindowIsLayeredOnlyWhileItFadesIn) {
  attachHidden({});
  host->animateShow(1);
  EXPECT_TRUE(layeredStyle());
  ASSERT_TRUE(pumpUntil([this] { return !host->windowAnimationRunning(); }, std::chrono::seconds(20)));
  ASSERT_EQ(frames.size(), 27u);
  EXPECT_EQ(frames[25].frame.alpha, 240);  // 255 / 25 = 10 a step
  EXPECT_FALSE(layeredStyle());
  EXPECT_EQ(host->opacity(), -1);
  EXPECT_FALSE(host->fullRepaint());
  EXPECT_TRUE(IsWindowVisible(hwnd));
}

// Any mode other than 1 shows the window at once. It runs no animation and sends two frames, the
// second at kShowFinalAlpha.
TEST_F(ShowAnimationTest, AnyOtherModeShowsAtOnce) {
  attachHidden({.alpha = 255});
  host->animateShow(2);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_FALSE(host->windowAnimationRunning());
  EXPECT_FALSE(host->fullRepaint());
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].frame.alpha, kShowFinalAlpha);
}

}  // namespace
}  // namespace zelvo::test
