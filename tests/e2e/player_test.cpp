// The player end to end: the real Zelvo.exe opens a generated recording
// through its open dialog and is driven by clicks on its buttons, as a user
// without hotkeys would; the inspect questions and the screen tell what it
// does.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "player_session.h"
#include "screen_shot.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// Screen shots go beside the build's other outputs, to look at when a
// scenario fails.
void keep(const test::ScreenShot& shot, const char* name) {
  const auto dir = test::buildPath("ZELVO_BINARY_DIR", "e2e-screens");
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  shot.save(dir / (std::string(name) + ".bmp"));
}

class Player : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << "the main window did not show up"; }
  void TearDown() override {
    if (!session.mainWindow()) return;
    // Closing with a stream open ends the program cleanly.
    PostMessageW(session.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(session.program().answerMessageBox(L"退出", 1)) << "no \"确认退出吗？\" box";  // 是
    const auto code = session.program().waitForExit(15s);
    ASSERT_TRUE(code.has_value()) << "the program did not end after its window was closed";
    EXPECT_EQ(*code, 0u);
  }
  // Waits until the position label shows at least `seconds`.
  bool waitForPosition(int seconds) {
    return test::waitUntil([&] { return session.positionSeconds() >= seconds; });
  }
  // Pauses with the play/pause button and waits for the ticks that put the
  // stream's own position on the label.
  int pauseByClick() {
    session.clickButton(kPlayPauseButton);
    EXPECT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPaused; })) << "did not pause";
    EXPECT_TRUE(session.waitForTicks(2)) << "the playback tick stopped";
    return session.positionSeconds();
  }

  test::PlayerSession session;
};

}  // namespace

TEST_F(Player, OpenedRecordingPlaysAndTheScreenShowsIt) {
  const RECT playButton = session.buttonRect(kPlayPauseButton);
  const RECT positionLabel{30, 102, 70, 116};  // below the seek bar's thumb
  const test::ScreenShot before = test::ScreenShot::ofSettledClientArea(session.mainWindow(), playButton);
  ASSERT_FALSE(before.empty()) << "the main window was never painted on screen";
  keep(before, "player-before-open");
  EXPECT_EQ(session.streamState(), test::kNoStream);
  EXPECT_EQ(session.inspect(kInspectPauseIconsShown), 0);

  ASSERT_TRUE(session.openRecording()) << "the recording did not start through the open dialog";
  EXPECT_EQ(test::windowText(session.mainWindow()), L"Zelvo录音整理工具6.1  会议录音 第1段.wav");
  EXPECT_EQ(session.inspect(kInspectLengthSeconds), 60);
  EXPECT_EQ(session.inspect(kInspectPauseIconsShown), 1);
  EXPECT_EQ(session.inspect(kInspectSpeedStep), 10);
  ASSERT_TRUE(waitForPosition(1));
  const test::ScreenShot early = test::ScreenShot::ofSettledClientArea(session.mainWindow(), playButton);
  const int first = session.positionSeconds();
  ASSERT_TRUE(waitForPosition(first + 2)) << "the position label does not advance";
  const test::ScreenShot later = test::ScreenShot::ofSettledClientArea(session.mainWindow(), playButton);
  ASSERT_FALSE(early.empty() || later.empty());
  keep(later, "player-playing");

  // The play button shows the pause pictures, the position label a clock
  // that moves on; the button holds still meanwhile.
  EXPECT_GT(later.differingPixels(before, playButton), 100) << "the play button looks as before opening";
  EXPECT_FALSE(later.flat(positionLabel)) << "no position on screen";
  EXPECT_GT(later.differingPixels(early, positionLabel), 0) << "the position on screen stands still";
  EXPECT_EQ(later.differingPixels(early, playButton), 0) << "the play button changes while playing";
  // Buttons that opening does not concern keep their looks.
  for (int button : {kCollapseButton, kLectureButton, kNewDocumentButton})
    EXPECT_EQ(later.differingPixels(before, session.buttonRect(button)), 0) << "button " << button << " changed";
  // The whole clock shows inside its label, not a strip of the digits' tops.
  EXPECT_GE(later.inkRows(positionLabel), 7) << "the position clock is cut off on screen";
}

