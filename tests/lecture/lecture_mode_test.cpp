// Lecture mode on the transcript (the real rich-edit control under Wine, the
// transcript in memory natively), with the playback position, the seek
// bar's thumb and the message box played by the test: the position is
// whatever the test says the position label shows, so a marker at 100
// minutes needs no 100-minute recording.
#include "lecture/lecture_mode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include "editor/rich_edit.h"
#endif
#include "support/message_pump.h"
#include "support/transcript_fixture.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo::lecture {
namespace {

using namespace std::chrono_literals;
using test::pumpUntil;

// What lecture mode sees of the player and shows in the main window.
struct FakeHost {
  bool streamOpen = true;
  std::string position = "00:00";
  bool seekDragging = false;
  std::vector<std::string> messages;
  std::vector<std::string> notices;
  bool buttonActive = false;

  LectureHost host() {
    return {.streamOpen = [this] { return streamOpen; },
            .positionText = [this] { return position; },
            .seekDragging = [this] { return seekDragging; },
            .showMessage = [this](const std::string& text) { messages.push_back(text); },
            .showButtonActive = [this](bool active) { buttonActive = active; },
            .notice = [this](const std::string& text, const std::string& title) {
              EXPECT_EQ(title, kBoxTitle);
              notices.push_back(text);
            }};
  }
};

// A transcript of `lines` short lines with the given markers put at the
// end of the given lines, so that each can be scrolled to the top.
std::string transcript(std::vector<std::pair<int, std::string>> markers, int lines = 80) {
  std::string text;
  for (int line = 0; line < lines; ++line) {
    if (line) text += "\r\n";
    text += "第" + std::to_string(line) + "行 讲课内容";
    for (const auto& [at, marker] : markers)
      if (at == line) text += " 【" + marker + "】";
  }
  return text;
}

class LectureModeTest : public ::testing::Test {
 protected:
  void SetUp() override { animationsBefore_ = toolkit::runningAnimationCount(); }

  void start(const std::string& text, const std::string& position) {
    editor_.setText(text);
    editor_.text().scrollLines(-100000);
    fake_.position = position;
    mode_.toggleLectureMode();
  }
  int top() { return editor_.text().firstVisibleLine(); }
  bool topBecomes(int line) {
    return pumpUntil([&] { return top() == line; }, 10s);
  }
  // The animations lecture mode runs now (follower and pending restart).
  int animations() const { return toolkit::runningAnimationCount() - animationsBefore_; }
  std::string lastMessage() const { return fake_.messages.empty() ? "" : fake_.messages.back(); }

  test::TranscriptFixture editor_;
  LectureState state_;
  FakeHost fake_;
  LectureMode mode_{state_, editor_.text(), fake_.host()};
  int animationsBefore_ = 0;
};

#ifdef _WIN32
// The line queries the follower builds on, on the control's own counting:
// a paragraph end is one position, a character beyond the BMP two.
TEST_F(LectureModeTest, TheEditorAnswersItsLines) {
  editor_.setText("第一行【00:01】\r\n\r\n😀第三行");
  auto& text = dynamic_cast<editor::RichEdit&>(editor_.text());
  EXPECT_GE(text.lineCount(), 3);
  EXPECT_EQ(text.lineText(0), "第一行【00:01】");
  EXPECT_EQ(text.lineText(1), "");
  EXPECT_EQ(text.lineText(2), "😀第三行");
  EXPECT_EQ(text.lineStart(1), 11);
  EXPECT_EQ(text.lineStart(2), 12);
  EXPECT_EQ(text.lineOfPosition(14), 2);
  EXPECT_EQ(text.lineOfPosition(1'000'000), text.lineCount() - 1);
  EXPECT_EQ(text.lineText(1000), "");
  EXPECT_EQ(text.lineStart(-1), -1);
}
#endif

// The same counting on any transcript.
TEST_F(LectureModeTest, TheTranscriptCountsPositionsAndLines) {
  editor_.setText("第一行【00:01】\r\n\r\n😀第三行");
  transcript::Transcript& text = editor_.text();
  EXPECT_EQ(text.length(), 17);
  EXPECT_EQ(text.lineOfPosition(0), 0);
  EXPECT_EQ(text.lineOfPosition(11), 1);
  EXPECT_EQ(text.lineOfPosition(14), 2);
  EXPECT_EQ(text.lineOfPosition(1'000'000), 2);
  EXPECT_EQ(text.nextParagraphStart(3), 11);
  EXPECT_EQ(text.nextParagraphStart(12), 17);
}

TEST_F(LectureModeTest, WithoutARecordingTheButtonKeepsItsNormalLook) {
  fake_.streamOpen = false;
  start(transcript({{10, "00:00"}}), "");
  EXPECT_EQ(fake_.notices, std::vector<std::string>{kNoAudioText});
  EXPECT_FALSE(fake_.buttonActive);
  EXPECT_FALSE(state_.lectureModeOn);
  EXPECT_EQ(animations(), 0);
}

// Brackets that hold no marker: an empty pair, colons alone, no colon.
TEST_F(LectureModeTest, WithoutAMarkerTheModeSwitchesItselfOff) {
  start("【】 【::】 【12】 【笑声】\r\n【:】 【5:】 no brackets 5:30", "00:10");
  EXPECT_EQ(fake_.notices, std::vector<std::string>{kNoMarkerText});
  EXPECT_FALSE(fake_.buttonActive);
  EXPECT_FALSE(state_.lectureModeOn);
  EXPECT_EQ(animations(), 0);
}

// Markers compare with the position as times: a one-digit minute is that
// minute, and three-digit minutes are later than two-digit ones.
TEST_F(LectureModeTest, AMarkerIsReachedAtItsTime) {
  struct Case {
    const char* marker;
    const char* position;
    bool reached;
    const char* waitedFor;  // the marker the message line names when not reached
  };
  const Case cases[] = {
      {"5:30", "05:30", true, ""},       {"5:30", "05:29", false, "05:30"},
      {"5:30", "50:00", true, ""},       {"100:05", "10:00", false, "100:05"},
      {"100:05", "99:59", false, "100:05"}, {"100:05", "100:05", true, ""},
      {"1:02:03", "62:02", false, "01:02:03"}, {"1:02:03", "62:03", true, ""},
      {"note:x", "00:00", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.marker) + " at " + c.position);
    fake_.messages.clear();
    start(transcript({{30, c.marker}}), c.position);
    ASSERT_TRUE(state_.lectureModeOn);
    EXPECT_TRUE(fake_.buttonActive);
    EXPECT_EQ(top(), c.reached ? 30 : 0);
    if (!c.reached) {
      EXPECT_EQ(lastMessage(), followMessage(c.waitedFor, c.position));
    }
    mode_.toggleLectureMode();
    EXPECT_FALSE(state_.lectureModeOn);
    EXPECT_FALSE(fake_.buttonActive);
    EXPECT_EQ(animations(), 0);
  }
  EXPECT_TRUE(fake_.notices.empty());
}

