// The host's compositor: everything a host shows is composed off screen and
// copied to the window in one step.
//   background cache  skin or colour, the program's background drawing, icon
//   canvas            background + controls + frame + shadow (max-track size,
//                     made once so resizing never reallocates it)
//   layer             the source of UpdateLayeredWindow (translucent windows)
// It draws the background, the frame and shadow (the edges), the icon and
// the title, repaints rectangles, presents to the screen and keeps a
// minimised or hidden layered window's picture until it shows again. The
// settings it draws from (skin, colour, corner, style...) are the host's.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/core/colour.h"
#include "toolkit/core/edge_cache.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/image_object.h"
#include "toolkit/core/skin_composer.h"

namespace zelvo::toolkit {

class HostWindow;
struct WindowRecord;

class HostCompositor {
 public:
  explicit HostCompositor(HostWindow& host) : host_(host) {}
  ~HostCompositor();
  HostCompositor(const HostCompositor&) = delete;
  HostCompositor& operator=(const HostCompositor&) = delete;

  // The full render with the host's current settings; with `fadeIn` the
  // window fade presents it, else it goes to the screen at once.
  void render(bool fadeIn);
  // Every visible control, or the one with this id, paints itself.
  void repaintControls(std::optional<int> controlId, int direct);
  void drawTitle(const std::string& text, bool restoreBackground, bool present);
  // The whole canvas to the window (or the layer, handed to the system).
  void present();
  // Hands the changed part of the layer to the system, or, while the window
  // is hidden or minimised, only notes that it changed; inside a
  // PresentBatch, adds it to what the batch hands over at its end.
  void presentLayer(const PixelRect& dirty);
  // What waited for the end of a PresentBatch, handed over.
  void presentWaiting();
  // The layer noted as changed while the window was hidden, handed over as
  // the window is shown (not while a show animation hands over its frames).
  void presentLayerOnShow();
  // WM_PAINT: the invalid part of the window from the canvas.
  void paintFromCanvas(HWND hwnd);
  // The background cache and the layer follow the client size.
  void resizeSurfaces(int width, int height);
  // Detaching: every picture kept goes.
  void clear();

  static void redrawRect(int windowNumber, const RectF& rect, bool present, bool restoreBackground);
  static void composeRect(int windowNumber, const RectF& rect, bool drawFrame);
  // Sizes and the dirty part in client pixels.
  static void updateLayered(HWND hwnd, HDC sourceDc, int width, int height, const PixelRect* dirty = nullptr);
  // The same in device pixels (a source made at scale 1, as animation frames are).
  static void updateLayeredDevice(HWND hwnd, HDC sourceDc, int deviceWidth, int deviceHeight,
                                  const PixelRect* deviceDirty = nullptr);

 private:
  // Everything the background surface's picture is drawn from: a full
  // render with the same key finds the picture already there. Not kept
  // while the program draws on the background itself.
  struct BackgroundKey {
    std::uint64_t surface = 0, skin = 0;
    int width = 0, height = 0, margin = 0, corner = 0, alpha = 0, stretch = 0, blendEdges = 0, style = 0;
    bool layered = false;
    float scale = 1.0f;
    ColorRef colour = 0;
    std::array<LONG, 4> nineGrid{};
    HICON icon = nullptr;
    friend bool operator==(const BackgroundKey&, const BackgroundKey&) = default;
  };
  // The window region only changes with the size, the margin and the
  // corner, so the same region is not handed to the system on every render.
  struct RegionKey {
    int width = -1, height = -1, margin = -1, corner = -1;
    float scale = 0;
    friend bool operator==(const RegionKey&, const RegionKey&) = default;
  };
  // The title as last drawn, glow and all, on a transparent picture.
  static constexpr int kTitleGlowReach = 3;
  struct TitlePicture {
    std::string text;
    Argb colour = 0;
    int width = 0, height = 0;
    GpFont* font = nullptr;
    ImagePtr picture;
  };

  BackgroundKey backgroundKey(int margin) const;
  // The background cache drawn anew (unless `key` says it holds it), then
  // copied to the canvas; false when the window went meanwhile.
  bool prepareBackground(const BackgroundKey& key, bool& drawn);
  void drawCaptionArea(int margin, bool backgroundDrawn);
  void drawEdgesOnCanvas(int margin);
  void renderBackground(int margin);
  void renderNineGrid();
  void renderPlain(int margin);
  void renderLayered(int margin);
  void fillRoundedFrame(const RectF& frame, Argb colour);
  void drawSkinClipped(const RectF& frame, float arc, GpImageAttributes* attributes, int bandWidth, int bandHeight);
  void drawNineGrid(GpGraphics* graphics, const RectF& dest);
  // Draws the icon onto the background unless it is already there, and
  // places the icon control.
  void drawIcon(int margin, bool draw);
  void applyWindowRegion(int width, int height, int margin);
  bool drawGlowCaption(HDC dc, const std::string& text, const RectF& titleRect, int glow);
  GpImage* titlePicture(const std::string& text, Argb colour, const RectF& title);
  static void drawFrame(GpGraphics* graphics, int width, int height, int margin, int corner);
  // The frame and, on a layered window with a margin, the shadow around it.
  void drawEdges(GpGraphics* graphics) const;
  EdgeCache::Key edgeKey() const;
  static void drawShadow(GpGraphics* graphics, const RectF& frame, int corner);
  void composeEdges(WindowRecord& record, const RectF& rect, bool drawFrameToo);

  HostWindow& host_;
  // The skin's pixels, kept for drawing it in its own size.
  SkinComposer skinComposer_;
  // The window icon as a picture, and the icon handle it was made from.
  ImageObject iconPicture_;
  HICON iconPictureOf_ = nullptr;
  RegionKey appliedRegion_;
  std::optional<BackgroundKey> renderedBackground_;
  TitlePicture titlePicture_;
  // The frame and shadow a control at the window's edge composes.
  EdgeCache edges_;
  bool layerWaitsForShow_ = false;  // the layer changed while the window was hidden
  // The united rectangles of the layer that changed inside a PresentBatch.
  std::optional<PixelRect> waitingForBatch_;
};

}  // namespace zelvo::toolkit
