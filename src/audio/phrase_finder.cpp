#include "audio/phrase_finder.h"

#include <algorithm>
#include <cmath>

#include "audio/level_meter.h"

namespace zelvo::audio {

void LevelHistogram::add(std::span<const std::uint8_t> levels) {
  for (std::uint8_t level : levels) ++counts_[level];
  count_ += levels.size();
}

std::uint8_t LevelHistogram::percentile(double share) const {
  if (count_ == 0) return 0;
  const auto wanted = static_cast<std::size_t>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(count_)));
  std::size_t seen = 0;
  for (std::size_t level = 0; level < counts_.size(); ++level) {
    seen += counts_[level];
    if (seen >= std::max<std::size_t>(wanted, 1)) return static_cast<std::uint8_t>(level);
  }
  return static_cast<std::uint8_t>(kLoudestLevel);
}

PhraseRule phraseRule(const LevelHistogram& histogram) {
  PhraseRule rule;
  rule.quietBelow = histogram.percentile(kNoiseFloorShare) + levelsOfDecibels(kPauseMarginDb);
  rule.pauseLevels = static_cast<std::size_t>(std::lround(kPauseSeconds * kLevelsPerSecond));
  return rule;
}

namespace {

bool quiet(std::uint8_t level, const PhraseRule& rule) { return level < rule.quietBelow; }

}  // namespace

std::optional<std::size_t> nextPhraseStart(std::span<const std::uint8_t> levels, std::size_t after,
                                           const PhraseRule& rule) {
  const std::size_t from = after + 1;
  if (from >= levels.size()) return std::nullopt;
  // The quiet levels just before `from` count towards the first pause; a
  // quiet stretch reaching back to the start is a pause whatever its length.
  std::size_t run = 0;
  std::size_t back = from;
  while (back > 0 && run < rule.pauseLevels && quiet(levels[back - 1], rule)) {
    --back;
    ++run;
  }
  if (back == 0) run = rule.pauseLevels;
  for (std::size_t i = from; i < levels.size(); ++i) {
    if (quiet(levels[i], rule)) {
      ++run;
    } else {
      if (run >= rule.pauseLevels) return i;
      run = 0;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> previousPhraseStart(std::span<const std::uint8_t> levels, std::size_t atMost,
                                               const PhraseRule& rule) {
  if (levels.empty()) return std::nullopt;
  atMost = std::min(atMost, levels.size() - 1);
  // Walking down, `run` counts the quiet levels just above the one looked
  // at; the loud level above such a run starts a phrase when the run is a
  // pause.
  std::size_t run = 0;
  for (std::size_t i = atMost + 1; i-- > 0;) {
    if (quiet(levels[i], rule)) {
      ++run;
      continue;
    }
    if (run >= rule.pauseLevels && i + run + 1 <= atMost) return i + run + 1;
    run = 0;
  }
  // The quiet stretch at the very start is a pause of any length.
  if (run <= atMost) return run;
  return std::nullopt;
}

}  // namespace zelvo::audio
