// PlaybackController over the real AudioPlayer and our bass.dll (loaded from
// dist\plugins, as Zelvo loads it), with a view that records what the
// controller shows. Recordings are made per test: silent PCM WAV files whose
// data is a hole in a sparse file, so ten hours cost a header.
#include "audio/playback_controller.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/audio_player.h"
#include "audio/playback_rules.h"
#include "audio/playback_state.h"
#include "audio/player_view.h"
#include "audiolib/fixtures.h"
#include "platform/handles.h"
#include "platform/text_codec.h"
#include "support/wait.h"
#include "temp_dir.h"
#include "zelvo_audio_api.h"

namespace zelvo::audio {
namespace {

using namespace std::chrono_literals;

class RecordingView final : public PlayerView {
 public:
  void showPlayIcons() override { icons.push_back("play"); }
  void showPauseIcons() override { icons.push_back("pause"); }
  void showSpeedIcons(int speedStep) override { speedIcons.push_back(speedStep); }
  void setPositionText(const std::string& text) override { positions.push_back(text); }
  void setLengthText(const std::string& text) override { lengths.push_back(text); }
  void setSeekValue(float percent) override { seekValues.push_back(percent); }
  void setSeekSecondaryValue(float percent) override { secondaryValues.push_back(percent); }
  void setTickInterval(int milliseconds) override { intervals.push_back(milliseconds); }
  void setCaption(const std::string& caption) override { captions.push_back(caption); }
  void showNextTip() override { ++tips; }
  void showLectureModeOff() override { ++lectureModeOffs; }
  void restartLectureFollower() override { ++lectureRestarts; }
  void addHistoryEntry(const std::string& text, int kind) override { historyEntries.push_back({text, kind}); }
  void showNotice(const std::string& text) override { notices.push_back(text); }
  void rememberPosition(const std::string& text, int kind, double seconds) override {
    remembered[{text, kind}] = seconds;
  }
  std::optional<double> resumePosition(const std::string& text, int kind) override {
    const auto found = remembered.find({text, kind});
    return found == remembered.end() ? std::nullopt : std::optional<double>(found->second);
  }
  std::optional<std::string> chooseAudioFile() override {
    ++dialogs;
    return choice;
  }

  // Forgets what was shown; the dialog's answer and the kept positions stay.
  void clear() {
    std::optional<std::string> keep = std::move(choice);
    auto kept = std::move(remembered);
    *this = RecordingView();
    choice = std::move(keep);
    remembered = std::move(kept);
  }

  std::vector<std::string> icons;
  std::vector<int> speedIcons;
  std::vector<std::string> positions;
  std::vector<std::string> lengths;
  std::vector<float> seekValues;
  std::vector<float> secondaryValues;
  std::vector<int> intervals;
  std::vector<std::string> captions;
  int tips = 0;
  int lectureModeOffs = 0;
  int lectureRestarts = 0;
  std::vector<std::pair<std::string, int>> historyEntries;
  std::vector<std::string> notices;
  int dialogs = 0;
  std::optional<std::string> choice;  // what the open dialog answers
  std::map<std::pair<std::string, int>, double> remembered;  // where each recording was left
};

template <typename T>
T last(const std::vector<T>& values) {
  return values.empty() ? T{} : values.back();
}

// A silent 16-bit PCM WAV file. The samples are never written: extending
// the file leaves a hole that reads as zeros, which is silence.
void writeSilentWav(const std::filesystem::path& path, std::uint32_t rate, std::uint16_t channels, double seconds) {
  const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * 2);
  const auto dataBytes = static_cast<std::uint32_t>(static_cast<std::uint64_t>(rate * seconds) * blockAlign);
  std::string header;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](std::uint16_t v) {
    header += static_cast<char>(v & 0xFF);
    header += static_cast<char>(v >> 8);
  };
  header += "RIFF";
  put32(36 + dataBytes);
  header += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(channels);
  put32(rate);
  put32(rate * blockAlign);
  put16(blockAlign);
  put16(16);
  header += "data";
  put32(dataBytes);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
  }
  std::filesystem::resize_file(path, header.size() + dataBytes);
}

