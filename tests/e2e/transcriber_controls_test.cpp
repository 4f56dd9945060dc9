// The transcriber's controls against the real program: time markers in the
// transcript clicked with Ctrl (or double-clicked) take the recording there;
// the options file's auto-rewind moves a resume back; with the pitch kept
// the speed button reaches 0.5x and 2.0x. The recording is two silent
// minutes, so markers past one minute have somewhere to go.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "player_session.h"
#include "support/xdotool.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// A silent 16-bit mono PCM WAV: the samples are a hole in a sparse file.
void writeSilentWav(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t seconds) {
  const std::uint32_t dataBytes = rate * seconds * 2;
  std::string header = "RIFF";
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) header += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(36 + dataBytes, 4);
  header += "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  header += "data";
  put(dataBytes, 4);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
  }
  std::filesystem::resize_file(path, header.size() + dataBytes);
}

// Paragraphs end with one CR in the control, so these are its positions.
constexpr wchar_t kTranscript[] = L"【note:x】\r【01:05】\r【59:00】\r【01:30】\r【00:10】";
constexpr int kNoteAt = 2, kOneFiveAt = 11, kBeyondAt = 19, kOneThirtyAt = 27, kTenAt = 35;

class TranscriberControls : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(session.folder() / "options.ini") << "auto_rewind_seconds = 2\r\nkeep_pitch = 1\r\n";
    writeSilentWav(session.recording(), 8000, 120);
    ASSERT_TRUE(session.start()) << "the main window did not show up";
    ASSERT_TRUE(session.openRecording()) << "the recording did not start through the open dialog";
    transcript = session.transcript();
    ASSERT_NE(transcript, nullptr);
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(transcript, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kTranscript),
                                    SMTO_ABORTIFHUNG, 5000, &ignored));
  }

  // The screen point inside the character at `position` of the transcript.
  std::string pointOf(int position) const {
    DWORD_PTR packed = 0;
    SendMessageTimeoutW(transcript, EM_POSFROMCHAR, position, 0, SMTO_ABORTIFHUNG, 5000, &packed);
    POINT p{static_cast<short>(LOWORD(packed)) + 4, static_cast<short>(HIWORD(packed)) + 8};
    ClientToScreen(transcript, &p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }
  // xdotool runs on its own: a Ctrl it pressed must be up again before the
  // next click, or that click has Ctrl too.
  static bool waitForCtrlUp() {
    return test::waitUntil([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0; });
  }
  bool ctrlClick(int position) const {
    return waitForCtrlUp() && test::xdotool("mousemove " + pointOf(position) + " keydown ctrl click 1 keyup ctrl");
  }
  bool doubleClick(int position) const {
    return waitForCtrlUp() && test::xdotool("mousemove " + pointOf(position) + " click --repeat 2 --delay 60 1");
  }
  bool waitForPosition(int seconds) const {
    return test::waitUntil([&] { return session.positionSeconds() == seconds; });
  }
  int pause() {
    session.clickButton(kPlayPauseButton);
    EXPECT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPaused; })) << "did not pause";
    EXPECT_TRUE(session.waitForTicks(2));
    return session.positionSeconds();
  }

  test::PlayerSession session;
  HWND transcript = nullptr;
};

}  // namespace

