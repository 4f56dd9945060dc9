// The waveform strip on a real host window: its pixels at the default span
// and zoomed in, its ticks and their tooltips, clicks, drags and the wheel.
// No sound: the levels are given.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "toolkit/controls/waveform_strip.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

constexpr int kLeft = 20, kTop = 100, kWidth = 640, kHeight = 53;

// 10 s loud, 10 s silent, 10 s loud, at 100 levels a second.
std::vector<std::uint8_t> toneSilenceTone() {
  std::vector<std::uint8_t> levels(3000, 230);
  std::fill(levels.begin() + 1000, levels.begin() + 2000, 0);
  return levels;
}

struct Rgb {
  int r, g, b;
};

class WaveformStripTest : public HostFixture {
 protected:
  void SetUp() override {
    attachHost(AttachOptions{.colour = 0x202020});
    host->fadeSetting(0);
    ASSERT_GT(strip.create(hwnd, kLeft, kTop, kWidth, kHeight), 0);
    strip.setEvents({.seek = [this](double t) { seeks.push_back(t); }, .held = [this](bool h) { held.push_back(h); }});
    strip.setRecording(30, 100);
    strip.appendLevels(toneSilenceTone());
    strip.setPosition(3);
  }
  Rgb at(int x, int y) {
    const Bgra p = split(record().canvas.pixel(x, y));
    return {p.r, p.g, p.b};
  }
  // The client x where a time is drawn in the wave part at this span.
  int waveX(double seconds) {
    const RectF wave = strip.parts().wave;
    const double start = strip.view().viewStart(wave.width);
    return static_cast<int>(std::floor(xAtTime(seconds, wave, start, strip.view().span())));
  }
  int overviewX(double seconds) {
    return static_cast<int>(std::floor(xAtTime(seconds, strip.parts().overview, 0, 30)));
  }
  int waveMiddle() { return static_cast<int>(strip.parts().wave.y + strip.parts().wave.height / 2); }
  int overviewMiddle() { return static_cast<int>(strip.parts().overview.y + strip.parts().overview.height / 2); }
  void mouse(UINT message, int x, int y) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    SetCursorPos(window.left + x, window.top + y);
    send(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, point(x, y));
  }
  void wheel(int notches, bool ctrl) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    const WPARAM keys = ctrl ? MK_CONTROL : 0;
    send(WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(notches * WHEEL_DELTA))),
         MAKELPARAM(window.left + kLeft + 100, window.top + kTop + 10));
  }

  WaveformStrip strip;
  std::vector<double> seeks;
  std::vector<bool> held;
};

// What the colours of the strip look like over the dark window.
bool isPlayed(Rgb c) { return c.g > 180 && c.r < 80 && c.b < 80; }
bool isWave(Rgb c) { return c.r > 150 && c.g > 150 && c.b > 150 && c.r < 250; }
bool isLine(Rgb c) { return c.r > 250 && c.g > 250 && c.b > 250; }
bool isTick(Rgb c) { return c.r > 200 && c.g > 120 && c.g < 220 && c.b < 60; }
bool isDark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }
int brightness(Rgb c) { return c.r + c.g + c.b; }

TEST_F(WaveformStripTest, ThirtySecondsShowTheWholeRecordingPlayedPartTintedAndTheLine) {
  EXPECT_EQ(strip.view().span(), 30);
  const int y = waveMiddle();
  EXPECT_TRUE(isPlayed(at(waveX(1), y))) << "played: tinted";
  EXPECT_TRUE(isLine(at(waveX(3), y))) << "the position";
  EXPECT_TRUE(isWave(at(waveX(5), y))) << "not played yet";
  EXPECT_TRUE(isDark(at(waveX(15), y))) << "silence";
  EXPECT_TRUE(isWave(at(waveX(25), y)));
  // Bars are centred and as high as their level (230 of 255 of 38 rows).
  EXPECT_TRUE(isDark(at(waveX(5), kTop + 2)));
  EXPECT_TRUE(isWave(at(waveX(5), kTop + 5)));
  // The overview: the same recording, all of it in view (lighter) here.
  const int oy = overviewMiddle();
  EXPECT_TRUE(isPlayed(at(overviewX(1), oy)));
  EXPECT_TRUE(isWave(at(overviewX(25), oy)));
  EXPECT_LT(brightness(at(overviewX(15), oy)), 300) << "silence, lighter where in view";
  const Rgb inView = at(overviewX(15), oy);
  strip.zoom(1000);
  EXPECT_LT(brightness(at(overviewX(15), oy)), brightness(inView)) << "out of view now";
}

