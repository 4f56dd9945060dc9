// What the playback controller shows and asks: the main window's play and
// speed buttons, the two clock labels, the seek bar, the timer, the caption,
// the tips and the open dialog. The program core implements it and tells
// the windows; tests use a recording fake.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zelvo::audio {

class PlayerView {
 public:
  virtual ~PlayerView() = default;

  virtual void showPlayIcons() = 0;
  virtual void showPauseIcons() = 0;
  virtual void showSpeedIcons(int speedStep) = 0;
  // The voice clean-up and the boost in effect (with no stream open, what
  // the next one gets); views without a sign of them ignore it.
  virtual void showVoiceFilter(bool cleanup, int boostDb) { (void)cleanup, (void)boostDb; }
  virtual void setPositionText(const std::string& text) = 0;
  virtual void setLengthText(const std::string& text) = 0;
  virtual void setSeekValue(float percent) = 0;
  virtual void setSeekSecondaryValue(float percent) = 0;
  // The playback tick's interval in ms; 0 stops it.
  virtual void setTickInterval(int milliseconds) = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual void showNextTip() = 0;
  // The lecture-mode button back to its normal pictures.
  virtual void showLectureModeOff() = 0;
  // A seek while lecture mode runs: its follower starts again from the new
  // position.
  virtual void restartLectureFollower() = 0;
  // A stream that started playing, for the play history (kind 0 = local
  // file, 1 = network address). Views without a history ignore it.
  virtual void addHistoryEntry(const std::string& text, int kind) { (void)text, (void)kind; }
  // A short notice on the message line.
  virtual void showNotice(const std::string& text) { (void)text; }
  // Where a recording was left (paused, closed, ended) and where a replay
  // picks it up; views that keep no positions ignore them.
  virtual void rememberPosition(const std::string& text, int kind, double seconds) { (void)text, (void)kind, (void)seconds; }
  virtual std::optional<double> resumePosition(const std::string& text, int kind) { (void)text, (void)kind; return std::nullopt; }
  // A stream started playing or opened paused (its text as the history
  // names it); the open stream played to its end.
  virtual void streamOpened(const std::string& source) { (void)source; }
  virtual void streamEnded() {}
  // The open stream was freed (another opens, or an open failed after it).
  virtual void streamFreed() {}
  // The position in seconds at each tick (0 once the stream has ended), for
  // what follows it more finely than the position label.
  virtual void showPosition(double seconds) { (void)seconds; }
};

}  // namespace zelvo::audio
