// What the waveform strip shows, without drawing it: its two parts (the
// wave of the seconds around the position, and under it a thin overview of
// the whole recording), which seconds the wave part spans at each zoom, the
// mapping between seconds and pixels, the loudest level under each pixel
// column, and which time marker's tick lies under the pointer. Levels are
// bytes (0 silent .. 255 full scale), a fixed number per second. Portable,
// so it is tested natively; the control only draws what this decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/core/geometry.h"

namespace zelvo::toolkit {

// A time marker of the transcript: its time and the line it stands in.
struct WaveformMarker {
  double seconds = 0;
  std::string text;
  bool operator==(const WaveformMarker&) const = default;
};

inline constexpr double kWaveDefaultSpan = 30;
inline constexpr double kWaveShortestSpan = 5;
// One notch of the wheel zooms by this much.
inline constexpr double kWaveZoomStep = 1.25;
inline constexpr float kOverviewHeight = 10;
inline constexpr float kOverviewGap = 3;
// How near a tick the pointer must be to hit it, in pixels either side.
inline constexpr float kTickReach = 3;

struct WaveformParts {
  RectF wave;
  RectF overview;
};
// The wave part on top, the overview along the bottom, a small gap between.
WaveformParts waveformParts(const RectF& bounds);

// The levels and, above them, the loudest of every 2, 4, 8 ... of them, so
// that the loudest level of any stretch takes a handful of look-ups however
// long the recording. Levels are appended as they arrive.
class LevelPyramid {
 public:
  void clear();
  void append(std::span<const std::uint8_t> levels);
  std::size_t size() const { return floors_.empty() ? 0 : floors_[0].size(); }
  // The loudest level of [from, to); 0 for an empty stretch.
  std::uint8_t loudest(std::size_t from, std::size_t to) const;

 private:
  // floors_[k][i] is the loudest of levels [i * 2^k, (i + 1) * 2^k).
  std::vector<std::vector<std::uint8_t>> floors_;
};

// One pixel column of a part: the loudest level under it, and whether the
// levels under it have been read yet.
struct WaveColumn {
  std::uint8_t level = 0;
  bool read = false;
  bool operator==(const WaveColumn&) const = default;
};

// The columns of a part `count` pixels wide showing [start, start + span)
// seconds, from levels at `levelsPerSecond`.
void waveColumns(const LevelPyramid& levels, int levelsPerSecond, double start, double span, int count,
                 std::vector<WaveColumn>& out);

// The time shown at a client x of a part spanning [start, start + span),
// held inside that span; and the x where a time is drawn.
double timeAtX(float x, const RectF& part, double start, double span);
float xAtTime(double seconds, const RectF& part, double start, double span);

class WaveformView {
 public:
  // A new recording: its length (0 when not known yet), the position at its
  // start; the zoom stays what the user chose.
  void setLength(double seconds);
  double length() const { return length_; }
  void setPosition(double seconds);
  double position() const { return position_; }

  // The seconds the wave part spans: the chosen zoom, never more than the
  // whole recording nor less than the shortest span.
  double span() const;
  double chosenSpan() const { return span_; }
  // Notches of the wheel, in (positive) or out; false when it was already at
  // that end.
  bool zoom(int notches);
  // The longest span: the whole recording (and never under the shortest).
  double longestSpan() const;

  // The wave part's first second for a part `width` pixels wide: the
  // position in the middle, the view held inside the recording, moved in
  // whole pixels so the wave scrolls without shimmering. While held, the
  // view stays where it was (a drag scrubbing through it).
  double viewStart(float width) const;
  void holdView(float width);
  void releaseView() { held_.reset(); }
  bool viewHeld() const { return held_.has_value(); }

 private:
  double length_ = 0;
  double position_ = 0;
  double span_ = kWaveDefaultSpan;
  std::optional<double> held_;
};

// The marker whose tick is nearest to x within kTickReach pixels, in a part
// spanning [start, start + span).
std::optional<std::size_t> tickAt(const std::vector<WaveformMarker>& markers, float x, const RectF& part,
                                  double start, double span);

}  // namespace zelvo::toolkit
