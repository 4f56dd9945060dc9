// The painting pipeline, checked on the canvas and layer bits and on the
// screen: solid colour, a skin in its own size fading into the colour, a
// stretched skin, a translucent layered window with shadow and rounded
// frame, the maximised frame, and flat handle and memory counts over many
// renders and repaints.
#include "host_fixture.h"

#include "toolkit/controls/progress_bar.h"
#include "toolkit/core/present_batch.h"
#include "toolkit/startup.h"

#include <psapi.h>

#include <functional>
#include <vector>

using namespace zelvo;
using namespace zelvo::test;

namespace {

class Paint : public HostFixture {
 protected:
  Bgra canvas(int x, int y) { return split(record().canvas.pixel(x, y)); }
  Bgra layer(int x, int y) { return split(record().layer.pixel(x, y)); }
};

constexpr ColorRef kBlue = 0xFF0000;  // COLORREF: blue in the high byte

// Colour of a screen pixel; a plain BitBlt from the screen DC.
COLORREF screenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return c;
}

}  // namespace

TEST_F(Paint, SolidColourWindow) {
  attachHost({.colour = 0x3060C0, .style = 0});
  const Bgra inside = canvas(300, 200);
  EXPECT_TRUE(closeTo(inside.r, 0xC0, 2) && closeTo(inside.g, 0x60, 2) && closeTo(inside.b, 0x30, 2));
  // The frame's dark outline lies on the frame rectangle's edge.
  const Bgra frame = canvas(5, 200);
  EXPECT_LT(frame.r, inside.r);
  // On the screen as well.
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  EXPECT_TRUE(pumpUntil([&] {
    const COLORREF c = screenPixel(rect.left + 300, rect.top + 200);
    return closeTo(GetRValue(c), 0xC0, 2) && closeTo(GetGValue(c), 0x60, 2) && closeTo(GetBValue(c), 0x30, 2);
  }))
      << std::hex << screenPixel(rect.left + 300, rect.top + 200);
  // The window region cuts the margin off a plain window.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(hwnd, region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 2, 200));
  EXPECT_TRUE(PtInRegion(region, 6, 200));
  DeleteObject(region);
}

TEST_F(Paint, SkinInItsOwnSizeBlendsIntoTheColour) {
  startToolkit();
  const std::string skin = solidPicture(300, 200, argb(255, 255, 0, 0));
  attachHost({.skinBytes = skin, .colour = kBlue, .style = 0});
  // A full render without a colour takes the skin's own (at 85 %), so the
  // colour is chosen afterwards, as the palette does.
  EXPECT_EQ(host->backgroundColour(), ColorRef{0x0000FF});
  host->setBackground(std::nullopt, kBlue);
  // Away from the bands: the skin itself; beside it: the colour.
  EXPECT_GT(canvas(50, 50).r, 240);
  EXPECT_LT(canvas(50, 50).b, 10);
  EXPECT_GT(canvas(400, 300).b, 240);
  EXPECT_LT(canvas(400, 300).r, 10);
  // Bottom band (100 high from y = 106) and right band (100 wide from
  // x = 206): red fades into blue towards the edge.
  const Bgra top = canvas(50, 110), middle = canvas(50, 155), bottom = canvas(50, 202);
  EXPECT_GT(top.r, middle.r);
  EXPECT_GT(middle.r, bottom.r);
  EXPECT_LT(top.b, middle.b);
  EXPECT_GT(middle.r, 60);
  EXPECT_GT(middle.b, 60);
  EXPECT_GT(bottom.b, 220);
  EXPECT_GT(canvas(150, 50).r, 240);
  EXPECT_GT(canvas(302, 50).b, 220);
  EXPECT_GT(canvas(255, 50).r, 60);
  EXPECT_GT(canvas(255, 50).b, 60);
  // Blending off: a hard edge.
  host.reset();
  DestroyWindow(hwnd);
  attachHost({.skinBytes = skin, .colour = kBlue, .style = 0, .blendEdges = 0});
  host->setBackground(std::nullopt, kBlue);
  EXPECT_GT(canvas(50, 202).r, 240);
  EXPECT_GT(canvas(302, 50).r, 240);
  EXPECT_GT(canvas(50, 207).b, 240);
}