std::string utf8(const std::filesystem::path& path) { return text::narrow(path.wstring()); }

constexpr const char* kCaptionPrefix = "Zelvo录音整理工具6.1  ";

class PlaybackControllerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto plugins = test::buildTreePath("dist\\plugins");
    SetDllDirectoryW((plugins.wstring() + L"\\").c_str());
    libraryStarted_ = AudioPlayer().init() != 0;
    loadDecoderPlugins(test::buildTreePath("dist"));
    recordings_ = std::make_unique<test::TempDir>();
    writeSilentWav(*recordings_ / "short.wav", 44100, 2, 1.5);
    writeSilentWav(*recordings_ / "long.wav", 22050, 1, 60);
  }
  static void TearDownTestSuite() {
    // The library's output thread ends before the process does, rather than
    // being cut off by the exit in the middle of a call into the sound driver.
    if (libraryStarted_) AudioPlayer().free();
    libraryStarted_ = false;
    recordings_.reset();
  }

  void SetUp() override { ASSERT_TRUE(libraryStarted_) << "bass.dll did not start"; }
  void TearDown() override {
    if (state_.currentStream) player().freeStream(state_.currentStream);
  }

  static std::string recording(const char* name) { return utf8(*recordings_ / name); }
  AudioPlayer& player() { return state_.audioPlayer; }
  HSTREAM stream() const { return state_.currentStream; }
  double positionSeconds() { return player().bytesToSeconds(stream(), player().getPosition(stream())); }
  DWORD activity() { return player().isActive(stream()); }

  void open(const std::string& path) { controller_.openAudioStream(path, SourceKind::LocalFile, ""); }
  // Opened, paused and put at `seconds`, with the view's record cleared.
  void openPausedAt(const std::string& path, double seconds) {
    open(path);
    ASSERT_NE(stream(), 0u) << path;
    controller_.togglePlayPause();
    ASSERT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    ASSERT_NE(player().setPosition(stream(), player().secondsToBytes(stream(), seconds)), 0);
    view_.clear();
  }

  static inline std::unique_ptr<test::TempDir> recordings_;
  static inline bool libraryStarted_ = false;

  // What the program hands the controller: the player, the playback record
  // and lecture mode's flag.
  struct State : PlaybackState {
    AudioPlayer audioPlayer;
    bool lectureModeOn = false;
  };
  State state_;
  RecordingView view_;
  PlaybackController controller_{state_.audioPlayer, state_, state_.lectureModeOn, view_};
};

TEST_F(PlaybackControllerTest, OpeningPlaysAndShowsTheLength) {
  view_.choice = recording("long.wav");
  state_.historySuppressed = true;
  controller_.openAudioFile();
  ASSERT_NE(stream(), 0u);
  EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  EXPECT_EQ(view_.captions, std::vector<std::string>{std::string(kCaptionPrefix) + "long.wav"});
  EXPECT_FALSE(state_.historySuppressed);
  EXPECT_EQ(view_.lengths, std::vector<std::string>{"01:00"});
  EXPECT_EQ(view_.icons, std::vector<std::string>{"pause"});
  EXPECT_EQ(view_.intervals, std::vector<int>{PlaybackController::kTickMilliseconds});
  EXPECT_EQ(state_.baseFrequency, 22050.0f);
  EXPECT_EQ(state_.speedStep, 10);
  EXPECT_EQ(view_.tips, 1);
}

TEST_F(PlaybackControllerTest, DialogAnswersThatOpenNothingLeaveThePlayingStreamAlone) {
  open(recording("long.wav"));
  const HSTREAM playing = stream();
  ASSERT_NE(playing, 0u);
  view_.clear();
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"long.wav"}}) {
    SCOPED_TRACE(answer ? "\"" + *answer + "\"" : "cancelled");
    view_.choice = answer;
    controller_.openAudioFile();
    EXPECT_EQ(stream(), playing);
    EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    EXPECT_TRUE(view_.captions.empty());
    EXPECT_EQ(view_.tips, 0);
  }
  EXPECT_EQ(view_.dialogs, 3);
}

