/*
 * Squares each frame's samples, averages them over the channels, and averages those into blocks of
 * rate/50 frames. Each block goes into a ring of the last 200 blocks. Once at least 5 blocks are
 * in, and on every 5th block after that, the filled slots are copied to scratch and the
 * tenth-lowest-percent value is picked with nth_element and stored in decibels.
 */
#include "noise_floor.h"

#include <algorithm>
#include <cmath>

namespace zelvo::audiolib {

namespace {
constexpr int kBlocksPerSecond = 50;
constexpr std::size_t kWindowBlocks = 4 * kBlocksPerSecond;
constexpr std::size_t kFirstBlocks = kBlocksPerSecond / 10;  // before this, no level
constexpr double kQuantile = 0.1;
}  // namespace

NoiseFloor::NoiseFloor(int rate)
    : blockFrames_(static_cast<std::size_t>(std::max(rate / kBlocksPerSecond, 1))),
      blocks_(kWindowBlocks, 0.0),
      sorted_(kWindowBlocks, 0.0) {}

void NoiseFloor::add(const float* interleaved, std::size_t frames, int channels) {
  for (std::size_t i = 0; i < frames; ++i) {
    double square = 0;
    for (int c = 0; c < channels; ++c) square += static_cast<double>(interleaved[i * channels + c]) * interleaved[i * channels + c];
    blockSum_ += square / channels;
    if (++inBlock_ == blockFrames_) closeBlock();
  }
}

void NoiseFloor::closeBlock() {
  blocks_[next_] = blockSum_ / static_cast<double>(inBlock_);
  next_ = (next_ + 1) % kWindowBlocks;
  count_ = std::min(count_ + 1, kWindowBlocks);
  blockSum_ = 0;
  inBlock_ = 0;
  // Every 100 ms is often enough for a level that moves over seconds.
  if (count_ < kFirstBlocks || next_ % kFirstBlocks != 0) return;
  std::copy(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(count_), sorted_.begin());
  // With 200 blocks the index is 20; with only 5 it is 0, the quietest block.
  const auto at = sorted_.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(count_) * kQuantile);
  std::nth_element(sorted_.begin(), at, sorted_.begin() + static_cast<std::ptrdiff_t>(count_));
  // The 1e-12 floor turns silence into −120 dB instead of log of zero.
  level_ = 10 * std::log10(std::max(*at, 1e-12));
}

}  // namespace zelvo::audiolib