TEST_F(Paint, StretchedSkinFillsTheFrame) {
  startToolkit();
  const std::string skin = encodePicture(100, 50, [](int x, int) { return x < 50 ? argb(255, 255, 0, 0) : argb(255, 0, 255, 0); });
  attachHost({.skinBytes = skin, .colour = kBlue, .style = 0, .stretch = 1});
  host->setBackground(std::nullopt, kBlue);
  EXPECT_GT(canvas(100, 400).r, 240);
  EXPECT_LT(canvas(100, 400).g, 10);
  EXPECT_GT(canvas(600, 400).g, 240);
  EXPECT_LT(canvas(600, 400).r, 10);
  // No colour given: it is the skin's pixel at 85 % (the green half).
  host.reset();
  DestroyWindow(hwnd);
  attachHost({.skinBytes = skin, .style = 0, .stretch = 1});
  EXPECT_EQ(host->backgroundColour(), ColorRef{0x00FF00});
}

TEST_F(Paint, LayeredWindowAtHalfOpacityWithShadowAndRoundedFrame) {
  attachHost({.colour = 0xFFFFFF, .style = 479, .alpha = 127});
  // Inside: white at alpha about 127 (stored premultiplied).
  const Bgra inside = layer(300, 200);
  EXPECT_TRUE(closeTo(inside.a, 127, 3)) << inside.a;
  EXPECT_TRUE(closeTo(inside.r, 127, 3)) << inside.r;
  // The shadow: translucent black rings outside the frame, fading outwards.
  const Bgra ring1 = layer(4, 200), ring3 = layer(2, 200), outside = layer(0, 200);
  EXPECT_GT(ring1.a, 20);
  EXPECT_LT(ring1.a, 127);
  EXPECT_LT(ring1.r, 40);
  EXPECT_GT(ring1.a, ring3.a);
  EXPECT_LE(outside.a, ring3.a);
  // Rounded: the frame's corner pixel is more transparent than the edge.
  EXPECT_LT(layer(5, 5).a, layer(5, 200).a);
  // And the screen shows the window blended over the black root window.
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  EXPECT_TRUE(pumpUntil([&] {
    const COLORREF c = screenPixel(rect.left + 300, rect.top + 200);
    return closeTo(GetRValue(c), 127, 8) && closeTo(GetBValue(c), 127, 8);
  })) << std::hex << screenPixel(rect.left + 300, rect.top + 200);
}

TEST_F(Paint, LayeredSkinIsClippedToTheRoundedFrame) {
  startToolkit();
  const std::string skin = solidPicture(300, 200, argb(255, 255, 0, 0));
  attachHost({.skinBytes = skin, .style = 0, .alpha = 255});
  host->setBackground(std::nullopt, kBlue);
  const Bgra inSkin = layer(50, 50), beside = layer(400, 300), band = layer(50, 155);
  EXPECT_GT(inSkin.r, 240);
  EXPECT_GT(inSkin.a, 250);
  EXPECT_GT(beside.b, 240);
  EXPECT_GT(band.r, 60);
  EXPECT_GT(band.b, 60);
  // The skin does not spill into the shadow band.
  EXPECT_LT(layer(2, 50).r, 60);
  // Half opacity halves the skin too: half-opaque skin over the
  // half-opaque fill, 127 + 127 * (1 - 127 / 255).
  host->opacity(127);
  host->setBackground(std::nullopt, kBlue);
  EXPECT_TRUE(closeTo(layer(50, 50).a, 191, 6)) << layer(50, 50).a;
  // The blended skin is a picture of the whole frame, colour included.
  EXPECT_TRUE(closeTo(layer(400, 300).a, 191, 6)) << layer(400, 300).a;
}

TEST_F(Paint, LayeredSquareCornersUseTheSmallShadow) {
  attachHost({.colour = 0x000000, .style = 0, .alpha = 200, .corner = 0});
  EXPECT_TRUE(closeTo(layer(7, 7).a, 200, 3)) << layer(7, 7).a;  // a square fill reaches the corner
  EXPECT_GT(layer(4, 200).a, 0);
}

