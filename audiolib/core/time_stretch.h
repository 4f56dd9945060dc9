// Pitch-kept speed: SoundTouch's time stretch over 16-bit stereo frames.
// Frames go in at the source's rate and come out at the output's rate,
// `tempo` times faster, at the source's pitch. One thread at a time; the
// owner sizes it (reserve) before a real-time thread uses it, so that thread
// only copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace zelvo::audiolib {

class TimeStretch {
 public:
  // The tempi the stretch serves; outside them the caller plays unstretched.
  static constexpr double kSlowest = 0.25, kFastest = 4.0;

  TimeStretch();
  ~TimeStretch();
  TimeStretch(const TimeStretch&) = delete;
  TimeStretch& operator=(const TimeStretch&) = delete;

  // Drops what is held and sets the rates and the tempo; nothing changes
  // when they are the ones already set. False for values it cannot serve.
  bool configure(int sourceRate, int outputRate, double tempo);
  // Source frames one output frame stands for (tempo x source/output rate).
  double sourcePerOutput() const { return sourcePerOutput_; }
  // Room for `frames` stereo frames per call of feed and take.
  void reserve(std::size_t frames);

  void feed(const std::int16_t* stereo, std::size_t frames);
  // Pushes out what the stretch still holds; for the end of a stream.
  void drain();
  std::size_t ready() const;
  // Adds up to `frames` output frames, times gain, to `accumulator`
  // (interleaved stereo); returns how many it added.
  std::size_t takeInto(std::int32_t* accumulator, std::size_t frames, float gain);
  // Drops everything held (a seek, a restart); the settings stay.
  void clear();

 private:
  std::unique_ptr<soundtouch::SoundTouch> engine_;
  std::vector<float> in_, out_;
  int sourceRate_ = 0, outputRate_ = 0;
  double tempo_ = 0;
  double sourcePerOutput_ = 1;
};

}  // namespace zelvo::audiolib
