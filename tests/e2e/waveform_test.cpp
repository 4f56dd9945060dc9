// The waveform strip of the real program on a recording of 10 s of tone,
// 10 s of silence and 10 s of tone: the silence is flat in the overview on
// screen, a click on the overview seeks to where it was clicked, the
// next-phrase key lands where the second tone begins, and the transcript's
// markers stand as ticks, one more for a marker typed. Positions are the
// audio engine's (paused, they hold still); pictures are the screen's.
#include <gtest/gtest.h>


#include "player_session.h"
#include "screen_shot.h"
#include "support/xdotool.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

constexpr double kLength = 30;

struct Part {
  int x, y, width, height;
};

bool isTickColour(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r > 200 && g > 120 && g < 230 && b < 80;
}

class Waveform : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start()) << "the main window did not show up";
    ASSERT_TRUE(session.openRecording()) << "the recording did not start through the open dialog";
    session.clickButton(kPlayPauseButton);
    ASSERT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPaused; })) << "it did not pause";
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectWaveformRead) == 1; }, 30s))
        << "the levels were not read; levels so far " << session.inspect(kInspectWaveformLevels);
    ASSERT_EQ(session.inspect(kInspectWaveformLevels), 3000);
    ASSERT_EQ(session.inspect(kInspectWaveformShown), 1);
    wave = part(0);
    overview = part(4);
    ASSERT_GT(overview.width, 300);
  }
  Part part(int first) const {
    auto at = [&](int n) { return static_cast<int>(session.inspect(kInspectWaveformPart, first + n)); };
    return {at(0), at(1), at(2), at(3)};
  }
  double positionSeconds() const { return static_cast<double>(session.inspect(kInspectPositionMilliseconds)) / 1000; }
  // A click on the overview at client x, and the time the strip maps it to.
  double clickOverview(int x) {
    test::postClick(session.mainWindow(), {x, overview.y + overview.height / 2});
    return static_cast<double>(x - overview.x) / overview.width * kLength;
  }
  // Waits until the engine's position is `seconds`, within `tolerance`.
  bool positionBecomes(double seconds, double tolerance) {
    return test::waitUntil([&] { return std::abs(positionSeconds() - seconds) <= tolerance; });
  }
  // The screen once the strip shows what it was last told: two playback
  // ticks later.
  test::ScreenShot settledShot() {
    EXPECT_TRUE(session.waitForTicks(2));
    return test::ScreenShot::ofClientArea(session.mainWindow());
  }
  // Beside the build's other outputs, to look at.
  static void keep(const test::ScreenShot& shot, const char* name) {
    const auto dir = test::buildPath("ZELVO_BINARY_DIR", "e2e-screens");
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    shot.save(dir / name);
  }
  int waveTickX(double seconds) const { return wave.x + static_cast<int>(seconds / kLength * wave.width); }

  test::PlayerSession session{L"一问一答 第2段.wav", "phrases.wav"};
  Part wave{}, overview{};
};

}  // namespace

TEST_F(Waveform, TheSilenceIsFlatAndAClickAtThreeQuartersOfTheOverviewSeeksThere) {
  ASSERT_TRUE(positionBecomes(clickOverview(overview.x + overview.width / 10), 0.1)) << positionSeconds();
  const test::ScreenShot shot = settledShot();
  ASSERT_FALSE(shot.empty());
  // Inside the overview's border: the middle third (the silence) is one
  // colour; the first third (tone) is not.
  const RECT middle{overview.x + overview.width / 3 + 2, overview.y + 1, overview.x + 2 * overview.width / 3 - 2,
                    overview.y + overview.height - 1};
  const RECT first{overview.x + 2, overview.y + 1, overview.x + overview.width / 3 - 2, overview.y + overview.height - 1};
  EXPECT_TRUE(shot.flat(middle)) << "the silence";
  EXPECT_FALSE(shot.flat(first)) << "the tone";
  keep(shot, "waveform.bmp");

  // 75 % of the overview's width from its left edge: 22.5 s, within the
  // width of one of its pixels.
  const int x = overview.x + overview.width * 3 / 4;
  const double clicked = clickOverview(x);
  EXPECT_NEAR(clicked, 22.5, kLength / overview.width);
  EXPECT_TRUE(positionBecomes(22.5, kLength / overview.width)) << positionSeconds();
  EXPECT_EQ(session.streamState(), test::kPaused);
}

