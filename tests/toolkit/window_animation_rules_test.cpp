// The frames of the show and close animations: the alpha each step hands
// to the system and what a wipe keeps.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/core/window_animation_rules.h"

using namespace zelvo::toolkit;

// The 25 fade steps start at the window's own alpha and drop by 8, a 25th of 200, each time: step
// 1 gives 200, step 2 gives 192 and step 25 gives 200 - 8 * 24 = 8, so the last counted step never
// reaches zero.
TEST(WindowAnimationRules, FadeFromTwoHundredStepsByEightToEight) {
  std::vector<int> alphas;
  for (int step = 1; step <= closeStepCount(kCloseFade); ++step) alphas.push_back(fadeStepAlpha(200, step));
  ASSERT_EQ(alphas.size(), 25u);
  EXPECT_EQ(alphas.front(), 200);
  EXPECT_EQ(alphas[1], 192);
  EXPECT_EQ(alphas.back(), 8);
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_EQ(alphas[i - 1] - alphas[i], 8);
}

// Step 1 is always 0, and each later step adds a 25th of the target in integer steps: 255 / 25 =
// 10 gives 240 at step 25, and 200 / 25 = 8 gives 192, so even the last step stays below
// kShowFinalAlpha.
TEST(WindowAnimationRules, ShowClimbsFromNothingByATwentyFifth) {
  EXPECT_EQ(showStepAlpha(255, 1), 0);
  EXPECT_EQ(showStepAlpha(255, 2), 10);
  EXPECT_EQ(showStepAlpha(255, 25), 240);
  EXPECT_EQ(showStepAlpha(200, 25), 192);
  EXPECT_LT(showStepAlpha(255, kShowSteps), kShowFinalAlpha);
}

// Each step takes 12 columns off 300 and 10 off alpha 255, so step 25 keeps 300 - 12 * 24 = 12
// columns at alpha 255 - 240 = 15.
TEST(WindowAnimationRules, WipeLeftOnThreeHundredKeepsTwelveFewerColumnsEachStep) {
  for (int step = 1; step <= kWipeSteps; ++step) {
    const WipeFrame frame = wipeFrame(kCloseWipeLeft, 300, 200, 255, step);
    EXPECT_TRUE(frame.columns);
    EXPECT_EQ(frame.lines, 300 - 12 * (step - 1)) << step;
    EXPECT_EQ(frame.alpha, 255 - 10 * (step - 1)) << step;
  }
}

TEST(WindowAnimationRules, WipeFadesOverItsInnermostHundredLines) {
  const WipeFrame frame = wipeFrame(kCloseWipeLeft, 300, 200, 200, 1);  // n = 300
  EXPECT_EQ(wipeLineAlpha(frame, 1), 200);
  EXPECT_EQ(wipeLineAlpha(frame, 199), 200);  // k < n - 100
  EXPECT_EQ(wipeLineAlpha(frame, 200), 200);  // the soft edge starts at full strength
  // The numbers fit alpha * (n - k) / 100 over the last hundred lines: k = 250 gives 200 * 50 /
  // 100 = 100, k = 299 gives 2 and k = 300 gives 0.
  EXPECT_EQ(wipeLineAlpha(frame, 250), 100);
  EXPECT_EQ(wipeLineAlpha(frame, 299), 2);
  EXPECT_EQ(wipeLineAlpha(frame, 300), 0);
  // Fewer lines than the edge is wide: all of them fade.
  const WipeFrame last = wipeFrame(kCloseWipeLeft, 300, 200, 200, 25);  // n = 12
  EXPECT_EQ(last.lines, 12);
  EXPECT_EQ(wipeLineAlpha(last, 1), last.alpha * 11 / 100);
}

TEST(WindowAnimationRules, EachWipeKeepsTheLinesAtItsOwnEdge) {
  struct Case {
    int kind;
    bool columns;
    int firstPlace, secondPlace;  // of lines k = 1 and 2 in an extent of 300 (columns) or 200 (rows)
  };
  const Case cases[] = {
      {kCloseWipeRight, true, 299, 298},
      {kCloseWipeLeft, true, 0, 1},
      {kCloseWipeBottom, false, 199, 198},
      {kCloseWipeTop, false, 0, 1},
      {42, false, 0, 1},  // any other kind wipes toward the top
  };
  for (const Case& c : cases) {
    const WipeFrame frame = wipeFrame(c.kind, 300, 200, 255, 2);
    EXPECT_EQ(frame.columns, c.columns) << c.kind;
    EXPECT_EQ(frame.lines, c.columns ? 288 : 192) << c.kind;
    const int extent = c.columns ? 300 : 200;
    EXPECT_EQ(wipeLinePlace(c.kind, extent, 1), c.firstPlace) << c.kind;
    EXPECT_EQ(wipeLinePlace(c.kind, extent, 2), c.secondPlace) << c.kind;
  }
}

// The width grows by 1.5 a step through step 3, with x moving left by half of that to stay
// centred. Step 4 stands at 408 wide with x at -4, and each later step is 2 narrower. Alpha drops
// 10 a step, a 20th of 200, and the pause falls from 14 ms at step 1 to 1 ms at step 20.
TEST(WindowAnimationRules, ZoomGrowsThreeStepsThenShrinksWhileFading) {
  const ZoomFrame first = zoomFrame(400, 300, 200, 1);
  EXPECT_FLOAT_EQ(first.x, -0.75f);
  EXPECT_FLOAT_EQ(first.width, 401.5f);
  EXPECT_EQ(first.alpha, 200);
  EXPECT_EQ(first.pauseMs, 14u);
  EXPECT_FLOAT_EQ(zoomFrame(400, 300, 200, 3).width, 404.5f);
  const ZoomFrame shrinking = zoomFrame(400, 300, 200, 4);
  EXPECT_FLOAT_EQ(shrinking.x, -4.0f);
  EXPECT_FLOAT_EQ(shrinking.width, 408.0f);
  float previous = shrinking.width;
  for (int step = 5; step <= kZoomSteps; ++step) {
    const ZoomFrame z = zoomFrame(400, 300, 200, step);
    EXPECT_FLOAT_EQ(previous - z.width, 2.0f) << step;
    EXPECT_EQ(z.alpha, 200 - 10 * (step - 1)) << step;
    previous = z.width;
  }
  EXPECT_EQ(zoomFrame(400, 300, 200, 20).pauseMs, 1u);
}
