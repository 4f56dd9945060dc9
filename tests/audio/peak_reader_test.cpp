// PeakReader over the fake engine, with the test's own thread as the UI
// thread: the levels of a recording reach it in pieces, are kept in the
// cache and read back from it, and every bad input ends in a state the
// waveform can show.
#include "audio/peak_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>

#include "audio/level_meter.h"
#include "audio/playback_guard.h"
#include "platform/files.h"
#include "support/fake_engine.h"
#include "support/wait.h"
#include "temp_dir.h"

namespace zelvo::audio {
namespace {

using namespace std::chrono_literals;

class TaskQueue {
 public:
  platform::UiPoster poster() {
    return [this](platform::UiTask task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      return true;
    };
  }
  void runAll() {
    std::deque<platform::UiTask> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (platform::UiTask& task : tasks) task();
  }

 private:
  std::mutex mutex_;
  std::deque<platform::UiTask> tasks_;
};

// Tone (-9 dB) for the first and last thirds, silence between.
double toneSilenceTone(double t) { return t >= 10 && t < 20 ? 0.0 : 0.35 * std::sin(2 * std::numbers::pi * 440 * t); }

class PeakReaderTest : public ::testing::Test {
 protected:
  PeakReaderTest() {
    PeakHost host;
    host.levelsArrived = [this](std::size_t from, std::size_t count) { pieces.push_back({from, count}); };
    host.stateChanged = [this](PeakState state) { states.push_back(state); };
    reader = std::make_unique<PeakReader>(engine, cache, queue.poster(), std::move(host));
  }
  // A recording on disk (for its size and time) that the engine plays.
  std::filesystem::path recording(const std::string& name, test::FakeRecording sound) {
    const std::filesystem::path file = dir.path() / files::fromUtf8(name);
    EXPECT_TRUE(files::replaceAll(file, "recording " + name));
    engine.addFile(file, std::move(sound));
    return file;
  }
  void open(const std::filesystem::path& file, double length = 30) {
    reader->open(AudioSource::localFile(file), 0, length);
  }
  // Runs the UI thread's queue until the reading ended.
  bool finished() {
    return test::waitUntil([&] {
      queue.runAll();
      return reader->state() != PeakState::Reading;
    });
  }
  std::filesystem::path cacheFileOf(const std::filesystem::path& file) {
    return cache / peakCacheFileName(*peakCacheKeyOf(file));
  }

