// Sections: full render, presenting, background and skin, frame and shadow,
// title, partial repaint (redrawRect, composeRect), WM_PAINT and WM_SIZE.
#include "toolkit/core/host_compositor.h"

#include <windows.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/dib_section.h"
#include "platform/text_codec.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/present_batch.h"
#include "toolkit/core/text_drawing.h"

namespace zelvo::toolkit {

namespace {

// Alpha zero over white: a pixel filled with this is fully transparent in a layered window. It
// clears the whole background, the corner boxes of the rounded fill and the margins.
constexpr Argb kTransparentWhite = 0x00FFFFFF;

// Goes through the shared truncate helper rather than rounding outward as coveringPixels does.
PixelRect pixelRectOf(const RectF& rect) { return truncate(rect); }

// The whole pixels a rectangle touches.
PixelRect coveringPixels(const RectF& rect) {
  // Floors the start and ceils the end, so a fractional edge takes in its whole pixel. For
  // example, x 1.5 and width 2 give x0 1 and x1 ceil(3.5) = 4, a width of 3.
  const int x0 = static_cast<int>(std::floor(rect.x)), y0 = static_cast<int>(std::floor(rect.y));
  const int x1 = static_cast<int>(std::ceil(rect.x + rect.width)), y1 = static_cast<int>(std::ceil(rect.y + rect.height));
  return {x0, y0, x1 - x0, y1 - y0};
}

// The device pixels under a rectangle of client pixels, from one DC to
// another at the same place.
void copyRect(HDC to, HDC from, const PixelRect& clientRect, float scale) {
  // The rectangle is scaled to device pixels first, so both DCs must hold surfaces at the same
  // scale. An empty result copies nothing.
  const PixelRect r = scaledPixels(clientRect, scale);
  if (r.width > 0 && r.height > 0) BitBlt(to, r.x, r.y, r.width, r.height, from, r.x, r.y, SRCCOPY);
}

// A negative srcW stands for the whole picture, and both source lengths are then read from the
// image. srcH is therefore honoured only together with srcW. A null graphics or image draws
// nothing.
void drawImage(GpGraphics* graphics, GpImage* image, float x, float y, float w, float h,
               GpImageAttributes* attributes = nullptr, float srcW = -1, float srcH = -1) {
  if (!graphics || !image) return;
  if (srcW < 0) {
    UINT iw = 0, ih = 0;
    gp::GdipGetImageWidth(image, &iw);
    gp::GdipGetImageHeight(image, &ih);
    srcW = static_cast<float>(iw);
    srcH = static_cast<float>(ih);
  }
  gp::GdipDrawImageRectRect(graphics, image, x, y, w, h, 0, 0, srcW, srcH, Gdiplus::UnitPixel, attributes, nullptr,
                            nullptr);
}

// The picture in its own size at (x, y), only as far as `limitWidth` x
// `limitHeight` reaches: GDI+ converts every source pixel it is handed, seen
// or not, and a wallpaper as the skin is far larger than the window.
void drawNaturalSize(GpGraphics* graphics, GpImage* image, float x, float y, int pictureWidth, int pictureHeight,
                     float limitWidth, float limitHeight, GpImageAttributes* attributes = nullptr) {
  // Source and destination get the same size, so GDI+ never scales. For example, a 1920x1080
  // picture limited to 400.3x300 gives w = min(1920, 401) = 401 and h = 300, and only that corner
  // of the picture is converted.
  const float w = std::min(static_cast<float>(pictureWidth), std::ceil(limitWidth));
  const float h = std::min(static_cast<float>(pictureHeight), std::ceil(limitHeight));
  if (w > 0 && h > 0) drawImage(graphics, image, x, y, w, h, attributes, w, h);
}

// Image attributes that draw a picture at `alpha` of its own alpha.
ImageAttributesPtr alphaAttributes(int alpha) {
  // If GDI+ cannot create the attributes, the empty pointer is returned and callers passing get()
  // draw without any alpha change.
  GpImageAttributes* raw = nullptr;
  gp::GdipCreateImageAttributes(&raw);
  ImageAttributesPtr attributes(raw);
  if (!attributes) return attributes;
  // An identity matrix except the alpha diagonal: for alpha 128, m[3][3] is 128/255, about 0.502,
  // which halves every source pixel's alpha.
  Gdiplus::ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = static_cast<float>(alpha) / 255.0f;
  gp::GdipSetImageAttributesColorMatrix(attributes.get(), Gdiplus::ColorAdjustTypeBitmap, TRUE, &matrix, nullptr,
                                        Gdiplus::ColorMatrixFlagsDefault);
  return attributes;
}

// Returns the bounding box, not the exact union. {0,0,10,10} and {20,20,5,5} give {0,0,25,25},
// which also covers the gap between them.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

// The open batches of the thread and the compositors with something
// waiting for their end.
struct Batches {
  // Counts nested PresentBatch objects alive on this thread. A compositor enters `waiting` only
  // when its waitingForBatch_ is empty, so it appears at most once.
  int open = 0;
  std::vector<HostCompositor*> waiting;
};

Batches& batches() {
  // Each thread has its own count and list, so a batch on one thread never holds back presenting
  // on another.
  thread_local Batches state;
  return state;
}

}  // namespace

// Opening a batch only counts it; presentLayer sees the count and defers handing pictures to the
// system.
PresentBatch::PresentBatch() { ++batches().open; }

PresentBatch::~PresentBatch() {
  Batches& state = batches();
  // Only the end of the outermost batch presents; inner ones just lower the count.
  if (--state.open > 0) return;
  // One at a time from the list: a window that goes meanwhile takes itself
  // off it.
  while (!state.waiting.empty()) {
    // Popped before presenting: presentWaiting runs with the batch closed, so its presentLayer
    // hands the picture over at once instead of queueing again.
    HostCompositor* compositor = state.waiting.back();
    state.waiting.pop_back();
    compositor->presentWaiting();
  }
}

// Leaving the list here means the end of a batch never calls a destroyed compositor.
HostCompositor::~HostCompositor() { std::erase(batches().waiting, this); }

// ---------------------------------------------------------------------------
// Full render

void HostCompositor::render(bool fadeIn) {
  // Order matters: the background goes to the canvas first, then the caption, the controls and
  // last the frame and shadow blended over them. `drawn` is true when the kept background was
  // reused, so the icon is drawn onto the background only when it was drawn anew.
  const int m = host_.margin();
  bool drawn = false;
  // False means the window went during the background paint callback, and nothing else may touch
  // its record.
  if (!prepareBackground(backgroundKey(m), drawn)) return;
  drawCaptionArea(m, !drawn);
  WindowRecord* record = host_.windowRecord();
  GpGraphics* background = record->background.graphics();
  if (host_.callbacks_.backgroundRepainted)
    host_.callbacks_.backgroundRepainted(host_.hwnd_, background, record->background.dc(), host_.clientWidth_,
                                         host_.clientHeight_);
  // The notice callback may destroy the window, so the record is checked again before and after
  // the controls paint.
  if (!host_.windowRecord()) return;
  repaintControls(std::nullopt, 0);
  if (!host_.windowRecord()) return;
  drawEdgesOnCanvas(m);
  // With fadeIn the animator presents the picture; fullRepaint_ keeps its value on this path and
  // on the animation path below.
  if (fadeIn) {
    host_.animator_.startFade();
    return;
  }
  // A show or close animation owns the window's picture until it ends; it
  // presents the new one then.
  if (host_.windowAnimationRunning()) return;
  present();
  // Cleared only after a full render was presented to the window.
  host_.fullRepaint_ = 0;
}

// Resizing, a new skin, colour or opacity draw the background again;
// anything else (a render for the controls' sake) finds it as it was. Only
// the background paint callback draws on it: the repainted one comes after
// the background went to the canvas, and is a notice.
bool HostCompositor::prepareBackground(const BackgroundKey& key, bool& drawn) {
  // `drawn` comes out true only when no program paints the background and the key matches the last
  // one rendered.
  WindowRecord* record = host_.windowRecord();
  const int width = host_.clientWidth_, height = host_.clientHeight_;
  const bool programDraws = static_cast<bool>(host_.callbacks_.backgroundPaint);
  drawn = !programDraws && renderedBackground_ == key;
  // Forgotten before drawing, so a window that goes mid-callback leaves no key claiming a finished
  // background.
  renderedBackground_.reset();
  if (!drawn) {
    GpGraphics* background = record->background.graphics();
    renderBackground(key.margin);
    if (programDraws) host_.callbacks_.backgroundPaint(host_.hwnd_, background, record->background.dc(), width, height);
    // The callback may destroy the window, so the record is fetched again before it is used.
    if (!(record = host_.windowRecord())) return false;
    // The GDI+ drawing must reach the bitmap before the GDI copy below reads it.
    gp::GdipFlush(background, Gdiplus::FlushIntentionSync);
  }
  // The canvas gets the whole background, fresh or kept, on every render.
  copyRect(record->canvas.dc(), record->background.dc(), {0, 0, width, height}, record->scale);
  // With a program painting the background no key is ever kept, so every render repaints it.
  if (!programDraws) renderedBackground_ = key;
  return true;
}

void HostCompositor::drawCaptionArea(int m, bool backgroundDrawn) {
  // Corner 1 is the nine-grid mode and style 0 has no caption; neither draws an icon or title, but
  // the caption buttons are still laid out.
  if (host_.corner_ != 1 && host_.style_ != 0) {
    if (host_.style_ & kStyleIcon) drawIcon(m, backgroundDrawn);
    wchar_t text[256] = {};
    // Titles longer than 255 characters are cut off by GetWindowTextW.
    GetWindowTextW(host_.hwnd_, text, 256);
    // No background restore, since the canvas has just received it, and no present, since render
    // presents the whole window.
    drawTitle(text::narrow(text), false, false);
  }
  host_.layoutCaptionButtons(m);
}

void HostCompositor::drawEdgesOnCanvas(int m) {
  WindowRecord* record = host_.windowRecord();
  GpGraphics* canvas = record->canvas.graphics();
  // Flushed before the edge cache works on the canvas through its DC.
  gp::GdipFlush(canvas, Gdiplus::FlushIntentionSync);
  if (host_.corner_ == 1) return;
  // Layered windows get their shape from alpha; only others are cut by a region.
  if (!record->layered()) applyWindowRegion(host_.clientWidth_, host_.clientHeight_, m);
  // The frame and shadow, drawn once per size, blended over everything;
  // the margins that gives are what a control at the edge puts back.
  const EdgeCache::Key key = edgeKey();
  edges_.prepare(record->canvas.dc(), key, [this](GpGraphics* g) { drawEdges(g); });
  // If the cache could not hold this key, the frame and shadow are drawn straight onto the canvas
  // instead.
  if (edges_.holds(key)) {
    edges_.drawOver(record->canvas.dc());
  } else {
    drawEdges(canvas);
    gp::GdipFlush(canvas, Gdiplus::FlushIntentionSync);
  }
  edges_.keepMargins(record->canvas.dc(), key, record->canvas.dc());
}

HostCompositor::BackgroundKey HostCompositor::backgroundKey(int m) const {
  const WindowRecord* record = host_.windowRecord();
  BackgroundKey key;
  // The surface generation changes when the background surface is remade, and the skin generation
  // when a new skin is loaded; either forces a new background.
  key.surface = record->background.generation();
  key.skin = host_.skin_.generation();
  key.width = host_.clientWidth_;
  key.height = host_.clientHeight_;
  key.margin = m;
  key.corner = host_.corner_;
  key.alpha = record->alpha;
  key.stretch = record->stretchSkin;
  key.blendEdges = host_.blendEdges_;
  key.style = host_.style_;
  key.layered = record->layered();
  key.scale = record->scale;
  key.colour = host_.backgroundColour_;
  key.nineGrid = {host_.nineGridCentre_.left, host_.nineGridCentre_.top, host_.nineGridCentre_.right, host_.nineGridCentre_.bottom};
  // The icon takes part only when the style shows it, so a new icon handle redraws the background.
  key.icon = (host_.style_ & kStyleIcon) ? windowIcon(host_.hwnd_) : nullptr;
  return key;
}

void HostCompositor::applyWindowRegion(int width, int height, int m) {
  const float scale = host_.scale();
  const RegionKey key{width, height, m, host_.corner_, scale};
  // SetWindowRgn with TRUE redraws the window, so an unchanged region is never set again.
  if (key == appliedRegion_) return;
  // The region covers the frame inside the margins. CreateRoundRectRgn leaves out its right and
  // bottom edge, hence the +1: at scale 1 with width 300 and m 5, the region spans x 5 to 295
  // inclusive.
  const auto device = [scale](int length) { return deviceLength(length, scale); };
  // The system owns the region from here on.
  SetWindowRgn(host_.hwnd_,
               CreateRoundRectRgn(device(m), device(m), device(width - m) + 1, device(height - m) + 1,
                                  device(host_.corner_), device(host_.corner_)),
               TRUE);
  appliedRegion_ = key;
}

void HostCompositor::present() {
  WindowRecord* record = host_.windowRecord();
  if (!record) return;
  const PixelRect whole{0, 0, host_.clientWidth_, host_.clientHeight_};
  // Non-layered windows get the canvas copied straight to their DC. Layered ones get it copied to
  // the layer surface, whose handover to the system may wait for a batch or for a show.
  if (!record->layered()) {
    copyRect(record->windowDc, record->canvas.dc(), whole, record->scale);
  } else {
    copyRect(record->layer.dc(), record->canvas.dc(), whole, record->scale);
    presentLayer(whole);
  }
}

// Handing a layered window's picture to the system costs the same whatever
// part of it changed (under Wine the whole window is copied and scanned for
// transparent pixels every time), and a window being built before it is
// shown, or one minimised while a recording plays on, would pay that for
// every control it draws. A restore sizes the window, which renders and
// hands over the whole picture.
void HostCompositor::presentLayer(const PixelRect& dirty) {
  WindowRecord* record = host_.windowRecord();
  if (!record) return;
  // Inside a batch the layer already holds the new pixels; only the handover waits, with the dirty
  // rectangles merged into one box.
  if (Batches& state = batches(); state.open > 0) {
    if (!waitingForBatch_) state.waiting.push_back(this);
    waitingForBatch_ = waitingForBatch_ ? unite(*waitingForBatch_, dirty) : dirty;
    return;
  }
  // A hidden or minimised window only notes that its layer is stale; presentLayerOnShow hands it
  // over later.
  if (!IsWindowVisible(host_.hwnd_) || IsIconic(host_.hwnd_)) {
    layerWaitsForShow_ = true;
    return;
  }
  layerWaitsForShow_ = false;
  // A dirty rectangle covering the client area is sent as a full update with no dirty rectangle.
  // For example, {0,0,w,h} takes this branch, while {10,10,50,20} passes only that part.
  if (dirty.x <= 0 && dirty.y <= 0 && dirty.width >= host_.clientWidth_ && dirty.height >= host_.clientHeight_)
    updateLayered(host_.hwnd_, record->layer.dc(), host_.clientWidth_, host_.clientHeight_);
  else
    updateLayered(host_.hwnd_, record->layer.dc(), host_.clientWidth_, host_.clientHeight_, &dirty);
}

void HostCompositor::presentWaiting() {
  // Cleared before presenting, so the compositor can be queued again by a later batch.
  const std::optional<PixelRect> dirty = std::exchange(waitingForBatch_, std::nullopt);
  if (dirty) presentLayer(*dirty);
}

void HostCompositor::presentLayerOnShow() {
  // Acts only once per wait; the flag is cleared even when an animation or a non-layered window
  // makes it return early.
  if (!layerWaitsForShow_) return;
  layerWaitsForShow_ = false;
  WindowRecord* record = host_.windowRecord();
  // A show animation hands the system its own frames.
  if (!record || !record->layered() || host_.windowAnimationRunning()) return;
  updateLayered(host_.hwnd_, record->layer.dc(), host_.clientWidth_, host_.clientHeight_);
}

void HostCompositor::repaintControls(std::optional<int> controlId, int direct) {
  WindowRecord* record = host_.windowRecord();
  if (!record) return;
  // A single control, by id, is painted only if bit 0 of its visible field is set. Positions count
  // from 1.
  if (controlId) {
    const int p = positionOfId(host_.windowNumber_, *controlId);
    if (const ControlRecord* c = controlRecord(host_.windowNumber_, p); c && (c->visible & 1))
      deliverMessage(host_.windowNumber_, p, host_.hwnd_, kMsgPaint, 0, kPaintRepaint, direct);
    return;
  }
  const RectF window = makeRectF(0, 0, static_cast<float>(host_.clientWidth_), static_cast<float>(host_.clientHeight_));
  // The record is fetched again on every pass, because a paint handler may destroy the window or
  // change its controls; the count is re-read each time.
  for (int p = 1; (record = host_.windowRecord()) && p <= record->controlCount(); ++p) {
    const ControlRecord& c = record->controls[p - 1];
    if ((c.visible & 1) && rectsIntersect(c.rect, window)) {
      // Each control paints inside its own ClipScope, so clip changes it makes do not reach the
      // next control.
      ClipScope scope(record->canvas.graphics());
      deliverMessage(host_.windowNumber_, p, host_.hwnd_, kMsgPaint, 0, kPaintRepaint, direct);
    }
  }
}

// ---------------------------------------------------------------------------
// Background and skin

void HostCompositor::renderBackground(int m) {
  // Three modes: corner 1 uses the nine-grid skin, a non-layered window gets an opaque fill, and a
  // layered one gets a transparent surface with the frame filled at the window's alpha.
  if (host_.corner_ == 1) renderNineGrid();
  else if (!host_.windowRecord()->layered()) renderPlain(m);
  else renderLayered(m);
}

void HostCompositor::renderNineGrid() {
  Surface& surface = host_.windowRecord()->background;
  const int width = host_.clientWidth_, height = host_.clientHeight_;
  // Cleared to transparent first, so whatever the skin does not cover stays see-through.
  surface.fill({0, 0, width, height}, kTransparentWhite);
  GpImage* picture = host_.skin_.imageHandle();
  if (!picture) return;
  // An empty centre rectangle puts the picture at its own size at the origin, with no stretching.
  if (IsRectEmpty(&host_.nineGridCentre_))
    drawImage(surface.graphics(), picture, 0, 0, static_cast<float>(host_.skin_.width()),
              static_cast<float>(host_.skin_.height()));
  else
    drawNineGrid(surface.graphics(), makeRectF(0, 0, static_cast<float>(width), static_cast<float>(height)));
}

void HostCompositor::renderPlain(int m) {
  WindowRecord* record = host_.windowRecord();
  Surface& surface = record->background;
  GpGraphics* graphics = surface.graphics();
  const int width = host_.clientWidth_, height = host_.clientHeight_;
  const ColorRef colour = host_.backgroundColour_;
  // Opaque background colour under everything; without a skin, that is the whole background.
  surface.fill({0, 0, width, height}, toArgb(colour, 255));
  GpImage* picture = host_.skin_.imageHandle();
  if (!picture) return;
  if (record->stretchSkin) {
    const RectF frame = frameRect(width, height, m);
    drawImage(graphics, picture, frame.x, frame.y, frame.width, frame.height);
    return;
  }
  // The skin composer serves only scale 1, and only when it can prepare this picture and
  // generation; otherwise GDI+ draws the skin below.
  if (record->scale == 1.0f && skinComposer_.prepare(picture, host_.skin_.generation())) {
    skinComposer_.drawPlain(surface, m, m, width, height, colour, host_.blendEdges_ != 0);
    return;
  }
  const int pw = host_.skin_.width(), ph = host_.skin_.height();
  const int bw = skinBandSize(pw), bh = skinBandSize(ph);
  // The picture sits at its own size at (m, m), cut to what fits before the right and bottom edges
  // of the client area.
  drawNaturalSize(graphics, picture, static_cast<float>(m), static_cast<float>(m), pw, ph,
                  static_cast<float>(width - m), static_cast<float>(height - m));
  if (!host_.blendEdges_) return;
  const float fm = static_cast<float>(m);
  // Two bands fade from transparent to the background colour over the picture's bottom and right
  // edges, so it merges into the fill. With m 5, ph 200 and a band of 20, the bottom band starts
  // at y 5 + 200 - 20 + 1 = 186. The last argument is 1 for the bottom band and 0 for the right
  // one.
  fillGradient(graphics, makeRectF(fm, fm + ph - bh + 1, fm + pw, static_cast<float>(bh)), toArgb(colour, 0),
               toArgb(colour, 255), 1);
  fillGradient(graphics, makeRectF(fm + pw - bw + 1, fm, static_cast<float>(bw), fm + ph), toArgb(colour, 0),
               toArgb(colour, 255), 0);
}

// The rounded fill: its straight part along the path's region, by hand
// (GDI+ would blend every pixel of the frame); its four corners, where GDI+
// may smooth the edge, by GDI+ itself, each from a small rounded rectangle
// with the same corner (GDI+ fills the whole of a path's bounds even where
// a clip hides it).
void HostCompositor::fillRoundedFrame(const RectF& frame, Argb colour) {
  Surface& surface = host_.windowRecord()->background;
  GpGraphics* graphics = surface.graphics();
  // The region's pixels are client pixels; at another scale GDI+ fills the
  // shape at the device's resolution (over transparent pixels a blend
  // gives what writing would).
  if (surface.scale() != 1.0f) {
    // A single GDI+ fill at the device's resolution; the region-plus-corner path below works in
    // client pixels only.
    roundRect(graphics, frame, 7, colour);
    return;
  }
  PathPtr path = roundRectPath(frame, 7);
  // pathPixels gives the runs of client pixels inside the path; each run is written directly, with
  // no blending.
  for (const PixelRect& r : pathPixels(graphics, path.get(), {0, 0, host_.clientWidth_, host_.clientHeight_}))
    surface.fill(r, colour);
  constexpr int kCorner = 5;  // covers the arc of 7
  constexpr float kSmall = 3 * kCorner;
  // Frames smaller than 15 pixels in either direction keep the region fill alone, without the
  // smoothed corners.
  if (frame.width < kSmall || frame.height < kSmall) return;
  const float right = frame.x + frame.width - kSmall, bottom = frame.y + frame.height - kSmall;
  for (const auto& [x, y] : {std::pair{frame.x, frame.y}, std::pair{right, frame.y}, std::pair{frame.x, bottom},
                            std::pair{right, bottom}}) {
    const RectF small = makeRectF(x, y, kSmall, kSmall);
    // Each 5x5 box sits flush with its corner of the frame. For a frame at x 5 and width 290,
    // `right` is 280, so the right boxes start at 280 + 15 - 5 = 290 and cover x 290 to 294.
    const PixelRect box{static_cast<int>(x == frame.x ? x : x + kSmall - kCorner),
                        static_cast<int>(y == frame.y ? y : y + kSmall - kCorner), kCorner, kCorner};
    // The box is cleared before GDI+ blends the arc into it, so the region fill's hard corner does
    // not show through.
    surface.fill(box, kTransparentWhite);
    setClipRect(graphics, makeRectF(static_cast<float>(box.x), static_cast<float>(box.y), kCorner, kCorner));
    roundRect(graphics, small, 7, colour);
  }
  // The clip of the last corner box would otherwise cut every later drawing on the background.
  resetClip(graphics);
}

void HostCompositor::renderLayered(int m) {
  WindowRecord* record = host_.windowRecord();
  Surface& surface = record->background;
  GpGraphics* graphics = surface.graphics();
  const PixelRect whole{0, 0, host_.clientWidth_, host_.clientHeight_};
  const RectF frame = frameRect(whole.width, whole.height, m);
  const ColorRef colour = host_.backgroundColour_;
  // The window alpha is clamped to 0–255 and used both for the frame fill and for the skin.
  const int a = std::clamp(record->alpha, 0, 255);
  surface.fill(whole, kTransparentWhite);
  if (host_.corner_ != 0) fillRoundedFrame(frame, toArgb(colour, a));
  else surface.fill(pixelRectOf(makeRectF(frame.x, frame.y, frame.width - 1, frame.height - 1)), toArgb(colour, a));
  GpImage* picture = host_.skin_.imageHandle();
  if (!picture) return;
  if (!record->stretchSkin && record->scale == 1.0f && skinComposer_.prepare(picture, host_.skin_.generation())) {
    // The skin composer gets the frame as one rectangle, or, with rounded corners, the pixel runs
    // of a clip path with arc 9.
    std::vector<PixelRect> clip{pixelRectOf(frame)};
    if (host_.corner_ != 0) {
      PathPtr path = roundedClipPath(frame, 9);
      clip = pathPixels(graphics, path.get(), whole);
    }
    skinComposer_.drawLayered(surface, clip, pixelRectOf(frame), colour, a, host_.blendEdges_ != 0);
    return;
  }
  // The picture takes the window's alpha through a colour matrix; an opaque
  // window needs none, and GDI+ draws far faster without one.
  ImageAttributesPtr attributes;
  if (a < 255) attributes = alphaAttributes(a);
  const int bw = skinBandSize(host_.skin_.width()), bh = skinBandSize(host_.skin_.height());
  // Rounded windows always draw through the clipped path; square ones either stretch the picture
  // over the frame or draw it clipped at its own size.
  if (host_.corner_ != 0) drawSkinClipped(frame, 9, attributes.get(), bw, bh);
  else if (record->stretchSkin) drawImage(graphics, picture, frame.x, frame.y, frame.width, frame.height, attributes.get());
  else drawSkinClipped(frame, 0, attributes.get(), bw, bh);
}

void HostCompositor::drawSkinClipped(const RectF& frame, float arc, GpImageAttributes* attributes, int bw, int bh) {
  WindowRecord* record = host_.windowRecord();
  GpGraphics* graphics = record->background.graphics();
  GpImage* picture = host_.skin_.imageHandle();
  const int pw = host_.skin_.width(), ph = host_.skin_.height();
  // Arc 0 means a plain rectangular clip; any other value clips to a rounded path with that arc.
  if (arc != 0) {
    PathPtr clip = roundedClipPath(frame, arc);
    setClipPath(graphics, clip.get());
  } else {
    setClipRect(graphics, frame);
  }
  if (record->stretchSkin) {
    drawImage(graphics, picture, frame.x, frame.y, frame.width, frame.height, attributes);
  } else if (host_.blendEdges_) {
    // The blended skin is composed in a frame-sized bitmap: the opaque colour, the picture and
    // both fade bands. It is then drawn once, so the window's alpha applies to the finished
    // result. If the bitmap or its graphics cannot be made, nothing is drawn.
    GpBitmap* rawBitmap = nullptr;
    gp::GdipCreateBitmapFromScan0(std::max(1, static_cast<int>(frame.width)), std::max(1, static_cast<int>(frame.height)),
                                  0, PixelFormat32bppARGB, nullptr, &rawBitmap);
    ImagePtr bitmap(rawBitmap);
    GpGraphics* rawGraphics = nullptr;
    if (bitmap) gp::GdipGetImageGraphicsContext(bitmap.get(), &rawGraphics);
    GraphicsPtr inner(rawGraphics);
    if (inner) {
      gp::GdipGraphicsClear(inner.get(), withAlpha(toArgb(host_.backgroundColour_), 255));
      drawNaturalSize(inner.get(), picture, 0, 0, pw, ph, frame.width, frame.height);
      fillGradient(inner.get(), makeRectF(0, static_cast<float>(ph - bh), static_cast<float>(pw), static_cast<float>(bh + 1)),
                   toArgb(host_.backgroundColour_, 0), toArgb(host_.backgroundColour_, 255), 1);
      fillGradient(inner.get(), makeRectF(static_cast<float>(pw - bw), 0, static_cast<float>(bw + 1), static_cast<float>(ph)),
                   toArgb(host_.backgroundColour_, 0), toArgb(host_.backgroundColour_, 255), 0);
      // Releases the bitmap's graphics so all drawing into it is finished before the bitmap is
      // drawn.
      inner.reset();
      drawImage(graphics, bitmap.get(), frame.x, frame.y, frame.width, frame.height, attributes);
    }
  } else {
    drawNaturalSize(graphics, picture, frame.x, frame.y, pw, ph, frame.width, frame.height, attributes);
  }
  // Every path above set a clip; this resets it so later drawing on the background is not cut.
  resetClip(graphics);
}

void HostCompositor::drawNineGrid(GpGraphics* graphics, const RectF& dest) {
  GpImage* picture = host_.skin_.imageHandle();
  const float pw = static_cast<float>(host_.skin_.width()), ph = static_cast<float>(host_.skin_.height());
  const float l = static_cast<float>(host_.nineGridCentre_.left), t = static_cast<float>(host_.nineGridCentre_.top);
  // The centre's left and top are widths from the picture's left and top; its right and bottom are
  // coordinates, turned into widths here. For a 100x60 picture with centre {10,8,90,50}: l 10, t
  // 8, r 10, b 10, cw 80, ch 42.
  const float r = pw - static_cast<float>(host_.nineGridCentre_.right), b = ph - static_cast<float>(host_.nineGridCentre_.bottom);
  const float cw = pw - l - r, ch = ph - t - b;
  const float dx = dest.x, dy = dest.y, dw = dest.width, dh = dest.height;
  auto part = [&](float sx, float sy, float sw, float sh, float tx, float ty, float tw, float th) {
    // A piece with no area is skipped, for example the centre when the destination is narrower
    // than l + r.
    if (sw > 0 && sh > 0 && tw > 0 && th > 0)
      gp::GdipDrawImageRectRect(graphics, picture, tx, ty, tw, th, sx, sy, sw, sh, Gdiplus::UnitPixel, nullptr, nullptr,
                                nullptr);
  };
  // Corners keep their size, edges stretch along one axis and the centre along both. With the
  // example above on a 300x200 destination, the centre becomes 280x182.
  part(0, 0, l, t, dx, dy, l, t);
  part(pw - r, 0, r, t, dx + dw - r, dy, r, t);
  part(0, ph - b, l, b, dx, dy + dh - b, l, b);
  part(pw - r, ph - b, r, b, dx + dw - r, dy + dh - b, r, b);
  part(l, 0, cw, t, dx + l, dy, dw - l - r, t);
  part(l, ph - b, cw, b, dx + l, dy + dh - b, dw - l - r, b);
  part(0, t, l, ch, dx, dy + t, l, dh - t - b);
  part(pw - r, t, r, ch, dx + dw - r, dy + t, r, dh - t - b);
  part(l, t, cw, ch, dx + l, dy + t, dw - l - r, dh - t - b);
}

void HostCompositor::drawIcon(int m, bool draw) {
  WindowRecord* record = host_.windowRecord();
  // The icon sits 6 client pixels inside the margin and is 16x16. It is fetched at its device size
  // so it is sharp at any scale.
  const float at = static_cast<float>(m + 6);
  if (draw) {
    // Made from the icon handle once, not on every render that draws the
    // background anew.
    const HICON handle = windowIconAt(host_.hwnd_, deviceLength(16, record->scale));
    // The picture is rebuilt only when the icon handle changes.
    if (handle != iconPictureOf_) {
      iconPicture_.loadFromIcon(handle);
      iconPictureOf_ = handle;
    }
    if (iconPicture_.imageHandle()) {
      drawImage(record->background.graphics(), iconPicture_.imageHandle(), at, at, 16, 16);
      gp::GdipFlush(record->background.graphics(), Gdiplus::FlushIntentionSync);
    }
    // Drawn onto the kept background, then copied to the same place on the canvas, so both agree.
    copyRect(record->canvas.dc(), record->background.dc(), {m + 6, m + 6, 16, 16}, record->scale);
  }
  // The icon control follows the icon's place even when nothing was drawn.
  if (host_.iconControl_) host_.iconControl_->setBounds(at, at, std::nullopt, std::nullopt, false);
}

// ---------------------------------------------------------------------------
// Frame and shadow

void HostCompositor::drawFrame(GpGraphics* graphics, int width, int height, int m, int corner) {
  // A dark outer line, then a light inner line one pixel inside it, both blended. The rounded
  // frame uses arcs 6 and 4.
  RectF frame = frameRect(width, height, m);
  if (corner != 0) {
    roundRect(graphics, frame, 6, std::nullopt, argb(120, 0, 0, 0));
    offsetRect(1, 1, -2, -2, frame);
    roundRect(graphics, frame, 4, std::nullopt, argb(70, 255, 255, 255));
  } else {
    drawBorder(graphics, frame, argb(110, 0, 0, 0));
    offsetRect(1, 1, -2, -2, frame);
    drawBorder(graphics, frame, argb(70, 255, 255, 255));
  }
}

void HostCompositor::drawEdges(GpGraphics* graphics) const {
  const int m = host_.margin();
  drawFrame(graphics, host_.clientWidth_, host_.clientHeight_, m, host_.corner_);
  const WindowRecord* record = host_.windowRecord();
  // The shadow is drawn only for layered windows with a margin, since only there are the pixels
  // outside the frame see-through.
  if (record && record->layered() && m != 0) drawShadow(graphics, frameRect(host_.clientWidth_, host_.clientHeight_, m), host_.corner_);
}

EdgeCache::Key HostCompositor::edgeKey() const {
  const WindowRecord* record = host_.windowRecord();
  // The fifth member is true exactly when composeEdges clears the margins (layered and m equal to
  // 5).
  return {host_.clientWidth_, host_.clientHeight_, host_.margin(), host_.corner_,
          record && record->layered() && host_.margin() == 5, record ? record->scale : 1.0f};
}

void HostCompositor::drawShadow(GpGraphics* graphics, const RectF& frame, int corner) {
  static constexpr float kRoundArcs[] = {11, 14, 17, 20};
  static constexpr float kSquareArcs[] = {4, 7, 11, 14};
  static constexpr int kAlphas[] = {75, 55, 25, 15};
  // Four outlines, starting one pixel outside the frame and each a pixel further out, fading from
  // alpha 75 to 15 with growing arcs. With a margin of 5 they fill the four pixels just outside
  // the frame.
  RectF ring = frame;
  offsetRect(-1, -1, 2, 2, ring);
  for (int i = 0; i < 4; ++i) {
    roundRect(graphics, ring, corner != 0 ? kRoundArcs[i] : kSquareArcs[i], std::nullopt, argb(kAlphas[i], 0, 0, 0));
    offsetRect(-1, -1, 2, 2, ring);
  }
}

// ---------------------------------------------------------------------------
// Title

void HostCompositor::drawTitle(const std::string& text, bool restoreBackground, bool present) {
  WindowRecord* record = host_.windowRecord();
  // There is no title in nine-grid mode or without the title style.
  if (!record || host_.corner_ == 1 || !(host_.style_ & kStyleTitle)) return;
  const int m = host_.margin();
  const int right = titleRightReserve(host_.style_, m);
  // The title box starts 28 pixels in with an icon, 8 without, and ends before the room kept for
  // the caption buttons. With m 5, width 400 and an icon, it starts at x 33 and is 17 high at y
  // 11.
  const int left = (host_.style_ & kStyleIcon) ? m + 28 : m + 8;
  const RectF title = makeRectF(static_cast<float>(left), static_cast<float>(m + 6),
                                static_cast<float>(host_.clientWidth_ - right - left), 17);
  if (title.width <= 0) return;
  if (restoreBackground) copyRect(record->canvas.dc(), record->background.dc(), pixelRectOf(title), record->scale);
  bool drawn = false;
  // When the system's major version is 5 and the scale is 1, the themed glow text is tried first;
  // otherwise, or if it fails, GDI+ draws the text.
  if (globals().systemMajorVersion == 5 && record->scale == 1.0f)
    drawn = drawGlowCaption(record->canvas.dc(), text, title, 4);
  if (!drawn) {
    // White or black text at alpha 225, depending on whether the background under the title is
    // dark.
    const Argb colour = isDarkBackground(host_.windowNumber_, title) ? argb(225, 255, 255, 255) : argb(225, 0, 0, 0);
    GpGraphics* canvas = record->canvas.graphics();
    // The kept picture is in client pixels: at another scale the text is
    // drawn at the screen's resolution each time instead.
    GpImage* picture = record->scale == 1.0f ? titlePicture(text, colour, title) : nullptr;
    if (picture)
      drawImage(canvas, picture, title.x - kTitleGlowReach, title.y - kTitleGlowReach, title.width + 2 * kTitleGlowReach,
                title.height + 2 * kTitleGlowReach);
    else
      drawControlText(title, canvas, text, globals().defaultFont.get(), colour, 3, 3, 0, 0, 3);
    gp::GdipFlush(canvas, Gdiplus::FlushIntentionSync);
  }
  // Presenting goes through redrawRect, so controls overlapping the title are painted again over
  // it.
  if (present) redrawRect(host_.windowNumber_, title, true, false);
}

// The glowing title costs four strings, two scalings and a fifth string;
// drawn once onto a transparent picture (with room for the glow around it)
// it is put back with one blend until the text, its colour or its room
// change.
GpImage* HostCompositor::titlePicture(const std::string& text, Argb colour, const RectF& title) {
  // The picture is larger than the title by the glow reach on every side, so the glow is not cut
  // off.
  const int width = static_cast<int>(std::ceil(title.width)) + 2 * kTitleGlowReach;
  const int height = static_cast<int>(std::ceil(title.height)) + 2 * kTitleGlowReach;
  TitlePicture& cached = titlePicture_;
  // The font pointer is part of the key, so a new default font rebuilds the picture.
  if (cached.picture && cached.text == text && cached.colour == colour && cached.width == width &&
      cached.height == height && cached.font == globals().defaultFont.get())
    return cached.picture.get();
  // Emptied before building, so a failure returns null and leaves nothing stale; the caller then
  // draws the text directly.
  cached = {};
  GpBitmap* raw = nullptr;
  if (gp::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &raw) != kOk) return nullptr;
  ImagePtr picture(raw);
  GpGraphics* rawGraphics = nullptr;
  if (gp::GdipGetImageGraphicsContext(raw, &rawGraphics) != kOk) return nullptr;
  {
    GraphicsPtr graphics(rawGraphics);
    gp::GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);
    gp::GdipSetTextRenderingHint(graphics.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
    const float reach = static_cast<float>(kTitleGlowReach);
    drawControlText(makeRectF(reach, reach, title.width, title.height), graphics.get(), text, globals().defaultFont.get(),
                    colour, 3, 3, 0, 0, 3);
  }
  cached = {text, colour, width, height, globals().defaultFont.get(), std::move(picture)};
  return cached.picture.get();
}

