// WaveformStrip: a recording's loudness as a strip of vertical bars. The
// wave part shows the seconds around the playing position (30 by default),
// the played part tinted and a line at the position, and scrolls along with
// it; Ctrl+wheel zooms it from 5 seconds to the whole recording. Under it a
// thin overview of the whole recording shows where the wave part is. The
// transcript's time markers stand as ticks at their times; the pointer over
// a tick shows its line as a tooltip. A click seeks there, a drag scrubs, a
// click on a tick seeks to its marker. Levels arrive in pieces while the
// recording is read; what is not read yet shows as a thin line, and a note
// says what could not be read.
//
// Every change (a tick of the playback clock, new levels, markers) works out
// the look of each pixel column and repaints only the columns whose look
// changed, at once. The picture is made pixel by pixel in a surface of the
// strip's own and blended onto the host's canvas in one go. What it shows is
// decided in waveform_view.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/controls/waveform_view.h"
#include "toolkit/core/click_behaviour.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/control.h"
#include "toolkit/core/surface.h"

namespace zelvo::toolkit {

inline constexpr int kKindWaveformStrip = 20;

// The strip's colours (ARGB); the defaults are those of the main window's
// seek bar, history list and address box.
struct WaveformColours {
  Argb background = argb(40, 0, 0, 0);
  Argb border = argb(190, 0, 96, 192);
  Argb wave = argb(200, 236, 236, 236);
  Argb played = argb(230, 0, 255, 0);
  Argb unread = argb(90, 236, 236, 236);
  Argb position = argb(255, 255, 255, 255);
  Argb tick = argb(255, 255, 190, 0);
  Argb view = argb(60, 255, 255, 255);
  Argb note = argb(230, 255, 255, 255);
};

struct WaveformEvents {
  // A click, each move of a drag, or a tick clicked: the recording goes there.
  std::function<void(double seconds)> seek;
  // The button went down on the strip (true) and came up again (false).
  std::function<void(bool held)> held;
};

class WaveformStrip : public Control {
 public:
  ~WaveformStrip() override;

  // Own operations, handleMessage first.
  int handleMessage(Control* handle, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                    int position, int direct) override;
  int create(HWND hostWindow, int x, int y, int width, int height, const WaveformColours& colours = {},
             int visible = 1);
  void setEvents(WaveformEvents events) { events_ = std::move(events); }

  // A new recording of `lengthSeconds` (0 when not known yet), whose levels
  // come at `levelsPerSecond`; none of them read yet, the position at 0.
  void setRecording(double lengthSeconds, int levelsPerSecond);
  // The recording's length became known, or grew.
  void setLength(double seconds);
  void appendLevels(std::span<const std::uint8_t> levels);
  // What could not be read, said over the wave; empty for nothing.
  void setNote(const std::string& text);
  void setPosition(double seconds);
  void setMarkers(std::vector<WaveformMarker> markers);
  // Notches in (positive) or out.
  void zoom(int notches);

  const WaveformView& view() const { return view_; }
  WaveformParts parts() const { return waveformParts(bounds()); }
  std::size_t levelCount() const { return levels_.size(); }
  const std::vector<WaveformMarker>& markers() const { return markers_; }
  // The client x of a marker's tick in the wave part; none when it is out
  // of view.
  std::optional<int> tickX(std::size_t marker) const;
  // Paints so far, and the levels there were at the last one.
  int paints() const { return paints_; }
  std::size_t levelsPainted() const { return levelsPainted_; }

 private:
  // What the pixels show: the look of every column of both parts.
  struct Look {
    std::vector<WaveColumn> wave, overview;
    int waveLine = -1, overviewLine = -1;  // the position's column
    int viewFrom = 0, viewTo = 0;          // the wave part's span in the overview
    std::vector<int> waveTicks, overviewTicks;
    bool operator==(const Look&) const = default;
  };
  Look currentLook() const;
  // Repaints what differs from the last paint, if anything.
  void refresh();
  void paint(int windowNumber, int position, const RectF& rect, int direct);
  void render(const Look& look);
  void renderPart(const RectF& part, const std::vector<WaveColumn>& columns, int line, const std::vector<int>& ticks,
                  std::optional<std::pair<int, int>> view);
  void onPointer(UINT message, LPARAM lParam);
  void onWheel(WPARAM wParam);
  void seekTo(float x);
  void showTickTip(float x, float y);

  WaveformColours colours_;
  WaveformEvents events_;
  WaveformView view_;
  LevelPyramid levels_;
  int levelsPerSecond_ = 100;
  std::vector<WaveformMarker> markers_;
  std::string note_;
  Look drawn_;
  bool drawnValid_ = false;
  // Set for a repaint of part of the strip: the next paint covers only it.
  std::optional<RectF> partial_;
  Surface picture_;
  ClickBehaviour click_;
  bool pressedInOverview_ = false;
  std::optional<std::size_t> tipMarker_;
  int wheelDelta_ = 0;
  int paints_ = 0;
  std::size_t levelsPainted_ = 0;
};

}  // namespace zelvo::toolkit
