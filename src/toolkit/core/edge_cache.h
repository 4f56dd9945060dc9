// The window's edge as a full render leaves it, for a control painted
// there to compose again: the frame's outlines (with whatever of the shadow
// falls inside the frame) blended over the control, and, on a layered
// window, the margins outside the frame as the render left them. Stroking
// those rounded paths costs milliseconds every time under GDI+, and they
// depend only on the window's size, so the outlines are drawn once per size
// into strips along the four edges and the margins are kept from the last
// full render.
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
    friend bool operator==(const Key&, const Key&) = default;
  };
  // Draws the frame and the shadow as a full render does, in window
  // coordinates.
  using Painter = std::function<void(GpGraphics*)>;

  // Draws the strips for `key` unless they hold it already.
  void prepare(HDC reference, const Key& key, const Painter& drawEdges);
  // Keeps the margins of a full render of `canvas` at the size of `key`.
  void keepMargins(HDC reference, const Key& key, HDC canvas);
  // The frame blended over `target` within `frameArea` (window coordinates);
  // on a layered window the margins of the last full render put back whole.
  void compose(HDC target, const PixelRect& frameArea) const;
  bool keepsMargins(const Key& key) const { return key.layered && marginKey_ == key; }
  void clear();

 private:
  struct Strip {
    PixelRect place;
    Surface surface;
  };
  static std::array<PixelRect, 4> stripPlaces(const Key& key);
  static std::array<PixelRect, 4> marginPlaces(const Key& key);

  Key frameKey_{};
  std::array<Strip, 4> frame_;  // the outlines over transparent black
  Key marginKey_{};
  std::array<Strip, 4> margins_;
};

}  // namespace zelvo::toolkit
