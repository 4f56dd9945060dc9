// The voice clean-up and boost stage (FFmpeg's filters) on its own: frames
// stay where they were fed, nothing is lost or clicks when settings change,
// a rewind plays on what was taken, noisy speech comes out cleaner and
// louder, and a chain that cannot be set up plays unfiltered.
#include "voice_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "audiolib/fixtures.h"
#include "filter_graph.h"
#include "noise_floor.h"

namespace zelvo::audiolib {
namespace {

using Settings = VoiceFilter::Settings;
using Stereo = std::vector<std::int16_t>;

const Settings kOff{};
const Settings kCleanup{true, 0};
const Settings kBoost{false, 6};
const Settings kBoth{true, 12};

// Feeds `input` in chunks of varied sizes, as the output thread does (what
// it wants plus the lookahead), takes everything, and drains at the end.
Stereo run(VoiceFilter& filter, const Stereo& input, std::size_t block = 441) {
  Stereo out(input.size());
  const std::size_t frames = input.size() / 2;
  std::size_t taken = 0;
  for (int stalls = 0; taken < frames && stalls < 3;) {
    const std::size_t want = std::min(block, frames - taken);
    const std::size_t needed = std::min<std::size_t>(frames, filter.takenTo() + want + filter.lookahead());
    if (filter.fedTo() < needed) {
      filter.feed(&input[2 * filter.fedTo()], needed - filter.fedTo());
      if (filter.fedTo() == frames) filter.drain();
    }
    const std::size_t got = filter.take(&out[2 * taken], want);
    taken += got;
    stalls = got == 0 ? stalls + 1 : 0;
  }
  out.resize(2 * taken);
  return out;
}

Stereo stereoOf(const std::vector<std::int16_t>& mono) {
  Stereo out;
  for (const std::int16_t v : mono) out.insert(out.end(), {v, v});
  return out;
}

// Loud single-sample clicks every quarter of a second over silence.
Stereo clicks(int rate, double seconds) {
  Stereo out(2 * static_cast<std::size_t>(rate * seconds), 0);
  for (std::size_t i = rate / 8; i < out.size() / 2; i += rate / 4) out[2 * i] = out[2 * i + 1] = 20000;
  return out;
}

double rmsDb(const Stereo& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = 2 * from; i < 2 * to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return 10 * std::log10(std::max(sum / (2.0 * (to - from)), 1e-9) / (32768.0 * 32768.0));
}

TEST(VoiceFilter, OffItPassesEveryFrameThroughUntouched) {
  VoiceFilter filter;
  filter.configure(44100, 2);
  std::mt19937 random(3);
  Stereo input(2 * 44100);
  for (std::int16_t& v : input) v = static_cast<std::int16_t>(random());
  EXPECT_TRUE(filter.passesThrough());
  EXPECT_EQ(filter.lookahead(), 0u);
  EXPECT_EQ(run(filter, input, 1000), input);
}

// Each filtered frame comes out where it went in, at every rate, mono and
// stereo, and the end comes out whole.
TEST(VoiceFilter, FilteredFramesStayWhereTheyWereFed) {
  for (const int rate : {8000, 16000, 22050, 44100, 48000}) {
    for (const int channels : {1, 2}) {
      for (const Settings& settings : {kCleanup, kBoost, kBoth}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels, clean-up " << settings.cleanup
                                        << ", boost " << settings.boostDb);
        VoiceFilter filter;
        filter.configure(rate, channels);
        filter.setSettings(settings);
        ASSERT_FALSE(filter.failed());
        const Stereo input = clicks(rate, 2.0);
        const Stereo out = run(filter, input);
        ASSERT_EQ(out.size(), input.size());
        for (std::size_t at = rate / 8; at + rate / 8 < input.size() / 2; at += rate / 4) {
          std::size_t loudest = at - rate / 8;
          for (std::size_t i = loudest; i < at + rate / 8; ++i)
            if (std::abs(out[2 * i]) > std::abs(out[2 * loudest])) loudest = i;
          EXPECT_EQ(loudest, at);
          EXPECT_EQ(out[2 * at], out[2 * at + 1]);
        }
      }
    }
  }
}

// Switched on and off ten times a second: every frame comes, and the
// switches fade: no step between samples beyond what the tone itself makes.
TEST(VoiceFilter, SwitchingFadesWithoutAClickOrAGap) {
  constexpr int kRate = 44100;
  Stereo input(2 * kRate * 5);
  for (std::size_t i = 0; i < input.size() / 2; ++i)
    input[2 * i] = input[2 * i + 1] = static_cast<std::int16_t>(1000 * std::sin(2 * M_PI * 440 * i / kRate));
  VoiceFilter filter;
  filter.configure(kRate, 2);
  Stereo out(input.size());
  std::size_t taken = 0;
  bool on = false;
  for (int block = 0; taken < input.size() / 2; ++block) {
    if (block % 10 == 0) filter.setSettings((on = !on) ? kCleanup : kOff);
    const std::size_t want = std::min<std::size_t>(kRate / 100, input.size() / 2 - taken);
    const std::size_t needed = std::min(input.size() / 2, filter.takenTo() + want + filter.lookahead());
    if (filter.fedTo() < needed) filter.feed(&input[2 * filter.fedTo()], needed - filter.fedTo());
    if (filter.fedTo() == input.size() / 2) filter.drain();
    const std::size_t got = filter.take(&out[2 * taken], want);
    ASSERT_EQ(got, want) << "at " << taken;
    taken += got;
  }
  int loudest = 0, largestStep = 0;
  std::size_t silentRun = 0, longestSilentRun = 0;  // near zero, as bench/cleanup counts a gap
  for (std::size_t i = 1; i < out.size() / 2; ++i) {
    loudest = std::max(loudest, std::abs(out[2 * i]));
    largestStep = std::max(largestStep, std::abs(out[2 * i] - out[2 * i - 2]));
    silentRun = std::abs(out[2 * i]) <= 2 ? silentRun + 1 : 0;
    longestSilentRun = std::max(longestSilentRun, silentRun);
  }
  EXPECT_GT(loudest, 2000);  // the clean-up raised the tone within the 100 ms it was on
  EXPECT_LE(largestStep, 1.3 * 2 * M_PI * 440 / kRate * loudest);
  EXPECT_LE(longestSilentRun, 3u * kRate / 1000) << "a gap: a run of silence longer than 3 ms";
}

// A restart of the output goes back a little: what is taken again is what
// was taken, and on from there it is what a filter never sent back gives
// (fed the same way: what speechnorm gives depends on how it is fed).
TEST(VoiceFilter, RewindPlaysOnWhatWasTaken) {
  const Stereo speech = stereoOf(test::referenceSamples("speech.wav"));
  VoiceFilter once, again;
  Stereo first(speech.size()), second(speech.size());
  constexpr std::size_t kFirst = 22050, kBack = 4410;
  for (VoiceFilter* f : {&once, &again}) {
    f->configure(22050, 2);
    f->setSettings(kBoth);
    f->feed(speech.data(), kFirst + f->lookahead());
  }
  ASSERT_EQ(once.take(first.data(), kFirst), kFirst);
  ASSERT_EQ(again.take(second.data(), kFirst), kFirst);
  EXPECT_FALSE(again.rewind(kFirst + 1));  // not ahead of what is to be taken
  ASSERT_TRUE(again.rewind(kFirst - kBack));
  ASSERT_EQ(again.take(&second[2 * (kFirst - kBack)], kBack), kBack);
  for (VoiceFilter* f : {&once, &again}) {
    f->feed(&speech[2 * f->fedTo()], speech.size() / 2 - f->fedTo());
    f->drain();
  }
  std::size_t taken = kFirst;
  while (const std::size_t got = once.take(&first[2 * taken], 1000)) {
    ASSERT_EQ(again.take(&second[2 * taken], 1000), got);
    taken += got;
  }
  ASSERT_EQ(taken, speech.size() / 2);
  EXPECT_EQ(second, first);
  EXPECT_FALSE(again.rewind(0));  // long forgotten
}

// A change made after the place a restart goes back to is heard from there.
TEST(VoiceFilter, AChangeJustBeforeARewindIsHeardFromWhereItGoesBack) {
  Stereo speech = stereoOf(test::referenceSamples("speech.wav"));
  for (std::int16_t& v : speech) v /= 8;  // boosted, far under the limiter
  VoiceFilter filter;
  filter.configure(22050, 2);
  filter.feed(speech.data(), 22050);
  Stereo out(speech.size());
  ASSERT_EQ(filter.take(out.data(), 11025), 11025u);
  filter.setSettings(kBoost);
  ASSERT_TRUE(filter.rewind(8820));
  filter.feed(&speech[2 * filter.fedTo()], speech.size() / 2 - filter.fedTo());
  filter.drain();
  ASSERT_EQ(filter.take(&out[2 * 8820], 22050), 22050u);
  // 20 ms in, the boost (6 dB) is fully there.
  const std::size_t after = 8820 + 441;
  for (std::size_t i = after; i < after + 4410; ++i)
    if (std::abs(speech[2 * i]) > 250) {
      EXPECT_NEAR(out[2 * i] / static_cast<double>(speech[2 * i]), 2.0, 0.1) << i;
    }
}

// Speech with white noise as loud as itself, played at -35 dBFS: the
// clean-up raises the speech to about -20 dBFS and takes the pauses down.
TEST(VoiceFilter, NoisySpeechComesOutLouderWithQuieterPauses) {
  constexpr int kRate = 22050;
  const std::vector<std::int16_t> phrase = test::referenceSamples("speech.wav");
  std::vector<double> clean;
  std::vector<std::pair<std::size_t, std::size_t>> pauses;
  for (int i = 0; i < 4; ++i) {
    clean.insert(clean.end(), phrase.begin(), phrase.end());
    pauses.emplace_back(clean.size() + kRate / 10, clean.size() + kRate - kRate / 10);
    clean.insert(clean.end(), kRate, 0.0);
  }
  double speechSquares = 0;
  for (const std::int16_t v : phrase) speechSquares += static_cast<double>(v) * v;
  const double speechRms = std::sqrt(speechSquares / phrase.size());
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0, speechRms);
  std::vector<double> mixed(clean.size());
  double mixSquares = 0;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    mixed[i] = clean[i] + noise(random);
    mixSquares += mixed[i] * mixed[i];
  }
  const double gain = std::pow(10.0, -35.0 / 20) * 32768 / std::sqrt(mixSquares / mixed.size());
  Stereo input;
  for (const double v : mixed) {
    const auto s = static_cast<std::int16_t>(std::lrint(v * gain));
    input.insert(input.end(), {s, s});
  }
  VoiceFilter filter;
  filter.configure(kRate, 1);
  filter.setSettings(kCleanup);
  const Stereo out = run(filter, input);
  ASSERT_EQ(out.size(), input.size());
  // The first pause is where the floor is first learned: the later ones count.
  for (std::size_t p = 1; p < pauses.size(); ++p) {
    SCOPED_TRACE(p);
    const auto [from, to] = pauses[p];
    EXPECT_LT(rmsDb(out, from, to), rmsDb(input, from, to) - 12);
  }
  const std::size_t phraseStart = phrase.size() + kRate;  // the second phrase
  // Normalised by its peaks, this speech's level lands a little under
  // -20 dBFS RMS (bench/cleanup measures the figure on Mandarin speech).
  const double speech = rmsDb(out, phraseStart, phraseStart + phrase.size());
  EXPECT_GT(speech, rmsDb(input, phraseStart, phraseStart + phrase.size()) + 10);
  EXPECT_NEAR(speech, -20, 5);
}

