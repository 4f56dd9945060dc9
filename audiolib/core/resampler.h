// Band-limited sample-rate conversion (libswresample) of 16-bit stereo
// frames, for a channel whose frequency attribute differs from the output's
// rate. The filter is centred: output frame k, counted from the last clear,
// stands for source time k x sourcePerOutput() exactly (the filter's delay is
// held inside, not added to what comes out), so a position counted that way
// is what is heard, and it does not drift however long it runs.
// One thread at a time; the owner sizes it (reserve) and configures it once
// before a real-time thread uses it, so that thread only copies and filters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SwrContext;

namespace zelvo::audiolib {

class Resampler {
 public:
  Resampler();
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Sets the rates; drops what is held when they change. False for rates it
  // cannot serve (it then holds and gives nothing).
  bool configure(int sourceRate, int outputRate);
  int sourceRate() const { return sourceRate_; }
  // Source frames one output frame stands for.
  double sourcePerOutput() const { return sourcePerOutput_; }
  // Room for `frames` stereo frames per call of takeInto.
  void reserve(std::size_t frames);

  // Takes source frames in; they are held until output is taken.
  void feed(const std::int16_t* stereo, std::size_t frames);
  // The end of the stream: what the filter still holds comes out.
  void drain();
  // Adds up to `frames` output frames, times gain, to `accumulator`
  // (interleaved stereo); fewer when it needs more input first.
  std::size_t takeInto(std::int32_t* accumulator, std::size_t frames, float gain);
  // Drops everything held (a seek, a restart); the rates stay.
  void clear();

 private:
  bool open();

  SwrContext* context_ = nullptr;
  std::vector<float> out_;
  int sourceRate_ = 0, outputRate_ = 0;
  double sourcePerOutput_ = 1;
  bool draining_ = false;
  bool fed_ = false;  // since it was last opened
};

}  // namespace zelvo::audiolib
