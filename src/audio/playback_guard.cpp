/*
 * Turns how far the guarded stream's position moved over each stretch of wall time into a pause
 * between reading blocks, doubling it while playback lags and halving it while it keeps up.
 */
#include "audio/playback_guard.h"

#include <algorithm>

namespace zelvo::audio {

PlaybackGuard::PlaybackGuard(AudioEngine& engine, StreamHandle playing, int ownRate)
    : engine_(engine), playing_(playing), ownRate_(ownRate) {}

void PlaybackGuard::startStretch(Clock::time_point now, double position) {
  stretchStart_ = now;
  stretchPosition_ = position;
}

double PlaybackGuard::speed() {
  const double rate = engine_.sampleRate(playing_).value_or(static_cast<float>(ownRate_));
  const double tempo = engine_.tempo(playing_).value_or(1.0f);
  // With no own rate the speed is the tempo alone; a rate of 22050 against an own rate of 44100,
  // at tempo 1.5, gives 0.75.
  return ownRate_ > 0 ? rate / ownRate_ * tempo : tempo;
}

std::chrono::milliseconds PlaybackGuard::afterBlock(Clock::time_point now) {
  if (playing_ == 0) return pause_;
  if (stretchStart_ && now - *stretchStart_ < kStretch) return pause_;
  const std::optional<double> position = engine_.getPosition(playing_);
  const bool heard = engine_.isActive(playing_) == StreamState::Playing && position && *position > 0;
  if (!heard) {
    // Nothing to judge: no pauses until there is.
    stretchStart_.reset();
    pause_ = std::chrono::milliseconds(0);
    return pause_;
  }
  if (!stretchStart_) {
    startStretch(now, *position);
    return pause_;
  }
  const double wall = std::chrono::duration<double>(now - *stretchStart_).count();
  const double expected = wall * speed();
  const double went = *position - stretchPosition_;
  startStretch(now, *position);
  // A seek within the stretch says nothing of keeping up.
  if (went < 0 || went > 2 * expected + 0.1) return pause_;
  // At speed 1, 0.3 s of wall time expects 0.3 s; going only 0.2 s, under 0.255, raises the pause
  // from 0 to 2 ms, then 4, and so on up to 32.
  if (went < kKeepingUp * expected)
    pause_ = std::min(kLongestPause, pause_.count() == 0 ? kFirstPause : pause_ * 2);
  else
    pause_ /= 2;
  return pause_;
}

}  // namespace zelvo::audio
