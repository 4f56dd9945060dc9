// Lecture mode in the real program: button 16 with and without a recording,
// the follower on the real transcript, its restart after a resize and a
// seek, and its end with the recording.
#include <gtest/gtest.h>

#include <richedit.h>

#include <string>

#include "player_session.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

class Lecture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << "the main window did not show up"; }
  void TearDown() override {
    if (!session.mainWindow()) return;
    PostMessageW(session.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(session.program().answerMessageBox(L"退出", 1)) << "no \"确认退出吗？\" box";  // 是
    if (transcriptChanged_) {
      ASSERT_TRUE(session.program().answerMessageBox(L"询问", 1));  // 否: not saved
    }
    ASSERT_TRUE(session.program().waitForExit(15s).has_value()) << "the program did not end";
  }

  LRESULT ask(InspectQuery what) const { return session.inspect(what); }
  // The transcript's first visible line; -2 when the program did not answer.
  int topLine() const {
    DWORD_PTR line = static_cast<DWORD_PTR>(-2);
    if (!SendMessageTimeoutW(session.transcript(), EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_ABORTIFHUNG, 5000, &line))
      return -2;
    return static_cast<int>(line);
  }
  void scrollToTheTop() const {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(session.transcript(), EM_LINESCROLL, 0, -100000, SMTO_ABORTIFHUNG, 5000, &ignored);
  }
  // A point on the seek bar (20, 80, 640 x 21) at `percent` of its track.
  POINT seekBarAt(int percent) const { return {20 + 640 * percent / 100, 90}; }

  test::PlayerSession session;
  bool transcriptChanged_ = false;
};

// 80 lines; the marker of the recording's start on line 30, one past its
// end on line 60.
std::wstring transcript() {
  std::wstring text;
  for (int line = 0; line < 80; ++line) {
    if (line) text += L"\r\n";
    text += L"第" + std::to_wstring(line) + L"行";
    if (line == 30) text += L" 【00:00】";
    if (line == 60) text += L" 【09:00】";
  }
  return text;
}

}  // namespace

TEST_F(Lecture, WithoutARecordingTheButtonOnlyAsksForOne) {
  session.clickButton(kLectureButton);
  ASSERT_TRUE(session.program().answerMessageBox(L"提示", 0)) << "no notice about opening a recording first";
  EXPECT_EQ(ask(kInspectLectureModeOn), 0);
  EXPECT_EQ(ask(kInspectLectureButtonActive), 0);
}

TEST_F(Lecture, TheTranscriptFollowsThroughAResizeAndASeekAndTheModeEndsWithTheRecording) {
  ASSERT_TRUE(session.openRecording());
  const HWND text = session.transcript();
  ASSERT_NE(text, nullptr);
  const std::wstring content = transcript();
  DWORD_PTR ignored = 0;
  ASSERT_TRUE(SendMessageTimeoutW(text, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(content.c_str()), SMTO_ABORTIFHUNG,
                                  5000, &ignored));
  transcriptChanged_ = true;
  scrollToTheTop();

  session.clickButton(kLectureButton);
  ASSERT_TRUE(test::waitUntil([&] { return ask(kInspectLectureModeOn) == 1; })) << "the mode did not start";
  EXPECT_EQ(ask(kInspectLectureButtonActive), 1);
  ASSERT_TRUE(test::waitUntil([&] { return topLine() == 30; })) << "the passed marker's line is not on top";
  ASSERT_EQ(ask(kInspectLectureFollowerRunning), 1);  // waiting for 【09:00】

  // A resize lays the text out anew; the follower comes back to the marker
  // last passed after its pause, and the window answers all along.
  scrollToTheTop();
  RECT frame{};
  GetWindowRect(session.mainWindow(), &frame);
  SetWindowPos(session.mainWindow(), nullptr, 0, 0, frame.right - frame.left + 80, frame.bottom - frame.top + 40,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  int answeredWhilePaused = 0;
  ASSERT_TRUE(test::waitUntil(
      [&] {
        if (ask(kInspectLectureRestartPending) == 1 && topLine() == 0) ++answeredWhilePaused;
        return ask(kInspectLectureFollowerRunning) == 1 && topLine() == 30;
      },
      20s))
      << "the follower did not come back after the resize";
  EXPECT_GT(answeredWhilePaused, 5);

  // The thumb held down holds the follower; its release (a seek) restarts it.
  const POINT early = seekBarAt(10);
  PostMessageW(session.mainWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(early.x, early.y));
  PostMessageW(session.mainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(early.x, early.y));
  ASSERT_TRUE(test::waitUntil([&] { return ask(kInspectSeekDragging) == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return ask(kInspectLectureFollowerRunning) == 0; })) << "not held";
  PostMessageW(session.mainWindow(), WM_LBUTTONUP, 0, MAKELPARAM(early.x, early.y));
  ASSERT_TRUE(test::waitUntil([&] { return ask(kInspectLectureFollowerRunning) == 1; }, 20s)) << "not restarted";

  // A seek to the very end: the recording ends and takes the mode along.
  const POINT end = seekBarAt(99);
  PostMessageW(session.mainWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(end.x, end.y));
  PostMessageW(session.mainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(end.x, end.y));
  PostMessageW(session.mainWindow(), WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
  ASSERT_TRUE(test::waitUntil([&] { return ask(kInspectLectureModeOn) == 0; }, 20s)) << "the mode outlived the recording";
  EXPECT_EQ(ask(kInspectLectureButtonActive), 0);
  EXPECT_EQ(ask(kInspectLectureFollowerRunning), 0);
  EXPECT_EQ(ask(kInspectLectureRestartPending), 0);
}
