// What the waveform strip shows, without a window: its parts, its zoom and
// scrolling, the loudest level under each column, and the ticks under the
// pointer.
#include <gtest/gtest.h>

#include <random>

#include "toolkit/controls/waveform_view.h"

namespace zelvo::toolkit {
namespace {

TEST(WaveformView, TheWavePartIsOnTopAndTheOverviewAlongTheBottom) {
  const WaveformParts parts = waveformParts(makeRectF(20, 121, 640, 53));
  EXPECT_EQ(parts.wave, makeRectF(20, 121, 640, 40));
  EXPECT_EQ(parts.overview, makeRectF(20, 164, 640, 10));
}

TEST(WaveformView, ThePyramidFindsTheLoudestLevelOfAnyStretchAsLevelsArrive) {
  std::mt19937 random(7);
  LevelPyramid pyramid;
  std::vector<std::uint8_t> all;
  for (int piece = 0; piece < 40; ++piece) {
    std::vector<std::uint8_t> levels(random() % 300);
    for (auto& level : levels) level = static_cast<std::uint8_t>(random() % 200);
    pyramid.append(levels);
    all.insert(all.end(), levels.begin(), levels.end());
    ASSERT_EQ(pyramid.size(), all.size());
    for (int query = 0; query < 50 && !all.empty(); ++query) {
      const std::size_t a = random() % all.size(), b = a + random() % (all.size() - a + 20);
      const std::uint8_t expected =
          a >= std::min(b, all.size()) ? 0 : *std::max_element(all.begin() + a, all.begin() + std::min(b, all.size()));
      ASSERT_EQ(pyramid.loudest(a, b), expected) << "[" << a << ", " << b << ") of " << all.size();
    }
  }
  pyramid.clear();
  EXPECT_EQ(pyramid.size(), 0u);
  EXPECT_EQ(pyramid.loudest(0, 10), 0);
}

TEST(WaveformView, ColumnsTakeTheLoudestLevelUnderThemAndKnowWhatIsNotReadYet) {
  LevelPyramid pyramid;
  std::vector<std::uint8_t> levels(1000, 10);  // 10 s at 100 a second, one loud level at 2.5 s
  levels[250] = 200;
  pyramid.append(levels);
  std::vector<WaveColumn> columns;
  // The whole of 20 s over 100 columns: 20 levels each; half not read yet.
  waveColumns(pyramid, 100, 0, 20, 100, columns);
  ASSERT_EQ(columns.size(), 100u);
  EXPECT_EQ(columns[12], (WaveColumn{200, true}));
  EXPECT_EQ(columns[13], (WaveColumn{10, true}));
  EXPECT_EQ(columns[49], (WaveColumn{10, true}));
  EXPECT_EQ(columns[50], (WaveColumn{0, false}));
  // Zoomed in past one level a pixel (5/16 of a level each): every column
  // still has its level. (Times that are exact in binary keep this exact.)
  waveColumns(pyramid, 100, 2.4375, 0.125, 40, columns);
  for (std::size_t c = 0; c < columns.size(); ++c) EXPECT_EQ(columns[c].level, c >= 20 && c < 24 ? 200 : 10) << c;
  // Before the start there is nothing to read.
  waveColumns(pyramid, 100, -1, 2, 4, columns);
  EXPECT_FALSE(columns[0].read);
  EXPECT_TRUE(columns[2].read);
}

TEST(WaveformView, TheSpanIsThirtySecondsAndZoomsFromFiveSecondsToTheWholeRecording) {
  WaveformView view;
  view.setLength(3600);
  EXPECT_EQ(view.span(), 30);
  EXPECT_TRUE(view.zoom(1));
  EXPECT_DOUBLE_EQ(view.span(), 24);
  // The wheel held for a minute either way ends at either end, and more of
  // it changes nothing.
  for (int n = 0; n < 6000; ++n) view.zoom(1);
  EXPECT_EQ(view.span(), kWaveShortestSpan);
  EXPECT_FALSE(view.zoom(1));
  for (int n = 0; n < 6000; ++n) view.zoom(-1);
  EXPECT_EQ(view.span(), 3600);
  EXPECT_FALSE(view.zoom(-3));
  EXPECT_TRUE(view.zoom(1));
  EXPECT_DOUBLE_EQ(view.span(), 3600 / kWaveZoomStep);

  // A recording shorter than the span is shown whole; never under 5 s.
  WaveformView brief;
  brief.setLength(12);
  EXPECT_EQ(brief.span(), 12);
  brief.setLength(2);
  EXPECT_EQ(brief.span(), kWaveShortestSpan);
}

TEST(WaveformView, TheViewFollowsThePositionInWholePixelsInsideTheRecording) {
  WaveformView view;
  view.setLength(600);
  const float width = 600;  // 0.05 s a pixel at 30 s
  struct Case {
    double position, start;
  };
  for (const Case c : {Case{0, 0}, Case{10, 0}, Case{15, 0}, Case{100, 85}, Case{100.07, 85.05}, Case{590, 570},
                       Case{600, 570}}) {
    view.setPosition(c.position);
    EXPECT_NEAR(view.viewStart(width), c.start, 1e-9) << "at " << c.position;
  }
  view.setPosition(100);
  view.holdView(width);
  view.setPosition(300);
  EXPECT_EQ(view.viewStart(width), 85) << "held while a drag scrubs";
  view.releaseView();
  EXPECT_EQ(view.viewStart(width), 285);
  view.setLength(700);
  EXPECT_FALSE(view.viewHeld()) << "a new length lets go";
}

TEST(WaveformView, TimesAndPixelsMapOntoEachOtherWithinThePart) {
  const RectF part = makeRectF(20, 0, 640, 10);
  EXPECT_EQ(timeAtX(20, part, 0, 30), 0);
  EXPECT_DOUBLE_EQ(timeAtX(20 + 480, part, 0, 30), 22.5);
  EXPECT_EQ(timeAtX(0, part, 0, 30), 0) << "held inside";
  EXPECT_EQ(timeAtX(1000, part, 0, 30), 30);
  EXPECT_FLOAT_EQ(xAtTime(22.5, part, 0, 30), 500);
  EXPECT_FLOAT_EQ(xAtTime(15, part, 10, 10), 340);
}

TEST(WaveformView, APointerWithinThreePixelsOfATickHitsTheNearestOne) {
  const RectF part = makeRectF(0, 0, 300, 40);  // 0.1 s a pixel over 30 s
  const std::vector<WaveformMarker> markers = {{5, "a"}, {5.4, "b"}, {20, "c"}, {40, "out of view"}};
  EXPECT_EQ(tickAt(markers, 50, part, 0, 30), 0u);
  EXPECT_EQ(tickAt(markers, 47, part, 0, 30), 0u);
  EXPECT_EQ(tickAt(markers, 53, part, 0, 30), 1u) << "nearer to b";
  EXPECT_EQ(tickAt(markers, 46, part, 0, 30), std::nullopt);
  EXPECT_EQ(tickAt(markers, 203, part, 0, 30), 2u);
  EXPECT_EQ(tickAt(markers, 299, part, 0, 30), std::nullopt);
  EXPECT_EQ(tickAt({}, 50, part, 0, 30), std::nullopt);
}

}  // namespace
}  // namespace zelvo::toolkit
