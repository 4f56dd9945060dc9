// The playback hotkeys against the real program with a recording playing:
// keys typed on the X server with xdotool while the caret is in the
// transcript; the main window's inspect questions tell what they did.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/text_codec.h"
#include "player_session.h"
#include "support/xdotool.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

std::wstring marker(int seconds) {
  wchar_t text[32];
  std::swprintf(text, 32, L"【%02d:%02d】", seconds / 60, seconds % 60);
  return text;
}

class PlayerHotkeys : public ::testing::Test {
 protected:
  // The program is ended by the session afterwards: a marker leaves the
  // transcript unsaved, and saving is not what these cases are about.
  void SetUp() override {
    ASSERT_TRUE(session.start()) << "the main window did not show up";
    ASSERT_TRUE(session.openRecording()) << "the recording did not start through the open dialog";
    ASSERT_TRUE(test::waitUntil([&] { return session.positionSeconds() >= 1; }));
    HWND transcript = session.transcript();
    ASSERT_NE(transcript, nullptr) << "no rich-edit control in the editor window";
    ASSERT_TRUE(test::pointAndClick(transcript));
    ASSERT_TRUE(test::waitUntil([&] { return test::focusOf(transcript) == transcript; }))
        << "the transcript never got the keyboard focus";
  }
  bool type(const std::string& keys) { return test::xdotool("key --clearmodifiers " + keys); }
  bool typeAndWaitFor(const std::string& keys, test::StreamState state) {
    return type(keys) && test::waitUntil([&] { return session.streamState() == state; });
  }
  // Pauses with F4 and waits for the ticks that put the stream's own
  // position on the label.
  int pauseByKey() {
    EXPECT_TRUE(typeAndWaitFor("F4", test::kPaused)) << "F4 did not pause";
    EXPECT_TRUE(session.waitForTicks(2)) << "the playback tick stopped";
    return session.positionSeconds();
  }

  test::PlayerSession session;
};

}  // namespace

TEST_F(PlayerHotkeys, PlaybackKeysPauseResumeSeekAndChangeTheSpeed) {
  const int paused = pauseByKey();
  EXPECT_EQ(session.inspect(kInspectPauseIconsShown), 0);

  ASSERT_TRUE(type("F6"));
  EXPECT_TRUE(test::waitUntil([&] { return session.positionSeconds() == paused + 5; })) << session.positionSeconds();
  ASSERT_TRUE(type("F5"));
  EXPECT_TRUE(test::waitUntil([&] { return session.positionSeconds() == paused; })) << session.positionSeconds();
  EXPECT_EQ(session.streamState(), test::kPaused);

  EXPECT_TRUE(typeAndWaitFor("F4", test::kPlaying)) << "F4 did not resume";
  EXPECT_EQ(session.inspect(kInspectPauseIconsShown), 1);

  ASSERT_EQ(session.inspect(kInspectSpeedStep), 10);
  ASSERT_TRUE(type("alt+Right"));
  EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectSpeedStep) == 11; }));
  ASSERT_TRUE(type("alt+Left alt+Left"));
  EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectSpeedStep) == 9; }));
  EXPECT_EQ(session.streamState(), test::kPlaying);
  EXPECT_EQ(session.transcriptText(), L"") << "a playback key reached the transcript as text";
}

TEST_F(PlayerHotkeys, CtrlMInsertsTheMarkerOfThePlayingPosition) {
  const int paused = pauseByKey();
  ASSERT_TRUE(type("ctrl+m"));
  EXPECT_TRUE(test::waitUntil([&] { return session.transcriptText() == marker(paused); }))
      << "expected the marker of " << paused << " s";
  // Seeked further on, the next marker carries the new position.
  ASSERT_TRUE(type("F6"));
  ASSERT_TRUE(test::waitUntil([&] { return session.positionSeconds() == paused + 5; }));
  ASSERT_TRUE(type("ctrl+m"));
  EXPECT_TRUE(test::waitUntil([&] { return session.transcriptText() == marker(paused) + marker(paused + 5); }));
}

// The default snippet keys: in the empty transcript the first snippet goes
// in as it is, after the marker of the paused position; after typed text
// the second one starts a paragraph of its own, with the marker of where
// playback is now.
TEST_F(PlayerHotkeys, SnippetKeysStartAParagraphAfterTheCurrentMarker) {
  const int paused = pauseByKey();
  ASSERT_TRUE(type("ctrl+1"));
  const std::wstring first = marker(paused) + L"主持人：";
  EXPECT_TRUE(test::waitUntil([&] { return session.transcriptText() == first; })) << text::narrow(session.transcriptText());
  ASSERT_TRUE(type("o k"));
  ASSERT_TRUE(test::waitUntil([&] { return session.transcriptText() == first + L"ok"; }));
  ASSERT_TRUE(type("F6"));
  ASSERT_TRUE(test::waitUntil([&] { return session.positionSeconds() == paused + 5; }));
  ASSERT_TRUE(type("ctrl+2"));
  const std::wstring both = first + L"ok\r\n" + marker(paused + 5) + L"受访者：";
  EXPECT_TRUE(test::waitUntil([&] { return session.transcriptText() == both; })) << text::narrow(session.transcriptText());
  // An empty snippet's key does nothing, and is no text either.
  ASSERT_TRUE(type("ctrl+5 o"));
  EXPECT_TRUE(test::waitUntil([&] { return session.transcriptText() == both + L"o"; })) << text::narrow(session.transcriptText());
}

// The voice clean-up's key (F11 unless bound otherwise) while a recording
// plays: the main window shows the clean-up on and off, options.ini keeps
// the choice, and the recording plays on.
TEST_F(PlayerHotkeys, TheVoiceCleanupKeyIsShownKeptAndTheRecordingPlaysOn) {
  const auto options = [&] {
    std::ifstream in(session.folder() / "options.ini", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  ASSERT_EQ(session.inspect(kInspectVoiceCleanupShown), 0);
  ASSERT_TRUE(type("F11"));
  EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectVoiceCleanupShown) == 1; }));
  EXPECT_NE(options().find("voice_cleanup = 1"), std::string::npos) << options();
  const int on = session.positionSeconds();
  EXPECT_TRUE(test::waitUntil([&] { return session.positionSeconds() >= on + 1; })) << "the recording stopped";
  EXPECT_EQ(session.streamState(), test::kPlaying);

  ASSERT_TRUE(type("F11"));
  EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectVoiceCleanupShown) == 0; }));
  EXPECT_NE(options().find("voice_cleanup = 0"), std::string::npos) << options();
  EXPECT_EQ(session.streamState(), test::kPlaying);
  EXPECT_EQ(session.transcriptText(), L"") << "the key reached the transcript as text";
}