TEST_F(PlaybackControllerTest, FiveSecondSeeksWhilePaused) {
  // Paused, the label moves at once to the target; the stream moves unless
  // the target lies past the end, where the library refuses it.
  const struct {
    double from;
    bool forward;
    double expectedPosition;
    const char* label;
  } cases[] = {
      {3.0, false, 0.0, "00:00"},  {5.0, false, 0.0, "00:00"},  {7.5, false, 2.5, "00:02"},
      {0.0, false, 0.0, "00:00"},  {1.0, true, 6.0, "00:06"},   {54.0, true, 59.0, "00:59"},
      {58.0, true, 58.0, "01:03"}, {59.9, true, 59.9, "01:04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.forward ? " forward" : " back"));
    openPausedAt(recording("long.wav"), c.from);
    if (HasFatalFailure()) return;
    c.forward ? controller_.seekForward() : controller_.seekBackward();
    EXPECT_NEAR(positionSeconds(), c.expectedPosition, 0.001);
    EXPECT_EQ(view_.positions, std::vector<std::string>{c.label});
    EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    // The next tick shows where the stream really is; a refused seek
    // leaves a paused stream paused, not ended.
    controller_.onPlaybackTick();
    EXPECT_EQ(last(view_.positions), playback::formatClock(c.expectedPosition));
    EXPECT_TRUE(view_.icons.empty());
    EXPECT_TRUE(view_.intervals.empty());
  }
}

TEST_F(PlaybackControllerTest, FiveSecondSeeksWhilePlaying) {
  open(recording("long.wav"));
  ASSERT_NE(player().setPosition(stream(), player().secondsToBytes(stream(), 3.0)), 0);
  view_.clear();
  controller_.seekBackward();
  EXPECT_LT(positionSeconds(), 3.0);  // went back to the start and plays on from there
  EXPECT_TRUE(view_.positions.empty());

  ASSERT_NE(player().setPosition(stream(), player().secondsToBytes(stream(), 57.0)), 0);
  controller_.seekForward();
  const double after = positionSeconds();
  EXPECT_GE(after, 57.0);  // refused: it plays on from where it was
  EXPECT_LT(after, 60.0);
  EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  EXPECT_TRUE(view_.positions.empty());
}

TEST_F(PlaybackControllerTest, TheEndOfAStreamResetsThePlayerBarAndPlayRestartsIt) {
  open(recording("short.wav"));
  ASSERT_NE(stream(), 0u);
  state_.lectureModeOn = true;
  ASSERT_TRUE(test::waitUntil([&] { return activity() == BASS_ACTIVE_STOPPED; }, 30s));
  view_.clear();
  controller_.onPlaybackTick();
  EXPECT_EQ(view_.icons, std::vector<std::string>{"play"});
  EXPECT_EQ(last(view_.seekValues), 0.0f);
  EXPECT_EQ(last(view_.positions), "");
  EXPECT_EQ(view_.intervals, std::vector<int>{0});
  EXPECT_FALSE(state_.lectureModeOn);
  EXPECT_EQ(view_.lectureModeOffs, 1);
  EXPECT_EQ(last(view_.secondaryValues), 0.0f);  // a local file shows no buffered part
  EXPECT_NE(stream(), 0u);  // an ended stream stays open

  view_.clear();
  controller_.togglePlayPause();
  EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  controller_.togglePlayPause();  // paused again at once, to read where it restarted
  EXPECT_LT(positionSeconds(), 1.0);
  EXPECT_EQ(view_.icons, (std::vector<std::string>{"pause", "play"}));
  EXPECT_EQ(view_.intervals, std::vector<int>{PlaybackController::kTickMilliseconds});

  controller_.onPlaybackTick();
  EXPECT_EQ(last(view_.positions), "00:00");
  EXPECT_EQ(view_.intervals.size(), 1u);  // paused, the tick runs on
  controller_.togglePlayPause();
  EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  EXPECT_EQ(last(view_.icons), "pause");
  EXPECT_EQ(view_.intervals.size(), 1u);  // resuming leaves the timer as it is
}

// A seek restarts lecture mode's follower only while the mode runs and the
// thumb is not held (its release restarts it then).
TEST_F(PlaybackControllerTest, ASeekRestartsTheLectureFollowerUnlessTheThumbIsHeld) {
  open(recording("long.wav"));
  ASSERT_NE(stream(), 0u);
  struct Case {
    bool lectureModeOn, seekDragging;
    int restarts;
  };
  for (const Case c : {Case{false, false, 0}, Case{true, true, 0}, Case{true, false, 1}}) {
    view_.clear();
    state_.lectureModeOn = c.lectureModeOn;
    state_.seekDragging = c.seekDragging;
    controller_.onSeekBarChanged(50);
    EXPECT_EQ(view_.lectureRestarts, c.restarts) << c.lectureModeOn << c.seekDragging;
  }
}

TEST_F(PlaybackControllerTest, CommandsWithoutAStreamDoNothing) {
  controller_.togglePlayPause();
  controller_.seekBackward();
  controller_.seekForward();
  controller_.cycleSpeed();
  controller_.stepSpeed(true);
  EXPECT_TRUE(view_.icons.empty());
  EXPECT_TRUE(view_.positions.empty());
  EXPECT_TRUE(view_.speedIcons.empty());
  EXPECT_TRUE(view_.intervals.empty());
  EXPECT_EQ(state_.speedStep, 0);
  EXPECT_EQ(stream(), 0u);
}

TEST_F(PlaybackControllerTest, SpeedStepsReachTheStream) {
  open(recording("long.wav"));
  ASSERT_NE(stream(), 0u);
  for (int press = 0; press < 5; ++press) controller_.cycleSpeed();
  float rate = 0;
  ASSERT_TRUE(library::channelGetAttribute(stream(), BASS_ATTRIB_FREQ, &rate));
  EXPECT_FLOAT_EQ(rate, 22050.0f * 1.5f);
  controller_.stepSpeed(true);  // held at 1.5x, applied again
  EXPECT_EQ(view_.speedIcons, (std::vector<int>{10, 9, 8, 7, 6, 15, 15}));
  controller_.cycleSpeed();
  ASSERT_TRUE(library::channelGetAttribute(stream(), BASS_ATTRIB_FREQ, &rate));
  EXPECT_FLOAT_EQ(rate, 22050.0f * 1.4f);
}

// Inputs the library cannot play, each opened after a playing stream: the
// playing stream is freed, nothing plays, nothing of a started stream is
// shown, the next tip still flashes, and the next tick resets the bar.
TEST_F(PlaybackControllerTest, InputsThatCannotPlayLeaveNothingPlaying) {
  test::TempDir dir;
  const std::string good = recording("short.wav");
  const std::filesystem::path folder = dir.path() / L"\u5F55\u97F3.mp3";  // 录音.mp3
  std::filesystem::create_directory(folder);
  std::ofstream(dir / "empty.mp3", std::ios::binary).close();
  {
    // Not audio, and no byte that could start an MPEG frame.
    std::string bytes(64 * 1024, '\0');
    std::uint32_t seed = 12345;
    for (char& b : bytes) b = static_cast<char>((seed = seed * 1103515245 + 12345) >> 25);
    std::ofstream(dir / "garbage.mp3", std::ios::binary) << bytes;
  }
  const auto locked = dir / "locked.wav";
  std::filesystem::copy_file(*recordings_ / "short.wav", locked);
  // Another program holds it open and shares nothing.
  const platform::ScopedHandle lock(
      CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(lock);
  const std::filesystem::path korean = dir.path() / L"\uB179\uC74C.wav";     // 녹음
  const std::filesystem::path emoji = dir.path() / L"\U0001F399\uFE0F.wav";  // 🎙️
  const std::filesystem::path chinese = dir.path() / L"\u5F55\u97F3.wav";     // 录音: in GBK
  for (const auto& copy : {korean, emoji, chinese}) std::filesystem::copy_file(*recordings_ / "short.wav", copy);

  const struct {
    const char* what;
    std::filesystem::path path;
  } cases[] = {
      {"a folder", folder},
      {"a zero-byte file", dir / "empty.mp3"},
      {"garbage named .mp3", dir / "garbage.mp3"},
      {"a file another program holds unshared", locked},
      {"a missing file", dir / "missing.mp3"},
      {"a Korean file name", korean},
      {"an emoji in the file name", emoji},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(good);
    const HSTREAM previous = stream();
    ASSERT_NE(previous, 0u);
    view_.clear();
    view_.choice = utf8(c.path);
    controller_.openAudioFile();
    EXPECT_EQ(view_.captions, std::vector<std::string>{kCaptionPrefix + utf8(c.path.filename())});
    EXPECT_EQ(stream(), 0u);
    EXPECT_EQ(player().isActive(previous), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(library::errorGetCode(), BASS_ERROR_HANDLE);  // freed, not merely stopped
    EXPECT_TRUE(view_.icons.empty());
    EXPECT_TRUE(view_.lengths.empty());
    EXPECT_TRUE(view_.intervals.empty());
    EXPECT_EQ(view_.tips, 1);

    controller_.onPlaybackTick();
    EXPECT_EQ(view_.icons, std::vector<std::string>{"play"});
    EXPECT_EQ(last(view_.seekValues), 0.0f);
    EXPECT_EQ(last(view_.positions), "");
    EXPECT_EQ(view_.intervals, std::vector<int>{0});
    // And the commands find nothing to act on.
    controller_.togglePlayPause();
    controller_.seekForward();
    EXPECT_EQ(view_.icons.size(), 1u);
  }

  // The same bytes under a name GBK can write play.
  view_.clear();
  view_.choice = utf8(chinese);
  controller_.openAudioFile();
  EXPECT_NE(stream(), 0u);
  EXPECT_EQ(view_.icons, std::vector<std::string>{"pause"});
  player().freeStream(stream());  // before its folder goes
  state_.currentStream = 0;
}

TEST_F(PlaybackControllerTest, OnlyAStreamThatStartsAndIsNotAReplayReachesTheHistory) {
  const std::string good = recording("short.wav"), missing = recording("missing.mp3");
  using Entries = std::vector<std::pair<std::string, int>>;
  const struct {
    const char* what;
    bool suppressed;
    std::string source, display;
    Entries expected;
  } cases[] = {
      {"a file that plays", false, good, "", {{good, 0}}},
      {"a replayed history row", true, good, "", {}},
      {"a display text stands for the source", false, good, "typed text", {{"typed text", 0}}},
      {"a file that does not play", false, missing, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view_.clear();
    state_.historySuppressed = c.suppressed;
    controller_.openAudioStream(c.source, SourceKind::LocalFile, c.display);
    EXPECT_EQ(view_.historyEntries, c.expected);
  }
  // The open dialog starts afresh: what it opens is always recorded.
  view_.clear();
  state_.historySuppressed = true;
  view_.choice = good;
  controller_.openAudioFile();
  EXPECT_EQ(view_.historyEntries, (Entries{{good, 0}}));
}

TEST_F(PlaybackControllerTest, EveryOpenFlashesOneTipWhetherOrNotItPlays) {
  // The tips' order (2, 3, ..., 17, 1) is the window's; the controller asks
  // for the next one exactly once per open.
  const std::string sources[] = {recording("short.wav"), recording("missing.mp3"), ""};
  for (int open = 1; open <= 17; ++open) {
    controller_.openAudioStream(sources[open % 3], SourceKind::LocalFile, "");
    EXPECT_EQ(view_.tips, open);
  }
  controller_.openAudioStream("http://127.0.0.1:1/none.mp3", SourceKind::NetworkAddress, "");
  EXPECT_EQ(view_.tips, 18);
  EXPECT_EQ(stream(), 0u);
}

TEST_F(PlaybackControllerTest, ATenHourRecordingShowsThreeDigitMinutes) {
  test::TempDir dir;
  writeSilentWav(dir / "lecture.wav", 8000, 1, 10 * 3600);
  open(utf8(dir / "lecture.wav"));
  ASSERT_NE(stream(), 0u);
  EXPECT_EQ(view_.lengths, std::vector<std::string>{"600:00"});
  controller_.togglePlayPause();
  ASSERT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PAUSED));

  view_.clear();
  controller_.onSeekBarChanged(99);
  EXPECT_EQ(view_.positions, std::vector<std::string>{"594:00"});
  ASSERT_NE(player().setPosition(stream(), player().secondsToBytes(stream(), 36000 - 7)), 0);
  controller_.seekForward();
  EXPECT_EQ(last(view_.positions), "599:58");
  controller_.seekForward();  // past the end: refused, the label runs ahead until the tick
  EXPECT_EQ(last(view_.positions), "600:03");
  controller_.onPlaybackTick();
  EXPECT_EQ(last(view_.positions), "599:58");
  EXPECT_NEAR(last(view_.seekValues), 100.0 * 35998 / 36000, 0.001);
  controller_.seekBackward();
  EXPECT_EQ(last(view_.positions), "599:53");
  EXPECT_NEAR(positionSeconds(), 35993.0, 0.001);
  player().freeStream(stream());  // before its folder goes
  state_.currentStream = 0;
}

}  // namespace
}  // namespace zelvo::audio

