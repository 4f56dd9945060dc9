// The resampler as the output thread drives it: source frames pulled in the
// output's 10 ms blocks, each block asking for what it lacks. What comes out
// must be the source's waveform at the output's rate with nothing added:
// compared with the ideal signal at the time each output frame stands for
// (k x source/output), which also checks that the position counted that way
// is exact, and stays exact over a long play.
#include "resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace zelvo::audiolib {
namespace {

constexpr double kAmplitude = 16000;

std::int16_t toneSample(double hertz, int rate, std::int64_t frame) {
  return static_cast<std::int16_t>(std::lrint(kAmplitude * std::sin(2 * std::numbers::pi * hertz * frame / rate)));
}

// Pulls `outputFrames` frames through the resampler from a generated tone,
// the way the output mixes: take, and when short, feed what the rest of the
// block needs. `drain` pushes the end through once the source runs out.
struct Pull {
  std::vector<double> left;
  std::int64_t fed = 0;
};

Pull pull(Resampler& resampler, double hertz, std::int64_t sourceFrames, std::size_t outputFrames, int outputRate) {
  const std::size_t block = static_cast<std::size_t>(outputRate) / 100;
  const std::size_t chunk = block * 8 + 4;
  resampler.reserve(chunk);
  std::vector<std::int16_t> scratch(chunk * 2);
  std::vector<std::int32_t> accumulator(block * 2);
  Pull result;
  bool drained = false;
  while (result.left.size() < outputFrames) {
    const std::size_t frames = std::min(block, outputFrames - result.left.size());
    std::fill(accumulator.begin(), accumulator.end(), 0);
    std::size_t produced = resampler.takeInto(accumulator.data(), frames, 1.0f);
    while (produced < frames && !drained) {
      const auto wanted = static_cast<std::size_t>(std::ceil((frames - produced) * resampler.sourcePerOutput())) + 16;
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(std::min(wanted, chunk), sourceFrames - result.fed));
      for (std::size_t i = 0; i < n; ++i) scratch[2 * i] = scratch[2 * i + 1] = toneSample(hertz, resampler.sourceRate(), result.fed + i);
      resampler.feed(scratch.data(), n);
      result.fed += static_cast<std::int64_t>(n);
      if (result.fed == sourceFrames) {
        resampler.drain();
        drained = true;
      }
      produced += resampler.takeInto(&accumulator[2 * produced], frames - produced, 1.0f);
    }
    for (std::size_t i = 0; i < produced; ++i) result.left.push_back(accumulator[2 * i]);
    if (produced < frames) break;
  }
  return result;
}

// Everything in `out` from `from` for `length` frames that is not the ideal
// tone (frame k at source time k x ratio), in dB against the tone.
double errorDb(const std::vector<double>& out, std::size_t from, std::size_t length, double hertz, int sourceRate,
               double ratio, std::int64_t firstSourceFrame = 0) {
  double error = 0, signal = 0;
  for (std::size_t k = from; k < from + length && k < out.size(); ++k) {
    const double t = (firstSourceFrame + k * ratio) / sourceRate;
    const double ideal = kAmplitude * std::sin(2 * std::numbers::pi * hertz * t);
    error += (out[k] - ideal) * (out[k] - ideal);
    signal += ideal * ideal;
  }
  return 10 * std::log10(error / signal);
}

TEST(Resampler, GivesTheSourceAtTheTimeEachFrameStandsFor) {
  // The device's rate against a file's, and the frequencies the speed
  // control gives (44.1 kHz at 0.75x, 1.25x and 1.5x).
  const struct {
    int source, output;
    double hertz;
  } cases[] = {{44100, 48000, 1000}, {44100, 48000, 15000}, {22050, 44100, 3000}, {48000, 44100, 9000},
               {33075, 44100, 1000}, {55125, 44100, 1000},  {66150, 48000, 1000}, {8000, 44100, 440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " -> " + std::to_string(c.output) + " Hz, a " + std::to_string(c.hertz) +
                 " Hz tone");
    Resampler resampler;
    ASSERT_TRUE(resampler.configure(c.source, c.output));
    EXPECT_DOUBLE_EQ(resampler.sourcePerOutput(), static_cast<double>(c.source) / c.output);
    const Pull out = pull(resampler, c.hertz, c.source * 2, static_cast<std::size_t>(c.output), c.output);
    ASSERT_EQ(out.left.size(), static_cast<std::size_t>(c.output));
    // Past the filter's first taps; aliases and images count as error.
    EXPECT_LT(errorDb(out.left, 64, c.output - 64, c.hertz, c.source, resampler.sourcePerOutput()), -70);
  }
}

// Three minutes of a 44.1 kHz recording on a 48 kHz output: the frame count
// is the exact ratio, and the last second is still where the count says.
TEST(Resampler, DoesNotDriftOverALongPlayAndTheEndComesOut) {
  constexpr int kSource = 44100, kOutput = 48000;
  constexpr std::int64_t kSourceFrames = std::int64_t{kSource} * 180;
  Resampler resampler;
  ASSERT_TRUE(resampler.configure(kSource, kOutput));
  const Pull out = pull(resampler, 1000, kSourceFrames, kSourceFrames * 2, kOutput);
  EXPECT_EQ(out.fed, kSourceFrames);
  EXPECT_NEAR(static_cast<double>(out.left.size()), kSourceFrames * double{kOutput} / kSource, 1.0);
  const std::size_t lastSecond = out.left.size() - kOutput - kOutput / 10;
  EXPECT_LT(errorDb(out.left, lastSecond, kOutput, 1000, kSource, resampler.sourcePerOutput()), -70);
}

// A clear (a seek or a restart) drops what was held: what follows is the new
// place from its first frame, aligned as at the start.
TEST(Resampler, AfterAClearStartsAlignedAtTheNewPlace) {
  Resampler resampler;
  ASSERT_TRUE(resampler.configure(44100, 48000));
  pull(resampler, 1000, 44100, 4800, 48000);
  resampler.clear();
  const Pull out = pull(resampler, 1000, 44100, 48000, 48000);
  ASSERT_EQ(out.left.size(), 48000u);
  EXPECT_LT(errorDb(out.left, 64, 48000 - 64, 1000, 44100, resampler.sourcePerOutput()), -70);
}

TEST(Resampler, RefusesRatesItCannotServe) {
  Resampler resampler;
  for (const auto& [source, output] : {std::pair{0, 48000}, {44100, 0}, {-44100, 48000}, {44100, 99}})
    EXPECT_FALSE(resampler.configure(source, output)) << source << " -> " << output;
  // Unconfigured, it holds and gives nothing.
  std::int32_t block[2] = {};
  const std::int16_t frame[2] = {1000, 1000};
  resampler.reserve(16);
  resampler.feed(frame, 1);
  EXPECT_EQ(resampler.takeInto(block, 1, 1.0f), 0u);
  EXPECT_TRUE(resampler.configure(44100, 48000));
}

}  // namespace
}  // namespace zelvo::audiolib
