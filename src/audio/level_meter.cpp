#include "audio/level_meter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelvo::audio {
namespace {

// The smallest peak of each level: a sample magnitude of at least
// kThresholds[n] reaches level n. Made once, so that measuring takes one
// search per 10 ms rather than a logarithm.
const std::array<int, kLoudestLevel + 1>& thresholds() {
  static const std::array<int, kLoudestLevel + 1> table = [] {
    std::array<int, kLoudestLevel + 1> t{};
    t[0] = 0;
    for (int n = 1; n <= kLoudestLevel; ++n) {
      // The middle between level n - 1 and n, on the decibel scale.
      const double db = (n - 0.5) * kLevelRangeDb / kLoudestLevel - kLevelRangeDb;
      t[n] = std::max(1, static_cast<int>(std::ceil(32768.0 * std::pow(10.0, db / 20))));
    }
    return t;
  }();
  return table;
}

int magnitude(std::int16_t sample) { return sample < 0 ? -static_cast<int>(sample) : sample; }

}  // namespace

std::uint8_t levelOfPeak(int peak) {
  const auto& t = thresholds();
  const auto above = std::upper_bound(t.begin(), t.end(), std::clamp(peak, 0, 32768));
  return static_cast<std::uint8_t>(std::max<std::ptrdiff_t>(0, above - t.begin() - 1));
}

int levelsOfDecibels(double decibels) {
  return static_cast<int>(std::lround(decibels * kLoudestLevel / kLevelRangeDb));
}

std::size_t levelIndexAt(double seconds) {
  if (!(seconds > 0)) return 0;
  // A time given to the millisecond lands in the level it names, whatever
  // the rounding of seconds * 100 does.
  return static_cast<std::size_t>(std::floor(seconds * kLevelsPerSecond + 1e-6));
}

double secondsOfLevel(std::size_t index) { return static_cast<double>(index) / kLevelsPerSecond; }

LevelMeter::LevelMeter(int rate, int channels)
    : rate_(std::max(rate, 1)), channels_(static_cast<std::size_t>(std::max(channels, 1))) {}

std::int64_t LevelMeter::stretchEnd() const { return (level_ + 1) * rate_ / kLevelsPerSecond; }

void LevelMeter::add(const std::int16_t* samples, std::size_t frames, std::vector<std::uint8_t>& out) {
  std::size_t at = 0;
  while (at < frames) {
    const std::int64_t end = stretchEnd();
    if (frame_ == end) {
      // Under 100 Hz some stretches get no frame: once a frame beyond one
      // comes, it repeats the level before it rather than reading as silence.
      out.push_back(out.empty() ? 0 : out.back());
      ++level_;
      continue;
    }
    const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(end - frame_, frames - at));
    const std::int16_t* from = samples + at * channels_;
    int peak = peak_;
    for (std::size_t i = 0; i < take * channels_; ++i) peak = std::max(peak, magnitude(from[i]));
    peak_ = peak;
    started_ = true;
    frame_ += static_cast<std::int64_t>(take);
    at += take;
    if (frame_ == end) finish(out);
  }
}

void LevelMeter::finish(std::vector<std::uint8_t>& out) {
  if (!started_) return;
  out.push_back(levelOfPeak(peak_));
  ++level_;
  peak_ = 0;
  started_ = false;
}

}  // namespace zelvo::audio