TEST_F(WaveformStripTest, FiveSecondsShowTheSecondsAroundThePosition) {
  strip.zoom(1000);
  ASSERT_EQ(strip.view().span(), 5);
  // [0.5, 5.5]: loud all through, the line in the middle.
  EXPECT_EQ(strip.view().viewStart(kWidth), 0.5);
  const int y = waveMiddle();
  EXPECT_EQ(waveX(3), kLeft + kWidth / 2);
  EXPECT_TRUE(isLine(at(kLeft + kWidth / 2, y)));
  EXPECT_TRUE(isPlayed(at(waveX(1), y)));
  EXPECT_TRUE(isPlayed(at(waveX(2.9), y)));
  EXPECT_TRUE(isWave(at(waveX(3.1), y)));
  EXPECT_TRUE(isWave(at(waveX(5.4), y)));
  // The overview marks the five seconds in view: lighter there than after.
  const int oy = overviewMiddle();
  EXPECT_GT(brightness(at(overviewX(2), strip.parts().overview.y + 1)),
            brightness(at(overviewX(12), strip.parts().overview.y + 1)));
  EXPECT_TRUE(isWave(at(overviewX(25), oy)));

  // Playing on, the wave scrolls: the silence from 10 s comes in from the
  // right, with the line staying in the middle.
  strip.setPosition(9);
  EXPECT_TRUE(isDark(at(waveX(10.5), y)));
  EXPECT_TRUE(isLine(at(kLeft + kWidth / 2, y)));
  EXPECT_TRUE(isPlayed(at(waveX(7), y)));
}

TEST_F(WaveformStripTest, OnlyWhatChangedIsPaintedAndNothingWhenNothingDid) {
  const int paints = strip.paints();
  strip.setPosition(3.001);  // within the same column
  strip.setMarkers({});
  strip.zoom(-5);  // already the whole recording
  EXPECT_EQ(strip.paints(), paints);
  strip.setPosition(4);
  EXPECT_EQ(strip.paints(), paints + 1);
  EXPECT_TRUE(isLine(at(waveX(4), waveMiddle())));
  EXPECT_TRUE(isPlayed(at(waveX(3), waveMiddle()))) << "the old line's column is played now";
}

TEST_F(WaveformStripTest, NotYetReadPartsShowAThinLineAndANoteSaysWhatCouldNotBeRead) {
  strip.setRecording(30, 100);
  std::vector<std::uint8_t> firstThird(1000, 230);
  strip.appendLevels(firstThird);
  const RectF wave = strip.parts().wave;
  const int top = static_cast<int>(wave.y), middle = waveMiddle();
  EXPECT_GT(brightness(at(waveX(25), middle)), brightness(at(waveX(25), middle - 2))) << "a thin line";
  EXPECT_EQ(strip.levelsPainted(), 1000u);
  std::vector<Rgb> before;
  for (int x = kLeft + 400; x < kLeft + kWidth - 4; ++x) before.push_back(at(x, middle));
  strip.setNote("00:10 之后无法读取");
  int changed = 0;
  for (int x = kLeft + 400, i = 0; x < kLeft + kWidth - 4; ++x, ++i)
    for (int y = top + 4; y < top + static_cast<int>(wave.height) - 4; ++y)
      changed += brightness(at(x, y)) > brightness(before[static_cast<std::size_t>(i)]) + 120;
  EXPECT_GT(changed, 20) << "the note's text";
}

