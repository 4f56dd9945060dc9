/*
 * Holds the remembered positions in memory and hands each change to the file writer; load must run
 * first, because until then remember changes memory only.
 */
#include "audio/play_positions.h"

#include <cmath>

#include "platform/files.h"

namespace zelvo::audio {

void PlayPositions::load(const std::filesystem::path& file) {
  positions_ = history::parsePlayPositions(files::readAll(file).value_or(std::string{}));
  writer_.emplace(file);
}

void PlayPositions::remember(const std::string& text, int kind, double seconds) {
  if (text.empty()) return;
  // NaN, infinite, zero or negative seconds store 0; 12.3456 s rounds to 12346 ms, which find
  // gives back as 12.346.
  const long long milliseconds = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1000) : 0;
  // Any kind but 1 is stored as 0.
  history::rememberPlayPosition(positions_, {text, kind == 1 ? 1 : 0, milliseconds}, kLimit);
  // A failed write keeps the positions in memory; the next change tries again.
  if (writer_) writer_->write(history::serialisePlayPositions(positions_));
}

std::optional<double> PlayPositions::find(const std::string& text, int kind) const {
  const history::PlayPosition* found = history::findPlayPosition(positions_, text, kind);
  if (!found) return std::nullopt;
  return static_cast<double>(found->milliseconds) / 1000;
}

std::optional<history::PlayPosition> PlayPositions::last() const {
  if (positions_.empty()) return std::nullopt;
  return positions_.back();
}

}  // namespace zelvo::audio