  test::TempDir dir;
  std::filesystem::path cache = dir.path() / "cache" / "waveforms";
  test::FakeEngine engine;
  TaskQueue queue;
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  std::vector<PeakState> states;
  std::unique_ptr<PeakReader> reader;
};

TEST_F(PeakReaderTest, LevelsAreReadCachedAndReadFromTheCacheTheNextTime) {
  const auto file = recording("会议 第1段.wav", {.seconds = 30, .rate = 8000, .signal = toneSilenceTone, .channels = 2});
  open(file);
  ASSERT_TRUE(finished());
  EXPECT_EQ(reader->state(), PeakState::ReadToEnd);
  ASSERT_EQ(reader->levels().size(), 3000u);
  EXPECT_GT(reader->levels()[500], 200);
  EXPECT_EQ(reader->levels()[1500], 0);
  EXPECT_FALSE(reader->fromCache());
  EXPECT_TRUE(reader->timeToLevels());
  std::size_t next = 0;
  for (const auto& [from, count] : pieces) {
    EXPECT_EQ(from, next) << "pieces follow on";
    next = from + count;
  }
  EXPECT_EQ(next, 3000u);
  EXPECT_EQ(engine.decodeStreamsOpen(), 0) << "freed once read";
  ASSERT_TRUE(std::filesystem::exists(cacheFileOf(file)));

  const std::vector<std::uint8_t> first(reader->levels().begin(), reader->levels().end());
  const int decoded = engine.decodeStreamsCreated();
  open(file);
  EXPECT_TRUE(reader->levels().empty()) << "the levels of the one before go at once";
  ASSERT_TRUE(finished());
  EXPECT_TRUE(reader->fromCache());
  EXPECT_EQ(engine.decodeStreamsCreated(), decoded) << "nothing decoded again";
  EXPECT_EQ(std::vector<std::uint8_t>(reader->levels().begin(), reader->levels().end()), first);
  EXPECT_EQ(reader->histogram().count(), 3000u);
}

TEST_F(PeakReaderTest, ADamagedForeignOrOutdatedCacheFileIsReadAfreshAndReplaced) {
  const auto file = recording("讲座.wav", {.seconds = 30, .rate = 8000, .signal = toneSilenceTone});
  const PeakCacheKey key = *peakCacheKeyOf(file);
  const std::vector<std::string> bad = {
      "not a cache file at all",
      serialisePeakCache({{key.path + "其他", key.size, key.modified}, PeakOutcome::ReadToEnd, {1, 2, 3}}),
      serialisePeakCache({{key.path, key.size + 1, key.modified}, PeakOutcome::ReadToEnd, {1, 2, 3}}),
      serialisePeakCache({{key.path, key.size, key.modified - 1}, PeakOutcome::ReadToEnd, {1, 2, 3}}),
  };
  std::filesystem::create_directories(cache);
  for (const std::string& bytes : bad) {
    ASSERT_TRUE(files::replaceAll(cacheFileOf(file), bytes));
    const int decoded = engine.decodeStreamsCreated();
    open(file);
    ASSERT_TRUE(finished());
    EXPECT_EQ(engine.decodeStreamsCreated(), decoded + 1);
    EXPECT_EQ(reader->levels().size(), 3000u);
    const std::optional<PeakCacheEntry> written = parsePeakCache(files::readAll(cacheFileOf(file)).value_or(""));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->key, key);
  }
}

TEST_F(PeakReaderTest, ACacheFolderThatCannotBeWrittenOnlyMeansNoCache) {
  // A file where the folder's parent should be: no folder can be made.
  ASSERT_TRUE(files::replaceAll(dir.path() / "cache", "a file"));
  const auto file = recording("a.wav", {.seconds = 30, .rate = 8000, .signal = toneSilenceTone});
  for (int run = 0; run < 2; ++run) {
    open(file);
    ASSERT_TRUE(finished());
    EXPECT_EQ(reader->state(), PeakState::ReadToEnd);
    EXPECT_EQ(reader->levels().size(), 3000u);
    EXPECT_FALSE(reader->fromCache());
  }
}

TEST_F(PeakReaderTest, ARecordingThatCannotBeDecodedToTheEndKeepsWhatWasRead) {
  const auto file = recording("damaged.mp3", {.seconds = 30, .rate = 8000, .signal = toneSilenceTone, .decodable = 12.5});
  open(file);
  ASSERT_TRUE(finished());
  EXPECT_EQ(reader->state(), PeakState::StoppedEarly);
  EXPECT_EQ(reader->levels().size(), 1250u);
  // The cache says so too: the file is as damaged the next time.
  open(file);
  ASSERT_TRUE(finished());
  EXPECT_TRUE(reader->fromCache());
  EXPECT_EQ(reader->state(), PeakState::StoppedEarly);
  EXPECT_EQ(reader->levels().size(), 1250u);

  // One it cannot decode at all (gone since it was opened) has no levels.
  reader->open(AudioSource::localFile(dir.path() / "gone.wav"), 0, 30.0);
  ASSERT_TRUE(finished());
  EXPECT_EQ(reader->state(), PeakState::Unreadable);
  EXPECT_TRUE(reader->levels().empty());
}

TEST_F(PeakReaderTest, AFileThatChangesOnDiskWhileItIsReadIsShownButNotCached) {
  std::filesystem::path file;
  bool written = false;
  file = recording("growing.wav", {.seconds = 30, .rate = 8000, .signal = [&](double t) {
                                     if (t >= 5 && !written) written = files::replaceAll(file, "longer now, and changed");
                                     return toneSilenceTone(t);
                                   }});
  open(file);
  ASSERT_TRUE(finished());
  EXPECT_TRUE(written);
  EXPECT_EQ(reader->state(), PeakState::ChangedWhileRead);
  EXPECT_EQ(reader->levels().size(), 3000u);
  EXPECT_FALSE(std::filesystem::exists(cacheFileOf(file)));
}

TEST_F(PeakReaderTest, ANetworkRecordingFillsInAsItDownloads) {
  const std::string address = "http://127.0.0.1:9/lecture.mp3";
  engine.addAddress(address, {.seconds = 30, .rate = 8000, .signal = toneSilenceTone});
  const StreamHandle playing = engine.createAddressStream(address);
  ASSERT_NE(playing, 0u);
  reader->open(AudioSource::networkAddress(address), playing, 30.0);
  for (double seconds : {10.0, 20.0}) {
    engine.setDownloaded(address, seconds);
    ASSERT_TRUE(test::waitUntil([&] {
      queue.runAll();
      return reader->levels().size() == levelIndexAt(seconds);
    })) << seconds << " s downloaded, levels " << reader->levels().size();
    EXPECT_EQ(reader->state(), PeakState::Reading);
  }
  engine.setDownloaded(address, 30, true);
  ASSERT_TRUE(finished());
  EXPECT_EQ(reader->state(), PeakState::ReadToEnd);
  EXPECT_EQ(reader->levels().size(), 3000u);
  EXPECT_FALSE(std::filesystem::exists(cache)) << "network recordings are not cached";
  EXPECT_EQ(engine.streamsOpen(), 1) << "the playing stream goes on";
}

// A read that waits for the download must not hold up the next open.
TEST_F(PeakReaderTest, OpeningAnotherRecordingEndsAReadThatWaitsForTheDownload) {
  const std::string address = "http://127.0.0.1:9/slow.mp3";
  engine.addAddress(address, {.seconds = 30, .rate = 8000, .signal = toneSilenceTone});
  const StreamHandle playing = engine.createAddressStream(address);
  reader->open(AudioSource::networkAddress(address), playing, 30.0);
  ASSERT_TRUE(test::waitUntil([&] { return engine.decodeStreamsOpen() == 1; }));
  const auto file = recording("next.wav", {.seconds = 30, .rate = 8000, .signal = toneSilenceTone});
  open(file);  // returns once the waiting read has ended
  ASSERT_TRUE(finished());
  EXPECT_EQ(reader->state(), PeakState::ReadToEnd);
  EXPECT_EQ(reader->levels().size(), 3000u);
  reader->close();
  EXPECT_EQ(reader->state(), PeakState::None);
  EXPECT_TRUE(reader->levels().empty());
}

TEST_F(PeakReaderTest, TenHoursAreReadWhole) {
  constexpr double kTenHours = 36000;
  // One frame per level keeps the fake quick; the levels are those of any rate.
  const auto file = recording("十小时.wav", {.seconds = kTenHours, .rate = 100,
                                             .signal = [](double t) { return std::fmod(t, 60) < 50 ? 0.3 : 0.0; }});
  open(file, kTenHours);
  ASSERT_TRUE(test::waitUntil(
      [&] {
        queue.runAll();
        return reader->state() != PeakState::Reading;
      },
      120s));
  EXPECT_EQ(reader->state(), PeakState::ReadToEnd);
  EXPECT_EQ(reader->levels().size(), 3600000u);
  const PhraseRule rule = phraseRule(reader->histogram());
  EXPECT_EQ(nextPhraseStart(reader->levels(), levelIndexAt(35990), rule), std::nullopt);
  EXPECT_EQ(nextPhraseStart(reader->levels(), levelIndexAt(35900), rule), levelIndexAt(35940));
  EXPECT_EQ(previousPhraseStart(reader->levels(), levelIndexAt(35999), rule), levelIndexAt(35940));
}

// The reading gives way to playback that falls behind the wall clock, and
// only then: not before the first samples are heard, not while paused, not
// for a seek, and at the speed the stream plays at.
TEST(PlaybackGuard, PausesTheReadingWhilePlaybackFallsBehindAndOnlyThen) {
  test::FakeEngine engine;
  const std::filesystem::path file = "D:\\录音\\guarded.wav";
  engine.addFile(file, {.seconds = 600, .rate = 8000});
  const StreamHandle playing = engine.createFileStream(file);
  ASSERT_TRUE(engine.play(playing, true));
  PlaybackGuard guard(engine, playing, 8000);
  auto now = PlaybackGuard::Clock::time_point{};
  using ms = std::chrono::milliseconds;
  // One stretch of 300 ms of wall time in which the device's clock goes on
  // `device` seconds (as much of the recording at normal speed).
  const auto stretch = [&](double device) {
    engine.advance(device);
    now += ms(300);
    return guard.afterBlock(now).count();
  };
  EXPECT_EQ(guard.afterBlock(now).count(), 0) << "not heard yet";
  EXPECT_EQ(stretch(0.3), 0) << "the first stretch starts";
  EXPECT_EQ(stretch(0.3), 0) << "keeping up";
  EXPECT_EQ(stretch(0.1), 2) << "behind";
  EXPECT_EQ(stretch(0.1), 4);
  for (int n = 0; n < 10; ++n) stretch(0.05);
  EXPECT_EQ(guard.afterBlock(now).count(), 32) << "never longer";
  EXPECT_EQ(stretch(0.3), 16) << "keeping up again: halves";
  EXPECT_EQ(stretch(0.3), 8);
  // Within a stretch the answer stands.
  engine.advance(0.1);
  now += ms(100);
  EXPECT_EQ(guard.afterBlock(now).count(), 8);
  engine.advance(0.2);
  now += ms(200);
  EXPECT_EQ(guard.afterBlock(now).count(), 4);
  // A seek within a stretch says nothing.
  ASSERT_TRUE(engine.setPosition(playing, 300));
  EXPECT_EQ(stretch(0.3), 4);
  // At half speed 300 ms of the device's clock play 150 ms of the
  // recording: keeping up.
  ASSERT_TRUE(engine.setSampleRate(playing, 4000));
  EXPECT_EQ(stretch(0.3), 2);
  // Paused, there is nothing to keep up with.
  ASSERT_TRUE(engine.pause(playing));
  EXPECT_EQ(stretch(0), 0);
  EXPECT_EQ(stretch(0), 0);
  // Nothing playing at all: nothing to guard.
  PlaybackGuard unguarded(engine, 0, 8000);
  EXPECT_EQ(unguarded.afterBlock(now).count(), 0);
}

}  // namespace
}  // namespace zelvo::audio
