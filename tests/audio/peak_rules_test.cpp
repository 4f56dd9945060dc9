// The waveform's levels from samples, the phrase starts found in them, and
// the cache file that keeps them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "audio/level_meter.h"
#include "audio/peak_cache_file.h"
#include "audio/phrase_finder.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace zelvo::audio {
namespace {

// Samples are interleaved, so frame `at` begins at index at * channels. Each call gets at most
// `piece` frames, and the last call gets whatever is left. finish() then adds the stretch that the
// frames did not complete.
std::vector<std::uint8_t> measure(int rate, int channels, const std::vector<std::int16_t>& samples,
                                  std::size_t piece) {
  LevelMeter meter(rate, channels);
  std::vector<std::uint8_t> out;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  for (std::size_t at = 0; at < frames; at += piece)
    meter.add(samples.data() + at * channels, std::min(piece, frames - at), out);
  meter.finish(out);
  return out;
}

TEST(LevelMeter, LevelsAreTheLoudestSampleOfEachTenMillisecondsOnADecibelScale) {
  // A peak of 1 comes out at 0, as the trailing message says, so the scale starts above that
  // depth.
  EXPECT_EQ(levelOfPeak(0), 0);
  EXPECT_EQ(levelOfPeak(1), 0) << "-90 dB is below the scale";
  EXPECT_EQ(levelOfPeak(32767), 255);
  // 32768 is the size of the most negative sample, -32768, so it also maps to the top of the
  // scale.
  EXPECT_EQ(levelOfPeak(32768), 255);
  // Every 6 dB halves the sample and lowers the level by about 21 steps.
  EXPECT_NEAR(levelOfPeak(16384), 255 - 21, 1);
  // 328 is about 32768 / 100, and a hundredth of full scale is 40 dB down. Its level should
  // therefore sit that many steps below 255.
  EXPECT_NEAR(levelOfPeak(328), 255 - levelsOfDecibels(40), 1);
  // Steps of 97 check that the scale never falls anywhere in the range, without testing every
  // peak.
  for (int peak = 1; peak <= 32768; peak += 97) EXPECT_LE(levelOfPeak(peak - 1), levelOfPeak(peak));
}

// Stretch i ends at frame (i + 1) * rate / 100, however the frames come.
TEST(LevelMeter, StretchesFollowTheRateExactlyWhateverThePiecesAndTheLoudestChannelCounts) {
  struct Case {
    int rate, channels;
    std::size_t piece;
  };
  // The pieces are one frame, a piece that is not a whole stretch, a piece of exactly one stretch
  // (80 frames at 8000 Hz), and pieces nearly as long as the recording. At 11025 Hz a stretch is
  // 110.25 frames, so the ends fall on the rounded (i + 1) * rate / 100.
  for (const Case c : {Case{44100, 2, 4096}, Case{44100, 2, 1}, Case{11025, 1, 777}, Case{8000, 1, 80},
                       Case{22050, 2, 65536}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, pieces of " << c.piece);
    const int seconds = 3;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(c.rate * seconds * c.channels), 0);
    // One loud sample in the last frame of stretch 7 and the first of 8, on
    // the last channel only; the rest silent.
    const auto lastOf7 = static_cast<std::size_t>(8 * c.rate / 100 - 1);
    // Only the last channel carries the loud sample, so a meter that read channel 0 alone would
    // report silence here.
    samples[lastOf7 * c.channels + c.channels - 1] = 16384;
    // -32768 checks that a negative full-scale sample also reaches 255, the level expected at
    // stretch 8.
    samples[(lastOf7 + 1) * c.channels + c.channels - 1] = -32768;
    const std::vector<std::uint8_t> levels = measure(c.rate, c.channels, samples, c.piece);
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(seconds * kLevelsPerSecond));
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const int expected = i == 7 ? levelOfPeak(16384) : i == 8 ? 255 : 0;
      ASSERT_EQ(levels[i], expected) << "level " << i;
    }
  }
}

TEST(LevelMeter, AnUnfinishedLastStretchCountsAndARateBelowOneHundredRepeatsLevels) {
  std::vector<std::int16_t> samples(44100 + 100, 8000);
  // 44100 frames make 100 full stretches of 441 frames. The 100 frames left over make the 101st
  // level.
  EXPECT_EQ(measure(44100, 1, samples, 1000).size(), 101u);
  // 50 Hz: two levels per frame.
  EXPECT_EQ(measure(50, 1, std::vector<std::int16_t>(50, 8000), 7).size(), 100u);
}

