/*
 * Draws a two-part level strip: a zoomable wave of the current view above an overview of the whole
 * recording, with a played tint, a position line, marker ticks and, in the overview, a shaded view
 * range. Setters change levels_, view_ or markers_ and call refresh. refresh builds a Look of
 * per-pixel columns, line and tick columns, compares it with drawn_ (the look last painted) and
 * redraws only the changed columns through partial_. paint renders picture_, a premultiplied
 * bitmap of the whole strip, and alpha-blends the clipped area onto the canvas. Pointer input
 * seeks, jumps to ticks, holds the view while scrubbing and shows tick tips; Ctrl with the wheel
 * zooms.
 */
#include "toolkit/controls/waveform_strip.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {
namespace {

// Colours as the surface stores them: premultiplied BGRA.
std::uint32_t premultiplied(Argb colour) {
  // Each channel is scaled by alpha/255 with integer division. For example, argb(128, 255, 0, 0)
  // gives red 255*128/255 = 128, so the result is 0x80800000.
  const std::uint32_t a = colour >> 24;
  const auto channel = [&](int shift) { return ((colour >> shift) & 0xFF) * a / 255; };
  return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// `top` over `bottom`, both premultiplied.
std::uint32_t over(std::uint32_t top, std::uint32_t bottom) {
  // Source-over for premultiplied values: every channel, alpha included, is the top channel plus
  // the bottom channel scaled by 255 minus the top's alpha. For example, 0x80800000 over
  // 0xFFFFFFFF keeps 127 of the bottom and gives 0xFFFF7F7F.
  const std::uint32_t keep = 255 - (top >> 24);
  const auto channel = [&](int shift) { return ((top >> shift) & 0xFF) + ((bottom >> shift) & 0xFF) * keep / 255; };
  return (channel(24) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// The columns [from, to] of a part where two looks differ, widened by the
// columns of both lines when they moved; nothing when the part is the same.
std::optional<std::pair<int, int>> changedColumns(const std::vector<WaveColumn>& before,
                                                  const std::vector<WaveColumn>& after, int lineBefore, int lineAfter) {
  // from starts past the end and to starts at -1, so "to < from" means nothing was marked. Columns
  // that exist only in before, beyond after's size, are not marked.
  int from = static_cast<int>(after.size()), to = -1;
  const auto mark = [&](int column) {
    if (column < 0) return;
    from = std::min(from, column);
    to = std::max(to, column);
  };
  for (std::size_t c = 0; c < after.size(); ++c)
    if (c >= before.size() || before[c] != after[c]) mark(static_cast<int>(c));
  if (lineBefore != lineAfter) {
    // The tint runs from the start to the line: everything between moved.
    mark(std::max(0, std::min(lineBefore, lineAfter)));
    mark(std::max(lineBefore, lineAfter));
  }
  if (to < from) return std::nullopt;
  return std::pair{from, to};
}

RectF columnsRect(const RectF& part, std::pair<int, int> columns) {
  // The range is inclusive. For example, the pair (10, 14) gives a rectangle 5 pixels wide
  // starting at part.x + 10.
  return makeRectF(part.x + static_cast<float>(columns.first), part.y,
                   static_cast<float>(columns.second - columns.first + 1), part.height);
}

RectF unite(const std::optional<RectF>& a, const RectF& b) {
  if (!a) return b;
  const float left = std::min(a->x, b.x), top = std::min(a->y, b.y);
  const float right = std::max(a->x + a->width, b.x + b.width), bottom = std::max(a->y + a->height, b.y + b.height);
  return makeRectF(left, top, right - left, bottom - top);
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  // Disjoint rectangles give a width or height of 0, not a negative size.
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

int columnOf(double seconds, const RectF& part, double start, double span) {
  // The floor sends times before the part's start to negative columns, which every caller treats
  // as off the part.
  return static_cast<int>(std::floor(xAtTime(seconds, part, start, span) - part.x));
}

}  // namespace

WaveformStrip::~WaveformStrip() = default;

int WaveformStrip::create(HWND hostWindow, int x, int y, int width, int height, const WaveformColours& colours,
                          int visible) {
  colours_ = colours;
  // A press captures the mouse: the drag that scrubs.
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindWaveformStrip,
                  visible, 1, 32649);
  // The strip is drawn only when it is visible and the base create produced a control.
  if (visible && isCreated()) redraw();
  return controlId();
}

void WaveformStrip::setRecording(double lengthSeconds, int levelsPerSecond) {
  levels_.clear();
  // The rate is kept at least 1 because currentLook and seekTo divide the level count by it.
  levelsPerSecond_ = std::max(levelsPerSecond, 1);
  view_.setLength(lengthSeconds);
  view_.setPosition(0);
  note_.clear();
  tipMarker_.reset();
  // Clearing drawnValid_ makes refresh repaint the whole strip for the new recording.
  drawnValid_ = false;
  refresh();
}

void WaveformStrip::setLength(double seconds) {
  if (seconds == view_.length()) return;
  view_.setLength(seconds);
  refresh();
}

void WaveformStrip::appendLevels(std::span<const std::uint8_t> levels) {
  if (levels.empty()) return;
  levels_.append(levels);
  refresh();
}

void WaveformStrip::setNote(const std::string& text) {
  if (text == note_) return;
  note_ = text;
  drawnValid_ = false;  // the text lies over columns that may not change
  refresh();
}

void WaveformStrip::setPosition(double seconds) {
  view_.setPosition(seconds);
  refresh();
}

void WaveformStrip::setMarkers(std::vector<WaveformMarker> markers) {
  if (markers == markers_) return;
  markers_ = std::move(markers);
  // The old index could now name a different marker, so the tip state is dropped.
  tipMarker_.reset();
  refresh();
}

void WaveformStrip::zoom(int notches) {
  if (view_.zoom(notches)) refresh();
}

std::optional<int> WaveformStrip::tickX(std::size_t marker) const {
  if (marker >= markers_.size()) return std::nullopt;
  const RectF wave = parts().wave;
  const double start = view_.viewStart(wave.width), span = view_.span();
  const double t = markers_[marker].seconds;
  if (t < start || t > start + span) return std::nullopt;
  // Uses the same columnOf as currentLook, so the result matches the pixel where the tick is
  // drawn.
  return static_cast<int>(wave.x) + columnOf(t, wave, start, span);
}

WaveformStrip::Look WaveformStrip::currentLook() const {
  Look look;
  const WaveformParts p = parts();
  const double start = view_.viewStart(p.wave.width), span = view_.span();
  waveColumns(levels_, levelsPerSecond_, start, span, static_cast<int>(p.wave.width), look.wave);
  // The overview spans the whole recording; one whose length is not known
  // yet, what has been read of it.
  const double whole = std::max({view_.length(), static_cast<double>(levels_.size()) / levelsPerSecond_, 1e-3});
  waveColumns(levels_, levelsPerSecond_, 0, whole, static_cast<int>(p.overview.width), look.overview);
  // A line column outside the part is never drawn, because renderPart compares it only with
  // columns 0 through width-1.
  look.waveLine = columnOf(view_.position(), p.wave, start, span);
  look.overviewLine = columnOf(view_.position(), p.overview, 0, whole);
  look.viewFrom = columnOf(start, p.overview, 0, whole);
  look.viewTo = columnOf(start + span, p.overview, 0, whole);
  for (const WaveformMarker& marker : markers_) {
    // The wave gets only the markers inside the shown span; the overview gets every marker.
    if (marker.seconds >= start && marker.seconds <= start + span)
      look.waveTicks.push_back(columnOf(marker.seconds, p.wave, start, span));
    look.overviewTicks.push_back(columnOf(marker.seconds, p.overview, 0, whole));
  }
  return look;
}

void WaveformStrip::refresh() {
  // Before creation nothing is compared; the first paint sets drawn_.
  if (!isCreated()) return;
  const Look look = currentLook();
  if (drawnValid_ && look == drawn_) return;
  std::optional<RectF> dirty;
  // Ticks are not part of the column comparison, so any tick change, or a canvas that does not
  // hold drawn_, repaints the whole strip.
  if (!drawnValid_ || look.waveTicks != drawn_.waveTicks || look.overviewTicks != drawn_.overviewTicks) {
    dirty = bounds();
  } else {
    const WaveformParts p = parts();
    if (const auto wave = changedColumns(drawn_.wave, look.wave, drawn_.waveLine, look.waveLine))
      dirty = columnsRect(p.wave, *wave);
    auto overview = changedColumns(drawn_.overview, look.overview, drawn_.overviewLine, look.overviewLine);
    if (look.viewFrom != drawn_.viewFrom || look.viewTo != drawn_.viewTo) {
      // When the view range moves, the overview area widens to cover the old range, the new range
      // and the changed columns. For example, a view moving from 20..30 to 22..32 repaints columns
      // 20 through 32.
      const int from = std::min({look.viewFrom, drawn_.viewFrom, overview ? overview->first : look.viewFrom});
      const int to = std::max({look.viewTo, drawn_.viewTo, overview ? overview->second : look.viewTo});
      overview = std::pair{std::max(0, from), std::max(0, to)};
    }
    if (overview) dirty = unite(dirty, columnsRect(p.overview, *overview));
  }
  if (!dirty) return;
  // While partial_ is set, kMsgPaint paints just this rectangle instead of the bounds. It is
  // cleared as soon as redraw returns.
  partial_ = dirty;
  redraw();
  partial_.reset();
}

void WaveformStrip::render(const Look& look) {
  const WaveformParts p = parts();
  const RectF origin = bounds();
  // Part rectangles in the picture's own pixels.
  const auto local = [&](const RectF& part) {
    return makeRectF(part.x - origin.x, part.y - origin.y, part.width, part.height);
  };
  // picture_'s pixels are written directly below, so pending GDI work is flushed first. Every
  // pixel is then cleared to transparent.
  GdiFlush();
  for (int y = 0; y < picture_.height(); ++y) std::fill_n(picture_.row(y), picture_.width(), 0u);
  renderPart(local(p.wave), look.wave, look.waveLine, look.waveTicks, std::nullopt);
  renderPart(local(p.overview), look.overview, look.overviewLine, look.overviewTicks,
             std::pair{look.viewFrom, look.viewTo});
}

void WaveformStrip::renderPart(const RectF& part, const std::vector<WaveColumn>& columns, int line,
                               const std::vector<int>& ticks, std::optional<std::pair<int, int>> view) {
  const PixelRect area = truncate(part);
  if (area.width <= 0 || area.height <= 0) return;
  const std::uint32_t background = premultiplied(colours_.background);
  const std::uint32_t inView = over(premultiplied(colours_.view), background);
  const std::uint32_t border = premultiplied(colours_.border);
  const std::uint32_t tick = premultiplied(colours_.tick);
  const std::uint32_t position = premultiplied(colours_.position);
  // The inner height excludes the top and bottom border rows.
  const int inner = std::max(0, area.height - 2);
  std::vector<bool> isTick(static_cast<std::size_t>(area.width), false);
  for (int t : ticks)
    if (t >= 0 && t < area.width) isTick[static_cast<std::size_t>(t)] = true;
  for (int x = 0; x < area.width; ++x) {
    const WaveColumn column = x < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(x)] : WaveColumn{};
    const std::uint32_t base = view && x >= view->first && x <= view->second ? inView : background;
    // Columns left of the position line take the played colour; the rest take the wave colour.
    const std::uint32_t bar = over(premultiplied(x < line ? colours_.played : colours_.wave), base);
    int barTop = area.height, barBottom = area.height;  // rows [barTop, barBottom)
    if (column.read && column.level > 0) {
      // Level 255 fills the inner height, and any non-zero level gets at least one row, centred.
      // For example, height 40 gives inner 38; level 128 gives lround(19.07) = 19 rows, from row
      // 10 to row 28.
      const int h = std::max(1, static_cast<int>(std::lround(column.level * inner / 255.0)));
      barTop = (area.height - h) / 2;
      barBottom = barTop + h;
    }
    const std::uint32_t unreadLine = over(premultiplied(colours_.unread), base);
    const bool edge = x == 0 || x == area.width - 1;
    for (int y = 0; y < area.height; ++y) {
      std::uint32_t pixel = base;
      if (y >= barTop && y < barBottom) pixel = bar;
      // A column not read yet shows a one-pixel middle line instead of a bar.
      if (!column.read && y == area.height / 2) pixel = unreadLine;
      if (isTick[static_cast<std::size_t>(x)]) pixel = over(tick, pixel);
      // The position line replaces everything beneath it; only the border is laid over it.
      if (x == line) pixel = position;
      if (edge || y == 0 || y == area.height - 1) pixel = over(border, pixel);
      picture_.row(area.y + y)[area.x + x] = pixel;
    }
  }
}

void WaveformStrip::paint(int windowNumber, int position, const RectF& rect, int direct) {
  beginControlPaint(windowNumber, position, rect, 0, direct);
  const RectF whole = bounds();
  const int width = static_cast<int>(whole.width), height = static_cast<int>(whole.height);
  GpGraphics* graphics = canvasGraphics(windowNumber);
  HDC canvas = canvasDc(windowNumber);
  if (graphics && canvas && width > 0 && height > 0 &&
      ((picture_.valid() && picture_.width() == width && picture_.height() == height) ||
       picture_.make(canvas, width, height))) {
    const Look look = currentLook();
    // The whole picture is re-rendered even for a partial paint; only the blit is limited to the
    // area.
    render(look);
    // Only inside the clip: a repaint of a neighbour restored the
    // background under its own rectangle alone.
    PixelRect area = intersect(truncate(rect), truncate(whole));
    Gdiplus::Rect clip;
    if (gp::GdipGetClipBoundsI(graphics, &clip) == kOk)
      area = intersect(area, {clip.X, clip.Y, clip.Width, clip.Height});
    gp::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The picture is in client pixels; on a scaled canvas each of them
    // covers a block of device pixels.
    const PixelRect target = scaledPixels(area, canvasScale(windowNumber));
    if (area.width > 0 && area.height > 0)
      AlphaBlend(canvas, target.x, target.y, target.width, target.height, picture_.dc(),
                 area.x - static_cast<int>(whole.x), area.y - static_cast<int>(whole.y), area.width, area.height,
                 blend);
    if (!note_.empty()) {
      const RectF wave = parts().wave;
      // The note is drawn after the blit, over the wave.
      drawControlText(makeRectF(wave.x + 6, wave.y, wave.width - 12, wave.height), graphics, note_,
                      globals().defaultFont.get(), colours_.note, 5, 0, 0, 4096, 2);
    }
    // What is on the canvas now: the current look, unless only a part of a
    // strip that had changed elsewhere was painted.
    const bool everything = partial_ || (area == truncate(whole));
    drawnValid_ = everything || (drawnValid_ && look == drawn_);
    drawn_ = look;
    ++paints_;
    levelsPainted_ = levels_.size();
  }
  endControlPaint(windowNumber, position, rect, 1, direct, 1, 0);
}

void WaveformStrip::seekTo(float x) {
  const WaveformParts p = parts();
  // A length of 0 leaves the time unclamped, so the whole span comes from the levels read so far.
  const double whole = std::max(view_.length(), static_cast<double>(levels_.size()) / levelsPerSecond_);
  double t = pressedInOverview_ ? timeAtX(x, p.overview, 0, whole)
                                : timeAtX(x, p.wave, view_.viewStart(p.wave.width), view_.span());
  if (view_.length() > 0) t = std::min(t, view_.length());
  view_.setPosition(t);
  refresh();
  if (events_.seek) events_.seek(t);
}

void WaveformStrip::showTickTip(float x, float y) {
  const WaveformParts p = parts();
  std::optional<std::size_t> marker;
  if (y < p.wave.y + p.wave.height)
    marker = tickAt(markers_, x, p.wave, view_.viewStart(p.wave.width), view_.span());
  // The tooltip changes only when the marker under the pointer changes. Ticks are looked for only
  // above the overview.
  if (marker == tipMarker_) return;
  tipMarker_ = marker;
  tooltip(marker ? markers_[*marker].text : std::string(), true);
}

void WaveformStrip::onPointer(UINT message, LPARAM lParam) {
  // Read before the update so that press and release show up as changes of held.
  const bool wasHeld = click_.state().held;
  click_.update(pointerInput(message, lParam, bounds(), disabled() != 0));
  const ClickState& state = click_.state();
  const float x = static_cast<float>(GET_X_LPARAM(lParam)), y = static_cast<float>(GET_Y_LPARAM(lParam));
  const WaveformParts p = parts();
  if (message == WM_LBUTTONDOWN && state.held && !wasHeld) {
    // A press below the wave's bottom edge belongs to the overview for the rest of the drag.
    pressedInOverview_ = y >= p.wave.y + p.wave.height;
    if (events_.held) events_.held(true);
    if (!pressedInOverview_) {
      const double start = view_.viewStart(p.wave.width);
      // A press on a tick seeks to the tick's exact time, not the pixel's time, and skips seekTo.
      if (const auto marker = tickAt(markers_, x, p.wave, start, view_.span())) {
        view_.setPosition(markers_[*marker].seconds);
        refresh();
        if (events_.seek) events_.seek(markers_[*marker].seconds);
        view_.holdView(p.wave.width);
        return;
      }
      // The wave holds still under a drag: it scrubs through what is shown.
      view_.holdView(p.wave.width);
    }
    seekTo(x);
  } else if (message == WM_MOUSEMOVE && state.held && state.dragged) {
    seekTo(x);
  } else if (wasHeld && !state.held) {
    // Release, or loss of capture, frees the held view and refreshes, since the view may now move.
    view_.releaseView();
    if (events_.held) events_.held(false);
    refresh();
  } else if (message == WM_MOUSEMOVE && !state.held) {
    showTickTip(x, y);
  }
}

void WaveformStrip::onWheel(WPARAM wParam) {
  if (!(GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL)) return;
  // Small deltas accumulate, and the remainder is kept. For example, three deltas of 40 make one
  // notch; a delta of -130 gives -1 notch and keeps -10.
  wheelDelta_ += GET_WHEEL_DELTA_WPARAM(wParam);
  const int notches = wheelDelta_ / WHEEL_DELTA;
  wheelDelta_ -= notches * WHEEL_DELTA;
  zoom(notches);
}

int WaveformStrip::handleMessage(Control*, HWND, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                                 int position, int direct) {
  switch (message) {
    case kMsgDestroy:
      picture_.release();
      return 0;
    case kMsgTimer:
      stopControlTimer(windowNumber, position);  // the strip never fades
      return 0;
    case kMsgPaint:
      // On hover end, click_ is told the pointer left, and any tick tip is cleared.
      if (lParam == kPaintHoverEnded) {
        click_.update({PointerEvent::kLeave, false, disabled() != 0});
        if (tipMarker_) {
          tipMarker_.reset();
          tooltip(std::string(), true);
        }
      }
      paint(windowNumber, position, partial_ ? *partial_ : bounds(), direct);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Only a disabled strip reached with direct 1 ignores the pointer.
      if (!(disabled() && direct == 1)) onPointer(message, lParam);
      return 0;
    case WM_MOUSEWHEEL:
      onWheel(wParam);
      return 1;
    default:
      return 0;
  }
}

}  // namespace zelvo::toolkit