TEST_F(Player, FadedTipLeavesNothingOnScreen) {
  // The message line and the strip below it down to the editor: once the
  // start-up tip has faded out, only the window's colour is left there.
  const RECT messageLine{100, 102, 530, 120};
  const bool cleared = test::waitUntil(
      [&] { return test::ScreenShot::ofClientArea(session.mainWindow()).flat(messageLine); }, 15s);
  keep(test::ScreenShot::ofClientArea(session.mainWindow()), "player-tip-faded");
  EXPECT_TRUE(cleared) << "traces of the tip stay on screen after its fade";
}

TEST_F(Player, ButtonsPauseResumeSeekAndChangeTheSpeed) {
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(waitForPosition(1));

  const int paused = pauseByClick();
  EXPECT_EQ(session.inspect(kInspectPauseIconsShown), 0);
  // A second of the player's own clock: ten ticks, each of which would have
  // moved the label.
  ASSERT_TRUE(session.waitForTicks(10)) << "the playback tick stopped";
  EXPECT_EQ(session.positionSeconds(), paused) << "the position moves while paused";

  // Seeks while paused show the new position at once and stay paused.
  session.clickButton(kForwardButton);
  EXPECT_TRUE(test::waitUntil([&] { return session.positionSeconds() == paused + 5; })) << session.positionSeconds();
  session.clickButton(kBackButton);
  EXPECT_TRUE(test::waitUntil([&] { return session.positionSeconds() == paused; })) << session.positionSeconds();
  EXPECT_EQ(session.streamState(), test::kPaused);

  session.clickButton(kPlayPauseButton);
  ASSERT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPlaying; })) << "did not resume";
  EXPECT_EQ(session.inspect(kInspectPauseIconsShown), 1);
  EXPECT_TRUE(waitForPosition(paused + 1)) << "playback did not go on from where it paused";

  // A seek while playing: five seconds on, give or take the playing itself.
  const int playing = session.positionSeconds();
  session.clickButton(kForwardButton);
  EXPECT_TRUE(waitForPosition(playing + 5));
  EXPECT_LT(session.positionSeconds(), playing + 9);

  // From normal speed the button steps down and wraps from 0.6x to 1.5x.
  for (int expected : {9, 8, 7, 6, 15, 14}) {
    session.clickButton(kSpeedButton);
    EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectSpeedStep) == expected; }))
        << "expected step " << expected << ", got " << session.inspect(kInspectSpeedStep);
  }
  EXPECT_EQ(session.streamState(), test::kPlaying);
}

TEST_F(Player, DraggingTheSeekBarSeeksAndIsFlaggedWhileTheButtonIsDown) {
  ASSERT_TRUE(session.openRecording());
  pauseByClick();
  // The seek bar lies at (20, 80), 640 x 21: press near its left end, drag
  // to its middle, release there. The bar reads the pointer itself, so the
  // pointer really moves before each message.
  const HWND main = session.mainWindow();
  auto pointerTo = [main](int x, int y) {
    POINT at{x, y};
    ClientToScreen(main, &at);
    SetCursorPos(at.x, at.y);
    return MAKELPARAM(x, y);
  };
  const LPARAM pressed = pointerTo(40, 90);
  PostMessageW(main, WM_MOUSEMOVE, 0, pressed);
  PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, pressed);
  EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectSeekDragging) == 1; })) << "no drag flag";
  const LPARAM middle = pointerTo(340, 90);
  PostMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, middle);
  // Paused, the label shows the new place at once: half of the minute.
  EXPECT_TRUE(test::waitUntil([&] { return std::abs(session.positionSeconds() - 30) <= 1; }))
      << session.positionSeconds();
  EXPECT_EQ(session.inspect(kInspectSeekDragging), 1);
  PostMessageW(main, WM_LBUTTONUP, 0, middle);
  EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectSeekDragging) == 0; })) << "the flag stays";
  EXPECT_EQ(session.streamState(), test::kPaused);
}