TEST_F(LectureModeTest, StartedMidwayItLandsOnTheLastMarkerPassedAndFollowsOn) {
  start(transcript({{10, "00:30"}, {20, "01:30"}, {30, "03:00"}}), "02:00");
  EXPECT_EQ(top(), 20);
  EXPECT_EQ(lastMessage(), std::string(11, ' ') + "当前为讲课模式： 下个时间标记 【03:00】【02:00】");
  EXPECT_TRUE(mode_.followerRunning());

  fake_.position = "03:00";
  EXPECT_TRUE(topBecomes(30));
  // Past the last marker there is nothing more to follow; the mode stays on.
  EXPECT_TRUE(pumpUntil([&] { return !mode_.followerRunning(); }));
  EXPECT_TRUE(state_.lectureModeOn);
  EXPECT_EQ(animations(), 0);
}

// A marker pasted twice: each copy brings its own line up when it is
// passed, the first one not the later line.
TEST_F(LectureModeTest, TheSameMarkerTwiceGoesToEachLineInTurn) {
  start(transcript({{10, "00:10"}, {18, "00:20"}, {25, "00:10"}}), "00:10");
  EXPECT_EQ(top(), 10);
  fake_.position = "00:20";
  EXPECT_TRUE(topBecomes(25));
}

// A marker behind a paragraph that wraps over many lines of the control
// (and is longer than any one line the control hands out).
TEST_F(LectureModeTest, AMarkerAfterAVeryLongParagraphFindsItsShownLine) {
  std::string text(20000, 'x');
  for (std::size_t at = 50; at < text.size(); at += 51) text[at] = ' ';
  text += " 【00:05】\r\n" + transcript({}, 200);
  start(text, "00:05");
  const int expected = editor_.text().lineOfPosition(20001);
  EXPECT_GT(expected, 10);
  EXPECT_EQ(top(), expected);
}

TEST_F(LectureModeTest, OffAndOnQuicklyLeavesOneFollower) {
  start(transcript({{10, "00:30"}, {20, "09:00"}}), "01:00");
  for (int i = 0; i < 5; ++i) mode_.toggleLectureMode();  // off, on, off, on, off
  mode_.toggleLectureMode();
  EXPECT_TRUE(state_.lectureModeOn);
  EXPECT_TRUE(mode_.followerRunning());
  EXPECT_EQ(animations(), 1);
}

