// The history list of the main window: every file or address that started
// playing, numbered from 1, in a two-column list under the editor window.
// The rows live in the list; 播放历史.txt beside the executable holds a copy
// that is rewritten, whole and atomically, after every change and at exit,
// so a program that is killed keeps the rows it had. A save that fails (the
// file held by another program for a moment) is tried again shortly. UI
// thread only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/play_history_file.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo::audio {

class PlayHistory {
 public:
  // The list at (50, 190), 550 x 146, columns " 序号 " and " 播放历史 ".
  void create(HWND hwnd);
  // Puts the rows read from `file` (history::readPlayHistory; start-up reads
  // them on a thread while the window is built) into the list and remembers
  // the file for the saves; nothing, a file that could not be read, leaves
  // the list empty.
  void loadPlayHistory(const std::filesystem::path& file, std::optional<std::vector<history::HistoryRow>> rows);
  // False when the file could not be written (the caller does not report it).
  bool savePlayHistory();

  void addHistoryEntry(const std::string& text, int kind);
  // Nothing when no row is selected.
  void deleteSelectedHistoryEntry();
  void clearHistory();

  // The row `row` (1-based), or nothing for a row that does not exist.
  std::optional<history::HistoryRow> entry(int row);
  std::vector<history::HistoryRow> rows();

  toolkit::ListBox& list() { return list_; }

 private:
  void appendRow(history::HistoryRow row);
  void saveAfterChange();

  toolkit::ListBox list_;
  std::filesystem::path file_;
  toolkit::AnimationTicket retry_;  // a save that failed, tried again
};

}  // namespace zelvo::audio