// The boost raises quiet sound by its decibels; loud sound it would push
// past full scale is held under it by the limiter: nothing clips.
TEST(VoiceFilter, TheBoostRaisesQuietSoundAndNothingClips) {
  constexpr int kRate = 44100;
  Stereo input(2 * kRate * 2);
  for (std::size_t i = 0; i < input.size() / 2; ++i) {
    const double amplitude = i < kRate ? 330 : 24000;  // -40 dBFS, then -2.7 dBFS
    input[2 * i] = input[2 * i + 1] = static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * 300 * i / kRate));
  }
  VoiceFilter filter;
  filter.configure(kRate, 2);
  filter.setSettings({false, VoiceFilter::kMaxBoostDb});
  const Stereo out = run(filter, input);
  ASSERT_EQ(out.size(), input.size());
  EXPECT_NEAR(rmsDb(out, kRate / 4, kRate * 3 / 4) - rmsDb(input, kRate / 4, kRate * 3 / 4), 12, 0.5);
  const auto loudest = *std::max_element(out.begin(), out.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
  EXPECT_LE(std::abs(loudest), 32767 * 0.9);  // the limiter's -1 dBFS
  EXPECT_GT(rmsDb(out, kRate * 5 / 4, kRate * 7 / 4), rmsDb(input, kRate * 5 / 4, kRate * 7 / 4));
}

