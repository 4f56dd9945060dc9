// Text drawn the toolkit's way: aligned, trimmed, with an optional shadow
// or glow, and the test that picks white or black text over a background.
// Below the controls, so that the host's title uses the same routine as
// every control's text.
#include "toolkit/core/text_drawing.h"

#include "platform/text_codec.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/text_format.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/core/window_table.h"

namespace zelvo::toolkit {

// Samples three points at 20%, 50% and 80% across the rectangle's vertical middle on the window's
// background surface; it counts as dark only if all three are dark, and is false when the window
// number has no record.
bool isDarkBackground(int windowNumber, const RectF& rect) {
  WindowRecord* record = windowRecord(windowNumber);
  if (!record) return false;
  const int y = static_cast<int>(rect.y + rect.height / 2);
  for (float share : {0.2f, 0.5f, 0.8f}) {
    const std::uint32_t bgra = record->background.pixel(static_cast<int>(rect.x + share * rect.width), y);
    // The stored pixel is BGRA with red in bits 16-23; swapping red and blue gives a COLORREF with
    // red in the low byte, e.g. 0xFF102030 becomes 0x302010. Premultiplied values are tested as
    // stored.
    const ColorRef colour = ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
    if (!isDarkColour(toArgb(colour, 255))) return false;
  }
  return true;
}

void drawControlText(const RectF& rect, GpGraphics* graphics, const std::string& text, GpFont* font, Argb colour,
                     int alignment, int trimming, int hotkeyPrefix, int formatFlags, int effect,
                     std::optional<Argb> effectColour) {
  if (!graphics || !font) return;
  RectF area = rect;
  const std::wstring wide = text::widen(text);
  TextFormat format;
  format.create();
  // Alignment values 3 and up reuse 0-2 horizontally and add vertical centring below, e.g. 4
  // aligns as 1 and is centred.
  format.setAlignment(alignment < 3 ? alignment : alignment - 3);
  format.setTrimming(trimming);
  format.setFormatFlags(formatFlags);
  format.setHotkeyPrefix(hotkeyPrefix);
  if (alignment >= 3) {
    // Measured with no height limit: a line taller than the rectangle still
    // counts whole (some GDI+ implementations drop it and report 0), so the
    // text is centred on its real height.
    RectF measured;
    const RectF unbounded = makeRectF(area.x, area.y, area.width, 0);
    if (measureString(graphics, text, font, unbounded, format.handle(), measured)) {
      area.y += (area.height - measured.height) / 2;
      // The height is cut to whole pixels after centring; if measuring fails, the text keeps the
      // full rectangle.
      area.height = static_cast<float>(static_cast<int>(measured.height));
    }
  }
  if (effect != 0) {
    Argb halo = isDarkColour(colour) ? argb(90, 255, 255, 255) : argb(70, 0, 0, 0);
    // An all-ones colour counts as no colour given and keeps the default halo.
    if (effectColour && *effectColour != static_cast<Argb>(-1)) halo = *effectColour;
    if (effect == 1 || effect == 2) {
      // Effect 1 offsets the copy one pixel up-left, effect 2 one pixel down-right; the main text
      // is then drawn over it.
      const float d = effect == 1 ? -1.0f : 1.0f;
      BrushPtr brush = makeBrush(halo);
      Gdiplus::RectF moved(area.x + d, area.y + d, area.width, area.height);
      if (brush)
        gp::GdipDrawString(graphics, wide.c_str(), static_cast<INT>(wide.size()), font, &moved, format.handle(),
                           brush.get());
    } else if (effect == 3) {
      drawGlowText(area, graphics, text, font, format.handle(), halo);
    }
  }
  BrushPtr brush = makeBrush(colour);
  Gdiplus::RectF layout(area.x, area.y, area.width, area.height);
  if (brush)
    gp::GdipDrawString(graphics, wide.c_str(), static_cast<INT>(wide.size()), font, &layout, format.handle(), brush.get());
}

void drawGlowText(const RectF& rect, GpGraphics* graphics, const std::string& text, GpFont* font,
                  GpStringFormat* format, Argb colour) {
  // Two pixels of slack hold the offset copies; drawing at one third of the size and scaling back
  // up softens them into a glow.
  const int w = static_cast<int>(rect.width) + 2, h = static_cast<int>(rect.height) + 2;
  const int sw = w / 3, sh = h / 3;
  if (!graphics || w <= 2 || h <= 2 || sw <= 0 || sh <= 0) return;
  const std::wstring wide = text::widen(text);
  GpBitmap* raw = nullptr;
  if (gp::GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &raw) != kOk) return;
  ImagePtr large(raw);
  GpGraphics* rawGraphics = nullptr;
  if (gp::GdipGetImageGraphicsContext(raw, &rawGraphics) != kOk) return;
  {
    GraphicsPtr g(rawGraphics);
    gp::GdipSetSmoothingMode(g.get(), Gdiplus::SmoothingModeAntiAlias);
    gp::GdipSetTextRenderingHint(g.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
    BrushPtr brush = makeBrush(colour);
    // Four copies at offsets of one and two pixels thicken the strokes before shrinking.
    static constexpr float kOffsets[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (const auto& o : kOffsets) {
      Gdiplus::RectF layout(o[0], o[1], rect.width, rect.height);
      if (brush) gp::GdipDrawString(g.get(), wide.c_str(), -1, font, &layout, format, brush.get());
    }
  }
  // The block above ends first, so the drawing context on the large bitmap is deleted before that
  // bitmap is read.
  GpBitmap* rawSmall = nullptr;
  if (gp::GdipCreateBitmapFromScan0(sw, sh, 0, PixelFormat32bppARGB, nullptr, &rawSmall) != kOk) return;
  ImagePtr small(rawSmall);
  if (gp::GdipGetImageGraphicsContext(rawSmall, &rawGraphics) != kOk) return;
  {
    GraphicsPtr g(rawGraphics);
    gp::GdipSetCompositingQuality(g.get(), Gdiplus::CompositingQualityHighQuality);
    gp::GdipSetInterpolationMode(g.get(), Gdiplus::InterpolationModeHighQualityBicubic);
    // The high-quality bicubic shrink averages the thickened text down to a third.
    gp::GdipDrawImageRectRect(g.get(), large.get(), 0, 0, static_cast<float>(sw), static_cast<float>(sh), 0, 0,
                              static_cast<float>(w), static_cast<float>(h), Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
  }
  // Stretched back starting two pixels above and left of the rectangle, ending at its right edge
  // and one pixel below its bottom, so the softened copies straddle the text.
  gp::GdipDrawImageRectRect(graphics, small.get(), rect.x - 2, rect.y - 2, rect.width + 2, rect.height + 3, 0, 0,
                            static_cast<float>(sw), static_cast<float>(sh), Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
}

}  // namespace zelvo::toolkit
