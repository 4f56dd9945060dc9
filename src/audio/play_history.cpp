#include "audio/play_history.h"

#include "platform/files.h"

namespace zelvo::audio {
namespace {

constexpr unsigned kRetryMilliseconds = 250;
constexpr int kRetries = 40;

}  // namespace

void PlayHistory::create(HWND hwnd) {
  list_.create(hwnd, 50, 190, 550, 146);
  list_.insertColumn(std::nullopt, " 序号 ", 40);
  list_.insertColumn(std::nullopt, " 播放历史 ", 492);
}

void PlayHistory::loadPlayHistory(const std::filesystem::path& file,
                                  std::optional<std::vector<history::HistoryRow>> rows) {
  file_ = file;
  if (!rows) return;
  const toolkit::ListBox::BatchUpdate batch(list_);
  for (history::HistoryRow& row : *rows) appendRow(std::move(row));
}

bool PlayHistory::savePlayHistory() {
  if (file_.empty()) return false;
  return files::replaceAll(file_, history::serialisePlayHistory(rows()));
}

void PlayHistory::appendRow(history::HistoryRow row) {
  const int added = list_.insertRow(std::nullopt, std::move(row.number), 0, row.kind);
  list_.cellText(added, 2, std::move(row.text));
}

// A virus scanner, a backup or the test reading the file may hold it while
// it is replaced; the rows are in memory, so trying again soon loses
// nothing, and the exit writes them once more in any case.
void PlayHistory::saveAfterChange() {
  retry_.cancel();
  if (savePlayHistory()) return;
  retry_ = toolkit::animateEvery(kRetryMilliseconds,
                                 [this, tries = 0]() mutable { return !savePlayHistory() && ++tries < kRetries; });
}

void PlayHistory::addHistoryEntry(const std::string& text, int kind) {
  appendRow({history::newRowNumber(static_cast<std::size_t>(list_.rowCount())), text,
             kind == history::kNetworkAddress ? history::kNetworkAddress : history::kLocalFile});
  saveAfterChange();
}

void PlayHistory::deleteSelectedHistoryEntry() {
  const int row = list_.selectedRow();
  if (row < 1 || row > list_.rowCount()) return;
  list_.deleteRow(row);
  saveAfterChange();
}

void PlayHistory::clearHistory() {
  list_.clearRows();
  saveAfterChange();
}

std::optional<history::HistoryRow> PlayHistory::entry(int row) {
  if (row < 1 || row > list_.rowCount()) return std::nullopt;
  return history::HistoryRow{list_.cellText(row, 1), list_.cellText(row, 2), list_.cellValue(row, 1)};
}

std::vector<history::HistoryRow> PlayHistory::rows() {
  std::vector<history::HistoryRow> all;
  for (int row = 1; row <= list_.rowCount(); ++row) all.push_back(*entry(row));
  return all;
}

}  // namespace zelvo::audio