namespace zelvo::audio {
namespace {

TEST_F(PlaybackControllerTest, ResumingAfterAPauseRewindsByTheOption) {
  const struct {
    int rewind;
    double pausedAt, resumedAt;
  } cases[] = {{2, 10.0, 8.0}, {2, 1.0, 0.0}, {0, 10.0, 10.0}, {5, 3.5, 0.0}, {5, 42.25, 37.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rewind) + " s back from " + std::to_string(c.pausedAt));
    openPausedAt(recording("long.wav"), c.pausedAt);
    if (HasFatalFailure()) return;
    state_.autoRewindSeconds = c.rewind;
    controller_.togglePlayPause();
    EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    controller_.togglePlayPause();  // paused again at once, to read where it resumed
    EXPECT_GE(positionSeconds(), c.resumedAt - 0.001);
    EXPECT_LT(positionSeconds(), c.resumedAt + 0.5);
    controller_.onPlaybackTick();
    EXPECT_EQ(last(view_.positions), playback::formatClock(c.resumedAt));
  }
  // Pausing and the five-second seeks are not moved by it.
  openPausedAt(recording("long.wav"), 20.0);
  state_.autoRewindSeconds = 3;
  controller_.seekBackward();
  EXPECT_NEAR(positionSeconds(), 15.0, 0.001);
}

TEST_F(PlaybackControllerTest, WithThePitchKeptTheSpeedKeysSetTheTempoFromHalfToDouble) {
  state_.keepPitch = true;
  open(recording("long.wav"));
  ASSERT_NE(stream(), 0u);
  view_.clear();
  auto attribute = [&](DWORD which) {
    float value = -1;
    EXPECT_TRUE(library::channelGetAttribute(stream(), which, &value));
    return value;
  };
  for (int press = 0; press < 12; ++press) controller_.stepSpeed(true);
  EXPECT_EQ(state_.speedStep, 20);
  EXPECT_FLOAT_EQ(attribute(ZELVO_ATTRIB_TEMPO), 2.0f);
  EXPECT_FLOAT_EQ(attribute(BASS_ATTRIB_FREQ), 22050.0f);  // the pitch stays
  for (int press = 0; press < 20; ++press) controller_.stepSpeed(false);
  EXPECT_EQ(state_.speedStep, 5);
  EXPECT_FLOAT_EQ(attribute(ZELVO_ATTRIB_TEMPO), 0.5f);
  controller_.cycleSpeed();  // from the slowest round to the fastest
  EXPECT_EQ(state_.speedStep, 20);
  EXPECT_EQ(view_.speedIcons.front(), 11);
  EXPECT_EQ(last(view_.speedIcons), 20);
  EXPECT_EQ(view_.speedIcons.size(), 33u);

  // Off again: the sample rate moves and the tempo is back to normal.
  state_.keepPitch = false;
  controller_.stepSpeed(false);
  EXPECT_EQ(state_.speedStep, 14);
  EXPECT_FLOAT_EQ(attribute(ZELVO_ATTRIB_TEMPO), 1.0f);
  EXPECT_FLOAT_EQ(attribute(BASS_ATTRIB_FREQ), 22050.0f * 1.4f);
  EXPECT_EQ(last(view_.speedIcons), 14);
  EXPECT_FALSE(state_.stretchUnavailable);
}

TEST_F(PlaybackControllerTest, HoldToPlayPlaysWhileHeldAndPausesWhenLetGo) {
  openPausedAt(recording("long.wav"), 10.0);
  if (HasFatalFailure()) return;
  state_.autoRewindSeconds = 2;  // a hold resumes like the play key, rewind included
  const struct {
    bool held;
    DWORD before, after;
  } steps[] = {
      {true, BASS_ACTIVE_PAUSED, BASS_ACTIVE_PLAYING},
      {true, BASS_ACTIVE_PLAYING, BASS_ACTIVE_PLAYING},  // a repeat changes nothing
      {false, BASS_ACTIVE_PLAYING, BASS_ACTIVE_PAUSED},
      {false, BASS_ACTIVE_PAUSED, BASS_ACTIVE_PAUSED},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.held ? "held" : "let go");
    ASSERT_EQ(activity(), step.before);
    controller_.holdToPlay(step.held);
    EXPECT_EQ(activity(), step.after);
  }
  EXPECT_GE(positionSeconds(), 8.0 - 0.001);
  EXPECT_LT(positionSeconds(), 9.0);
  EXPECT_EQ(view_.icons, (std::vector<std::string>{"pause", "play"}));
}