// Levels of a recording made of parts: `pattern` gives level and length in
// levels of each part.
std::vector<std::uint8_t> levelsOf(const std::vector<std::pair<std::uint8_t, std::size_t>>& pattern) {
  // Expands each (level, count) part into `count` copies of `level`.
  std::vector<std::uint8_t> levels;
  for (const auto& [level, count] : pattern) levels.insert(levels.end(), count, level);
  return levels;
}

TEST(PhraseFinder, TheNoiseFloorIsALowPercentileAndAPauseLastsThreeHundredMilliseconds) {
  LevelHistogram histogram;
  // An empty histogram gives 0 for any percentile.
  EXPECT_EQ(histogram.percentile(0.1), 0);
  // Noise at 40 in a fifth of the recording, speech at 200.
  histogram.add(levelsOf({{40, 200}, {200, 800}}));
  // The first 200 of the 1000 levels are 40, so the 10th percentile falls inside the noise and the
  // median falls inside the speech.
  EXPECT_EQ(histogram.percentile(0.1), 40);
  EXPECT_EQ(histogram.percentile(0.5), 200);
  const PhraseRule rule = phraseRule(histogram);
  EXPECT_EQ(rule.quietBelow, 40 + levelsOfDecibels(kPauseMarginDb));
  // 30 levels of 10 ms make the 300 ms pause.
  EXPECT_EQ(rule.pauseLevels, 30u);
}

TEST(PhraseFinder, PhrasesStartAfterPausesOfAtLeastThreeHundredMilliseconds) {
  // The pattern below treats 99 as quiet and 150 as speech, so a level is quiet when it is below
  // 100. A pause needs 30 quiet levels.
  const PhraseRule rule{100, 30};
  // Speech from 0, a pause of 29 levels (too short), speech, a pause of
  // exactly 30, speech at 169, a long pause, speech at 400 to the end.
  const std::vector<std::uint8_t> levels =
      levelsOf({{200, 50}, {10, 29}, {200, 60}, {99, 30}, {150, 100}, {0, 131}, {200, 100}});
  // 50 + 29 + 60 + 30 + 100 + 131 + 100 = 500, and the starts fall at 50 + 29 + 60 + 30 = 169 and
  // 169 + 100 + 131 = 400.
  ASSERT_EQ(levels.size(), 500u);
  struct Case {
    std::size_t from;
    std::optional<std::size_t> next, previous;
  };
  // The next start lies strictly after `from`, while the previous start may be `from` itself. The
  // beginning counts as a start. A `from` past the end is treated as the end, so 10000 still finds
  // 400.
  for (const Case c : {Case{0, 169, 0}, Case{50, 169, 0}, Case{168, 169, 0}, Case{169, 400, 169},
                       Case{250, 400, 169}, Case{399, 400, 169}, Case{400, std::nullopt, 400},
                       Case{499, std::nullopt, 400}, Case{10000, std::nullopt, 400}}) {
    SCOPED_TRACE(testing::Message() << "from level " << c.from);
    EXPECT_EQ(nextPhraseStart(levels, c.from, rule), c.next);
    EXPECT_EQ(previousPhraseStart(levels, c.from, rule), c.previous);
  }
}

TEST(PhraseFinder, TheBeginningIsAPauseOfAnyLengthAndSilenceHasNoPhrase) {
  const PhraseRule rule{100, 30};
  const std::vector<std::uint8_t> lateStart = levelsOf({{0, 5}, {200, 100}, {0, 40}, {200, 10}});
  // Only 5 quiet levels come before the speech, which is fewer than 30, yet 5 is still a start:
  // the beginning counts as a pause of any length.
  EXPECT_EQ(previousPhraseStart(lateStart, 50, rule), 5u);
  EXPECT_EQ(nextPhraseStart(lateStart, 0, rule), 5u);
  // The next start from 5 lies after 100 speech levels and 40 quiet ones, at 5 + 100 + 40 = 145.
  EXPECT_EQ(nextPhraseStart(lateStart, 5, rule), 145u);
  const std::vector<std::uint8_t> silent(300, 0);
  EXPECT_EQ(nextPhraseStart(silent, 0, rule), std::nullopt);
  EXPECT_EQ(previousPhraseStart(silent, 299, rule), std::nullopt);
  EXPECT_EQ(nextPhraseStart({}, 0, rule), std::nullopt);
  EXPECT_EQ(previousPhraseStart({}, 0, rule), std::nullopt);
}

