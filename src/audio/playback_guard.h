// Keeps a reading of a recording that runs beside its playing (the
// waveform's) from starving the playing of the processor. Where the two
// compete (two cores shared with other work, no thread priorities that the
// system honours), playback falls behind the wall clock: the device plays
// what the output did not get to it in time as silence, and the position it
// reports lags. Asked between blocks, the guard watches the playing
// stream's position over stretches of 300 ms and, while it keeps up less
// than 85 % of the speed it plays at, says to pause between blocks, longer
// each stretch it stays behind; once playback keeps up the pauses halve
// away. A stream not yet heard (its first samples still on their way to the
// device), paused, stalled or sought within a stretch is not judged.
// Portable; any thread (the engine locks itself).
#pragma once

#include <chrono>
#include <optional>

#include "audio/audio_engine.h"

namespace zelvo::audio {

class PlaybackGuard {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kStretch = std::chrono::milliseconds(300);
  static constexpr double kKeepingUp = 0.85;
  static constexpr auto kFirstPause = std::chrono::milliseconds(2);
  static constexpr auto kLongestPause = std::chrono::milliseconds(32);

  // `playing` the stream being heard (0: nothing to guard); `ownRate` the
  // recording's own sample rate, against which the stream's rate tells
  // the speed it plays at.
  PlaybackGuard(AudioEngine& engine, StreamHandle playing, int ownRate);

  // Between two blocks of the reading, at `now`: how long to pause.
  std::chrono::milliseconds afterBlock(Clock::time_point now);

 private:
  void startStretch(Clock::time_point now, double position);
  // The speed the stream plays at now (1 normal).
  double speed();

  AudioEngine& engine_;
  const StreamHandle playing_;
  const int ownRate_;
  std::optional<Clock::time_point> stretchStart_;
  double stretchPosition_ = 0;
  std::chrono::milliseconds pause_{0};
};

}  // namespace zelvo::audio
