// PlaybackController over the fake engine, with a view that records what the
// controller shows. The engine's clock moves only when a test advances it,
// so positions are exact; no device and no sound server are needed.
#include "audio/playback_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/playback_rules.h"
#include "audio/playback_state.h"
#include "audio/player_view.h"
#include "platform/files.h"
#include "support/fake_engine.h"

namespace zelvo::audio {
namespace {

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
  // The open dialog, which the view asks before it sends the open.
  std::optional<std::filesystem::path> chooseAudioFile() {
    ++dialogs;
    return choice;
  }
  void streamOpened(const std::string& source) override { opened.push_back(source); }
  void streamEnded() override { ++ended; }
  void streamFreed() override { ++freed; }
  void showPosition(double seconds) override { positionSeconds.push_back(seconds); }

  // Forgets what was shown; the dialog's answer and the kept positions stay.
  void clear() {
    std::optional<std::filesystem::path> keep = std::move(choice);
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
  std::vector<std::string> opened;
  int ended = 0;
  int freed = 0;
  std::vector<double> positionSeconds;
  int dialogs = 0;
  std::optional<std::filesystem::path> choice;  // what the open dialog answers
  std::map<std::pair<std::string, int>, double> remembered;  // where each recording was left
};

template <typename T>
T last(const std::vector<T>& values) {
  return values.empty() ? T{} : values.back();
}

constexpr const char* kCaptionPrefix = "Zelvo录音整理工具6.1  ";
// Folders as the open dialog gives them on Windows; the fake engine only
// compares the names.
const std::filesystem::path kShort = files::fromUtf8("D:\\录音\\short.wav");
const std::filesystem::path kLong = files::fromUtf8("D:\\录音\\long.wav");
const std::filesystem::path kLecture = files::fromUtf8("D:\\录音\\lecture.wav");
const std::string kAddress = "http://127.0.0.1:1/talk.mp3";

std::string text(const std::filesystem::path& path) { return files::toUtf8(path); }

class PlaybackControllerTest : public ::testing::Test {
 protected:
  PlaybackControllerTest() {
    engine_.addFile(kShort, {.seconds = 1.5, .rate = 44100});
    engine_.addFile(kLong, {.seconds = 60, .rate = 22050});
    engine_.addFile(kLecture, {.seconds = 10 * 3600, .rate = 8000});
    engine_.addAddress(kAddress, {.seconds = 30, .rate = 44100, .download = {{500}, {1000}}});
  }

  StreamHandle stream() const { return state_.currentStream; }
  double positionSeconds() { return engine_.getPosition(stream()).value_or(-1); }
  StreamState activity() { return engine_.isActive(stream()); }

  void open(const std::filesystem::path& path) { controller_.openAudioStream(AudioSource::localFile(path), ""); }
  // The open button: the dialog first, then the recording chosen, if any.
  void openChosen() {
    if (const std::optional<std::filesystem::path> chosen = view_.chooseAudioFile()) controller_.openAudioFile(*chosen);
  }
  // Opened, paused and put at `seconds`, with the view's record cleared.
  void openPausedAt(const std::filesystem::path& path, double seconds) {
    open(path);
    ASSERT_NE(stream(), 0u) << text(path);
    controller_.togglePlayPause();
    ASSERT_EQ(activity(), StreamState::Paused);
    ASSERT_TRUE(engine_.setPosition(stream(), seconds));
    view_.clear();
  }

