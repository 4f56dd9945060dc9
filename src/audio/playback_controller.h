// The player bar's operations: open a recording, play/pause, five-second
// seeks, the speed control, the seek bar and the 100 ms tick that keeps the
// labels, the seek bar and the play button in step with the stream. Works on
// the playback record through the AudioPlayer; of lecture mode it sees only
// the flag, which the tick clears when the recording ends. The toolbar
// buttons and the hotkeys call the same operations. UI thread only.
#pragma once

#include <optional>
#include <string>

#include "audio/audio_player.h"
#include "audio/playback_state.h"
#include "audio/player_view.h"

namespace zelvo::audio {

enum class SourceKind { LocalFile = 0, NetworkAddress = 1 };

class PlaybackController {
 public:
  static constexpr int kTickMilliseconds = 100;

  PlaybackController(AudioPlayer& player, PlaybackState& state, bool& lectureModeOn, PlayerView& view)
      : player_(player), state_(state), lectureModeOn_(lectureModeOn), view_(view) {}

  void openAudioFile();
  void openAudioStream(const std::string& source, SourceKind kind, const std::string& display);
  void togglePlayPause();
  void seekBackward();
  void seekForward();
  void cycleSpeed();
  void stepSpeed(bool up);
  void onPlaybackTick();
  void onSeekBarChanged(int percent);

  // Opens a recording paused at `seconds`, ready to go on where it was
  // left (start-up, a recovered transcript); adds no history row. False
  // when it did not open.
  bool openPaused(const std::string& source, SourceKind kind, double seconds);
  // Tells the view where the open recording is now (a pause, a close, the exit).
  void rememberCurrentPosition();
  // Position of the open stream in seconds.
  double positionSeconds();

 private:
  void resumeWhereLeft();
  void seekBy(double seconds);
  void applySpeed();

  AudioPlayer& player_;
  PlaybackState& state_;
  bool& lectureModeOn_;
  PlayerView& view_;
};

}  // namespace zelvo::audio
