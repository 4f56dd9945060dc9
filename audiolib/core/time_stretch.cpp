#include "time_stretch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace zelvo::audiolib {

TimeStretch::TimeStretch() : engine_(std::make_unique<soundtouch::SoundTouch>()) {
  engine_->setChannels(2);
  // Speech: the settings SoundTouch suggests for it (shorter sequences keep
  // syllables from echoing at slow tempi); the quick seek costs little
  // quality and halves the CPU.
  engine_->setSetting(SETTING_SEQUENCE_MS, 40);
  engine_->setSetting(SETTING_SEEKWINDOW_MS, 15);
  engine_->setSetting(SETTING_OVERLAP_MS, 8);
  engine_->setSetting(SETTING_USE_QUICKSEEK, 1);
}

TimeStretch::~TimeStretch() = default;

bool TimeStretch::configure(int sourceRate, int outputRate, double tempo) {
  if (sourceRate < 100 || outputRate < 100 || !(tempo >= kSlowest && tempo <= kFastest)) return false;
  if (sourceRate == sourceRate_ && outputRate == outputRate_ && tempo == tempo_) return true;
  sourceRate_ = sourceRate;
  outputRate_ = outputRate;
  tempo_ = tempo;
  engine_->clear();
  engine_->setSampleRate(static_cast<unsigned>(sourceRate));
  // The rate change resamples from the source's rate to the output's and
  // leaves the pitch where it was: the tempo alone speeds it up.
  engine_->setRate(static_cast<double>(sourceRate) / outputRate);
  engine_->setTempo(tempo);
  sourcePerOutput_ = tempo * sourceRate / outputRate;
  return true;
}

void TimeStretch::reserve(std::size_t frames) {
  in_.resize(frames * 2);
  out_.resize(frames * 2);
}

void TimeStretch::feed(const std::int16_t* stereo, std::size_t frames) {
  while (frames > 0) {
    const std::size_t n = std::min(frames, in_.size() / 2);
    if (n == 0) return;
    for (std::size_t i = 0; i < 2 * n; ++i) in_[i] = stereo[i] / 32768.0f;
    engine_->putSamples(in_.data(), static_cast<unsigned>(n));
    stereo += 2 * n;
    frames -= n;
  }
}

void TimeStretch::drain() { engine_->flush(); }

std::size_t TimeStretch::ready() const { return engine_->numSamples(); }

std::size_t TimeStretch::takeInto(std::int32_t* accumulator, std::size_t frames, float gain) {
  std::size_t taken = 0;
  while (taken < frames) {
    const std::size_t want = std::min(frames - taken, out_.size() / 2);
    if (want == 0) break;
    const std::size_t got = engine_->receiveSamples(out_.data(), static_cast<unsigned>(want));
    if (got == 0) break;
    for (std::size_t i = 0; i < 2 * got; ++i) {
      const float value = std::clamp(out_[i] * 32768.0f * gain, -2147483000.0f, 2147483000.0f);
      accumulator[2 * taken + i] += static_cast<std::int32_t>(std::lrint(value));
    }
    taken += got;
  }
  return taken;
}

void TimeStretch::clear() { engine_->clear(); }

}  // namespace zelvo::audiolib