TEST_F(WaveformStripTest, TicksStandAtTheMarkersAndThePointerOnOneShowsItsLine) {
  strip.setMarkers({{5, "【00:05】第一段"}, {25, "【00:25】第二段"}, {40, "【00:40】过了结尾"}});
  ASSERT_EQ(strip.tickX(0), waveX(5));
  ASSERT_EQ(strip.tickX(1), waveX(25));
  EXPECT_EQ(strip.tickX(2), std::nullopt);
  const int top = kTop + 2;  // above the bars
  EXPECT_TRUE(isTick(at(*strip.tickX(0), top)));
  EXPECT_TRUE(isTick(at(*strip.tickX(1), top)));
  EXPECT_TRUE(isDark(at(*strip.tickX(0) + 3, top)));
  mouse(WM_MOUSEMOVE, *strip.tickX(1) + 2, kTop + 20);
  EXPECT_EQ(strip.tooltip(), "【00:25】第二段");
  mouse(WM_MOUSEMOVE, *strip.tickX(1) + 40, kTop + 20);
  EXPECT_EQ(strip.tooltip(), "");
  mouse(WM_MOUSEMOVE, *strip.tickX(0) - 1, kTop + 20);
  EXPECT_EQ(strip.tooltip(), "【00:05】第一段");
  // A marker deleted: its tick goes.
  strip.setMarkers({{25, "【00:25】第二段"}});
  EXPECT_FALSE(isTick(at(waveX(5), top)));
}

TEST_F(WaveformStripTest, AClickSeeksADragScrubsAndAClickOnATickSeeksToItsMarker) {
  // A click at 75 % of the overview: 22.5 s, within a pixel.
  const RectF overview = strip.parts().overview;
  const int x = static_cast<int>(overview.x + 0.75f * overview.width);
  mouse(WM_MOUSEMOVE, x, overviewMiddle());
  mouse(WM_LBUTTONDOWN, x, overviewMiddle());
  mouse(WM_LBUTTONUP, x, overviewMiddle());
  ASSERT_EQ(seeks.size(), 1u);
  EXPECT_NEAR(seeks[0], 22.5, 30.0 / overview.width);
  EXPECT_EQ(held, (std::vector<bool>{true, false}));
  EXPECT_TRUE(isLine(at(x, waveMiddle()))) << "shown at once";

  // A drag in the wave part scrubs through it without scrolling it.
  strip.zoom(1000);
  seeks.clear();
  const double start = strip.view().viewStart(kWidth);
  mouse(WM_MOUSEMOVE, kLeft + 100, waveMiddle());
  mouse(WM_LBUTTONDOWN, kLeft + 100, waveMiddle());
  for (int dx = 10; dx <= 200; dx += 10) mouse(WM_MOUSEMOVE, kLeft + 100 + dx, waveMiddle());
  EXPECT_EQ(strip.view().viewStart(kWidth), start);
  mouse(WM_LBUTTONUP, kLeft + 300, waveMiddle());
  ASSERT_GE(seeks.size(), 10u);
  EXPECT_NEAR(seeks.front(), start + 100 * 5.0 / kWidth, 0.01);
  EXPECT_NEAR(seeks.back(), start + 300 * 5.0 / kWidth, 0.01);
  for (std::size_t i = 1; i < seeks.size(); ++i) EXPECT_GE(seeks[i], seeks[i - 1]);

  // Two pixels off a tick is on it: the marker's own time.
  strip.zoom(-1000);
  strip.setMarkers({{5, "【00:05】"}});
  seeks.clear();
  mouse(WM_MOUSEMOVE, *strip.tickX(0) + 2, kTop + 10);
  mouse(WM_LBUTTONDOWN, *strip.tickX(0) + 2, kTop + 10);
  mouse(WM_LBUTTONUP, *strip.tickX(0) + 2, kTop + 10);
  ASSERT_EQ(seeks.size(), 1u);
  EXPECT_EQ(seeks[0], 5.0);
}

TEST_F(WaveformStripTest, CtrlWheelZoomsAndAMinuteOfItStopsAtEitherEnd) {
  wheel(1, false);
  EXPECT_EQ(strip.view().span(), 30) << "the wheel alone leaves the zoom";
  wheel(2, true);
  EXPECT_DOUBLE_EQ(strip.view().span(), 30 / 1.25 / 1.25);
  // A minute of the wheel held, a hundred notches a second.
  for (int n = 0; n < 6000; ++n) wheel(1, true);
  EXPECT_EQ(strip.view().span(), 5);
  const int paints = strip.paints();
  for (int n = 0; n < 100; ++n) wheel(1, true);
  EXPECT_EQ(strip.paints(), paints) << "nothing to paint at the end";
  for (int n = 0; n < 6000; ++n) wheel(-1, true);
  EXPECT_EQ(strip.view().span(), 30);
  EXPECT_TRUE(isDark(at(waveX(15), waveMiddle()))) << "drawn as before";
  EXPECT_TRUE(isWave(at(waveX(25), waveMiddle())));
}

}  // namespace