bool HostCompositor::drawGlowCaption(HDC dc, const std::string& text, const RectF& titleRect, int glow) {
  HTHEME theme = OpenThemeData(host_.hwnd_, L"TextStyle");
  if (!theme) return false;
  const PixelRect t = pixelRectOf(titleRect);
  // The title area is copied out of the DC into a top-down DIB, the themed text with glow is drawn
  // onto it composited, and the result is copied back to the same place.
  platform::ScopedMemoryDc memory(CreateCompatibleDC(dc));
  std::uint32_t* bits = nullptr;
  platform::ScopedBitmap dib = platform::makeTopDownDib(dc, t.width, t.height, &bits);
  bool done = false;
  if (memory && dib) {
    platform::ScopedSelect select(memory.get(), dib.get());
    BitBlt(memory.get(), 0, 0, t.width, t.height, dc, t.x, t.y, SRCCOPY);
    DTTOPTS options{};
    options.dwSize = sizeof options;
    options.dwFlags = DTT_COMPOSITED | DTT_GLOWSIZE;
    options.iGlowSize = glow;
    RECT r{glow, 0, t.x + t.width, t.y + t.height};
    const std::wstring wide = text::widen(text);
    done = SUCCEEDED(DrawThemeTextEx(theme, memory.get(), 8, 0, wide.c_str(), -1, DT_SINGLELINE, &r, &options));
    BitBlt(dc, t.x, t.y, t.width, t.height, memory.get(), 0, 0, SRCCOPY);
  }
  // The theme is closed on every path after it was opened.
  CloseThemeData(theme);
  return done || (memory && dib);
}

