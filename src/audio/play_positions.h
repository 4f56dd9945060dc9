// Where each recording was left: the position at which it was last paused
// or closed, kept in 播放位置.txt beside 播放历史.txt and rewritten
// atomically whenever it changes, on a thread of its own: a pause must not
// wait for the disk. Replaying a history row resumes there,
// and the most recent entry is the recording to show at start-up. UI thread
// only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/play_positions_file.h"
#include "platform/latest_file_writer.h"

namespace zelvo::audio {

class PlayPositions {
 public:
  // So many recordings are remembered; the least recently used go first.
  static constexpr std::size_t kLimit = 500;

  // Reads `file` and remembers it for the saves; a missing or unreadable
  // file gives no positions.
  void load(const std::filesystem::path& file);
  void remember(const std::string& text, int kind, double seconds);
  std::optional<double> find(const std::string& text, int kind) const;
  // The recording used last, if any.
  std::optional<history::PlayPosition> last() const;

 private:
  std::vector<history::PlayPosition> positions_;
  std::optional<platform::LatestFileWriter> writer_;  // none until loaded
};

}  // namespace zelvo::audio
