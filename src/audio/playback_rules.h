// The arithmetic of the player bar: clock texts, speed steps and five-second
// seeks. No window or audio call here, so it is tested natively.
#pragma once

#include <string>

namespace zelvo::playback {

inline constexpr int kSlowestStep = 6;   // 0.6x
inline constexpr int kNormalStep = 10;   // 1.0x
inline constexpr int kFastestStep = 15;  // 1.5x
inline constexpr double kSeekSeconds = 5.0;
// With the pitch kept the steps reach further both ways.
inline constexpr int kSlowestKeptStep = 5;   // 0.5x
inline constexpr int kFastestKeptStep = 20;  // 2.0x

struct SpeedRange {
  int slowest = kSlowestStep;
  int fastest = kFastestStep;
};
// The steps the speed commands move over: 0.6x .. 1.5x changing the sample
// rate, 0.5x .. 2.0x with the pitch kept.
SpeedRange speedRange(bool keepPitch);

// mm:ss; minutes below 10 get a leading zero, 100 minutes and more are
// written in full. 65.9 s gives "01:05", 3725 s "62:05".
std::string formatClock(double seconds);

// A speed step of 0 means "not set yet" and counts as normal speed.
int effectiveStep(int step);
// The speed button: one step slower, from the slowest round to the fastest
// (0.6x to 1.5x unless a range is given).
int cycledStep(int step, SpeedRange range = {});
// Alt+Right / Alt+Left: one step, held within the range. A step outside it
// (kept from a wider range) comes back to its nearest end.
int steppedStep(int step, bool up, SpeedRange range = {});
// The tempo that plays at `step` tenths of normal speed.
float tempoForStep(int step);
// Where playback resumes after a pause, `rewindSeconds` back from
// `seconds`, never before the start.
double rewoundPosition(double seconds, int rewindSeconds);
// The sample rate that plays at `step` tenths of the stream's own rate.
float rateForStep(int step, float baseFrequency);
// The percentage of a network stream that has arrived; 0 when the library
// knows no buffer or no length (local files), so no buffered part shows.
float bufferedPercent(double buffered, double total);

}  // namespace zelvo::playback
