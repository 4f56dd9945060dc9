// The frame animation on a real host: the frames in a loop on the control
// timer, one frame, no border, and no tick after the control is gone.
#include "toolkit/controls/frame_animation.h"

#include <gtest/gtest.h>

#include "host_fixture.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

constexpr Argb kRed = argb(255, 220, 0, 0), kGreen = argb(255, 0, 200, 0), kBlue = argb(255, 0, 0, 220);

class FrameAnimations : public HostFixture {
 protected:
  void SetUp() override {
    attachHost(AttachOptions{.colour = 0x808080});
    host->fadeSetting(1);
  }
  // Which frame colour the canvas shows in the middle of the control.
  int shown(const FrameAnimation& animation) {
    const RectF r = animation.bounds();
    const Bgra p = split(record().canvas.pixel(int(r.x + r.width / 2), int(r.y + r.height / 2)));
    const Argb colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i)
      if (closeTo(p.r, int((colours[i] >> 16) & 0xFF), 12) && closeTo(p.g, int((colours[i] >> 8) & 0xFF), 12) &&
          closeTo(p.b, int(colours[i] & 0xFF), 12))
        return i + 1;
    return 0;
  }
  // The frames as the ticks draw them, read off the canvas after each one.
  std::vector<int> framesOverTicks(FrameAnimation& animation, std::size_t count) {
    std::vector<int> seen;
    animation.bindEvent(kMsgTimer, [&](int, int, WPARAM, LPARAM, int) { seen.push_back(shown(animation)); });
    pumpUntil([&] { return seen.size() >= count; }, std::chrono::seconds(10));
    animation.bindEvent(kMsgTimer, nullptr);
    return seen;
  }
  std::vector<std::string> frames = {solidPicture(16, 16, kRed), solidPicture(16, 16, kGreen),
                                     solidPicture(16, 16, kBlue)};
};

}  // namespace

TEST_F(FrameAnimations, ThreeFramesLoopInOrder) {
  FrameAnimation animation;
  ASSERT_GT(animation.create(hwnd, 30, 151, 16, 16, frames), 0);
  EXPECT_EQ(record().controls.back().kind, kKindFrameAnimation);
  EXPECT_EQ(record().controls.back().focusable, 0);
  EXPECT_EQ(shown(animation), 1);  // the first repaint drew frame 1
  EXPECT_TRUE(host->controlTimerRunning(animation.controlId()));
  const std::vector<int> seen = framesOverTicks(animation, 7);
  ASSERT_GE(seen.size(), 7u);
  // After frame 1: 2, 3, 1, 2, 3, 1, ...
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], int((i + 1) % 3) + 1) << i;
}

TEST_F(FrameAnimations, OneFrameIsDrawnAgainOnEveryTickWithoutABorder) {
  FrameAnimation animation;
  ASSERT_GT(animation.create(hwnd, 30, 151, 16, 16, {frames[1]}), 0);
  const std::vector<int> seen = framesOverTicks(animation, 3);
  EXPECT_EQ(seen, std::vector<int>({2, 2, 2}));
  // No border: the corner pixel is the frame's too.
  const Bgra corner = split(record().canvas.pixel(30, 151));
  EXPECT_TRUE(closeTo(corner.g, 200, 12) && corner.r < 20) << corner.r << " " << corner.g;
}

TEST_F(FrameAnimations, DestroyingEndsTheTimerAndStopKeepsTheFrame) {
  FrameAnimation animation;
  const int id = animation.create(hwnd, 30, 151, 16, 16, frames);
  ASSERT_GT(id, 0);
  int ticks = 0;
  animation.bindEvent(kMsgTimer, [&](int, int, WPARAM, LPARAM, int) { ++ticks; });
  ASSERT_TRUE(pumpUntil([&] { return ticks >= 2; }));
  const int running = runningAnimationCount();
  animation.destroy();
  EXPECT_FALSE(animation.isCreated());
  EXPECT_FALSE(host->controlTimerRunning(id));
  EXPECT_EQ(runningAnimationCount(), running - 1);
  EXPECT_EQ(animation.frameCount(), 0);
  const int after = ticks;
  pumpUntil([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(ticks, after);
  // stop(1) ends the ticks of a living one; its picture stays.
  FrameAnimation still;
  const int stillId = still.create(hwnd, 60, 151, 16, 16, frames);
  still.stop(1);
  EXPECT_FALSE(host->controlTimerRunning(stillId));
  EXPECT_EQ(shown(still), 1);
}

TEST_F(FrameAnimations, AClickOnItMovesTheWindowLikeTheBackground) {
  FrameAnimation animation;
  animation.create(hwnd, 30, 151, 16, 16, frames);
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(38, 159));
  send(WM_LBUTTONUP, 0, point(38, 159));
  EXPECT_FALSE(host->pressed());
  EXPECT_EQ(requestCount(WM_NCLBUTTONDOWN, HTCAPTION), 1);
}
