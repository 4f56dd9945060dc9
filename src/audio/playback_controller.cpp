#include "audio/playback_controller.h"

#include <algorithm>

namespace zelvo::audio {

bool PlaybackController::openAudioFile(const std::filesystem::path& path) {
  if (path.empty()) return false;
  const AudioSource source = AudioSource::localFile(path);
  if (source.text().find_first_of("\\/") == std::string::npos) return false;
  view_.setCaption(kCaptionTitle + source.fileName());
  state_.historySuppressed = false;
  openAudioStream(source, "");
  return true;
}

void PlaybackController::freeCurrentStream() {
  if (state_.currentStream == 0) return;
  engine_.freeStream(state_.currentStream);
  state_.currentStream = 0;
  view_.streamFreed();
}

void PlaybackController::openAudioStream(const AudioSource& source, const std::string& display) {
  rememberCurrentPosition();
  freeCurrentStream();
  // The program opens addresses through NetworkAudio, which creates the
  // stream and waits for data on a worker; this path blocks while it does.
  const StreamHandle stream = source.kind == SourceKind::LocalFile ? engine_.createFileStream(source.file)
                                                                   : engine_.createAddressStream(source.address);
  openCreatedStream(stream, source, display);
}

void PlaybackController::openCreatedStream(StreamHandle stream, const AudioSource& source, const std::string& display) {
  if (state_.currentStream != 0 && state_.currentStream != stream) {
    rememberCurrentPosition();
    freeCurrentStream();
  }
  state_.currentStream = stream;
  state_.currentSource.clear();

  if (engine_.play(state_.currentStream, true)) {
    const std::string named = display.empty() ? source.text() : display;
    // A replayed history row is in the list already.
    if (!state_.historySuppressed) view_.addHistoryEntry(named, static_cast<int>(source.kind));
    adoptStream(state_.historySuppressed ? AudioSource::fromText(state_.selectedHistoryText, static_cast<int>(source.kind))
                                         : AudioSource::fromText(named, static_cast<int>(source.kind)));
    view_.showPauseIcons();
    view_.setTickInterval(kTickMilliseconds);
    // A replayed row goes on where its recording was left.
    if (state_.historySuppressed) resumeWhereLeft();
  } else {
    // A stream that cannot play (the device failed) is nothing opened.
    freeCurrentStream();
  }
  view_.showNextTip();
}

void PlaybackController::adoptStream(const AudioSource& source) {
  state_.currentSource = source.text();
  state_.currentSourceKind = static_cast<int>(source.kind);
  state_.baseFrequency = engine_.sampleRate(state_.currentStream).value_or(0);
  state_.speedStep = playback::kNormalStep;
  // Opening plays at normal speed, so the speed button says so too.
  view_.showSpeedIcons(playback::kNormalStep);
  view_.setLengthText(playback::formatClock(engine_.getLength(state_.currentStream).value_or(0)));
  applyVoiceFilter();
  view_.streamOpened(state_.currentSource);
}

void PlaybackController::applyVoiceFilter() {
  const StreamHandle stream = state_.currentStream;
  if (stream == 0) return view_.showVoiceFilter(state_.voiceCleanup, state_.boostDb);
  bool cleanup = state_.voiceCleanup;
  if (!engine_.setVoiceCleanup(stream, cleanup) && cleanup) {
    cleanup = false;
    view_.showNotice(kNoVoiceCleanupNotice);
  }
  int boost = state_.boostDb;
  if (!engine_.setBoost(stream, static_cast<float>(boost)) && boost > 0) {
    boost = 0;
    view_.showNotice(kNoBoostNotice);
  }
  view_.showVoiceFilter(cleanup, boost);
}

void PlaybackController::resumeWhereLeft() {
  const std::optional<double> seconds = view_.resumePosition(state_.currentSource, state_.currentSourceKind);
  if (!seconds || *seconds <= 0) return;
  const std::optional<double> length = engine_.getLength(state_.currentStream);
  // A recording that got shorter since plays from its start.
  if (length && *seconds >= *length) return;
  (void)engine_.setPosition(state_.currentStream, *seconds);  // refused: it plays from the start
}

bool PlaybackController::openPaused(const AudioSource& source, double seconds) {
  rememberCurrentPosition();
  freeCurrentStream();
  state_.currentStream = source.kind == SourceKind::LocalFile ? engine_.createFileStream(source.file)
                                                              : engine_.createAddressStream(source.address);
  state_.currentSource.clear();
  // Started and paused at once, so that it is a paused stream like any
  // other: play goes on from here, the seeks and the tick work as usual.
  if (!engine_.play(state_.currentStream, true) || !engine_.pause(state_.currentStream)) {
    freeCurrentStream();
    return false;
  }
  adoptStream(source);
  const std::optional<double> length = engine_.getLength(state_.currentStream);
  if (!length || seconds < *length) (void)engine_.setPosition(state_.currentStream, seconds > 0 ? seconds : 0);
  if (source.kind == SourceKind::LocalFile) view_.setCaption(kCaptionTitle + source.fileName());
  view_.showPlayIcons();
  view_.setPositionText(playback::formatClock(positionSeconds()));
  view_.setTickInterval(kTickMilliseconds);
  return true;
}

void PlaybackController::rememberCurrentPosition() {
  if (state_.currentStream == 0 || state_.currentSource.empty()) return;
  // A recording that had played to its end starts from the beginning next time.
  const bool ended = engine_.isActive(state_.currentStream) == StreamState::Stopped;
  view_.rememberPosition(state_.currentSource, state_.currentSourceKind, ended ? 0.0 : positionSeconds());
}

void PlaybackController::togglePlayPause() {
  if (state_.currentStream == 0) return;
  const StreamHandle stream = state_.currentStream;
  switch (engine_.isActive(stream)) {
    case StreamState::Paused:
      // Back a little, so the words typed over are heard again.
      if (state_.autoRewindSeconds > 0)
        (void)engine_.setPosition(stream, playback::rewoundPosition(positionSeconds(), state_.autoRewindSeconds));
      if (engine_.play(stream, false)) view_.showPauseIcons();
      break;
    case StreamState::Stopped:  // it had ended: from the beginning
      if (engine_.play(stream, true)) {
        view_.showPauseIcons();
        view_.setTickInterval(kTickMilliseconds);
      }
      break;
    case StreamState::Playing:
      if (engine_.pause(stream)) {
        view_.showPlayIcons();
        rememberCurrentPosition();
      }
      break;
    case StreamState::Stalled:  // waiting for data
      break;
  }
}

double PlaybackController::positionSeconds() { return engine_.getPosition(state_.currentStream).value_or(0); }

void PlaybackController::seekBy(double seconds) {
  if (state_.currentStream == 0) return;
  const StreamState active = engine_.isActive(state_.currentStream);
  if (active != StreamState::Playing && active != StreamState::Paused) return;
  const double target = positionSeconds() + seconds;
  const bool toStart = seconds < 0 && target <= 0;
  // Forward is not held to the length: the engine refuses a position past
  // the end and the stream stays where it was.
  (void)engine_.setPosition(state_.currentStream, toStart ? 0.0 : target);
  // Paused, the label moves at once; the tick puts the real position back.
  if (active == StreamState::Paused) view_.setPositionText(toStart ? "00:00" : playback::formatClock(target));
}

void PlaybackController::seekBackward() { seekBy(-playback::kSeekSeconds); }
void PlaybackController::seekForward() { seekBy(playback::kSeekSeconds); }

playback::SpeedRange PlaybackController::speedRange() const {
  return playback::speedRange(state_.keepPitch && !state_.stretchUnavailable);
}

bool PlaybackController::applyTempo() {
  const StreamHandle stream = state_.currentStream;
  (void)engine_.setSampleRate(stream, state_.baseFrequency);
  if (engine_.setTempo(stream, playback::tempoForStep(state_.speedStep))) return true;
  state_.stretchUnavailable = true;
  view_.showNotice(kNoTimeStretchNotice);
  return false;
}

void PlaybackController::applySpeed() {
  const StreamHandle stream = state_.currentStream;
  if (state_.keepPitch && !state_.stretchUnavailable && applyTempo()) {
    view_.showSpeedIcons(state_.speedStep);
    return;
  }
  // A step only the time stretch reaches comes back into the sample-rate
  // range; a tempo set earlier goes back to normal.
  state_.speedStep = std::clamp(playback::effectiveStep(state_.speedStep), playback::kSlowestStep, playback::kFastestStep);
  if (const std::optional<float> tempo = engine_.tempo(stream); tempo && *tempo != 1) (void)engine_.setTempo(stream, 1);
  (void)engine_.setSampleRate(stream, playback::rateForStep(state_.speedStep, state_.baseFrequency));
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
  const StreamHandle stream = state_.currentStream;
  const std::optional<double> position = engine_.getPosition(stream);
  const std::optional<double> length = engine_.getLength(stream);
  view_.setPositionText(playback::formatClock(position.value_or(0)));
  view_.showPosition(position.value_or(0));
  // Without an answer from the engine the bar shows nothing.
  view_.setSeekValue(position && length && *length > 0 ? static_cast<float>(*position / *length * 100) : 0);
  const DownloadProgress download = engine_.download(stream);
  view_.setSeekSecondaryValue(playback::bufferedPercent(download.buffered ? double(*download.buffered) : -1.0,
                                                        download.total ? double(*download.total) : -1.0));
  if (engine_.isActive(stream) != StreamState::Stopped) return;
  if (stream != 0) {
    rememberCurrentPosition();
    view_.streamEnded();
  }
  view_.showPlayIcons();
  view_.setSeekValue(0);
  view_.setPositionText("");
  view_.showPosition(0);
  view_.setTickInterval(0);
  if (lectureModeOn_) {
    lectureModeOn_ = false;
    view_.showLectureModeOff();
  }
}

void PlaybackController::onSeekBarChanged(int percent) {
  const StreamHandle stream = state_.currentStream;
  const StreamState active = engine_.isActive(stream);
  if (active == StreamState::Stopped) view_.setSeekValue(0);
  if (active == StreamState::Playing || active == StreamState::Paused) {
    if (const std::optional<double> length = engine_.getLength(stream))
      (void)engine_.setPosition(stream, *length * percent / 100);
    if (active == StreamState::Paused) view_.setPositionText(playback::formatClock(positionSeconds()));
  }
  // While the thumb is dragged the follower holds; its release restarts it.
  if (lectureModeOn_ && !state_.seekDragging) view_.restartLectureFollower();
}

void PlaybackController::holdToPlay(bool held) {
  if (state_.currentStream == 0) return;
  const StreamState active = engine_.isActive(state_.currentStream);
  const bool playing = active == StreamState::Playing;
  if (held ? (active == StreamState::Paused || active == StreamState::Stopped) : playing) togglePlayPause();
}

bool PlaybackController::seekToSeconds(double seconds) {
  const StreamHandle stream = state_.currentStream;
  if (stream == 0 || !(seconds >= 0)) return false;
  const StreamState active = engine_.isActive(stream);
  if (active != StreamState::Playing && active != StreamState::Paused) return false;
  if (const std::optional<double> length = engine_.getLength(stream); !length || seconds > *length) return false;
  if (!engine_.setPosition(stream, seconds)) return false;
  if (active == StreamState::Paused) view_.setPositionText(playback::formatClock(positionSeconds()));
  if (lectureModeOn_) view_.restartLectureFollower();
  return true;
}

}  // namespace zelvo::audio
