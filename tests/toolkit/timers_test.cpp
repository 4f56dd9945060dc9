// Control timers keyed by what does not move: a fade keeps to its control
// when another window closes (window numbers shift) or the z-order changes
// (positions shift), and nothing is left running when a control or its
// window goes, however it goes.
#include "host_fixture.h"
#include "support/pump_past.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

// A control that fades in like the toolkit's buttons do.
class FadingControl : public TestControl {
 public:
  FadingControl() { noFade = 0; }
  int handleMessage(Control* handle, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                    int position, int direct) override {
    if (message == kMsgTimer) {
      timerNumbers.push_back(wParam);
      fadeInStep(hwnd, wParam, windowNumber, bounds(), fadeAlpha);
      if (fadeAlpha == 0) ++fadesEnded;
    }
    if (message == kMsgPaint && direct == 1) fadeAlpha = 102;
    return TestControl::handleMessage(handle, hwnd, message, wParam, lParam, windowNumber, position, direct);
  }
  int fadeAlpha = 0;
  int fadesEnded = 0;
  std::vector<WPARAM> timerNumbers;
};

class Timers : public HostFixture {
 protected:
  void SetUp() override {
    baseline = runningAnimationCount();
    attachHost({.colour = 0x808080, .style = 0});
  }
  void TearDown() override {
    if (second) DestroyWindow(second);
    HostFixture::TearDown();
    secondHost.reset();
    EXPECT_EQ(runningAnimationCount(), baseline) << "an animation was left running";
  }
  void openSecond() {
    second = createHostClassWindow(300, 80, 400, 300);
    ASSERT_NE(second, nullptr);
    secondHost = std::make_unique<HostWindow>();
    secondHost->attach(second, {.colour = 0x406080, .style = 0});
    ASSERT_TRUE(secondHost->attached());
    dropPending();
  }

  int baseline = 0;
  HWND second = nullptr;
  std::unique_ptr<HostWindow> secondHost;
};

}  // namespace

TEST_F(Timers, FadeOnTheSecondWindowSurvivesTheFirstClosing) {
  openSecond();
  TestControl below;
  FadingControl fading;
  below.create(second, {10, 10, 60, 30});
  fading.create(second, {80, 10, 60, 30});
  const int before = secondHost->windowNumber();
  ASSERT_EQ(before, host->windowNumber() + 1);
  below.seen.clear();
  fading.redraw();
  ASSERT_TRUE(secondHost->controlTimerRunning(fading.controlId()));

  DestroyWindow(hwnd);
  hwnd = nullptr;
  ASSERT_EQ(secondHost->windowNumber(), before - 1);
  // And the fading control moves to the bottom of the z-order meanwhile.
  fading.setZOrder(1, false);
  const int number = secondHost->windowNumber();
  const int position = positionOfId(number, fading.controlId());
  ASSERT_EQ(position, 1);

  ASSERT_TRUE(pumpPast([&] { return fading.fadesEnded == 1; }));
  EXPECT_EQ(fading.fadesEnded, 1);
  EXPECT_EQ(below.count(kMsgTimer), 0);
  // What the control was told is the timer number of the moment.
  ASSERT_FALSE(fading.timerNumbers.empty());
  EXPECT_EQ(fading.timerNumbers.back(), controlTimerId(number, position));
  EXPECT_FALSE(secondHost->controlTimerRunning(fading.controlId()));
  EXPECT_EQ(secondHost->controlTimerCount(), 0);
}

TEST_F(Timers, ClosingAWindowWhileItsControlsFadeLeavesNothingRunning) {
  openSecond();
  FadingControl a, b;
  a.create(second, {10, 10, 60, 30});
  b.create(second, {80, 10, 60, 30});
  a.redraw();
  b.redraw();
  secondHost->setBackground(std::nullopt, 0x204060, true);  // the whole-window fade too
  ASSERT_EQ(secondHost->controlTimerCount(), 2);
  ASSERT_TRUE(secondHost->windowFadeRunning());
  DestroyWindow(second);
  second = nullptr;
  EXPECT_EQ(secondHost->controlTimerCount(), 0);
  EXPECT_FALSE(secondHost->windowFadeRunning());
  EXPECT_EQ(runningAnimationCount(), baseline);
  a.seen.clear();
  b.seen.clear();
  ASSERT_TRUE(pumpPast([] { return true; }));
  EXPECT_TRUE(a.seen.empty());
  EXPECT_TRUE(b.seen.empty());
}