// ---------------------------------------------------------------------------
// Partial repaint

void HostCompositor::redrawRect(int windowNumber, const RectF& rect, bool present, bool restoreBackground) {
  WindowRecord* record = toolkit::windowRecord(windowNumber);
  // Nothing is done while the host reports a full repaint; the coming full render paints
  // everything.
  if (!record || !record->host || record->host->fullRepaint()) return;
  if (restoreBackground) copyRect(record->canvas.dc(), record->background.dc(), pixelRectOf(rect), record->scale);
  {
    // A control reaching out of the rectangle draws only inside it: outside,
    // its picture is already on the canvas.
    ClipScope clip(record->canvas.graphics());
    // Every control painted below is clipped to the rectangle.
    clip.narrowTo(rect);
    // The record is fetched again on every pass, since a paint handler may destroy the window or
    // change its controls.
    for (int p = 1; (record = toolkit::windowRecord(windowNumber)) && p <= record->controlCount(); ++p) {
      const ControlRecord& c = record->controls[p - 1];
      if ((c.visible & 1) && rectsIntersect(c.rect, rect)) {
        ClipScope scope(record->canvas.graphics());
        deliverMessage(windowNumber, p, record->hwnd, kMsgPaint, 0, kPaintRepaint, 0);
      }
    }
  }
  if (!(record = toolkit::windowRecord(windowNumber))) return;
  // Without the frame, this only makes the margins of a layered window transparent again where a
  // control drew over them.
  composeRect(windowNumber, rect, false);
  if (!(record = toolkit::windowRecord(windowNumber)) || !present) return;
  // The GDI+ drawing must reach the canvas before the GDI copy reads it.
  gp::GdipFlush(record->canvas.graphics(), Gdiplus::FlushIntentionSync);
  if (!record->layered()) {
    copyRect(record->windowDc, record->canvas.dc(), pixelRectOf(rect), record->scale);
  } else {
    const PixelRect dirty = pixelRectOf(rect);
    copyRect(record->layer.dc(), record->canvas.dc(), dirty, record->scale);
    // Goes through the window's own compositor, so a layered window in a batch only merges this
    // rectangle for later.
    record->host->compositor_.presentLayer(dirty);
  }
}