// A stream the library cannot stretch (here one opened for decoding only,
// which has no time stretch): the speed keys fall back to the sample rate
// and its range, and say so once.
TEST_F(PlaybackControllerTest, WithoutATimeStretchTheSpeedKeysChangeTheSampleRateWithANotice) {
  state_.keepPitch = true;
  // The program never opens such a stream: the library's own entry, as the
  // binding found it.
  const auto create = reinterpret_cast<decltype(&BASS_StreamCreateFile)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"bass.dll"), "BASS_StreamCreateFile")));
  ASSERT_NE(create, nullptr);
  state_.currentStream = create(FALSE, recording("long.wav").c_str(), 0, 0, BASS_STREAM_DECODE);
  ASSERT_NE(stream(), 0u);
  state_.baseFrequency = 22050;
  state_.speedStep = 15;
  controller_.stepSpeed(true);
  EXPECT_EQ(view_.notices, std::vector<std::string>{kNoTimeStretchNotice});
  EXPECT_TRUE(state_.stretchUnavailable);
  EXPECT_EQ(state_.speedStep, 15);  // held at the sample-rate range's end
  float value = 0;
  ASSERT_TRUE(library::channelGetAttribute(stream(), BASS_ATTRIB_FREQ, &value));
  EXPECT_FLOAT_EQ(value, 22050.0f * 1.5f);
  ASSERT_TRUE(library::channelGetAttribute(stream(), ZELVO_ATTRIB_TEMPO, &value));
  EXPECT_FLOAT_EQ(value, 1.0f);
  for (int press = 0; press < 12; ++press) controller_.stepSpeed(false);
  EXPECT_EQ(state_.speedStep, 6);
  EXPECT_EQ(view_.notices.size(), 1u);
  EXPECT_EQ(last(view_.speedIcons), 6);
}