// A repaint of the whole window: the follower stops at once and starts
// again three seconds later, while the thread goes on running its
// messages; a seek in the same moment makes no second follower.
TEST_F(LectureModeTest, ARepaintRestartsTheFollowerThreeSecondsLaterWithoutBlocking) {
  start(transcript({{20, "00:30"}, {40, "09:00"}}), "00:40");
  ASSERT_EQ(top(), 20);
  editor_.text().scrollLines(-100);  // the lines moved under the follower
  ASSERT_EQ(top(), 0);

  const auto asked = std::chrono::steady_clock::now();
  mode_.onBackgroundRepainted();
  mode_.restartLectureFollower();
  EXPECT_EQ(state_.backgroundRepaintCount, 1);
  EXPECT_FALSE(mode_.followerRunning());
  EXPECT_TRUE(mode_.restartPending());

  // The thread goes on running what comes meanwhile, long before the
  // follower is back.
  int handled = 0;
  auto probe = [&] {
    ++handled;
    return top() == 20;
  };
  ASSERT_TRUE(pumpUntil(probe, 15s));
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_GE(waited, 2900ms);
  EXPECT_GT(handled, 10);  // the thread kept running its messages while it waited
  EXPECT_TRUE(mode_.followerRunning());
  EXPECT_FALSE(mode_.restartPending());
  EXPECT_EQ(animations(), 1);
}

TEST_F(LectureModeTest, AHeldThumbHoldsTheFollowerAndItsReleaseRestartsIt) {
  start(transcript({{10, "00:30"}, {30, "05:00"}, {50, "09:00"}}), "01:00");
  ASSERT_EQ(top(), 10);
  fake_.seekDragging = true;
  ASSERT_TRUE(pumpUntil([&] { return !mode_.followerRunning(); }));
  mode_.restartLectureFollower();  // a seek while held restarts nothing...
  ASSERT_TRUE(mode_.restartPending());
  fake_.position = "06:00";
  // ...while the thumb is still held when the pause is over.
  ASSERT_TRUE(pumpUntil([&] { return !mode_.restartPending(); }, 15s));
  EXPECT_FALSE(mode_.followerRunning());
  EXPECT_EQ(top(), 10);

  fake_.seekDragging = false;
  mode_.restartLectureFollower();  // the release
  EXPECT_TRUE(topBecomes(30));
  EXPECT_EQ(lastMessage(), followMessage("09:00", "06:00"));
}

TEST_F(LectureModeTest, TheModeEndsWithTheRecording) {
  start(transcript({{10, "00:30"}, {30, "05:00"}}), "01:00");
  mode_.restartLectureFollower();
  // The player clears the flag when the recording ends, then tells the mode.
  state_.lectureModeOn = false;
  mode_.onLectureModeEnded();
  EXPECT_FALSE(mode_.followerRunning());
  EXPECT_FALSE(mode_.restartPending());
  EXPECT_EQ(animations(), 0);
}

// The recording freed under a waiting follower (the label then shows no
// clock) and the transcript replaced under it: it keeps waiting, passes
// only what names no time, and a restart reads the new text.
TEST_F(LectureModeTest, AFreedRecordingAndAnEditedTranscriptDoNoHarm) {
  start(transcript({{10, "00:30"}, {30, "05:00"}, {50, "09:00"}}), "01:00");
  ASSERT_EQ(top(), 10);
  fake_.streamOpen = false;
  fake_.position = "";
  ASSERT_TRUE(pumpUntil([&] { return lastMessage() == followMessage("05:00", ""); }));
  EXPECT_EQ(top(), 10);

  editor_.setText("只剩一行");
  fake_.position = "10:00";
  ASSERT_TRUE(pumpUntil([&] { return !mode_.followerRunning(); }));
  EXPECT_EQ(top(), 0);

  mode_.restartLectureFollower();
  ASSERT_TRUE(pumpUntil([&] { return !fake_.notices.empty(); }, 15s));
  EXPECT_EQ(fake_.notices, std::vector<std::string>{kNoMarkerText});
  EXPECT_FALSE(state_.lectureModeOn);
  EXPECT_FALSE(fake_.buttonActive);
  EXPECT_EQ(animations(), 0);
}

// 10 000 markers in about 5 MB of text: the follower lands on the marker
// last passed at its first look.
TEST_F(LectureModeTest, AFiveMegabyteTranscriptWithTenThousandMarkers) {
  std::string text;
  text.reserve(5'300'000);
  const std::string filler(500, 'a');
  for (int i = 0; i < 10000; ++i) {
    const int seconds = i * 3;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", seconds / 60, seconds % 60);
    text += "【" + std::string(clock) + "】" + filler + "\r\n";
  }
  editor_.setText(text);
  fake_.position = "250:00";  // marker 5000
  mode_.toggleLectureMode();
  EXPECT_TRUE(state_.lectureModeOn);
  EXPECT_EQ(lastMessage(), followMessage("250:03", "250:00"));

  // Where the transcript itself has the marker.
  const std::size_t at = editor_.text().units(0, -1).find(u"【250:00】");
  ASSERT_NE(at, std::u16string::npos);
  EXPECT_EQ(top(), editor_.text().lineOfPosition(static_cast<long>(at)));
}

}  // namespace
}  // namespace zelvo::lecture