void HostCompositor::composeRect(int windowNumber, const RectF& rect, bool drawFrameToo) {
  WindowRecord* record = toolkit::windowRecord(windowNumber);
  if (!record || !record->host) return;
  // Sends the work to the compositor of the window that owns the record, which may not be the one
  // it was called on.
  record->host->compositor_.composeEdges(*record, rect, drawFrameToo);
}

void HostCompositor::composeEdges(WindowRecord& record, const RectF& rect, bool drawFrameToo) {
  if (host_.corner_ == 1) return;
  const int m = host_.margin();
  const int width = host_.clientWidth_, height = host_.clientHeight_;
  // A rectangle that stays inside the inner zone touches neither frame nor margins, so nothing is
  // done.
  if (insideInnerZone(rect, width, height, m)) return;
  GpGraphics* canvas = record.canvas.graphics();
  // Only layered windows with a margin of 5 have transparent margins to restore.
  const bool clearMargins = record.layered() && m == 5;
  gp::GdipFlush(canvas, Gdiplus::FlushIntentionSync);
  if (drawFrameToo) {
    // The frame over the control and the margins with their shadow as the
    // full render left them.
    const EdgeCache::Key key = edgeKey();
    edges_.prepare(record.canvas.dc(), key, [this](GpGraphics* g) { drawEdges(g); });
    if (edges_.holds(key)) {
      // The cached edges are put back over the whole pixels the rectangle touches.
      edges_.compose(record.canvas.dc(), coveringPixels(rect));
    } else {
      // Without the cache, only the frame is drawn, clipped to the rectangle; the shadow is not
      // redrawn here.
      setClipRect(canvas, rect);
      drawFrame(canvas, width, height, m, host_.corner_);
      resetClip(canvas);
      gp::GdipFlush(canvas, Gdiplus::FlushIntentionSync);
    }
    // A cache that keeps the margins has already restored them, shadow included.
    if (edges_.keepsMargins(key) || !clearMargins) return;
  }
  if (!clearMargins) return;
  // Everything outside the frame rectangle becomes transparent again.
  Surface& surface = record.canvas;
  // Four strips: top, bottom, and the left and right sides between them. With width 300, height
  // 200 and m 5, these are {0,0,300,5}, {0,195,300,5}, {0,5,5,190} and {295,5,5,190}.
  surface.fill({0, 0, width, m}, kTransparentWhite);
  surface.fill({0, height - m, width, m}, kTransparentWhite);
  surface.fill({0, m, m, height - 2 * m}, kTransparentWhite);
  surface.fill({width - m, m, m, height - 2 * m}, kTransparentWhite);
}

