/*
 * Pure arithmetic behind the player bar: the mm:ss clock text, moving a speed step within a range,
 * the tempo or sample rate a step stands for, the position a resume rewinds to, and the buffered
 * share. Each function that takes a step first maps 0 to normal speed through effectiveStep, so an
 * unset speed acts as 1.0x.
 */
#include "audio/playback_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelvo::playback {

std::string formatClock(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const auto whole = static_cast<std::int64_t>(seconds);
  const std::int64_t minutes = whole / 60;
  const std::int64_t rest = whole % 60;
  std::string text = minutes < 10 ? "0" + std::to_string(minutes) : std::to_string(minutes);
  // Padded in front and cut to the last two digits: rest 5 gives "05", rest 12 gives "012" and
  // then "12".
  const std::string secondsText = "0" + std::to_string(rest);
  return text + ":" + secondsText.substr(secondsText.size() - 2);
}

int effectiveStep(int step) { return step == 0 ? kNormalStep : step; }

SpeedRange speedRange(bool keepPitch) {
  return keepPitch ? SpeedRange{kSlowestKeptStep, kFastestKeptStep} : SpeedRange{};
}

int cycledStep(int step, SpeedRange range) {
  step = effectiveStep(step) - 1;
  // Step 6 in the default range becomes 5, below the slowest, so the cycle wraps round to 15; step
  // 0 reads as 10 and becomes 9.
  return step < range.slowest || step > range.fastest ? range.fastest : step;
}

int steppedStep(int step, bool up, SpeedRange range) {
  step = std::clamp(effectiveStep(step), range.slowest, range.fastest);
  if (up && step < range.fastest) return step + 1;
  if (!up && step > range.slowest) return step - 1;
  return step;
}

float tempoForStep(int step) { return static_cast<float>(effectiveStep(step) * 0.1); }

double rewoundPosition(double seconds, int rewindSeconds) {
  if (!std::isfinite(seconds)) return 0;
  return std::max(0.0, seconds - std::max(0, rewindSeconds));
}

float rateForStep(int step, float baseFrequency) {
  return static_cast<float>(effectiveStep(step) * static_cast<double>(baseFrequency) * 0.1);
}

float bufferedPercent(double buffered, double total) {
  // The negated comparisons also turn NaN away; for example, 3 of 12 seconds buffered gives 25.
  if (!(total > 0) || !(buffered >= 0) || !std::isfinite(buffered) || !std::isfinite(total)) return 0;
  return static_cast<float>(buffered * 100 / total);
}

}  // namespace zelvo::playback
