// The window's frame and shadow: the two outlines of the frame and, on a
// layered window, the shadow rings around it. Stroking those rounded paths
// costs milliseconds every time under GDI+, and they depend only on the
// window's size, so they are drawn once per size, over transparent black,
// into strips along the four edges, and blended from there: over the whole
// window by a full render, and over a control painted at the edge, which on
// a layered window also gets the margins back as the last full render left
// them.
#pragma once

#include <windows.h>

#include <array>
#include <functional>

#include "toolkit/core/geometry.h"
#include "toolkit/core/surface.h"

namespace zelvo::toolkit {

class EdgeCache {
 public:
  struct Key {
    int width = 0, height = 0, margin = 0, corner = 0;
    bool layered = false;  // layered with a margin: the margins are kept from the full render
    float scale = 1.0f;    // of the surfaces the strips are blended onto
    friend bool operator==(const Key&, const Key&) = default;
  };
  // Draws the frame and the shadow as a full render does, in window
  // coordinates.
  using Painter = std::function<void(GpGraphics*)>;

  // Draws the strips for `key` unless they hold it already.
  void prepare(HDC reference, const Key& key, const Painter& drawEdges);
  // False when the strips could not be made: the caller draws directly.
  bool holds(const Key& key) const { return key.width > 0 && frameKey_ == key; }
  // The frame and shadow blended over the whole of `target`.
  void drawOver(HDC target) const;
  // Keeps the margins of a full render of `canvas` at the size of `key`.
  void keepMargins(HDC reference, const Key& key, HDC canvas);
  // The frame blended over `target` within `frameArea` (window coordinates);
  // on a layered window only inside the margins, which the last full
  // render's put back whole.
  void compose(HDC target, const PixelRect& frameArea) const;
  bool keepsMargins(const Key& key) const { return key.layered && marginKey_ == key; }
  void clear();

 private:
  // A strip's place is in client pixels; its surface holds the device
  // pixels that place covers, from `device`'s corner on.
  struct Strip {
    PixelRect place;
    PixelRect device;
    Surface surface;
  };
  static bool makeStrip(Strip& strip, HDC reference, const PixelRect& place, float scale);
  static std::array<PixelRect, 4> stripPlaces(const Key& key);
  static std::array<PixelRect, 4> marginPlaces(const Key& key);
  void blend(HDC target, const PixelRect& area) const;

  Key frameKey_{};
  std::array<Strip, 4> frame_;  // the outlines and the shadow over transparent black
  Key marginKey_{};
  std::array<Strip, 4> margins_;
};

}  // namespace zelvo::toolkit
