// The time stretch as the output thread drives it: source frames fed in the
// output's chunks, 10 ms blocks taken. A 440 Hz tone must come out at
// 440 Hz whatever the tempo, the number of frames must follow the tempo,
// and the output must not fall silent in the middle.
#include "time_stretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace zelvo::audiolib {
namespace {

constexpr int kOutputRate = 44100;

std::vector<std::int16_t> stereoTone(int rate, double hertz, double seconds) {
  const auto frames = static_cast<std::size_t>(rate * seconds);
  std::vector<std::int16_t> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto value = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * hertz * i / rate));
    samples[2 * i] = samples[2 * i + 1] = value;
  }
  return samples;
}

// The left channel of everything the stretch gives for `input`.
std::vector<double> stretched(const std::vector<std::int16_t>& input, int sourceRate, double tempo) {
  TimeStretch stretch;
  EXPECT_TRUE(stretch.configure(sourceRate, kOutputRate, tempo));
  constexpr std::size_t kBlock = kOutputRate / 100, kChunk = kBlock * 8 + 4;
  stretch.reserve(kChunk);
  std::vector<double> out;
  std::vector<std::int32_t> block(kBlock * 2);
  const std::size_t frames = input.size() / 2;
  std::size_t fed = 0;
  bool drained = false;
  while (true) {
    while (stretch.ready() < kBlock && !drained) {
      const std::size_t n = std::min(kChunk, frames - fed);
      stretch.feed(&input[2 * fed], n);
      fed += n;
      if (fed == frames) {
        stretch.drain();
        drained = true;
      }
    }
    std::fill(block.begin(), block.end(), 0);
    const std::size_t got = stretch.takeInto(block.data(), kBlock, 1.0f);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) out.push_back(block[2 * i]);
  }
  return out;
}

// The power at `hertz` of `length` samples from `start` (one bin of a
// direct transform, the rotation kept by recurrence).
double powerAt(const std::vector<double>& samples, std::size_t start, std::size_t length, double hertz) {
  const double w = 2 * std::numbers::pi * hertz / kOutputRate;
  const double c = std::cos(w), s = std::sin(w);
  double re = 0, im = 0, cr = 1, ci = 0;
  for (std::size_t i = 0; i < length && start + i < samples.size(); ++i) {
    re += samples[start + i] * cr;
    im += samples[start + i] * ci;
    const double next = cr * c - ci * s;
    ci = cr * s + ci * c;
    cr = next;
  }
  return re * re + im * im;
}

// The strongest frequency between 200 and 1000 Hz around `start`: found in
// steps of 2 Hz over a quarter second, then to 0.25 Hz over one second.
double peakHertz(const std::vector<double>& samples, std::size_t start) {
  auto strongest = [&](double from, double to, double step, std::size_t length) {
    double best = from, bestPower = -1;
    for (double hertz = from; hertz <= to; hertz += step) {
      const double power = powerAt(samples, start, length, hertz);
      if (power > bestPower) bestPower = power, best = hertz;
    }
    return best;
  };
  const double coarse = strongest(200, 1000, 2, kOutputRate / 4);
  return strongest(coarse - 3, coarse + 3, 0.25, kOutputRate);
}

// The longest run of near-silence inside the output, in milliseconds.
double longestSilenceMs(const std::vector<double>& samples, std::size_t from, std::size_t to) {
  std::size_t run = 0, longest = 0;
  for (std::size_t i = from; i < to && i < samples.size(); ++i) {
    run = std::abs(samples[i]) < 300 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest * 1000.0 / kOutputRate;
}

TEST(TimeStretch, KeepsThePitchAndFollowsTheTempo) {
  const struct {
    int sourceRate;
    double tempo;
  } cases[] = {{44100, 0.5}, {44100, 0.6}, {44100, 1.5}, {44100, 2.0}, {22050, 0.75}, {48000, 2.0}, {8000, 1.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceRate) + " Hz at " + std::to_string(c.tempo));
    constexpr double kSeconds = 6;
    const std::vector<double> out = stretched(stereoTone(c.sourceRate, 440, kSeconds), c.sourceRate, c.tempo);
    const double expectedFrames = kSeconds * kOutputRate / c.tempo;
    EXPECT_NEAR(out.size(), expectedFrames, expectedFrames * 0.02 + kOutputRate * 0.1);
    const std::size_t middle = out.size() / 2 - kOutputRate / 2;
    EXPECT_NEAR(peakHertz(out, middle), 440, 440 * 0.02);
    EXPECT_LT(longestSilenceMs(out, kOutputRate / 5, out.size() - kOutputRate / 5), 3.0);
  }
}

TEST(TimeStretch, RefusesWhatItCannotServe) {
  TimeStretch stretch;
  EXPECT_FALSE(stretch.configure(44100, kOutputRate, 0.1));
  EXPECT_FALSE(stretch.configure(44100, kOutputRate, 5.0));
  EXPECT_FALSE(stretch.configure(44100, kOutputRate, NAN));
  EXPECT_FALSE(stretch.configure(0, kOutputRate, 1.5));
  EXPECT_TRUE(stretch.configure(44100, kOutputRate, 1.5));
  EXPECT_DOUBLE_EQ(stretch.sourcePerOutput(), 1.5);
  // Nothing fed, nothing taken; a clear leaves it usable.
  std::int32_t block[2] = {};
  stretch.reserve(16);
  EXPECT_EQ(stretch.takeInto(block, 1, 1.0f), 0u);
  stretch.clear();
  EXPECT_EQ(stretch.ready(), 0u);
}

}  // namespace
}  // namespace zelvo::audiolib