TEST_F(Waveform, NextPhraseFromThreeSecondsLandsWhereTheSecondToneBegins) {
  ASSERT_TRUE(positionBecomes(clickOverview(overview.x + overview.width / 10), 0.1)) << positionSeconds();
  HWND transcript = session.transcript();
  ASSERT_NE(transcript, nullptr);
  ASSERT_TRUE(test::pointAndClick(transcript));
  ASSERT_TRUE(test::waitUntil([&] { return test::focusOf(transcript) == transcript; }));
  ASSERT_TRUE(test::xdotool("key --clearmodifiers F8")) << "next phrase";
  EXPECT_TRUE(positionBecomes(20.0, 0.05)) << positionSeconds();
  ASSERT_TRUE(test::xdotool("key --clearmodifiers F7")) << "previous phrase";
  EXPECT_TRUE(positionBecomes(0.0, 0.05)) << positionSeconds();
  EXPECT_EQ(session.transcriptText(), L"") << "the keys typed nothing";
}

TEST_F(Waveform, TheTranscriptsMarkersAreTicksAndATypedMarkerAddsOne) {
  HWND transcript = session.transcript();
  ASSERT_NE(transcript, nullptr);
  const std::wstring text = L"主持人：欢迎。\r\n【00:05】第一个问题\r\n嘉宾：谢谢。【00:25】";
  DWORD_PTR ignored = 0;
  ASSERT_TRUE(SendMessageTimeoutW(transcript, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                  5000, &ignored));
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectWaveformTicks) == 2; }))
      << session.inspect(kInspectWaveformTicks) << " ticks";
  ASSERT_EQ(session.inspect(kInspectWaveformSpanMs), 30000) << "the whole recording in view";
  const double times[] = {5, 25};
  for (int n = 0; n < 2; ++n) EXPECT_EQ(session.inspect(kInspectWaveformTickX, n), waveTickX(times[n])) << n;
  test::ScreenShot shot = settledShot();
  const int above = wave.y + 2;  // above the bars
  for (double t : times) EXPECT_TRUE(isTickColour(shot.pixel(waveTickX(t), above))) << "no tick drawn at " << t << " s";
  EXPECT_FALSE(isTickColour(shot.pixel(waveTickX(15), above)));

  // Typed at 15 s: Ctrl+M puts the marker of the position into the text.
  ASSERT_TRUE(positionBecomes(clickOverview(overview.x + overview.width / 2), 0.1)) << positionSeconds();
  ASSERT_TRUE(test::pointAndClick(transcript));
  ASSERT_TRUE(test::waitUntil([&] { return test::focusOf(transcript) == transcript; }));
  ASSERT_TRUE(session.waitForTicks(2));  // the label shows 00:15
  ASSERT_TRUE(test::xdotool("key --clearmodifiers ctrl+End ctrl+m"));
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectWaveformTicks) == 3; }))
      << "the transcript: " << session.transcriptText().size() << " characters";
  EXPECT_EQ(session.inspect(kInspectWaveformTickX, 2), waveTickX(15));
  // Away from 15 s, where the position line stands over the new tick.
  ASSERT_TRUE(positionBecomes(clickOverview(overview.x + overview.width / 10), 0.1)) << positionSeconds();
  shot = settledShot();
  EXPECT_TRUE(isTickColour(shot.pixel(waveTickX(15), above)));
  keep(shot, "waveform_ticks.bmp");
}
