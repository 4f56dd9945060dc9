#include "audio/playback_rules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelvo::playback;

TEST(PlaybackRules, FormatClock) {
  const std::pair<double, const char*> cases[] = {
      {0, "00:00"},      {65.9, "01:05"},    {599.99, "09:59"}, {3725, "62:05"},
      {6000, "100:00"},  {36000, "600:00"},  {59.999, "00:59"}, {-3, "00:00"},
      {NAN, "00:00"},
  };
  for (const auto& [seconds, clock] : cases) EXPECT_EQ(formatClock(seconds), clock) << seconds;
}

TEST(PlaybackRules, SpeedButtonCyclesDownAndWraps) {
  // From "not set" (0, read as normal): 0.9, 0.8, 0.7, 0.6, 1.5, 1.4, ... 1.0, 0.9.
  int step = 0;
  const int expected[] = {9, 8, 7, 6, 15, 14, 13, 12, 11, 10, 9};
  for (int want : expected) {
    step = cycledStep(step);
    EXPECT_EQ(step, want);
  }
}

TEST(PlaybackRules, SpeedKeysClamp) {
  EXPECT_EQ(steppedStep(0, true), 11);
  EXPECT_EQ(steppedStep(0, false), 9);
  EXPECT_EQ(steppedStep(15, true), 15);
  EXPECT_EQ(steppedStep(6, false), 6);
  EXPECT_EQ(steppedStep(14, true), 15);
  EXPECT_FLOAT_EQ(rateForStep(15, 44100), 66150);
  EXPECT_FLOAT_EQ(rateForStep(0, 48000), 48000);
  EXPECT_FLOAT_EQ(rateForStep(6, 22050), 13230);
}

TEST(PlaybackRules, BufferedPercent) {
  EXPECT_FLOAT_EQ(bufferedPercent(50, 200), 25);
  EXPECT_FLOAT_EQ(bufferedPercent(200, 200), 100);
  // Local files: the library knows no buffer or length.
  EXPECT_FLOAT_EQ(bufferedPercent(-1, -1), 0);
  EXPECT_FLOAT_EQ(bufferedPercent(10, 0), 0);
  EXPECT_FLOAT_EQ(bufferedPercent(4294967295.0, -1), 0);
}

TEST(PlaybackRules, KeptPitchStepsReachHalfAndDoubleSpeed) {
  const SpeedRange kept = speedRange(true);
  EXPECT_EQ(kept.slowest, 5);
  EXPECT_EQ(kept.fastest, 20);
  const struct {
    int step;
    bool up;
    int expected;
  } cases[] = {
      {6, false, 5}, {5, false, 5}, {15, true, 16}, {19, true, 20}, {20, true, 20}, {0, true, 11},
      // Beyond the range (a step kept from elsewhere): back to its end.
      {40, false, 19}, {-3, true, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(steppedStep(c.step, c.up, kept), c.expected) << c.step << c.up;
  // The speed button wraps from 0.5x to 2.0x; without the range as before.
  EXPECT_EQ(cycledStep(5, kept), 20);
  EXPECT_EQ(cycledStep(20, kept), 19);
  EXPECT_EQ(cycledStep(6, speedRange(false)), 15);
  // A kept-pitch step outside the sample-rate range clamps once the option is off.
  EXPECT_EQ(steppedStep(20, false, speedRange(false)), 14);
  EXPECT_EQ(cycledStep(20, speedRange(false)), 15);
  EXPECT_FLOAT_EQ(tempoForStep(5), 0.5f);
  EXPECT_FLOAT_EQ(tempoForStep(0), 1.0f);
  EXPECT_FLOAT_EQ(tempoForStep(20), 2.0f);
}

TEST(PlaybackRules, AutoRewindNeverGoesBeforeTheStart) {
  const struct {
    double at;
    int rewind;
    double expected;
  } cases[] = {{10, 2, 8}, {1, 2, 0}, {2, 2, 0}, {10, 0, 10}, {0, 5, 0}, {7.5, 5, 2.5}, {3, -4, 3}, {NAN, 2, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rewoundPosition(c.at, c.rewind), c.expected) << c.at << " " << c.rewind;
}