TEST_F(Paint, MaximisedWindowHasTheFrameOnItsEdgeAndNoShadow) {
  attachHost({.colour = 0x808080, .style = 479, .alpha = 255});
  EXPECT_LT(layer(0, 200).a, 40);  // normal: the outermost pixel is shadow
  maximise(hwnd);
  ASSERT_TRUE(pumpUntil([&] { return host->clientWidth() > 680; }));
  EXPECT_EQ(host->margin(), 0);
  // m = 0: the frame lies on the window edge and nothing is transparent.
  EXPECT_GT(layer(0, 200).a, 200);
  EXPECT_GT(layer(host->clientWidth() - 2, 200).a, 200);
  const Bgra edge = layer(0, 200), inner = layer(300, 200);
  EXPECT_LT(edge.r, inner.r);
  unmaximise(hwnd, 60, 60, 680, 440);
  ASSERT_TRUE(pumpUntil([&] { return host->clientWidth() == 680; }));
  EXPECT_LT(layer(0, 200).a, 40);
}

// A layered window hands its picture to the system only while it is shown
// and not minimised; what its controls drew meanwhile must be on the screen
// once it is shown again, whether through ShowWindow or SetWindowPos, or
// restored.
TEST_F(Paint, ALayeredWindowShowsWhatWasDrawnWhileItWasHidden) {
  attachHost({.colour = 0x808080, .style = 479, .alpha = 255});
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  const auto shows = [&](int red, int blue) {
    return pumpUntil([&] {
      const COLORREF c = screenPixel(rect.left + 120, rect.top + 120);
      return closeTo(GetRValue(c), red, 8) && closeTo(GetBValue(c), blue, 8);
    });
  };
  TestControl control;
  control.create(hwnd, {100, 100, 45, 45}, 1, 1, kKindTextButton, argb(255, 255, 0, 0));
  control.redraw();
  ASSERT_TRUE(shows(255, 0));
  const auto hide = [&] { ShowWindow(hwnd, SW_HIDE); };
  const struct {
    const char* name;
    std::function<void()> hide, show;
  } ways[] = {
      {"ShowWindow", hide, [&] { ShowWindow(hwnd, SW_SHOWNOACTIVATE); }},
      {"SetWindowPos", hide, [&] {
         SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
       }},
      {"minimised and restored", [&] { ShowWindow(hwnd, SW_MINIMIZE); }, [&] { ShowWindow(hwnd, SW_RESTORE); }},
  };
  Argb colour = argb(255, 0, 0, 255);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.hide();
    ASSERT_TRUE(!IsWindowVisible(hwnd) || IsIconic(hwnd));
    control.setColour(colour);
    control.redraw();
    way.show();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_FALSE(IsIconic(hwnd));
    const bool blue = colour == argb(255, 0, 0, 255);
    EXPECT_TRUE(shows(blue ? 0 : 255, blue ? 255 : 0)) << std::hex << screenPixel(rect.left + 120, rect.top + 120);
    colour = blue ? argb(255, 255, 0, 0) : argb(255, 0, 0, 255);
  }
}

// Controls repainted inside a batch reach the screen together as it ends,
// each as drawn; nothing of them before.
TEST_F(Paint, RepaintsInsideAPresentBatchReachTheScreenTogetherAtItsEnd) {
  attachHost({.colour = 0x808080, .style = 479, .alpha = 255});
  host->fadeSetting(0);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  TestControl left, right;
  left.create(hwnd, {60, 100, 30, 30}, 1, 1, kKindTextButton, argb(255, 255, 0, 0));
  right.create(hwnd, {300, 200, 30, 30}, 1, 1, kKindTextButton, argb(255, 255, 0, 0));
  left.redraw();
  right.redraw();
  const auto red = [&](int x, int y) {
    const COLORREF c = screenPixel(rect.left + x, rect.top + y);
    return GetRValue(c) > 240 && GetBValue(c) < 16;
  };
  const auto blue = [&](int x, int y) {
    const COLORREF c = screenPixel(rect.left + x, rect.top + y);
    return GetBValue(c) > 240 && GetRValue(c) < 16;
  };
  ASSERT_TRUE(pumpUntil([&] { return red(75, 115) && red(315, 215); }));
  {
    const PresentBatch batch;
    left.setColour(argb(255, 0, 0, 255));
    left.redraw();
    {
      const PresentBatch inner;
      right.setColour(argb(255, 0, 0, 255));
      right.redraw();
    }
    EXPECT_GT(layer(75, 115).b, 240) << "the layer is drawn at once";
    EXPECT_TRUE(red(75, 115) && red(315, 215)) << "the inner batch hands nothing over";
  }
  EXPECT_TRUE(pumpUntil([&] { return blue(75, 115) && blue(315, 215); }));
}

