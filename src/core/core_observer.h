// What the program core tells the windows: every change a window shows.
// A window subscribes (Core::subscribe) and is told from then on, on the UI
// thread, in the order the changes happen. Each event has a default that
// ignores it, so a window implements only what it shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "audio/play_history_file.h"
#include "core/options_file.h"
#include "lecture/lecture_rules.h"

namespace zelvo::core {

class CoreObserver {
 public:
  virtual ~CoreObserver() = default;

  // The player bar: the play button's pictures (pause pictures while a
  // stream plays), the speed step, the two clocks, the seek bar's played
  // and buffered parts (percent) and the caption.
  virtual void playingShown(bool pausePictures) { (void)pausePictures; }
  virtual void speedShown(int speedStep) { (void)speedStep; }
  // The voice clean-up and the boost (dB) the recording plays with, or
  // will when one opens: the main window's sign of them.
  virtual void voiceFilterShown(bool cleanup, int boostDb) { (void)cleanup, (void)boostDb; }
  virtual void positionShown(const std::string& text) { (void)text; }
  virtual void lengthShown(const std::string& text) { (void)text; }
  virtual void seekShown(float percent) { (void)percent; }
  virtual void bufferedShown(float percent) { (void)percent; }
  virtual void captionShown(const std::string& caption) { (void)caption; }

  // A stream started playing or opened paused (its text as the history
  // names it), and the open stream ended or went.
  virtual void streamOpened(const std::string& source) { (void)source; }
  virtual void streamEnded() {}
  // The playing position in seconds, at each tick of the player (0 once the
  // stream has ended).
  virtual void playbackPositionShown(double seconds) { (void)seconds; }

  // The waveform of the recording just opened (its length in seconds, 0 when
  // not known yet); its levels as they are read, in order, 100 a second;
  // once reading has ended, a note of what could not be read (empty when
  // every level is there); and closed when no recording is open any more.
  virtual void waveformOpened(double lengthSeconds) { (void)lengthSeconds; }
  virtual void waveformLevels(std::span<const std::uint8_t> levels) { (void)levels; }
  virtual void waveformRead(const std::string& note) { (void)note; }
  virtual void waveformClosed() {}
  // The transcript's time markers with their lines, whenever they changed.
  virtual void markersShown(const std::vector<lecture::MarkerLine>& markers) { (void)markers; }

  // The message line: a tip is due (after every open), a short notice that
  // fades, and lecture mode's line, which stays.
  virtual void tipDue() {}
  virtual void noticeShown(const std::string& text) { (void)text; }
  virtual void lectureMessageShown(const std::string& text) { (void)text; }
  virtual void lectureModeShown(bool on) { (void)on; }
  // An address is being opened (the busy animation beside the address box).
  virtual void addressOpening(bool busy) { (void)busy; }

  // The play history's rows: all of them anew, one appended, one removed
  // (1-based), all removed.
  virtual void historyLoaded(const std::vector<history::HistoryRow>& rows) { (void)rows; }
  virtual void historyRowAdded(const history::HistoryRow& row) { (void)row; }
  virtual void historyRowDeleted(int row) { (void)row; }
  virtual void historyCleared() {}

  // The transcript's document: its file (empty before it was saved or
  // opened) and whether it has unsaved changes.
  virtual void documentShown(const std::string& path, bool modified) { (void)path, (void)modified; }
  // The editor pane collapsed off the main window, or back.
  virtual void editorPaneShown(bool collapsed) { (void)collapsed; }
  // What the last find or replace came to, for the find window's status
  // line: empty when it found what it looked for.
  virtual void searchReported(const std::string& message) { (void)message; }
  // The live count of the transcript ("12 345 字 · 标记 12:34 / 60:00");
  // empty for an empty transcript.
  virtual void countShown(const std::string& summary) { (void)summary; }
  // The options hold from now on (the settings window saved them, or the
  // program started with them): the keys take their new bindings.
  virtual void optionsApplied(const Options& options) { (void)options; }
};

}  // namespace zelvo::core