void HostCompositor::updateLayered(HWND hwnd, HDC sourceDc, int width, int height, const PixelRect* dirty) {
  // Client sizes become device sizes through the window's surface scale.
  const float scale = surfaceScaleOf(hwnd);
  const PixelRect whole = scaledPixels({0, 0, width, height}, scale);
  // No dirty rectangle means the system takes the whole picture.
  if (!dirty) return updateLayeredDevice(hwnd, sourceDc, whole.width, whole.height);
  const PixelRect deviceDirty = scaledPixels(*dirty, scale);
  updateLayeredDevice(hwnd, sourceDc, whole.width, whole.height, &deviceDirty);
}

void HostCompositor::updateLayeredDevice(HWND hwnd, HDC sourceDc, int deviceWidth, int deviceHeight,
                                         const PixelRect* deviceDirty) {
  SIZE size{deviceWidth, deviceHeight};
  POINT source{0, 0};
  // Per-pixel alpha from the source with constant alpha 255, so the layer's own alpha alone
  // decides transparency.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  RECT dirtyRect{};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof info;
  info.psize = &size;
  info.hdcSrc = sourceDc;
  info.pptSrc = &source;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  if (deviceDirty) {
    const PixelRect& d = *deviceDirty;
    // Converted to RECT form, whose right and bottom are one past the last pixel.
    dirtyRect = {d.x, d.y, d.x + d.width, d.y + d.height};
    info.prcDirty = &dirtyRect;
  }
  // No position is passed, so the window keeps its place and only its picture and size are
  // updated.
  UpdateLayeredWindowIndirect(hwnd, &info);
}