TEST_F(Paint, PartialRepaintComposesControlsInZOrder) {
  attachHost({.colour = 0x808080, .style = 479});
  TestControl lower, upper;
  lower.create(hwnd, {100, 100, 45, 45}, 1, 1, kKindTextButton, argb(255, 255, 0, 0));
  upper.create(hwnd, {120, 120, 45, 45}, 1, 1, kKindTextButton, argb(255, 0, 0, 255));
  lower.redraw();
  // The overlap shows the upper control even though the lower one repainted.
  EXPECT_GT(canvas(130, 130).b, 240);
  EXPECT_GT(canvas(105, 105).r, 240);
  EXPECT_GT(upper.count(kMsgPaint), 0);
  EXPECT_EQ(upper.seen.back().direct, 0);
  // Hiding the upper one lets what lies under it show.
  upper.visible(0);
  EXPECT_GT(canvas(130, 130).r, 240);
  EXPECT_TRUE(closeTo(canvas(160, 160).r, 0x80, 2));
}

// A translucent control reaching out of a repainted rectangle: outside it,
// the control's picture is already on the canvas and must not be drawn
// again, or it grows opaque. Repainted by a seek bar under it (which clips
// its played part) and by a rectangle repaint of the host.
TEST_F(Paint, OverlappingTranslucentControlKeepsItsPixelsOverManyRepaints) {
  attachHost({.colour = 0x404040, .style = 0});
  for (const int rounded : {0, 1}) {
    SCOPED_TRACE(rounded);
    ProgressBar bar;
    bar.create(hwnd, 100, 100, 200, 16, ProgressBarOptions{.rounded = rounded});
    bar.value(50);
    TestControl veil;
    veil.create(hwnd, {280, 90, 40, 40}, 1, 0, kKindTextButton, argb(80, 255, 255, 255));
    veil.redraw();
    const Bgra before = canvas(300, 125);  // inside the veil, below the bar
    const Bgra ground = canvas(350, 125);
    ASSERT_GT(before.r, ground.r + 10);
    for (int i = 0; i < 40; ++i) {
      bar.redraw();
      HostWindow::redrawRect(host->windowNumber(), {250, 100, 40, 10}, false);
    }
    const Bgra after = canvas(300, 125);
    EXPECT_TRUE(closeTo(after.r, before.r, 2) && closeTo(after.g, before.g, 2) && closeTo(after.b, before.b, 2))
        << before.r << " became " << after.r;
    // The overlap itself still shows the veil over the bar.
    EXPECT_GT(veil.count(kMsgPaint), 40);
  }
}

TEST_F(Paint, FrameIsTouchedUpOnlyNearTheEdge) {
  attachHost({.colour = 0x808080, .style = 0, .alpha = 255});
  // Spoil the shadow band, then repaint a rectangle in the middle and one
  // at the edge.
  record().canvas.fill({0, 100, 5, 100}, argb(255, 255, 0, 0));
  HostWindow::redrawRect(host->windowNumber(), {300, 150, 45, 45}, false);
  EXPECT_EQ(canvas(2, 150).a, 255);
  HostWindow::redrawRect(host->windowNumber(), {2, 140, 45, 45}, false);
  EXPECT_LT(canvas(2, 150).a, 60);
}

// A control at the window's edge composes the frame and the shadow from
// strips drawn once per size: a repaint must leave them as the full render
// drew them, also after the window changed size, on either side.
TEST_F(Paint, AControlRepaintedAtTheEdgeLeavesTheFrameAndShadowAsAFullRenderDrawsThem) {
  attachHost({.colour = 0x30A060, .style = 0, .alpha = 255});
  TestControl left, right;
  left.noFade = 1;
  right.noFade = 1;
  left.create(hwnd, makeRectF(3, 60, 40, 40), 1, 1, kKindTextButton, argb(255, 20, 40, 200));
  right.create(hwnd, makeRectF(640, 300, 45, 45), 1, 1, kKindTextButton, argb(200, 220, 220, 20));
  const auto compare = [&](int width, int height) {
    host->setBackground();
    std::vector<std::uint32_t> rendered;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) rendered.push_back(record().canvas.pixel(x, y));
    left.redraw();
    right.redraw();
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Bgra a = split(rendered[static_cast<size_t>(y) * width + x]), b = canvas(x, y);
        const int d = std::max({std::abs(a.a - b.a), std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        if (d > worst) worst = d, worstX = x, worstY = y;
      }
    }
    EXPECT_LE(worst, 2) << width << "x" << height << ": pixel (" << worstX << ", " << worstY << ") differs by " << worst;
  };
  compare(680, 440);
  SetWindowPos(hwnd, nullptr, 0, 0, 660, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  right.setBounds(620, 280, 45, 45, false);
  compare(660, 420);
}

