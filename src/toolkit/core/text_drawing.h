// Text drawn the toolkit's way (aligned, trimmed, shadowed or glowing) and
// the dark-background test that chooses white or black text.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "toolkit/core/colour.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/geometry.h"

namespace zelvo::toolkit {

// True when three samples across the middle of the rectangle in the
// background cache are all dark.
bool isDarkBackground(int windowNumber, const RectF& rect);

// alignment 0..2 near/centre/far at the top, 3..5 the same vertically
// centred; effect 0 none, 1 shadow up-left, 2 shadow down-right, 3 glow.
void drawControlText(const RectF& rect, GpGraphics* graphics, const std::string& text, GpFont* font, Argb colour,
                     int alignment, int trimming, int hotkeyPrefix, int formatFlags, int effect,
                     std::optional<Argb> effectColour = std::nullopt);
// The blurred halo behind glowing text.
void drawGlowText(const RectF& rect, GpGraphics* graphics, const std::string& text, GpFont* font,
                  GpStringFormat* format, Argb colour);

}  // namespace zelvo::toolkit
