#include "audio/play_history.h"

#include "platform/files.h"

namespace zelvo::audio {
namespace {

constexpr unsigned kRetryMilliseconds = 250;
constexpr int kRetries = 40;

template <typename Event, typename... Args>
void tell(const Event& event, Args&&... args) {
  if (event) event(std::forward<Args>(args)...);
}

}  // namespace

void PlayHistory::loadPlayHistory(const std::filesystem::path& file,
                                  std::optional<std::vector<history::HistoryRow>> rows) {
  file_ = file;
  rows_ = rows ? std::move(*rows) : std::vector<history::HistoryRow>{};
  tell(events_.loaded, rows_);
}

bool PlayHistory::savePlayHistory() {
  if (file_.empty()) return false;
  return files::replaceAll(file_, history::serialisePlayHistory(rows_));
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
  rows_.push_back({history::newRowNumber(rows_.size()), text,
                   kind == history::kNetworkAddress ? history::kNetworkAddress : history::kLocalFile});
  tell(events_.added, rows_.back());
  saveAfterChange();
}

void PlayHistory::deleteHistoryEntry(int row) {
  if (row < 1 || row > rowCount()) return;
  rows_.erase(rows_.begin() + (row - 1));
  tell(events_.deleted, row);
  saveAfterChange();
}

void PlayHistory::clearHistory() {
  rows_.clear();
  tell(events_.cleared);
  saveAfterChange();
}

std::optional<history::HistoryRow> PlayHistory::entry(int row) const {
  if (row < 1 || row > rowCount()) return std::nullopt;
  return rows_[static_cast<std::size_t>(row - 1)];
}

}  // namespace zelvo::audio