// ---------------------------------------------------------------------------
// WM_PAINT, WM_SIZE, detaching

void HostCompositor::paintFromCanvas(HWND hwnd) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (WindowRecord* record = host_.windowRecord(); record && dc) {
    const RECT& r = paint.rcPaint;
    // Only the invalid part is copied, from the same coordinates on the canvas; with no record the
    // window is still validated by EndPaint.
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, record->canvas.dc(), r.left, r.top, SRCCOPY);
  }
  EndPaint(hwnd, &paint);
}

// A size the surfaces already have (the WM_SIZE after WM_CREATE, a restore)
// keeps them, so the background drawn on them can be reused.
void HostCompositor::resizeSurfaces(int width, int height) {
  WindowRecord* record = host_.windowRecord();
  if (!record) return;
  // A surface is made again only when it is invalid or its size or scale differs; otherwise it and
  // its drawn background are kept.
  const auto remake = [&](Surface& surface) {
    if (!surface.valid() || surface.width() != width || surface.height() != height || surface.scale() != record->scale)
      surface.make(record->windowDc, width, height, record->scale);
  };
  // The background always, and the layer only for layered windows.
  remake(record->background);
  if (record->layered()) remake(record->layer);
}

void HostCompositor::clear() {
  // Every kept picture and key is dropped, so the next render rebuilds them all.
  skinComposer_.clear();
  iconPicture_.clear();
  iconPictureOf_ = nullptr;
  edges_.clear();
  appliedRegion_ = {};
  renderedBackground_.reset();
  titlePicture_ = {};
  layerWaitsForShow_ = false;
  waitingForBatch_.reset();
  // Also leaves the batch list, so the end of a batch does not present for it.
  std::erase(batches().waiting, this);
}

}  // namespace zelvo::toolkit
