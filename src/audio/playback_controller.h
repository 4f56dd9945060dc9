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
#include "audio/playback_rules.h"
#include "audio/playback_state.h"
#include "audio/player_view.h"

namespace zelvo::audio {

enum class SourceKind { LocalFile = 0, NetworkAddress = 1 };

// Shown when pitch-kept speed is chosen and the audio library cannot do it.
inline constexpr const char* kNoTimeStretchNotice = "变速不变调不可用，已改为普通变速";

class PlaybackController {
 public:
  static constexpr int kTickMilliseconds = 100;

  PlaybackController(AudioPlayer& player, PlaybackState& state, bool& lectureModeOn, PlayerView& view)
      : player_(player), state_(state), lectureModeOn_(lectureModeOn), view_(view) {}

  void openAudioFile();
  void openAudioStream(const std::string& source, SourceKind kind, const std::string& display);
  // The rest of openAudioStream for a stream created elsewhere (a network
  // stream that a worker created and waited for; 0 when that failed): the
  // previous stream is freed, this one becomes the current one and plays.
  void openCreatedStream(HSTREAM stream, const std::string& source, SourceKind kind, const std::string& display);
  void togglePlayPause();
  void seekBackward();
  void seekForward();
  void cycleSpeed();
  void stepSpeed(bool up);
  void onPlaybackTick();
  void onSeekBarChanged(int percent);
  // A time marker clicked in the transcript: the stream goes to `seconds`
  // when it is playing or paused and the time lies within its length;
  // otherwise nothing happens. True when it moved.
  bool seekToSeconds(double seconds);
  // The hold-to-play key: held, a paused or ended stream plays (as the
  // play/pause command would); let go, a playing stream pauses.
  void holdToPlay(bool held);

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
  // The tempo through the library's time stretch at normal frequency;
  // false when the library has none.
  bool applyTempo();
  playback::SpeedRange speedRange() const;

  AudioPlayer& player_;
  PlaybackState& state_;
  bool& lectureModeOn_;
  PlayerView& view_;
};

}  // namespace zelvo::audio
