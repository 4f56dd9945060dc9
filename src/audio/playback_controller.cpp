#include "audio/playback_controller.h"

#include <algorithm>

#include "audio/playback_rules.h"
#include "zelvo_audio_api.h"

namespace zelvo::audio {
namespace {

std::string fileNameOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void PlaybackController::openAudioFile() {
  const std::optional<std::string> path = view_.chooseAudioFile();
  if (!path || path->empty() || path->find('\\') == std::string::npos) return;
  view_.setCaption(std::string("Zelvo录音整理工具6.1  ") + fileNameOf(*path));
  state_.historySuppressed = false;
  openAudioStream(*path, SourceKind::LocalFile, "");
}

void PlaybackController::openAudioStream(const std::string& source, SourceKind kind, const std::string& display) {
  AudioPlayer& player = player_;
  rememberCurrentPosition();
  if (state_.currentStream != 0) player.freeStream(state_.currentStream);
  state_.currentStream = 0;
  // The program opens addresses through NetworkAudio, which creates the
  // stream and waits for data on a worker; this path blocks while it does.
  const HSTREAM stream = kind == SourceKind::LocalFile ? player.createStream(source, "", "")
                                                       : player.createStream("", "", source);
  openCreatedStream(stream, source, kind, display);
}

void PlaybackController::openCreatedStream(HSTREAM stream, const std::string& source, SourceKind kind,
                                           const std::string& display) {
  AudioPlayer& player = player_;
  if (state_.currentStream != 0 && state_.currentStream != stream) {
    rememberCurrentPosition();
    player.freeStream(state_.currentStream);
  }
  state_.currentStream = stream;
  state_.currentSource.clear();

  if (player.play(state_.currentStream, true)) {
    // A replayed history row is in the list already.
    if (!state_.historySuppressed) view_.addHistoryEntry(display.empty() ? source : display, static_cast<int>(kind));
    state_.currentSource = state_.historySuppressed ? state_.selectedHistoryText : (display.empty() ? source : display);
    state_.currentSourceKind = static_cast<int>(kind);
    float frequency = 0;
    if (!library::channelGetAttribute(state_.currentStream, BASS_ATTRIB_FREQ, &frequency)) frequency = 0;
    state_.baseFrequency = frequency;
    state_.speedStep = playback::kNormalStep;
    // Opening plays at normal speed, so the speed button says so too.
    view_.showSpeedIcons(playback::kNormalStep);
    view_.setLengthText(playback::formatClock(player.bytesToSeconds(state_.currentStream, player.getLength(state_.currentStream))));
    view_.showPauseIcons();
    view_.setTickInterval(kTickMilliseconds);
    // A replayed row goes on where its recording was left.
    if (state_.historySuppressed) resumeWhereLeft();
  }
  view_.showNextTip();
}

void PlaybackController::resumeWhereLeft() {
  const std::optional<double> seconds = view_.resumePosition(state_.currentSource, state_.currentSourceKind);
  if (!seconds || *seconds <= 0) return;
  AudioPlayer& player = player_;
  const QWORD target = player.secondsToBytes(state_.currentStream, *seconds);
  const QWORD length = player.getLength(state_.currentStream);
  // A recording that got shorter since plays from its start.
  if (length != static_cast<QWORD>(-1) && target >= length) return;
  player.setPosition(state_.currentStream, target);
}

bool PlaybackController::openPaused(const std::string& source, SourceKind kind, double seconds) {
  AudioPlayer& player = player_;
  rememberCurrentPosition();
  if (state_.currentStream != 0) player.freeStream(state_.currentStream);
  state_.currentStream = kind == SourceKind::LocalFile ? player.createStream(source, "", "")
                                                       : player.createStream("", "", source);
  state_.currentSource.clear();
  // Started and paused at once, so that it is a paused stream like any
  // other: play goes on from here, the seeks and the tick work as usual.
  if (!player.play(state_.currentStream, true) || !player.pause(state_.currentStream)) {
    if (state_.currentStream != 0) player.freeStream(state_.currentStream);
    state_.currentStream = 0;
    return false;
  }
  state_.currentSource = source;
  state_.currentSourceKind = static_cast<int>(kind);
  float frequency = 0;
  if (!library::channelGetAttribute(state_.currentStream, BASS_ATTRIB_FREQ, &frequency)) frequency = 0;
  state_.baseFrequency = frequency;
  state_.speedStep = playback::kNormalStep;
  view_.showSpeedIcons(playback::kNormalStep);
  const QWORD length = player.getLength(state_.currentStream);
  view_.setLengthText(playback::formatClock(player.bytesToSeconds(state_.currentStream, length)));
  const QWORD target = player.secondsToBytes(state_.currentStream, seconds > 0 ? seconds : 0);
  if (length == static_cast<QWORD>(-1) || target < length) player.setPosition(state_.currentStream, target);
  if (kind == SourceKind::LocalFile) view_.setCaption(std::string("Zelvo录音整理工具6.1  ") + fileNameOf(source));
  view_.showPlayIcons();
  view_.setPositionText(playback::formatClock(positionSeconds()));
  view_.setTickInterval(kTickMilliseconds);
  return true;
}

void PlaybackController::rememberCurrentPosition() {
  if (state_.currentStream == 0 || state_.currentSource.empty()) return;
  // A recording that had played to its end starts from the beginning next time.
  const bool ended = player_.isActive(state_.currentStream) == BASS_ACTIVE_STOPPED;
  view_.rememberPosition(state_.currentSource, state_.currentSourceKind, ended ? 0.0 : positionSeconds());
}

void PlaybackController::togglePlayPause() {
  if (state_.currentStream == 0) return;
  AudioPlayer& player = player_;
  switch (player.isActive(state_.currentStream)) {
    case BASS_ACTIVE_PAUSED:
      // Back a little, so the words typed over are heard again.
      if (state_.autoRewindSeconds > 0)
        player.setPosition(state_.currentStream,
                           player.secondsToBytes(state_.currentStream,
                                                 playback::rewoundPosition(positionSeconds(), state_.autoRewindSeconds)));
      player.play(state_.currentStream, false);
      view_.showPauseIcons();
      break;
    case BASS_ACTIVE_STOPPED:  // it had ended: from the beginning
      player.play(state_.currentStream, true);
      view_.showPauseIcons();
      view_.setTickInterval(kTickMilliseconds);
      break;
    case BASS_ACTIVE_PLAYING:
      player.pause(state_.currentStream);
      view_.showPlayIcons();
      rememberCurrentPosition();
      break;
    default:  // stalled: waiting for data
      break;
  }
}

double PlaybackController::positionSeconds() {
  AudioPlayer& player = player_;
  return player.bytesToSeconds(state_.currentStream, player.getPosition(state_.currentStream));
}

void PlaybackController::seekBy(double seconds) {
  if (state_.currentStream == 0) return;
  AudioPlayer& player = player_;
  const DWORD active = player.isActive(state_.currentStream);
  if (active != BASS_ACTIVE_PLAYING && active != BASS_ACTIVE_PAUSED) return;
  const double target = positionSeconds() + seconds;
  if (seconds < 0 && target <= 0) {
    player.setPosition(state_.currentStream, 0);
  } else {
    // Forward is not held to the length: the library refuses a position past
    // the end and the stream stays where it was.
    player.setPosition(state_.currentStream, player.secondsToBytes(state_.currentStream, target));
  }
  // Paused, the label moves at once; the tick puts the real position back.
  if (active == BASS_ACTIVE_PAUSED)
    view_.setPositionText(seconds < 0 && target <= 0 ? "00:00" : playback::formatClock(target));
}

void PlaybackController::seekBackward() { seekBy(-playback::kSeekSeconds); }
void PlaybackController::seekForward() { seekBy(playback::kSeekSeconds); }

playback::SpeedRange PlaybackController::speedRange() const {
  return playback::speedRange(state_.keepPitch && !state_.stretchUnavailable);
}

bool PlaybackController::applyTempo() {
  const HSTREAM stream = state_.currentStream;
  library::channelSlideAttribute(stream, BASS_ATTRIB_FREQ, state_.baseFrequency, 0);
  if (library::channelSlideAttribute(stream, ZELVO_ATTRIB_TEMPO, playback::tempoForStep(state_.speedStep), 0))
    return true;
  state_.stretchUnavailable = true;
  view_.showNotice(kNoTimeStretchNotice);
  return false;
}

void PlaybackController::applySpeed() {
  const HSTREAM stream = state_.currentStream;
  if (state_.keepPitch && !state_.stretchUnavailable && applyTempo()) {
    view_.showSpeedIcons(state_.speedStep);
    return;
  }
  // A step only the time stretch reaches comes back into the sample-rate
  // range; a tempo set earlier goes back to normal.
  state_.speedStep = std::clamp(playback::effectiveStep(state_.speedStep), playback::kSlowestStep, playback::kFastestStep);
  float tempo = 1;
  if (library::channelGetAttribute(stream, ZELVO_ATTRIB_TEMPO, &tempo) && tempo != 1)
    library::channelSlideAttribute(stream, ZELVO_ATTRIB_TEMPO, 1, 0);
  library::channelSlideAttribute(stream, BASS_ATTRIB_FREQ, playback::rateForStep(state_.speedStep, state_.baseFrequency),
                                 0);
  view_.showSpeedIcons(state_.speedStep);
}

void PlaybackController::cycleSpeed() {
  if (state_.currentStream == 0) return;
  state_.speedStep = playback::cycledStep(state_.speedStep, speedRange());
  applySpeed();
}

void PlaybackController::stepSpeed(bool up) {
  if (state_.currentStream == 0) return;
  state_.speedStep = playback::steppedStep(state_.speedStep, up, speedRange());
  applySpeed();
}

void PlaybackController::onPlaybackTick() {
  AudioPlayer& player = player_;
  const HSTREAM stream = state_.currentStream;
  const QWORD position = player.getPosition(stream);
  const QWORD length = player.getLength(stream);
  view_.setPositionText(playback::formatClock(player.bytesToSeconds(stream, position)));
  // The library reports -1 for "no answer"; the bar shows nothing then.
  const bool known = length != 0 && length != static_cast<QWORD>(-1) && position != static_cast<QWORD>(-1);
  view_.setSeekValue(known ? static_cast<float>(static_cast<double>(position) / static_cast<double>(length) * 100) : 0);
  const QWORD buffered = library::streamGetFilePosition(stream, BASS_FILEPOS_BUFFER);
  const QWORD total = library::streamGetFilePosition(stream, BASS_FILEPOS_END);
  view_.setSeekSecondaryValue(playback::bufferedPercent(
      buffered == static_cast<QWORD>(-1) ? -1.0 : static_cast<double>(buffered),
      total == static_cast<QWORD>(-1) ? -1.0 : static_cast<double>(total)));
  if (player.isActive(stream) == BASS_ACTIVE_STOPPED) {
    if (stream != 0) rememberCurrentPosition();
    view_.showPlayIcons();
    view_.setSeekValue(0);
    view_.setPositionText("");
    view_.setTickInterval(0);
    if (lectureModeOn_) {
      lectureModeOn_ = false;
      view_.showLectureModeOff();
    }
  }
}

void PlaybackController::onSeekBarChanged(int percent) {
  AudioPlayer& player = player_;
  const HSTREAM stream = state_.currentStream;
  switch (player.isActive(stream)) {
    case BASS_ACTIVE_STOPPED:
      view_.setSeekValue(0);
      break;
    case BASS_ACTIVE_PLAYING:
      player.setPosition(stream, static_cast<QWORD>(static_cast<double>(player.getLength(stream)) * percent / 100));
      break;
    case BASS_ACTIVE_PAUSED:
      player.setPosition(stream, static_cast<QWORD>(static_cast<double>(player.getLength(stream)) * percent / 100));
      view_.setPositionText(playback::formatClock(positionSeconds()));
      break;
    default:
      break;
  }
  // While the thumb is dragged the follower holds; its release restarts it.
  if (lectureModeOn_ && !state_.seekDragging) view_.restartLectureFollower();
}

void PlaybackController::holdToPlay(bool held) {
  if (state_.currentStream == 0) return;
  const DWORD active = player_.isActive(state_.currentStream);
  const bool playing = active == BASS_ACTIVE_PLAYING;
  if (held ? (active == BASS_ACTIVE_PAUSED || active == BASS_ACTIVE_STOPPED) : playing) togglePlayPause();
}

bool PlaybackController::seekToSeconds(double seconds) {
  AudioPlayer& player = player_;
  const HSTREAM stream = state_.currentStream;
  if (stream == 0 || !(seconds >= 0)) return false;
  const DWORD active = player.isActive(stream);
  if (active != BASS_ACTIVE_PLAYING && active != BASS_ACTIVE_PAUSED) return false;
  if (seconds > player.bytesToSeconds(stream, player.getLength(stream))) return false;
  if (!player.setPosition(stream, player.secondsToBytes(stream, seconds))) return false;
  if (active == BASS_ACTIVE_PAUSED) view_.setPositionText(playback::formatClock(positionSeconds()));
  if (lectureModeOn_) view_.restartLectureFollower();
  return true;
}

}  // namespace zelvo::audio