TEST_F(TranscriberControls, MarkersJumpAutoRewindGoesBackAndKeptPitchReachesBothEnds) {
  const int paused = pause();

  // Not a clock time, and past the end: the position stays.
  for (const int at : {kNoteAt, kBeyondAt}) {
    ASSERT_TRUE(ctrlClick(at));
    ASSERT_TRUE(session.waitForTicks(5));
    EXPECT_EQ(session.positionSeconds(), paused) << "a click at " << at << " moved the recording";
  }
  ASSERT_TRUE(ctrlClick(kOneFiveAt));
  EXPECT_TRUE(waitForPosition(65)) << session.positionSeconds();
  ASSERT_TRUE(doubleClick(kOneThirtyAt));
  EXPECT_TRUE(waitForPosition(90)) << session.positionSeconds();
  EXPECT_EQ(session.streamState(), test::kPaused);
  std::wstring crlf = kTranscript;  // as WM_GETTEXT gives it
  for (std::size_t at = crlf.find(L'\r'); at != std::wstring::npos; at = crlf.find(L'\r', at + 2)) crlf.insert(at + 1, L"\n");
  EXPECT_EQ(session.transcriptText(), crlf) << "a click changed the transcript";

  // Paused at 00:10, resumed at 00:08.
  // Two clicks of the play button queued together: resumed and paused
  // again at once, so the label shows where it resumed however slowly the
  // machine runs.
  ASSERT_TRUE(ctrlClick(kTenAt));
  ASSERT_TRUE(waitForPosition(10)) << session.positionSeconds();
  ASSERT_TRUE(waitForCtrlUp());
  session.clickButton(kPlayPauseButton);
  session.clickButton(kPlayPauseButton);
  EXPECT_TRUE(waitForPosition(8)) << session.positionSeconds();
  EXPECT_EQ(session.streamState(), test::kPaused);

  // The speed button from normal: 0.9 .. 0.5, then round to 2.0.
  for (const int step : {9, 8, 7, 6, 5, 20}) {
    session.clickButton(kSpeedButton);
    EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectSpeedStep) == step; }))
        << "expected step " << step << ", got " << session.inspect(kInspectSpeedStep);
  }
  // After the clicks with Ctrl the hotkeys still work.
  ASSERT_TRUE(test::xdotool("key --clearmodifiers F4"));
  EXPECT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPlaying; })) << "F4 did not resume";
}

namespace {

// Keys of the options file, as foot pedals send them: play/pause moved to
// Pause, F14 held plays, and a line that would take Pause again for seeking
// back, which is refused (seeking back keeps F5). F14 is not on the X
// server's keyboard: xdotool maps it while it is held.
class OwnKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(session.folder() / "options.ini")
        << "key.play_pause = Pause\r\nkey.hold_to_play = F14\r\nkey.seek_back = Pause\r\n";
    writeSilentWav(session.recording(), 8000, 120);
    ASSERT_TRUE(session.start()) << "the main window did not show up";
    ASSERT_TRUE(session.openRecording()) << "the recording did not start through the open dialog";
    HWND transcript = session.transcript();
    ASSERT_NE(transcript, nullptr);
    ASSERT_TRUE(test::pointAndClick(transcript));
    ASSERT_TRUE(test::waitUntil([&] { return test::focusOf(transcript) == transcript; }));
  }
  bool xdo(const std::string& arguments) { return test::xdotool(arguments); }
  bool waitForState(test::StreamState state) {
    return test::waitUntil([&] { return session.streamState() == state; });
  }

  test::PlayerSession session;
};

}  // namespace

TEST_F(OwnKeys, AMovedKeyDrivesPlaybackAndAHeldKeyPlaysUntilLetGo) {
  ASSERT_TRUE(xdo("key --clearmodifiers Pause"));
  EXPECT_TRUE(waitForState(test::kPaused)) << "Pause did not pause";
  ASSERT_TRUE(session.waitForTicks(2));
  const int paused = session.positionSeconds();

  // F4 is no hotkey any more: the stream stays paused.
  ASSERT_TRUE(xdo("key --clearmodifiers F4"));
  ASSERT_TRUE(session.waitForTicks(5));
  EXPECT_EQ(session.streamState(), test::kPaused);
  // Seeking back kept F5.
  ASSERT_TRUE(xdo("key --clearmodifiers F6"));
  ASSERT_TRUE(test::waitUntil([&] { return session.positionSeconds() == paused + 5; })) << session.positionSeconds();
  ASSERT_TRUE(xdo("key --clearmodifiers F5"));
  EXPECT_TRUE(test::waitUntil([&] { return session.positionSeconds() == paused; })) << session.positionSeconds();

  ASSERT_TRUE(xdo("keydown F14 sleep 0.2"));
  EXPECT_TRUE(waitForState(test::kPlaying)) << "holding F14 did not play";
  ASSERT_TRUE(session.waitForTicks(5));
  EXPECT_EQ(session.streamState(), test::kPlaying) << "it stopped while F14 was still held";
  ASSERT_TRUE(xdo("keyup F14"));
  EXPECT_TRUE(waitForState(test::kPaused)) << "letting go of F14 did not pause";

  ASSERT_TRUE(xdo("key --clearmodifiers Pause"));
  EXPECT_TRUE(waitForState(test::kPlaying)) << "Pause did not resume";
  EXPECT_EQ(session.transcriptText(), L"") << "a bound key reached the transcript as text";
}
