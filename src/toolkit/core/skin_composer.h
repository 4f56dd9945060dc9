// The skin picture drawn in its own size onto a host's background surface
// by hand, row by row, from a copy of the picture's pixels made once per
// picture. GDI+ under Wine converts and resamples every pixel of a picture
// it draws onto a bitmap, with image attributes or through a clip path, at
// about 12 ns a pixel; a full render that drew a wallpaper anew spent most
// of its time there. The composition gives the pixels GDI+ gave: the same
// clip region, the same gradient steps, the same rounding of the blends
// (a translucent skin on a window below alpha 255 may differ by one).
//
// Stretched skins still go through GDI+, for its interpolation.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/colour.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/surface.h"

namespace zelvo::toolkit {

class SkinComposer {
 public:
  // Keeps a copy of `picture`'s pixels unless it holds the one of this
  // generation already. False when the picture has no pixels to read (a
  // metafile, or memory ran short): the caller draws it with GDI+.
  bool prepare(GpImage* picture, std::uint64_t generation);
  void clear();
  int width() const { return width_; }
  int height() const { return height_; }

  // A plain window: the skin at (x, y) in its own size, as far as `limit`
  // (its right and bottom edges) reaches, over what `target` holds; with
  // `blendEdges`, fading into `colour` along its right and bottom edges.
  void drawPlain(Surface& target, int x, int y, int limitRight, int limitBottom, ColorRef colour, bool blendEdges) const;
  // A layered window: the skin in its own size at the frame's corner
  // (with `blendEdges` the whole frame: the colour, the skin over it and
  // the bands between) at constant `alpha`, blended over `target` inside
  // `clip`.
  void drawLayered(Surface& target, const std::vector<PixelRect>& clip, const PixelRect& frame, ColorRef colour,
                   int alpha, bool blendEdges) const;

 private:
  // Row y of a layered window's frame picture, pixels [x0, x1), as opaque
  // ARGB: the colour, the skin over it and the bands' gradient steps over
  // that.
  void framePictureRow(int y, int x0, int x1, std::uint32_t ground, const std::vector<std::uint32_t>& rows,
                       const std::vector<std::uint32_t>& columns, std::uint32_t* out) const;

  std::vector<std::uint32_t> pixels_;  // ARGB as decoded, top-down
  int width_ = 0, height_ = 0;
  std::uint64_t generation_ = 0;
  bool held_ = false;
  bool opaque_ = true;  // every pixel at alpha 255
};

// The whole pixels of `path`'s region on `graphics` within `bounds`, as
// rectangles: what GDI+ clips to with the path (clipping is never
// anti-aliased), and what it fills where it does not smooth the edge.
std::vector<PixelRect> pathPixels(GpGraphics* graphics, GpPath* path, const PixelRect& bounds);

}  // namespace zelvo::toolkit