// A render that finds the background as the last one left it reuses it;
// it must give exactly the picture a render drawing it anew gives, and any
// change to what the background is drawn from must show.
TEST_F(Paint, ARenderReusingTheBackgroundMatchesOneDrawingItAnew) {
  startToolkit();
  const std::string red = solidPicture(300, 200, argb(255, 255, 0, 0));
  attachHost({.skinBytes = red, .colour = kBlue, .style = 479});
  const auto snapshot = [&] {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 440; y += 3)
      for (int x = 0; x < 680; x += 3) pixels.push_back(record().canvas.pixel(x, y));
    return pixels;
  };
  int repainted = 0;
  host->setBackgroundRepaintedHandler([&](HWND, GpGraphics*, HDC, int, int) { ++repainted; });
  host->setBackground(std::nullopt, kBlue);
  const std::vector<std::uint32_t> drawn = snapshot();
  host->setBackground(std::nullopt, kBlue);
  EXPECT_EQ(snapshot(), drawn) << "the reused background (icon and title included) differs";
  // A WM_SIZE at the same size (as after WM_CREATE) keeps it too.
  send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(680, 440));
  EXPECT_EQ(snapshot(), drawn);
  EXPECT_EQ(repainted, 3) << "every full render tells the program, reused or not";
  // A new colour, then the old one again.
  host->setBackground(std::nullopt, 0x00FF00);
  EXPECT_GT(canvas(400, 300).g, 240);
  host->setBackground(std::nullopt, kBlue);
  EXPECT_EQ(snapshot(), drawn);
  // A new skin of the same size and a new size.
  host->setBackground(solidPicture(300, 200, argb(255, 0, 255, 0)), kBlue);
  EXPECT_GT(canvas(50, 50).g, 240);
  EXPECT_LT(canvas(50, 50).r, 10);
  SetWindowPos(hwnd, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GT(canvas(400, 250).b, 240);
  EXPECT_GT(canvas(50, 50).g, 240);
  // Opacity: the layered window's picture takes the new alpha.
  host.reset();
  DestroyWindow(hwnd);
  attachHost({.colour = kBlue, .style = 0, .alpha = 255});
  EXPECT_GE(canvas(300, 200).a, 253);
  host->opacity(128);
  EXPECT_TRUE(closeTo(canvas(300, 200).a, 128, 2)) << canvas(300, 200).a;
}

