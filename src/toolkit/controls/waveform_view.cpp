#include "toolkit/controls/waveform_view.h"

#include <algorithm>
#include <cmath>

namespace zelvo::toolkit {

WaveformParts waveformParts(const RectF& bounds) {
  WaveformParts parts;
  const float waveHeight = std::max(0.0f, bounds.height - kOverviewHeight - kOverviewGap);
  parts.wave = makeRectF(bounds.x, bounds.y, bounds.width, waveHeight);
  parts.overview = makeRectF(bounds.x, bounds.y + bounds.height - std::min(kOverviewHeight, bounds.height),
                             bounds.width, std::min(kOverviewHeight, bounds.height));
  return parts;
}

void LevelPyramid::clear() { floors_.clear(); }

void LevelPyramid::append(std::span<const std::uint8_t> levels) {
  if (levels.empty()) return;
  if (floors_.empty()) floors_.emplace_back();
  std::size_t changedFrom = floors_[0].size();
  floors_[0].insert(floors_[0].end(), levels.begin(), levels.end());
  // Each floor above takes the pairs below it that the new levels touched;
  // its last entry may stand for an unfinished pair and is made again.
  for (std::size_t k = 1; floors_[k - 1].size() > 1; ++k) {
    if (floors_.size() <= k) floors_.emplace_back();
    const std::vector<std::uint8_t>& below = floors_[k - 1];
    std::vector<std::uint8_t>& floor = floors_[k];
    const std::size_t from = changedFrom / 2;
    floor.resize(from);
    for (std::size_t i = from; 2 * i < below.size(); ++i)
      floor.push_back(2 * i + 1 < below.size() ? std::max(below[2 * i], below[2 * i + 1]) : below[2 * i]);
    changedFrom = from;
  }
}

std::uint8_t LevelPyramid::loudest(std::size_t from, std::size_t to) const {
  to = std::min(to, size());
  std::uint8_t loudest = 0;
  // Climb while the ends allow whole blocks, then take blocks from both ends.
  std::size_t k = 0;
  while (from < to) {
    if (from & 1) loudest = std::max(loudest, floors_[k][from++]);
    if (to & 1) loudest = std::max(loudest, floors_[k][--to]);
    from /= 2;
    to /= 2;
    if (++k >= floors_.size()) break;
  }
  return loudest;
}

void waveColumns(const LevelPyramid& levels, int levelsPerSecond, double start, double span, int count,
                 std::vector<WaveColumn>& out) {
  out.assign(static_cast<std::size_t>(std::max(count, 0)), WaveColumn{});
  if (count <= 0 || !(span > 0) || levelsPerSecond <= 0) return;
  const double perColumn = span / count * levelsPerSecond;  // levels under one column
  const double first = start * levelsPerSecond;
  for (int c = 0; c < count; ++c) {
    const double from = first + c * perColumn;
    if (from < 0) continue;
    // Each column takes at least the level it starts in, so a wave zoomed in
    // past one level per pixel is drawn solid rather than in stripes.
    const auto a = static_cast<std::size_t>(std::floor(from));
    const auto b = std::max(a + 1, static_cast<std::size_t>(std::ceil(from + perColumn)));
    if (a >= levels.size()) continue;
    out[static_cast<std::size_t>(c)] = {levels.loudest(a, b), true};
  }
}

double timeAtX(float x, const RectF& part, double start, double span) {
  if (!(part.width > 0)) return start;
  const double share = std::clamp(static_cast<double>(x - part.x) / part.width, 0.0, 1.0);
  return start + share * span;
}

float xAtTime(double seconds, const RectF& part, double start, double span) {
  if (!(span > 0)) return part.x;
  return part.x + static_cast<float>((seconds - start) / span * part.width);
}

void WaveformView::setLength(double seconds) {
  length_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  held_.reset();
}

void WaveformView::setPosition(double seconds) { position_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

double WaveformView::longestSpan() const { return std::max(length_, kWaveShortestSpan); }

double WaveformView::span() const { return std::clamp(span_, kWaveShortestSpan, longestSpan()); }

bool WaveformView::zoom(int notches) {
  if (notches == 0) return false;
  const double before = span();
  // Zooming out from a span held short of the whole recording starts from
  // what is shown, not from a chosen span wider than the recording.
  span_ = std::clamp(before / std::pow(kWaveZoomStep, notches), kWaveShortestSpan, longestSpan());
  return span() != before;
}

double WaveformView::viewStart(float width) const {
  if (held_) return *held_;
  const double shown = span();
  const double latest = std::max(0.0, length_ - shown);
  double start = std::clamp(position_ - shown / 2, 0.0, latest);
  if (width >= 1 && start > 0 && start < latest) {
    const double perPixel = shown / width;
    start = std::floor(start / perPixel) * perPixel;
  }
  return start;
}

void WaveformView::holdView(float width) { held_ = viewStart(width); }

std::optional<std::size_t> tickAt(const std::vector<WaveformMarker>& markers, float x, const RectF& part,
                                  double start, double span) {
  std::optional<std::size_t> nearest;
  float best = kTickReach + 0.5f;
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const double t = markers[i].seconds;
    if (t < start || t > start + span) continue;
    const float distance = std::abs(std::floor(xAtTime(t, part, start, span)) - std::floor(x));
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

}  // namespace zelvo::toolkit
