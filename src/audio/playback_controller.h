// The player bar's operations: open a recording, play/pause, five-second
// seeks, the speed control, the seek bar and the 100 ms tick that keeps the
// labels, the seek bar and the play button in step with the stream. Works on
// the playback record through the audio engine; of lecture mode it sees only
// the flag, which the tick clears when the recording ends. Buttons, hotkeys
// and the user's own keys all reach these operations through the program
// core. No window here: what it shows goes to its PlayerView. UI thread only.
#pragma once

#include <optional>
#include <string>

#include "audio/audio_engine.h"
#include "audio/audio_source.h"
#include "audio/playback_rules.h"
#include "audio/playback_state.h"
#include "audio/player_view.h"

namespace zelvo::audio {

// Shown when pitch-kept speed is chosen and the audio engine cannot do it.
inline constexpr const char* kNoTimeStretchNotice = "变速不变调不可用，已改为普通变速";
// Shown when the audio engine cannot set up the voice clean-up or the boost
// for the recording: it plays as it is.
inline constexpr const char* kNoVoiceCleanupNotice = "人声清晰化无法启用，按原声播放";
inline constexpr const char* kNoBoostNotice = "音量提升无法启用，按原音量播放";
inline constexpr const char* kCaptionTitle = "Zelvo录音整理工具6.1  ";

class PlaybackController {
 public:
  static constexpr int kTickMilliseconds = 100;

  PlaybackController(AudioEngine& engine, PlaybackState& state, bool& lectureModeOn, PlayerView& view)
      : engine_(engine), state_(state), lectureModeOn_(lectureModeOn), view_(view) {}

  // A recording the user chose; false for a path that names no file.
  bool openAudioFile(const std::filesystem::path& path);
  // Frees the open stream, opens `source` and plays it; `display` names it
  // in the history instead of its own text (a share link as typed).
  void openAudioStream(const AudioSource& source, const std::string& display);
  // The rest of openAudioStream for a stream created elsewhere (a network
  // stream that a worker created and waited for; 0 when that failed): the
  // previous stream is freed, this one becomes the current one and plays.
  void openCreatedStream(StreamHandle stream, const AudioSource& source, const std::string& display);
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
  bool openPaused(const AudioSource& source, double seconds);
  // Tells the view where the open recording is now (a pause, a close, the exit).
  void rememberCurrentPosition();
  // The voice clean-up and the boost of the state on the open stream (with
  // none, only shown); a notice for what the engine could not set up.
  void applyVoiceFilter();

  // Position of the open stream in seconds (0 when there is none).
  double positionSeconds();
  StreamState streamState() { return engine_.isActive(state_.currentStream); }

 private:
  void freeCurrentStream();
  // What every stream that starts playing (or opens paused) takes on:
  // the source it came from, its own rate, normal speed and its length.
  void adoptStream(const AudioSource& source);
  void resumeWhereLeft();
  void seekBy(double seconds);
  void applySpeed();
  // The tempo through the engine's time stretch at the stream's own rate;
  // false when the engine has none.
  bool applyTempo();
  playback::SpeedRange speedRange() const;

  AudioEngine& engine_;
  PlaybackState& state_;
  bool& lectureModeOn_;
  PlayerView& view_;
};

}  // namespace zelvo::audio