namespace {

// The background as GDI+ drew a skin in its own size before the host
// composed it by hand: the reference the composition must match.
void drawWithGdiPlus(Surface& surface, GpImage* skin, ColorRef colour, int alpha, int corner, bool blendEdges) {
  const int width = surface.width(), height = surface.height(), m = 5;
  const RectF frame = frameRect(width, height, m);
  UINT iw = 0, ih = 0;
  gp::GdipGetImageWidth(skin, &iw);
  gp::GdipGetImageHeight(skin, &ih);
  const int pw = static_cast<int>(iw), ph = static_cast<int>(ih), bw = skinBandSize(pw), bh = skinBandSize(ph);
  GpGraphics* graphics = surface.graphics();
  const auto natural = [&](GpGraphics* g, float x, float y, float limitWidth, float limitHeight,
                           GpImageAttributes* attributes) {
    const float w = std::min(static_cast<float>(pw), limitWidth), h = std::min(static_cast<float>(ph), limitHeight);
    gp::GdipDrawImageRectRect(g, skin, x, y, w, h, 0, 0, w, h, Gdiplus::UnitPixel, attributes, nullptr, nullptr);
  };
  const float fm = static_cast<float>(m);
  if (alpha < 0) {
    surface.fill({0, 0, width, height}, toArgb(colour, 255));
    natural(graphics, fm, fm, static_cast<float>(width - m), static_cast<float>(height - m), nullptr);
    if (!blendEdges) return;
    fillGradient(graphics, makeRectF(fm, fm + ph - bh + 1, fm + pw, static_cast<float>(bh)), toArgb(colour, 0),
                 toArgb(colour, 255), 1);
    fillGradient(graphics, makeRectF(fm + pw - bw + 1, fm, static_cast<float>(bw), fm + ph), toArgb(colour, 0),
                 toArgb(colour, 255), 0);
    return;
  }
  surface.fill({0, 0, width, height}, 0x00FFFFFF);
  if (corner != 0) roundRect(graphics, frame, 7, toArgb(colour, alpha));
  else surface.fill(truncate(makeRectF(frame.x, frame.y, frame.width - 1, frame.height - 1)), toArgb(colour, alpha));
  ImageAttributesPtr attributes;
  if (alpha < 255) {
    GpImageAttributes* raw = nullptr;
    gp::GdipCreateImageAttributes(&raw);
    attributes.reset(raw);
    Gdiplus::ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = static_cast<float>(alpha) / 255.0f;
    gp::GdipSetImageAttributesColorMatrix(raw, Gdiplus::ColorAdjustTypeBitmap, TRUE, &matrix, nullptr,
                                          Gdiplus::ColorMatrixFlagsDefault);
  }
  PathPtr clip = roundedClipPath(frame, 9);
  if (corner != 0) setClipPath(graphics, clip.get());
  else setClipRect(graphics, frame);
  if (!blendEdges) {
    natural(graphics, frame.x, frame.y, frame.width, frame.height, attributes.get());
  } else {
    GpBitmap* raw = nullptr;
    gp::GdipCreateBitmapFromScan0(static_cast<int>(frame.width), static_cast<int>(frame.height), 0,
                                  PixelFormat32bppARGB, nullptr, &raw);
    ImagePtr bitmap(raw);
    GpGraphics* rawInner = nullptr;
    gp::GdipGetImageGraphicsContext(raw, &rawInner);
    {
      GraphicsPtr inner(rawInner);
      gp::GdipGraphicsClear(inner.get(), withAlpha(toArgb(colour), 255));
      natural(inner.get(), 0, 0, frame.width, frame.height, nullptr);
      fillGradient(inner.get(), makeRectF(0, static_cast<float>(ph - bh), static_cast<float>(pw), static_cast<float>(bh + 1)),
                   toArgb(colour, 0), toArgb(colour, 255), 1);
      fillGradient(inner.get(), makeRectF(static_cast<float>(pw - bw), 0, static_cast<float>(bw + 1), static_cast<float>(ph)),
                   toArgb(colour, 0), toArgb(colour, 255), 0);
    }
    gp::GdipDrawImageRectRect(graphics, raw, frame.x, frame.y, frame.width, frame.height, 0, 0, frame.width,
                              frame.height, Gdiplus::UnitPixel, attributes.get(), nullptr, nullptr);
  }
  resetClip(graphics);
  GdiFlush();
}

}  // namespace