TEST_F(PlaybackControllerTest, AClickedMarkerSeeksOnlyWithinTheRecording) {
  const struct {
    double seconds;
    bool moves;
  } cases[] = {{30, true}, {0, true}, {59, true}, {65, false}, {6000, false}, {-1, false}, {NAN, false}, {INFINITY, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    openPausedAt(recording("long.wav"), 3.0);
    if (HasFatalFailure()) return;
    state_.lectureModeOn = true;
    EXPECT_EQ(controller_.seekToSeconds(c.seconds), c.moves);
    EXPECT_NEAR(positionSeconds(), c.moves ? c.seconds : 3.0, 0.001);
    EXPECT_EQ(view_.positions, c.moves ? std::vector<std::string>{playback::formatClock(c.seconds)}
                                       : std::vector<std::string>{});
    EXPECT_EQ(view_.lectureRestarts, c.moves ? 1 : 0);
    EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
  }
  // Playing, it plays on from there.
  controller_.togglePlayPause();
  EXPECT_TRUE(controller_.seekToSeconds(40));
  EXPECT_GE(positionSeconds(), 40.0);
  EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  // Without a stream, or after it ended, nothing.
  player().freeStream(stream());
  state_.currentStream = 0;
  EXPECT_FALSE(controller_.seekToSeconds(10));
}

TEST_F(PlaybackControllerTest, WhereARecordingWasLeftIsKeptAndAReplayGoesOnThere) {
  const std::string longOne = recording("long.wav"), shortOne = recording("short.wav");
  openPausedAt(longOne, 20.0);
  // Closed by opening another: kept where it was.
  open(shortOne);
  ASSERT_EQ(view_.remembered.count({longOne, 0}), 1u);
  EXPECT_NEAR((view_.remembered[{longOne, 0}]), 20.0, 0.05);

  // A replayed row goes on from there and adds no row.
  view_.clear();
  state_.historySuppressed = true;
  state_.selectedHistoryText = longOne;
  open(longOne);
  ASSERT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  EXPECT_GE(positionSeconds(), 20.0);
  EXPECT_LT(positionSeconds(), 25.0);
  EXPECT_TRUE(view_.historyEntries.empty());

  // Opened paused at a position: ready, not playing, play icons, no row.
  view_.clear();
  ASSERT_TRUE(controller_.openPaused(longOne, SourceKind::LocalFile, 33.5));
  EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
  EXPECT_NEAR(positionSeconds(), 33.5, 0.05);
  EXPECT_EQ(last(view_.icons), "play");
  EXPECT_EQ(last(view_.positions), "00:33");
  EXPECT_TRUE(view_.historyEntries.empty());
  controller_.togglePlayPause();
  EXPECT_EQ(activity(), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  EXPECT_GE(positionSeconds(), 33.5);

  // A position past the end (the file got shorter) starts it from the top;
  // a recording that is gone opens nothing and changes no kept position.
  ASSERT_TRUE(controller_.openPaused(shortOne, SourceKind::LocalFile, 40.0));
  EXPECT_LT(positionSeconds(), 0.1);
  const auto kept = view_.remembered;
  EXPECT_FALSE(controller_.openPaused(recording("gone.wav"), SourceKind::LocalFile, 3.0));
  EXPECT_EQ(stream(), 0u);
  EXPECT_EQ(view_.remembered.count({recording("gone.wav"), 0}), 0u);
  EXPECT_NEAR((view_.remembered[{longOne, 0}]), (kept.at({longOne, 0})), 0.001);
}

}  // namespace
}  // namespace zelvo::audio
