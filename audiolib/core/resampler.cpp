#include "resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace zelvo::audiolib {

namespace {
// 32 taps a phase (the library's default) leave the images of a 15 kHz tone
// at 44.1 kHz about 90 dB down on a 48 kHz output; the rates a speed change
// gives are served the same way.
constexpr int kFilterSize = 32;
constexpr int kLowestRate = 100, kHighestRate = 8 * 192000;
}  // namespace

Resampler::Resampler() = default;

Resampler::~Resampler() { swr_free(&context_); }

bool Resampler::configure(int sourceRate, int outputRate) {
  if (sourceRate < kLowestRate || sourceRate > kHighestRate || outputRate < kLowestRate || outputRate > kHighestRate)
    return false;
  if (context_ && sourceRate == sourceRate_ && outputRate == outputRate_) return true;
  sourceRate_ = sourceRate;
  outputRate_ = outputRate;
  sourcePerOutput_ = static_cast<double>(sourceRate) / outputRate;
  return open();
}

bool Resampler::open() {
  swr_free(&context_);
  draining_ = false;
  fed_ = false;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;  // the FFmpeg of Debian 12 takes it non-const
  if (swr_alloc_set_opts2(&context_, &stereo, AV_SAMPLE_FMT_FLT, outputRate_, &stereo, AV_SAMPLE_FMT_S16,
                          sourceRate_, 0, nullptr) < 0 ||
      av_opt_set_int(context_, "filter_size", kFilterSize, 0) < 0 || swr_init(context_) < 0) {
    swr_free(&context_);
    return false;
  }
  return true;
}

void Resampler::reserve(std::size_t frames) { out_.resize(frames * 2); }

void Resampler::feed(const std::int16_t* stereo, std::size_t frames) {
  if (!context_ || draining_ || frames == 0 || out_.empty()) return;
  const auto* in = reinterpret_cast<const std::uint8_t*>(stereo);
  auto* out = reinterpret_cast<std::uint8_t*>(out_.data());
  // No room for output: it keeps the input for the takes that follow.
  swr_convert(context_, &out, 0, &in, static_cast<int>(frames));
  fed_ = true;
}

void Resampler::drain() {
  draining_ = true;
  fed_ = true;
}

std::size_t Resampler::takeInto(std::int32_t* accumulator, std::size_t frames, float gain) {
  if (!context_) return 0;
  std::size_t taken = 0;
  while (taken < frames) {
    const std::size_t want = std::min(frames - taken, out_.size() / 2);
    if (want == 0) break;
    auto* out = reinterpret_cast<std::uint8_t*>(out_.data());
    // A null input flushes the filter's tail; an empty one only converts
    // what it holds.
    const std::uint8_t* none = nullptr;
    const int got = draining_ ? swr_convert(context_, &out, static_cast<int>(want), nullptr, 0)
                              : swr_convert(context_, &out, static_cast<int>(want), &none, 0);
    if (got <= 0) break;
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(got); ++i) {
      const float value = std::clamp(out_[i] * 32768.0f * gain, -2147483000.0f, 2147483000.0f);
      accumulator[2 * taken + i] += static_cast<std::int32_t>(std::lrint(value));
    }
    taken += static_cast<std::size_t>(got);
  }
  return taken;
}

// Opened afresh: the library has no reset. Only when something went in, so
// that a restart costs nothing for a channel that plays at the output's
// rate; a restart is a user's command, not the steady state.
void Resampler::clear() {
  if (context_ && fed_) open();
}

}  // namespace zelvo::audiolib
