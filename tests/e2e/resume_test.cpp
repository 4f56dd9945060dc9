// Where you stopped, through the real Zelvo.exe: each recording's position
// when it was paused or closed, kept in 播放位置.txt beside the history;
// a replayed row goes on from there, and with the option on the last
// recording is waiting, paused, at the next start.
#include <gtest/gtest.h>

#include "audio/play_positions_file.h"
#include "platform/files.h"
#include "player_session.h"

using namespace zelvo;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class Resume : public ::testing::Test {
 protected:
  std::vector<history::PlayPosition> positionsInFile() const {
    return history::parsePlayPositions(files::readAll(session.folder() / L"播放位置.txt").value_or(""));
  }
  // The whole seconds kept for a recording; -1 when it has no entry.
  // The program writes the file off its UI thread, so a running program's
  // file is polled for what it should come to hold.
  int keptSeconds(const fs::path& recording) const {
    const auto positions = positionsInFile();
    const history::PlayPosition* found = history::findPlayPosition(positions, files::toUtf8(recording), 0);
    return found ? static_cast<int>(found->milliseconds / 1000) : -1;
  }

  // Plays on until at least `seconds`, then pauses; the paused position.
  int pauseAfter(int seconds) {
    EXPECT_TRUE(test::waitUntil([&] { return session.positionSeconds() >= seconds; }, 20s));
    session.clickButton(kPlayPauseButton);
    EXPECT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPaused; }));
    EXPECT_TRUE(session.waitForTicks(2));
    return session.positionSeconds();
  }

  void exitConfirmed() {
    PostMessageW(session.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(session.program().answerMessageBox(L"退出", 1));
    ASSERT_TRUE(session.program().waitForExit(20s).has_value());
  }

  bool openFile(const fs::path& file) {
    session.clickButton(kOpenAudioButton);
    if (!session.program().answerFileDialog(L"选择要打开的音频文件", file.wstring())) return false;
    return test::waitUntil([&] { return session.streamState() == test::kPlaying; });
  }

  void doubleClickRow(int row) {
    const POINT at{70, static_cast<LONG>(session.inspect(kInspectHistoryRowMiddle, row))};
    const LPARAM where = MAKELPARAM(at.x, at.y);
    test::postClick(session.mainWindow(), at);
    PostMessageW(session.mainWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    PostMessageW(session.mainWindow(), WM_LBUTTONUP, 0, where);
  }
  // Replays a row and waits until the replay has run (it moves the tip on).
  void replay(int row) {
    const LRESULT tip = session.inspect(kInspectTipIndex);
    doubleClickRow(row);
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectTipIndex) != tip; })) << "no replay";
  }

  test::PlayerSession session;
};

}  // namespace

TEST_F(Resume, TheLastRecordingWaitsPausedWhereItWasLeft) {
  ASSERT_TRUE(files::replaceAll(session.folder() / "options.ini", "resume_at_start = 1\r\n"));
  ASSERT_TRUE(session.start());
  ASSERT_TRUE(session.openRecording());
  const int paused = pauseAfter(3);
  ASSERT_NO_FATAL_FAILURE(exitConfirmed());
  EXPECT_EQ(keptSeconds(session.recording()), paused);

  ASSERT_TRUE(session.start());
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectRecoveryChecked) == 1; }, 30s));
  EXPECT_EQ(session.streamState(), test::kPaused) << "shown ready to resume, not playing";
  EXPECT_EQ(session.inspect(kInspectPauseIconsShown), 0);
  EXPECT_EQ(session.positionSeconds(), paused);
  session.clickButton(kPlayPauseButton);
  ASSERT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPlaying; }));
  ASSERT_TRUE(session.waitForTicks(2));
  EXPECT_GE(session.positionSeconds(), paused);
  ASSERT_NO_FATAL_FAILURE(exitConfirmed());

  // With the option off (the default) nothing opens by itself.
  std::filesystem::remove(session.folder() / "options.ini");
  ASSERT_TRUE(session.start());
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectRecoveryChecked) == 1; }, 30s));
  EXPECT_EQ(session.streamState(), test::kNoStream);
  ASSERT_NO_FATAL_FAILURE(exitConfirmed());
}

TEST_F(Resume, AReplayedRowGoesOnWhereItWasLeftAndAMissingOneLosesNothing) {
  const fs::path second = session.folder() / L"第二段.wav";
  fs::copy_file(session.recording(), second);
  ASSERT_TRUE(session.start());
  ASSERT_TRUE(session.openRecording());
  const int first = pauseAfter(3);
  ASSERT_TRUE(openFile(second));  // closing the first keeps its place
  EXPECT_TRUE(test::waitUntil([&] { return keptSeconds(session.recording()) == first; }))
      << keptSeconds(session.recording()) << " kept, paused at " << first;
  const int other = pauseAfter(2);
  EXPECT_TRUE(test::waitUntil([&] { return keptSeconds(second) == other; }))
      << keptSeconds(second) << " kept, paused at " << other;

  session.clickButton(kCollapseButton);
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectEditorCollapsed) == 1; }));
  ASSERT_NO_FATAL_FAILURE(replay(1));
  EXPECT_EQ(session.streamState(), test::kPlaying);
  ASSERT_TRUE(session.waitForTicks(2));
  EXPECT_GE(session.positionSeconds(), first) << "the replay starts where the recording was left";
  const int firstNow = pauseAfter(first);

  // The second row's recording goes missing: its replay fails (nothing
  // plays) and every recording keeps its place.
  ASSERT_NO_FATAL_FAILURE(replay(2));
  ASSERT_TRUE(session.waitForTicks(2));
  EXPECT_GE(session.positionSeconds(), other);
  ASSERT_NO_FATAL_FAILURE(replay(1));  // lets go of the second file
  ASSERT_TRUE(fs::remove(second));
  ASSERT_NO_FATAL_FAILURE(replay(2));
  EXPECT_TRUE(test::waitUntil([&] { return session.streamState() == test::kNoStream; }));
  EXPECT_TRUE(test::waitUntil([&] { return keptSeconds(session.recording()) >= firstNow; }));
  EXPECT_TRUE(test::waitUntil([&] { return keptSeconds(second) >= other; }));
  ASSERT_NO_FATAL_FAILURE(exitConfirmed());
}
