// How loud a recording's steady noise is: the level of its quiet moments.
// The sound is cut into 20 ms blocks; the floor is the level that a tenth of
// the blocks of the last four seconds stay under (in speech, the pauses and
// the gaps between words, where only the noise sounds). It sets how hard the
// voice clean-up's noise reduction works.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace zelvo::audiolib {

class NoiseFloor {
 public:
  explicit NoiseFloor(int rate);

  // Interleaved float samples (full scale 1).
  void add(const float* interleaved, std::size_t frames, int channels);
  // In dBFS (RMS); nothing before a tenth of a second was heard.
  std::optional<double> level() const { return level_; }

 private:
  void closeBlock();

  std::size_t blockFrames_;
  std::size_t inBlock_ = 0;
  double blockSum_ = 0;
  std::vector<double> blocks_;  // mean squares, a ring of the last four seconds
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  std::vector<double> sorted_;  // scratch, sized once
  std::optional<double> level_;
};

}  // namespace zelvo::audiolib