TEST(VoiceFilter, AChainThatCannotBeSetUpPlaysUnfiltered) {
  EXPECT_TRUE(VoiceFilter::available(kBoth, 44100, 2));
  int made = 0;
  for (const bool failFirst : {true, false}) {
    SCOPED_TRACE(failFirst);
    // Fails the high-pass, or the chain after it.
    VoiceFilter filter([&](const std::string& chain, int rate, int channels) -> std::unique_ptr<FilterGraph> {
      ++made;
      const bool first = chain.rfind("highpass", 0) == 0;
      return first == failFirst ? nullptr : FilterGraph::create(chain, rate, channels);
    });
    filter.configure(44100, 2);
    filter.setSettings(kBoth);
    EXPECT_TRUE(filter.failed());
    const Stereo input = clicks(44100, 1.0);
    EXPECT_EQ(run(filter, input), input);
  }
  EXPECT_GT(made, 0);
  EXPECT_FALSE(FilterGraph::create("nosuchfilter", 44100, 2));
  EXPECT_FALSE(FilterGraph::create("volume=abc", 44100, 2));
}

TEST(NoiseFloor, IsTheLevelOfTheQuietMoments) {
  constexpr int kRate = 16000;
  NoiseFloor floor(kRate);
  std::mt19937 random(5);
  std::normal_distribution<float> noise(0, 0.01f);  // -40 dBFS
  std::vector<float> samples(kRate * 6);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool speaking = (i / (kRate / 2)) % 3 != 2;  // a third of it quiet
    samples[i] = noise(random) + (speaking ? 0.3f * std::sin(0.2f * i) : 0.0f);
  }
  EXPECT_FALSE(floor.level());
  floor.add(samples.data(), samples.size(), 1);
  ASSERT_TRUE(floor.level());
  EXPECT_NEAR(*floor.level(), -40, 1.5);
}

}  // namespace
}  // namespace zelvo::audiolib
