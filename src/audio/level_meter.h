// The loudness of a recording as the waveform shows it and the phrase keys
// read it: one level per 10 ms, the loudest sample of that stretch (of any
// channel) on a decibel scale in one byte. 0 is 72 dB or more below full
// scale (digital silence among it), 255 full scale; a step is 0.28 dB. A
// decibel scale keeps quiet speech visible beside loud speech, and lets the
// pause rule add a margin in decibels to the recording's own noise floor.
// Portable: no platform headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvo::audio {

inline constexpr int kLevelsPerSecond = 100;
inline constexpr double kLevelRangeDb = 72;
inline constexpr int kLoudestLevel = 255;

// The level of a stretch whose largest sample magnitude is `peak`
// (0..32768).
std::uint8_t levelOfPeak(int peak);
// How many levels a margin of `decibels` spans.
int levelsOfDecibels(double decibels);
// The level index a time falls in (0 before the start).
std::size_t levelIndexAt(double seconds);
double secondsOfLevel(std::size_t index);

// Turns 16-bit interleaved frames, given in any pieces, into levels. The
// stretch of level i ends at frame (i + 1) * rate / 100 exactly, so an
// hour of 11 025 Hz is 360 000 levels, not one more or less.
class LevelMeter {
 public:
  LevelMeter(int rate, int channels);

  // Appends the level of every stretch these frames complete to `out`.
  void add(const std::int16_t* samples, std::size_t frames, std::vector<std::uint8_t>& out);
  // The stream ended: the last stretch, when it got any frames.
  void finish(std::vector<std::uint8_t>& out);

 private:
  std::int64_t stretchEnd() const;

  std::int64_t rate_;
  std::size_t channels_;
  std::int64_t level_ = 0;  // the index of the level being measured
  std::int64_t frame_ = 0;  // frames measured so far
  int peak_ = 0;
  bool started_ = false;  // the stretch being measured has frames
};

}  // namespace zelvo::audio
