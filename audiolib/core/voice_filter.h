// The playback's voice clean-up and volume boost, as a stage between a
// channel's decoded frames and its resampler or time stretch.
//
// The clean-up is a chain of FFmpeg's filters: a high-pass under the voice,
// spectral noise reduction that follows the recording's noise floor, and
// speech level normalisation (quiet speech raised, steady noise lowered).
// The boost raises the level by up to 12 dB through a limiter, so nothing
// clips. With neither, frames go through untouched.
//
// Frames are counted by the caller's own index (a channel's ring index).
// Output frame k is the filtered frame fed as k: the chain's delay is held
// inside (it needs lookahead() frames fed beyond those it gives), so
// positions counted from what is taken are what is heard. What was taken in
// the last moments is kept, so a restart of the output that goes back a
// little (rewind) plays on without starting the filters cold. A change of
// settings is faded in over 20 ms from the next frame taken, without a
// click or a gap.
//
// One thread at a time (the output thread); configure sizes it first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelvo::audiolib {

class FilterGraph;
class NoiseFloor;

class VoiceFilter {
 public:
  struct Settings {
    bool cleanup = false;
    float boostDb = 0;  // 0 to kMaxBoostDb
    bool filters() const { return cleanup || boostDb > 0; }
    bool operator==(const Settings&) const = default;
  };
  static constexpr float kMaxBoostDb = 12;

  using GraphMaker = std::function<std::unique_ptr<FilterGraph>(const std::string& chain, int rate, int channels)>;

  VoiceFilter();
  // With graphs from `maker` (tests make it fail).
  explicit VoiceFilter(GraphMaker maker);
  ~VoiceFilter();
  VoiceFilter(const VoiceFilter&) = delete;
  VoiceFilter& operator=(const VoiceFilter&) = delete;

  // The stream's rate and channel count (one is filtered as mono, more as
  // stereo); starts afresh at frame 0.
  void configure(int rate, int channels);
  // Whether these settings can be set up here for that rate: the graphs are
  // made once and dropped.
  static bool available(const Settings& settings, int rate, int channels);

  // Heard from the next frame taken on, faded in.
  void setSettings(const Settings& settings);
  const Settings& settings() const;
  // True when the chain of the settings in force could not be set up (or
  // broke): they then play unfiltered.
  bool failed() const;
  // No filter and no fade: what is taken is what was fed.
  bool passesThrough() const;

  // Drops everything; `at` is the next frame fed and taken.
  void restart(std::uint64_t at);
  // Back to `at` (not after the next frame to take), when what was taken
  // since is still held; false otherwise (the caller restarts).
  bool rewind(std::uint64_t at);
  std::uint64_t fedTo() const { return fedTo_; }
  std::uint64_t takenTo() const { return takenTo_; }
  // Frames beyond those wanted that may have to be fed before they come.
  std::size_t lookahead() const;

  // Interleaved stereo frames fedTo() onwards.
  void feed(const std::int16_t* stereo, std::size_t frames);
  // The stream ended: what the filters hold comes out.
  void drain();
  // Up to `frames` interleaved stereo frames from takenTo(); fewer when more
  // must be fed first (or, drained, at the end).
  std::size_t take(std::int16_t* stereo, std::size_t frames);

 private:
  struct Path;
  std::unique_ptr<Path> makePath(const Settings& settings, std::uint64_t start);
  void advance(Path& path);
  void pushInto(Path& path, const float* stereo, std::size_t frames);
  void endPath(Path& path);
  void takePulled(Path& path);
  void retune(Path& path);
  std::uint64_t available(const Path& path) const;
  float sample(const Path& path, std::uint64_t frame, int channel) const;
  void forget();
  void brokeDown(Path& path);

  GraphMaker maker_;
  int rate_ = 44100;
  int channels_ = 2;
  Settings settings_;
  std::unique_ptr<Path> current_;
  std::unique_ptr<Path> previous_;  // faded out from fadeStart_
  std::uint64_t fadeStart_ = 0;
  std::vector<float> input_;  // stereo, frames [inputStart_, fedTo_)
  std::vector<float> scratch_;
  std::uint64_t inputStart_ = 0;
  std::uint64_t fedTo_ = 0;
  std::uint64_t takenTo_ = 0;
  bool drained_ = false;
};

}  // namespace zelvo::audiolib