// A skin in its own size is composed from its pixels by hand; it must give
// the background GDI+ drew: plain and layered, opaque and translucent,
// rounded and square, with and without blended edges, a skin smaller than
// the window (its bands and the colour beside it show) and one larger.
TEST_F(Paint, ASkinInItsOwnSizeGivesTheBackgroundGdiPlusDrew) {
  startToolkit();
  const auto pattern = [](int x, int y) { return argb(255, (x * 7 + y * 3) & 0xFF, (x * 13 ^ y * 5) & 0xFF, (x + y * 11) & 0xFF); };
  const std::string smaller = encodePicture(150, 90, pattern), larger = encodePicture(400, 300, pattern);
  constexpr ColorRef kColour = 0x3080C0;
  for (const bool blendEdges : {true, false}) {
    for (const bool layered : {false, true}) {
      attachHost({.colour = kColour, .style = 0, .alpha = layered ? 255 : -1, .blendEdges = blendEdges ? 1 : 0}, 300,
                 200);
      for (const std::string* skin : {&smaller, &larger}) {
        for (const int alpha : {255, 200}) {
          for (const int corner : {5, 0}) {
            if (!layered && (alpha != 255 || corner != 5)) continue;
            SCOPED_TRACE(testing::Message() << (skin == &smaller ? "smaller" : "larger") << " skin, "
                                            << (layered ? "layered" : "plain") << ", alpha " << alpha << ", corner "
                                            << corner << ", blended edges " << blendEdges);
            host->cornerSize(corner, false);
            host->opacity(alpha);
            host->setBackground(*skin, kColour);
            const Surface& composed = record().background;
            Surface reference;
            ASSERT_TRUE(reference.make(record().windowDc, composed.width(), composed.height()));
            drawWithGdiPlus(reference, host->skin().imageHandle(), kColour, layered ? alpha : -1, corner, blendEdges);
            int worst = 0, worstX = 0, worstY = 0;
            for (int y = 0; y < composed.height(); ++y) {
              for (int x = 0; x < composed.width(); ++x) {
                const Bgra a = split(composed.pixel(x, y)), b = split(reference.pixel(x, y));
                const int d =
                    std::max({std::abs(a.a - b.a), std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (d > worst) worst = d, worstX = x, worstY = y;
              }
            }
            EXPECT_LE(worst, 1) << "pixel (" << worstX << ", " << worstY << ") differs by " << worst;
          }
        }
      }
      host.reset();
      DestroyWindow(hwnd);
      hwnd = nullptr;
    }
  }
}

namespace {

// GDI and USER objects and private bytes of this process.
std::array<long long, 3> resourceCounts() {
  HANDLE process = GetCurrentProcess();
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  // Wine leaves PrivateUsage at 0; its pagefile usage is the same figure.
  const SIZE_T privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
  return {static_cast<long long>(GetGuiResources(process, GR_GDIOBJECTS)),
          static_cast<long long>(GetGuiResources(process, GR_USEROBJECTS)), static_cast<long long>(privateBytes)};
}

}  // namespace

// Both paths (plain and layered) run the same drawing; the counts come from
// the plain window, where 2 000 renders and 20 000 repaints fit the time a
// test may take under Wine, and the layered window adds its own present.
TEST_F(Paint, HandlesAndMemoryStayFlat) {
  attachHost({.colour = 0x808080, .style = 479});
  HWND layeredWindow = createHostClassWindow(100, 100, 400, 300);
  HostWindow layered;
  layered.attach(layeredWindow, {.colour = 0x808080, .style = 479, .alpha = 230});
  TestControl control, layeredControl;
  control.create(hwnd, {300, 200, 45, 45});
  layeredControl.create(layeredWindow, {100, 100, 45, 45});
  auto run = [&](int renders, int repaints) {
    for (int i = 0; i < renders; ++i) host->setBackground();
    for (int i = 0; i < repaints; ++i) {
      control.seen.clear();
      control.redraw();
    }
    for (int i = 0; i < renders / 10; ++i) layered.setBackground();
    for (int i = 0; i < repaints / 10; ++i) {
      layeredControl.seen.clear();
      layeredControl.redraw();
    }
  };
  run(50, 500);  // warm up the caches of GDI+ and the heap
  const auto before = resourceCounts();
  run(2000, 0);
  const auto afterRenders = resourceCounts();
  run(0, 20000);
  const auto after = resourceCounts();
  EXPECT_EQ(afterRenders[0], before[0]);
  EXPECT_EQ(afterRenders[1], before[1]);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_LT(afterRenders[2] - before[2], 2 << 20) << "private bytes grew over 2 000 renders";
  EXPECT_LT(after[2] - afterRenders[2], 2 << 20) << "private bytes grew over 20 000 repaints";
  printf("GDI %lld -> %lld, USER %lld -> %lld, private bytes %lld -> %lld -> %lld\n", before[0], after[0], before[1],
         after[1], before[2], afterRenders[2], after[2]);
  // Where the system keeps no GDI count (Wine), a leak of one object per
  // render would have used up the handle table by now: GDI still hands out
  // objects and the windows still draw.
  std::vector<HRGN> probes;
  for (int i = 0; i < 2000; ++i) probes.push_back(CreateRectRgn(0, 0, 1, 1));
  EXPECT_EQ(std::count(probes.begin(), probes.end(), nullptr), 0);
  for (HRGN r : probes) DeleteObject(r);
  layered.setBackground(std::nullopt, 0x0000FF);
  EXPECT_GT(split(layered.windowRecord()->layer.pixel(50, 250)).r, 200);
  host->setBackground(std::nullopt, 0x0000FF);
  EXPECT_GT(canvas(100, 300).r, 240);
  EXPECT_GT(canvas(310, 210).r, 180);
  DestroyWindow(layeredWindow);
}