TEST_F(Timers, RemovedOrHiddenControlsLoseTheirTimers) {
  FadingControl gone, hidden, shown;
  gone.create(hwnd, {10, 10, 60, 30});
  hidden.create(hwnd, {80, 10, 60, 30});
  shown.create(hwnd, {150, 10, 60, 30});
  for (FadingControl* c : {&gone, &hidden, &shown}) c->redraw();
  ASSERT_EQ(host->controlTimerCount(), 3);
  const int goneId = gone.controlId();
  gone.destroy();
  hidden.visible(0);
  EXPECT_FALSE(host->controlTimerRunning(goneId));
  EXPECT_FALSE(host->controlTimerRunning(hidden.controlId()));
  // A new control takes the freed id; it must not inherit the old fade.
  TestControl heir;
  heir.create(hwnd, {10, 50, 20, 20});
  ASSERT_EQ(heir.controlId(), goneId);
  EXPECT_FALSE(host->controlTimerRunning(goneId));
  ASSERT_TRUE(pumpPast([&] { return shown.fadesEnded == 1; }));
  EXPECT_EQ(heir.count(kMsgTimer), 0);
  EXPECT_EQ(hidden.count(kMsgTimer), 0);
  EXPECT_EQ(host->controlTimerCount(), 0);
}

TEST_F(Timers, ControlRemovedFromItsOwnClickOrTimer) {
  // From the click callback, with its fade running.
  auto clicked = std::make_unique<FadingControl>();
  clicked->create(hwnd, {20, 40, 60, 30});
  clicked->redraw();
  ASSERT_EQ(host->controlTimerCount(), 1);
  host->setClickHandler([&](HWND, int, Control* handle, int) {
    if (handle == clicked.get()) clicked.reset();
  });
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(30, 50));
  send(WM_LBUTTONUP, 0, point(30, 50));
  EXPECT_EQ(clicked, nullptr);
  EXPECT_EQ(host->controlTimerCount(), 0);
  host->setClickHandler({});

  // From inside its own timer tick.
  auto ticking = std::make_unique<FadingControl>();
  ticking->create(hwnd, {100, 40, 60, 30});
  ticking->onMessage = [&](UINT message) {
    if (message == kMsgTimer) ticking->destroy();
  };
  ticking->redraw();
  ASSERT_TRUE(pumpPast([&] { return !ticking->isCreated(); }));
  EXPECT_EQ(ticking->count(kMsgTimer), 1);
  EXPECT_EQ(host->controlTimerCount(), 0);
}

TEST_F(Timers, WindowTimerForAControlThatIsGoneIsKilled) {
  TestControl a, b;
  a.create(hwnd, {20, 40, 30, 30});
  b.create(hwnd, {60, 40, 30, 30});
  const UINT_PTR stale = controlTimerId(host->windowNumber(), position(b));
  const UINT_PTR stranger = controlTimerId(host->windowNumber() + 7, position(a));
  b.destroy();
  // Window timers the program set under those numbers: a position that is
  // gone, and another window's number.
  int staleTicks = 0, strangerTicks = 0;
  host->setMessageHook([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_TIMER) {
      staleTicks += wParam == stale;
      strangerTicks += wParam == stranger;
    }
    return -1;
  });
  SetTimer(hwnd, stale, 1, nullptr);
  SetTimer(hwnd, stranger, 1, nullptr);
  ASSERT_TRUE(pumpPast([&] { return staleTicks > 0 && strangerTicks > 0; }));
  EXPECT_EQ(staleTicks, 1);
  EXPECT_EQ(strangerTicks, 1);
  EXPECT_EQ(a.count(kMsgTimer), 0);
  EXPECT_FALSE(KillTimer(hwnd, stale)) << "the host should have killed it";
  EXPECT_FALSE(KillTimer(hwnd, stranger)) << "the host should have killed it";
  // And a clock timer asked for a control id that does not exist.
  host->startControlTimer(99, 10);
  EXPECT_EQ(host->controlTimerCount(), 0);
}
