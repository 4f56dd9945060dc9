// Where the stretches of speech start, found from a recording's levels
// (level_meter.h): a pause is at least 300 ms quieter than the recording's
// own noise floor plus a margin, and a phrase starts at the first level
// after a pause that is not that quiet. The beginning of the recording
// counts as a pause. The noise floor is a low percentile of every level read
// so far, kept as a histogram as the levels arrive, so asking costs nothing
// however long the recording is; a search walks only from the position to
// the phrase it finds. Portable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zelvo::audio {

inline constexpr double kPauseSeconds = 0.3;
inline constexpr double kPauseMarginDb = 10;
// The share of the recording taken as its noise floor: the level that this
// share of the levels lies at or below. Speech leaves well more than a
// tenth of a recording to pauses between words and phrases.
inline constexpr double kNoiseFloorShare = 0.1;

class LevelHistogram {
 public:
  void add(std::span<const std::uint8_t> levels);
  void clear() { *this = {}; }
  std::size_t count() const { return count_; }
  // The lowest level at or below which `share` of the levels lie; 0 when
  // there are none.
  std::uint8_t percentile(double share) const;

 private:
  std::array<std::size_t, 256> counts_{};
  std::size_t count_ = 0;
};

struct PhraseRule {
  int quietBelow = 0;  // a level below this is quiet
  std::size_t pauseLevels = 30;
};

// The rule for a recording whose levels so far make `histogram`.
PhraseRule phraseRule(const LevelHistogram& histogram);

// The first phrase start after level `after`; none when no phrase starts
// after it among the levels.
std::optional<std::size_t> nextPhraseStart(std::span<const std::uint8_t> levels, std::size_t after,
                                           const PhraseRule& rule);
// The last phrase start at or before level `atMost`; none when there is
// none.
std::optional<std::size_t> previousPhraseStart(std::span<const std::uint8_t> levels, std::size_t atMost,
                                               const PhraseRule& rule);

}  // namespace zelvo::audio
