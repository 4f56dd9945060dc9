// The play history: every file or address that started playing, numbered
// from 1. The rows live here; the main window's history list shows them
// from the events below. 播放历史.txt beside the executable holds a copy that
// is rewritten, whole and atomically, after every change and at exit, so a
// program that is killed keeps the rows it had. A save that fails (the file
// held by another program for a moment) is tried again shortly. A row whose
// text GBK cannot hold makes the file UTF-8 (history::serialisePlayHistory),
// so it survives a restart. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/play_history_file.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo::audio {

// What a list showing the rows is told; rows count from 1.
struct PlayHistoryEvents {
  std::function<void(const std::vector<history::HistoryRow>&)> loaded;
  std::function<void(const history::HistoryRow&)> added;
  std::function<void(int row)> deleted;
  std::function<void()> cleared;
};

class PlayHistory {
 public:
  explicit PlayHistory(PlayHistoryEvents events = {}) : events_(std::move(events)) {}

  // Takes the rows read from `file` (history::readPlayHistory; start-up
  // reads them on a thread while the window is built) and remembers the
  // file for the saves; nothing, a file that could not be read, leaves the
  // history empty.
  void loadPlayHistory(const std::filesystem::path& file, std::optional<std::vector<history::HistoryRow>> rows);
  // False when the file could not be written (the caller does not report it).
  bool savePlayHistory();
  void addHistoryEntry(const std::string& text, int kind);
  // Nothing for a row that does not exist (none selected).
  void deleteHistoryEntry(int row);
  void clearHistory();
  // The row `row` (1-based), or nothing for a row that does not exist.
  std::optional<history::HistoryRow> entry(int row) const;
  const std::vector<history::HistoryRow>& rows() const { return rows_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }

 private:
  void saveAfterChange();

  PlayHistoryEvents events_;
  std::vector<history::HistoryRow> rows_;
  std::filesystem::path file_;
  toolkit::AnimationTicket retry_;  // a save that failed, tried again
};

}  // namespace zelvo::audio