// The scene of the end-to-end test: 10 s of tone, 10 s of silence, 10 s of
// tone, measured from samples.
TEST(PhraseFinder, ToneSilenceToneHasItsSecondPhraseAtTwentySeconds) {
  const int rate = 8000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * 30));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The tone is a 440 Hz sine at amplitude 12000, and the middle ten seconds are zeros.
    samples[i] = t >= 10 && t < 20 ? 0 : static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * t));
  }
  const std::vector<std::uint8_t> levels = measure(rate, 1, samples, 4096);
  LevelHistogram histogram;
  histogram.add(levels);
  const PhraseRule rule = phraseRule(histogram);
  // At 100 levels per second, the second tone starts at level 2000.
  EXPECT_EQ(nextPhraseStart(levels, levelIndexAt(3.0), rule), 2000u);
  EXPECT_EQ(previousPhraseStart(levels, levelIndexAt(25.0), rule), 2000u);
  // At 19.9 s the playhead is still inside the silence, so the previous start is the first tone at
  // 0.
  EXPECT_EQ(previousPhraseStart(levels, levelIndexAt(19.9), rule), 0u);
}

PeakCacheEntry sampleEntry() {
  PeakCacheEntry entry;
  // The path has non-ASCII characters and the time is negative, so both must survive the round
  // trip.
  entry.key = {"C:\\录音\\会议 第1段.mp3", 123456789, -42};
  entry.outcome = PeakOutcome::StoppedEarly;
  // 7 shares no factor with 256, so the wrapped values i * 7 cover every byte value.
  for (int i = 0; i < 1000; ++i) entry.levels.push_back(static_cast<std::uint8_t>(i * 7));
  return entry;
}

TEST(PeakCacheFile, AnEntryComesBackAsItWasWritten) {
  const PeakCacheEntry entry = sampleEntry();
  const std::optional<PeakCacheEntry> back = parsePeakCache(serialisePeakCache(entry));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->key, entry.key);
  EXPECT_EQ(back->outcome, entry.outcome);
  EXPECT_EQ(back->levels, entry.levels);
  // An entry with no levels still parses.
  EXPECT_TRUE(parsePeakCache(serialisePeakCache({entry.key, PeakOutcome::ReadToEnd, {}})));
}

TEST(PeakCacheFile, DamagedOrForeignBytesAreNoEntry) {
  const std::string good = serialisePeakCache(sampleEntry());
  std::vector<std::string> damaged = {"", "ZWFPEAKS", std::string(good.size(), '\0'), good + "x",
                                      "some other program's file, long enough to have a checksum"};
  // Cut off anywhere; one byte changed anywhere (the checksum sees it).
  for (std::size_t n = 0; n < good.size(); n += 37) damaged.push_back(good.substr(0, n));
  for (std::size_t at = 0; at < good.size(); at += 53) {
    std::string changed = good;
    // This flips one bit at every 53rd byte.
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    damaged.push_back(changed);
  }
  for (const std::string& bytes : damaged) EXPECT_FALSE(parsePeakCache(bytes)) << bytes.size() << " bytes";
}

TEST(PeakCacheFile, TheKeyIsTheRecordingsPathSizeAndTimeAndItsNameFollowsThePath) {
  test::TempDir dir;
  const std::filesystem::path recording = dir.path() / files::fromUtf8("讲座 录音.wav");
  ASSERT_TRUE(files::replaceAll(recording, "0123456789"));
  const std::optional<PeakCacheKey> key = peakCacheKeyOf(recording);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->path, files::toUtf8(recording));
  EXPECT_EQ(key->size, 10u);
  EXPECT_EQ(peakCacheKeyOf(recording), key) << "the same while the file stays";
  // Eleven bytes instead of ten change the size, so the key no longer matches.
  ASSERT_TRUE(files::replaceAll(recording, "01234567890"));
  EXPECT_NE(peakCacheKeyOf(recording), key);
  EXPECT_FALSE(peakCacheKeyOf(dir.path() / "gone.wav"));
  EXPECT_FALSE(peakCacheKeyOf(dir.path())) << "a folder";

  const std::string name = peakCacheFileName(*key);
  // The name depends on the path alone, so a changed size or time reuses the same cache file.
  EXPECT_EQ(name, peakCacheFileName({key->path, 1, 2})) << "one file per recording";
  EXPECT_NE(name, peakCacheFileName({key->path + "x", key->size, key->modified}));
  EXPECT_EQ(name.size(), 20u);
}

}  // namespace
}  // namespace zelvo::audio