TEST_F(Player, WideningTheWindowMovesOnlyTheCollapseAndLinkButtons) {
  std::array<POINT, kMainButtonCount> before{};
  for (int n = 0; n < kMainButtonCount; ++n) {
    const RECT r = session.buttonRect(n);
    before[n] = {r.left, r.top};
  }
  RECT window{}, editor{};
  GetWindowRect(session.mainWindow(), &window);
  HWND editorWindow = session.editorWindow();
  ASSERT_NE(editorWindow, nullptr);
  GetWindowRect(editorWindow, &editor);
  // The logo keeps (W - 595, H - 68).
  const LRESULT logoX = session.inspect(kInspectLogoX), logoY = session.inspect(kInspectLogoY);
  EXPECT_EQ(logoX, window.right - window.left - 595);
  EXPECT_EQ(logoY, window.bottom - window.top - 68);

  ASSERT_TRUE(SetWindowPos(session.mainWindow(), nullptr, 0, 0, window.right - window.left + 100,
                           window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(test::waitUntil([&] { return session.buttonRect(kCollapseButton).left == before[kCollapseButton].x + 100; }))
      << "button 14 did not follow the right edge";

  for (int n = 0; n < kMainButtonCount; ++n) {
    const bool anchoredRight = n == kCollapseButton || (n >= kServiceButton && n <= kSearchButton);
    const RECT r = session.buttonRect(n);
    EXPECT_EQ(r.left - before[n].x, anchoredRight ? 100 : 0) << "button " << n;
    EXPECT_EQ(r.top - before[n].y, 0) << "button " << n;
  }
  RECT widened{};
  GetWindowRect(editorWindow, &widened);
  EXPECT_EQ(widened.right - widened.left, editor.right - editor.left + 100);
  EXPECT_EQ(widened.left, editor.left);
  EXPECT_EQ(session.inspect(kInspectLogoX), logoX + 100) << "the logo follows the right edge";
  EXPECT_EQ(session.inspect(kInspectLogoY), logoY);
}

// The collapse shrinks the editor from the main window's message loop: an
// inspect question asked while it shrinks is answered with the editor still
// part way down. (A collapse that held the UI thread would answer only once
// the editor was gone.) Expanding brings it back where it was.
TEST_F(Player, TheEditorCollapsesAndExpandsWhileTheWindowKeepsAnswering) {
  HWND editor = session.editorWindow();
  ASSERT_NE(editor, nullptr);
  RECT start{};
  GetWindowRect(editor, &start);
  const LONG fullWidth = start.right - start.left;
  auto widthNow = [&] {
    RECT now{};
    GetWindowRect(editor, &now);
    return now.right - now.left;
  };

  bool answeredPartWay = false;
  for (int attempt = 0; attempt < 3 && !answeredPartWay; ++attempt) {
    session.clickButton(kCollapseButton);
    ASSERT_TRUE(test::waitUntil(
        [&] {
          const bool answered = session.inspect(kInspectEditorCollapsed) == 1;
          const LONG width = widthNow();
          answeredPartWay = answeredPartWay || (answered && width > 0 && width < fullWidth);
          return answered && width == 0;
        },
        10s, 0ms))
        << "the editor did not collapse";
    session.clickButton(kExpandButton);
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectEditorCollapsed) == 0 && widthNow() == fullWidth; }))
        << "the editor did not come back";
  }
  EXPECT_TRUE(answeredPartWay) << "the main window did not answer while the editor collapsed";
  RECT back{};
  GetWindowRect(editor, &back);
  EXPECT_TRUE(EqualRect(&back, &start));
}