  test::FakeEngine engine_;
  // What the program hands the controller: the playback record and lecture
  // mode's flag.
  PlaybackState state_;
  bool lectureModeOn_ = false;
  RecordingView view_;
  PlaybackController controller_{engine_, state_, lectureModeOn_, view_};
};

TEST_F(PlaybackControllerTest, OpeningPlaysAndShowsTheLength) {
  view_.choice = kLong;
  state_.historySuppressed = true;
  openChosen();
  ASSERT_NE(stream(), 0u);
  EXPECT_EQ(activity(), StreamState::Playing);
  EXPECT_EQ(engine_.lastFileOpened(), kLong);
  EXPECT_EQ(view_.captions, std::vector<std::string>{std::string(kCaptionPrefix) + "long.wav"});
  EXPECT_FALSE(state_.historySuppressed);
  EXPECT_EQ(view_.lengths, std::vector<std::string>{"01:00"});
  EXPECT_EQ(view_.icons, std::vector<std::string>{"pause"});
  EXPECT_EQ(view_.intervals, std::vector<int>{PlaybackController::kTickMilliseconds});
  EXPECT_EQ(view_.opened, std::vector<std::string>{text(kLong)});
  EXPECT_EQ(state_.baseFrequency, 22050.0f);
  EXPECT_EQ(state_.speedStep, 10);
  EXPECT_EQ(view_.tips, 1);
}

TEST_F(PlaybackControllerTest, DialogAnswersThatOpenNothingLeaveThePlayingStreamAlone) {
  open(kLong);
  const StreamHandle playing = stream();
  ASSERT_NE(playing, 0u);
  view_.clear();
  for (const std::optional<std::filesystem::path>& answer :
       {std::optional<std::filesystem::path>{}, std::optional<std::filesystem::path>{""},
        std::optional<std::filesystem::path>{"long.wav"}}) {
    SCOPED_TRACE(answer ? "\"" + text(*answer) + "\"" : "cancelled");
    view_.choice = answer;
    openChosen();
    EXPECT_EQ(stream(), playing);
    EXPECT_EQ(activity(), StreamState::Playing);
    EXPECT_TRUE(view_.captions.empty());
    EXPECT_EQ(view_.tips, 0);
  }
  EXPECT_EQ(view_.dialogs, 3);
}

TEST_F(PlaybackControllerTest, FiveSecondSeeksWhilePaused) {
  // Paused, the label moves at once to the target; the stream moves unless
  // the target lies past the end, where the engine refuses it.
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
    openPausedAt(kLong, c.from);
    if (HasFatalFailure()) return;
    c.forward ? controller_.seekForward() : controller_.seekBackward();
    EXPECT_NEAR(positionSeconds(), c.expectedPosition, 1e-9);
    EXPECT_EQ(view_.positions, std::vector<std::string>{c.label});
    EXPECT_EQ(activity(), StreamState::Paused);
    // The next tick shows where the stream really is; a refused seek
    // leaves a paused stream paused, not ended.
    controller_.onPlaybackTick();
    EXPECT_EQ(last(view_.positions), playback::formatClock(c.expectedPosition));
    EXPECT_TRUE(view_.icons.empty());
    EXPECT_TRUE(view_.intervals.empty());
  }
}

// Seeks move the position by five seconds of the recording at every speed,
// with the pitch kept or not: the speed changes how fast it plays, not where
// a seek lands.
TEST_F(PlaybackControllerTest, FiveSecondSeeksWhilePlayingAtEverySpeed) {
  for (const bool keepPitch : {false, true}) {
    state_.keepPitch = keepPitch;
    const playback::SpeedRange range = playback::speedRange(keepPitch);
    for (int step = range.slowest; step <= range.fastest; ++step) {
      SCOPED_TRACE((keepPitch ? "pitch kept, step " : "step ") + std::to_string(step));
      open(kLong);
      ASSERT_NE(stream(), 0u);
      while (state_.speedStep != step) controller_.stepSpeed(step > state_.speedStep);
      ASSERT_TRUE(engine_.setPosition(stream(), 30.0));
      engine_.advance(1.0);  // plays on at its speed
      const double before = positionSeconds();
      EXPECT_NEAR(before, 30.0 + step / 10.0, 1e-3);
      view_.clear();
      controller_.seekForward();
      EXPECT_NEAR(positionSeconds(), before + 5, 1e-9);
      controller_.seekBackward();
      controller_.seekBackward();
      EXPECT_NEAR(positionSeconds(), before - 5, 1e-9);
      EXPECT_EQ(activity(), StreamState::Playing);
      EXPECT_TRUE(view_.positions.empty());  // playing, the tick shows it
    }
  }
  // Back from 3 s goes to the start; forward 3 s before the end is refused
  // and it plays on from where it was.
  open(kLong);
  ASSERT_TRUE(engine_.setPosition(stream(), 3.0));
  controller_.seekBackward();
  EXPECT_EQ(positionSeconds(), 0.0);
  ASSERT_TRUE(engine_.setPosition(stream(), 57.0));
  controller_.seekForward();
  EXPECT_EQ(positionSeconds(), 57.0);
  EXPECT_EQ(activity(), StreamState::Playing);
}

TEST_F(PlaybackControllerTest, TheEndOfAStreamResetsThePlayerBarAndPlayRestartsIt) {
  open(kShort);
  ASSERT_NE(stream(), 0u);
  lectureModeOn_ = true;
  engine_.advance(1.0);
  controller_.onPlaybackTick();
  EXPECT_EQ(last(view_.positions), "00:01");
  EXPECT_EQ(last(view_.positionSeconds), 1.0) << "in seconds too";
  EXPECT_NEAR(last(view_.seekValues), 100.0 / 1.5, 1e-3);
  engine_.advance(1.0);
  ASSERT_EQ(activity(), StreamState::Stopped);
  view_.clear();
  controller_.onPlaybackTick();
  EXPECT_EQ(view_.icons, std::vector<std::string>{"play"});
  EXPECT_EQ(last(view_.seekValues), 0.0f);
  EXPECT_EQ(last(view_.positions), "");
  EXPECT_EQ(view_.positionSeconds, (std::vector<double>{1.5, 0.0}));
  EXPECT_EQ(view_.intervals, std::vector<int>{0});
  EXPECT_FALSE(lectureModeOn_);
  EXPECT_EQ(view_.freed, 0) << "an ended stream stays open";
  EXPECT_EQ(view_.lectureModeOffs, 1);
  EXPECT_EQ(view_.ended, 1);
  EXPECT_EQ(last(view_.secondaryValues), 0.0f);  // a local file shows no buffered part
  EXPECT_NE(stream(), 0u);  // an ended stream stays open
  // Where it was left: the start, for the next time.
  EXPECT_EQ((view_.remembered[{text(kShort), 0}]), 0.0);

  view_.clear();
  controller_.togglePlayPause();
  EXPECT_EQ(activity(), StreamState::Playing);
  EXPECT_EQ(positionSeconds(), 0.0);
  controller_.togglePlayPause();
  EXPECT_EQ(view_.icons, (std::vector<std::string>{"pause", "play"}));
  EXPECT_EQ(view_.intervals, std::vector<int>{PlaybackController::kTickMilliseconds});

  controller_.onPlaybackTick();
  EXPECT_EQ(last(view_.positions), "00:00");
  EXPECT_EQ(view_.intervals.size(), 1u);  // paused, the tick runs on
  controller_.togglePlayPause();
  EXPECT_EQ(activity(), StreamState::Playing);
  EXPECT_EQ(last(view_.icons), "pause");
  EXPECT_EQ(view_.intervals.size(), 1u);  // resuming leaves the timer as it is
}

// A seek restarts lecture mode's follower only while the mode runs and the
// thumb is not held (its release restarts it then).
TEST_F(PlaybackControllerTest, ASeekRestartsTheLectureFollowerUnlessTheThumbIsHeld) {
  open(kLong);
  ASSERT_NE(stream(), 0u);
  struct Case {
    bool lectureModeOn, seekDragging;
    int restarts;
  };
  for (const Case c : {Case{false, false, 0}, Case{true, true, 0}, Case{true, false, 1}}) {
    view_.clear();
    lectureModeOn_ = c.lectureModeOn;
    state_.seekDragging = c.seekDragging;
    controller_.onSeekBarChanged(50);
    EXPECT_EQ(positionSeconds(), 30.0);
    EXPECT_EQ(view_.lectureRestarts, c.restarts) << c.lectureModeOn << c.seekDragging;
  }
}

TEST_F(PlaybackControllerTest, CommandsWithoutAStreamDoNothing) {
  controller_.togglePlayPause();
  controller_.seekBackward();
  controller_.seekForward();
  controller_.cycleSpeed();
  controller_.stepSpeed(true);
  controller_.holdToPlay(true);
  EXPECT_FALSE(controller_.seekToSeconds(1));
  EXPECT_TRUE(view_.icons.empty());
  EXPECT_TRUE(view_.positions.empty());
  EXPECT_TRUE(view_.speedIcons.empty());
  EXPECT_TRUE(view_.intervals.empty());
  EXPECT_EQ(state_.speedStep, 0);
  EXPECT_EQ(stream(), 0u);
  EXPECT_EQ(engine_.streamsCreated(), 0);
}

TEST_F(PlaybackControllerTest, SpeedStepsReachTheStream) {
  open(kLong);
  ASSERT_NE(stream(), 0u);
  for (int press = 0; press < 5; ++press) controller_.cycleSpeed();
  EXPECT_FLOAT_EQ(*engine_.sampleRate(stream()), 22050.0f * 1.5f);
  controller_.stepSpeed(true);  // held at 1.5x, applied again
  EXPECT_EQ(view_.speedIcons, (std::vector<int>{10, 9, 8, 7, 6, 15, 15}));
  controller_.cycleSpeed();
  EXPECT_FLOAT_EQ(*engine_.sampleRate(stream()), 22050.0f * 1.4f);
  // A new recording plays at normal speed again.
  open(kShort);
  EXPECT_EQ(state_.speedStep, 10);
  EXPECT_FLOAT_EQ(*engine_.sampleRate(stream()), 44100.0f);
}

// Opens that do not play, each after a playing stream: the playing stream is
// freed, nothing plays, nothing of a started stream is shown, the next tip
// still flashes, and the next tick resets the bar.
TEST_F(PlaybackControllerTest, OpensThatDoNotPlayLeaveNothingPlaying) {
  const std::filesystem::path removed = files::fromUtf8("D:\\录音\\removed.wav");
  const std::filesystem::path longName = files::fromUtf8("D:\\" + std::string(32760, 'a') + ".wav");
  const struct {
    const char* what;
    std::filesystem::path path;
    std::function<void()> arrange;
  } cases[] = {
      {"a file removed after the dialog", removed, [&] { engine_.removeFile(removed); }},
      {"a path of 32 767 characters", longName, [] {}},
      {"a device that fails to play", kLong, [&] { engine_.failPlay(true); }},
      {"an engine that fails every call", kLong, [&] { engine_.failEveryCall(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.failPlay(false);
    engine_.failEveryCall(false);
    engine_.addFile(removed);
    open(kShort);
    const StreamHandle previous = stream();
    ASSERT_NE(previous, 0u);
    view_.clear();
    view_.choice = c.path;
    c.arrange();
    openChosen();
    EXPECT_EQ(view_.captions, std::vector<std::string>{kCaptionPrefix + AudioSource::localFile(c.path).fileName()});
    EXPECT_FALSE(engine_.isOpen(previous));  // freed, not merely stopped
    EXPECT_GE(view_.freed, 1) << "and the view is told";
    EXPECT_NE(activity(), StreamState::Playing);
    EXPECT_TRUE(view_.icons.empty());
    EXPECT_TRUE(view_.lengths.empty());
    EXPECT_TRUE(view_.intervals.empty());
    EXPECT_TRUE(view_.historyEntries.empty());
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
}

TEST_F(PlaybackControllerTest, OnlyAStreamThatStartsAndIsNotAReplayReachesTheHistory) {
  const std::filesystem::path missing = files::fromUtf8("D:\\录音\\missing.mp3");
  using Entries = std::vector<std::pair<std::string, int>>;
  const struct {
    const char* what;
    bool suppressed;
    AudioSource source;
    std::string display;
    Entries expected;
  } cases[] = {
      {"a file that plays", false, AudioSource::localFile(kShort), "", {{text(kShort), 0}}},
      {"a replayed history row", true, AudioSource::localFile(kShort), "", {}},
      {"a display text stands for the source", false, AudioSource::localFile(kShort), "typed text", {{"typed text", 0}}},
      {"a file that does not play", false, AudioSource::localFile(missing), "", {}},
      {"an address", false, AudioSource::networkAddress(kAddress), "", {{kAddress, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view_.clear();
    state_.historySuppressed = c.suppressed;
    state_.selectedHistoryText = c.source.text();
    controller_.openAudioStream(c.source, c.display);
    EXPECT_EQ(view_.historyEntries, c.expected);
  }
  // The open dialog starts afresh: what it opens is always recorded.
  view_.clear();
  state_.historySuppressed = true;
  view_.choice = kShort;
  openChosen();
  EXPECT_EQ(view_.historyEntries, (Entries{{text(kShort), 0}}));
}

TEST_F(PlaybackControllerTest, EveryOpenFlashesOneTipWhetherOrNotItPlays) {
  // The tips' order (2, 3, ..., 17, 1) is the window's; the controller asks
  // for the next one exactly once per open.
  const AudioSource sources[] = {AudioSource::localFile(kShort), AudioSource::localFile("missing.mp3"),
                                 AudioSource::localFile("")};
  for (int open = 1; open <= 17; ++open) {
    controller_.openAudioStream(sources[open % 3], "");
    EXPECT_EQ(view_.tips, open);
  }
  controller_.openAudioStream(AudioSource::networkAddress("http://127.0.0.1:1/none.mp3"), "");
  EXPECT_EQ(view_.tips, 18);
  EXPECT_EQ(stream(), 0u);
}

TEST_F(PlaybackControllerTest, ANetworkStreamShowsHowMuchHasArrived) {
  controller_.openAudioStream(AudioSource::networkAddress(kAddress), "");
  ASSERT_NE(stream(), 0u);
  controller_.onPlaybackTick();
  EXPECT_EQ(last(view_.secondaryValues), 50.0f);
}

TEST_F(PlaybackControllerTest, ATenHourRecordingShowsThreeDigitMinutes) {
  open(kLecture);
  ASSERT_NE(stream(), 0u);
  EXPECT_EQ(view_.lengths, std::vector<std::string>{"600:00"});
  controller_.togglePlayPause();
  ASSERT_EQ(activity(), StreamState::Paused);

  view_.clear();
  controller_.onSeekBarChanged(99);
  EXPECT_EQ(view_.positions, std::vector<std::string>{"594:00"});
  ASSERT_TRUE(engine_.setPosition(stream(), 36000 - 7));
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
}

TEST_F(PlaybackControllerTest, ResumingAfterAPauseRewindsByTheOption) {
  const struct {
    int rewind;
    double pausedAt, resumedAt;
  } cases[] = {{2, 10.0, 8.0}, {2, 1.0, 0.0}, {0, 10.0, 10.0}, {5, 3.5, 0.0}, {5, 42.25, 37.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rewind) + " s back from " + std::to_string(c.pausedAt));
    openPausedAt(kLong, c.pausedAt);
    if (HasFatalFailure()) return;
    state_.autoRewindSeconds = c.rewind;
    controller_.togglePlayPause();
    EXPECT_EQ(activity(), StreamState::Playing);
    EXPECT_NEAR(positionSeconds(), c.resumedAt, 1e-9);
    controller_.onPlaybackTick();
    EXPECT_EQ(last(view_.positions), playback::formatClock(c.resumedAt));
  }
  // Pausing and the five-second seeks are not moved by it.
  openPausedAt(kLong, 20.0);
  state_.autoRewindSeconds = 3;
  controller_.seekBackward();
  EXPECT_NEAR(positionSeconds(), 15.0, 1e-9);
}

TEST_F(PlaybackControllerTest, WithThePitchKeptTheSpeedKeysSetTheTempoFromHalfToDouble) {
  state_.keepPitch = true;
  open(kLong);
  ASSERT_NE(stream(), 0u);
  view_.clear();
  for (int press = 0; press < 12; ++press) controller_.stepSpeed(true);
  EXPECT_EQ(state_.speedStep, 20);
  EXPECT_FLOAT_EQ(*engine_.tempo(stream()), 2.0f);
  EXPECT_FLOAT_EQ(*engine_.sampleRate(stream()), 22050.0f);  // the pitch stays
  for (int press = 0; press < 20; ++press) controller_.stepSpeed(false);
  EXPECT_EQ(state_.speedStep, 5);
  EXPECT_FLOAT_EQ(*engine_.tempo(stream()), 0.5f);
  controller_.cycleSpeed();  // from the slowest round to the fastest
  EXPECT_EQ(state_.speedStep, 20);
  EXPECT_EQ(view_.speedIcons.front(), 11);
  EXPECT_EQ(last(view_.speedIcons), 20);
  EXPECT_EQ(view_.speedIcons.size(), 33u);

  // Off again: the sample rate moves and the tempo is back to normal.
  state_.keepPitch = false;
  controller_.stepSpeed(false);
  EXPECT_EQ(state_.speedStep, 14);
  EXPECT_FLOAT_EQ(*engine_.tempo(stream()), 1.0f);
  EXPECT_FLOAT_EQ(*engine_.sampleRate(stream()), 22050.0f * 1.4f);
  EXPECT_EQ(last(view_.speedIcons), 14);
  EXPECT_FALSE(state_.stretchUnavailable);
}

TEST_F(PlaybackControllerTest, HoldToPlayPlaysWhileHeldAndPausesWhenLetGo) {
  openPausedAt(kLong, 10.0);
  if (HasFatalFailure()) return;
  state_.autoRewindSeconds = 2;  // a hold resumes like the play key, rewind included
  const struct {
    bool held;
    StreamState before, after;
  } steps[] = {
      {true, StreamState::Paused, StreamState::Playing},
      {true, StreamState::Playing, StreamState::Playing},  // a repeat changes nothing
      {false, StreamState::Playing, StreamState::Paused},
      {false, StreamState::Paused, StreamState::Paused},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.held ? "held" : "let go");
    ASSERT_EQ(activity(), step.before);
    controller_.holdToPlay(step.held);
    EXPECT_EQ(activity(), step.after);
  }
  EXPECT_NEAR(positionSeconds(), 8.0, 1e-9);
  EXPECT_EQ(view_.icons, (std::vector<std::string>{"pause", "play"}));
}

// An engine without a time stretch: the speed keys fall back to the sample
// rate and its range, and say so once.
TEST_F(PlaybackControllerTest, WithoutATimeStretchTheSpeedKeysChangeTheSampleRateWithANotice) {
  engine_.withoutTimeStretch();
  state_.keepPitch = true;
  open(kLong);
  ASSERT_NE(stream(), 0u);
  state_.speedStep = 15;
  controller_.stepSpeed(true);
  EXPECT_EQ(view_.notices, std::vector<std::string>{kNoTimeStretchNotice});
  EXPECT_TRUE(state_.stretchUnavailable);
  EXPECT_EQ(state_.speedStep, 15);  // held at the sample-rate range's end
  EXPECT_FLOAT_EQ(*engine_.sampleRate(stream()), 22050.0f * 1.5f);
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
    openPausedAt(kLong, 3.0);
    if (HasFatalFailure()) return;
    lectureModeOn_ = true;
    EXPECT_EQ(controller_.seekToSeconds(c.seconds), c.moves);
    EXPECT_NEAR(positionSeconds(), c.moves ? c.seconds : 3.0, 1e-9);
    EXPECT_EQ(view_.positions, c.moves ? std::vector<std::string>{playback::formatClock(c.seconds)}
                                       : std::vector<std::string>{});
    EXPECT_EQ(view_.lectureRestarts, c.moves ? 1 : 0);
    EXPECT_EQ(activity(), StreamState::Paused);
  }
  // Playing, it plays on from there.
  controller_.togglePlayPause();
  EXPECT_TRUE(controller_.seekToSeconds(40));
  EXPECT_EQ(positionSeconds(), 40.0);
  EXPECT_EQ(activity(), StreamState::Playing);
  // After it ended, nothing.
  engine_.advance(30);
  ASSERT_EQ(activity(), StreamState::Stopped);
  EXPECT_FALSE(controller_.seekToSeconds(10));
}

TEST_F(PlaybackControllerTest, WhereARecordingWasLeftIsKeptAndAReplayGoesOnThere) {
  openPausedAt(kLong, 20.0);
  // Closed by opening another: kept where it was.
  open(kShort);
  ASSERT_EQ(view_.remembered.count({text(kLong), 0}), 1u);
  EXPECT_EQ((view_.remembered[{text(kLong), 0}]), 20.0);

  // A replayed row goes on from there and adds no row.
  view_.clear();
  state_.historySuppressed = true;
  state_.selectedHistoryText = text(kLong);
  open(kLong);
  ASSERT_EQ(activity(), StreamState::Playing);
  EXPECT_EQ(positionSeconds(), 20.0);
  EXPECT_TRUE(view_.historyEntries.empty());

  // Opened paused at a position: ready, not playing, play icons, no row.
  view_.clear();
  ASSERT_TRUE(controller_.openPaused(AudioSource::localFile(kLong), 33.5));
  EXPECT_EQ(activity(), StreamState::Paused);
  EXPECT_EQ(positionSeconds(), 33.5);
  EXPECT_EQ(last(view_.icons), "play");
  EXPECT_EQ(last(view_.positions), "00:33");
  EXPECT_EQ(view_.captions, std::vector<std::string>{std::string(kCaptionPrefix) + "long.wav"});
  EXPECT_TRUE(view_.historyEntries.empty());
  controller_.togglePlayPause();
  EXPECT_EQ(activity(), StreamState::Playing);
  EXPECT_EQ(positionSeconds(), 33.5);

  // A position past the end (the file got shorter) starts it from the top;
  // a recording that is gone opens nothing and changes no kept position.
  ASSERT_TRUE(controller_.openPaused(AudioSource::localFile(kShort), 40.0));
  EXPECT_EQ(positionSeconds(), 0.0);
  const auto kept = view_.remembered;
  const std::filesystem::path gone = files::fromUtf8("D:\\录音\\gone.wav");
  EXPECT_FALSE(controller_.openPaused(AudioSource::localFile(gone), 3.0));
  EXPECT_EQ(stream(), 0u);
  EXPECT_EQ(view_.remembered.count({text(gone), 0}), 0u);
  EXPECT_EQ((view_.remembered[{text(kLong), 0}]), (kept.at({text(kLong), 0})));
  EXPECT_EQ(engine_.streamsOpen(), 0);
}

}  // namespace
}  // namespace zelvo::audio
