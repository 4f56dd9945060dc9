// Where the editor window goes over the main window.
#include <gtest/gtest.h>

#include "editor/editor_layout.h"

using namespace zelvo::editor;

TEST(EditorLayout, FollowsTheMainWindowKeepingItsSize) {
  EXPECT_EQ(movedEditor({50, 50, 680, 440}, {0, 0, 660, 308}), (Box{60, 170, 660, 308}));
  EXPECT_EQ(movedEditor({-300, 900, 680, 440}, {1, 2, 0, 0}), (Box{-290, 1020, 0, 0}));
}

TEST(EditorLayout, RelayoutSizesWindowAndTranscript) {
  const EditorPlacement start = relaidEditor({50, 50, 680, 440});
  EXPECT_EQ(start.window, (Box{60, 170, 660, 310}));
  EXPECT_EQ(start.richEditWidth, 650);
  EXPECT_EQ(start.richEditHeight, 300);
  const EditorPlacement wider = relaidEditor({50, 50, 780, 440});
  EXPECT_EQ(wider.window.width, 760) << "100 pixels wider";
  const EditorPlacement tiny = relaidEditor({0, 0, 15, 100});
  EXPECT_EQ(tiny.window, (Box{10, 120, 0, 0}));
  EXPECT_EQ(tiny.richEditWidth, 0);
  EXPECT_EQ(tiny.richEditHeight, 0);
}

// The waveform's band between the player and the editor: the window grew
// by it, the pane starts below it and keeps its size.
TEST(EditorLayout, APaneUnderABandStartsBelowItAndKeepsItsSize) {
  EXPECT_EQ(movedEditor({50, 50, 680, 500}, {0, 0, 660, 308}, 60), (Box{60, 230, 660, 308}));
  const EditorPlacement grown = relaidEditor({50, 50, 680, 440 + 60}, 60);
  EXPECT_EQ(grown.window, (Box{60, 230, 660, 310}));
  EXPECT_EQ(grown.richEditHeight, 300);
  EXPECT_EQ(relaidEditor({0, 0, 680, 100}, 60).window.height, 0);
}

// On a screen of more DPI the main window is larger by the scale, and so
// are the pane's offsets and margins: at 150 % it is the 100 % layout, half
// again as large.
TEST(EditorLayout, AtAScaleTheOffsetsAndMarginsGrowWithIt) {
  EXPECT_EQ(movedEditor({50, 50, 1020, 750}, {0, 0, 990, 462}, 60, 1.5f), (Box{65, 320, 990, 462}));
  const EditorPlacement scaled = relaidEditor({50, 50, 1020, 750}, 60, 1.5f);
  EXPECT_EQ(scaled.window, (Box{65, 320, 990, 465}));
  EXPECT_EQ(scaled.richEditWidth, 975);
  EXPECT_EQ(scaled.richEditHeight, 450);
}

TEST(EditorLayout, CollapseShrinksTowardsTheLowerLeftCorner) {
  const Box start{60, 170, 660, 310};
  const std::vector<Box> frames = collapseFrames(start);
  ASSERT_EQ(frames.size(), 21u);  // 20 steps while wider than 40, then 0 x 0
  EXPECT_EQ(frames[0], (Box{60, 186, 628, 294}));
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    EXPECT_EQ(frames[i].left, 60);
    EXPECT_GE(frames[i].height, 0) << i;
    EXPECT_EQ(frames[i].top + frames[i].height, 480) << "the bottom edge stays";
  }
  EXPECT_EQ(frames[19].width, 20);
  EXPECT_EQ(frames.back().width, 0);
  EXPECT_EQ(frames.back().height, 0);
  EXPECT_EQ(collapseFrames({0, 0, 30, 30}).size(), 1u) << "already narrow: straight to 0 x 0";
}
