// The rules of the main window's look: the opacity a stored or chosen
// percentage gives, which skin pictures are taken, and the pixels of the
// palette's two colour pictures. Portable (no windows), so they are checked
// natively.
#pragma once

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zelvo::settings {

// Below this the window is too faint to find and click again.
inline constexpr int kOpacityFloorPercent = 10;

// The opacity a stored UI_Touming gives at start-up: 0 (what any text that
// is not a number reads as) and anything outside 0..100 mean fully opaque;
// a value under the floor is raised to it.
int usableOpacityPercent(int stored);
// The slider's value, held at the floor.
int sliderOpacityPercent(int value);
// The window alpha of a percentage: floor(percent x 255 / 100).
int opacityAlpha(int percent);

// A skin file larger than this is not read at all.
inline constexpr std::uintmax_t kMaxSkinFileBytes = 20u * 1024 * 1024;
// A picture larger than this on either side, or in all, would take the
// window's thread (and hundreds of megabytes) to draw.
inline constexpr int kMaxSkinSide = 10000;
inline constexpr std::int64_t kMaxSkinPixels = 40'000'000;
bool skinSizeAcceptable(std::int64_t width, std::int64_t height);
// The size a PNG, GIF, BMP or JPEG file states in its header, read before
// any decoder sees the file; nothing for other data or a header cut short.
struct PictureSize {
  std::int64_t width, height;
};
std::optional<PictureSize> statedPictureSize(std::string_view bytes);

// 0x00RRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb rgb(int r, int g, int b) {
  return (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) | static_cast<Rgb>(b);
}
// The Windows colour value (0x00BBGGRR) of an RGB colour.
inline constexpr int colorRefOf(Rgb c) {
  return static_cast<int>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

// 画板1: the hue runs from left to right (red, yellow, green, cyan, blue,
// magenta, red); from white at the top through the full colour in the
// middle row to black at the bottom.
inline constexpr int kHuePictureWidth = 270, kHuePictureHeight = 102;
Rgb huePicturePixel(int x, int y, int width = kHuePictureWidth, int height = kHuePictureHeight);
// 画板2: a row of strong swatches above a row of muted ones, with white
// between and around them.
inline constexpr int kSwatchPictureWidth = 270, kSwatchPictureHeight = 41;
inline constexpr int kSwatchCount = 15;
Rgb swatchPicturePixel(int x, int y);
Rgb strongSwatch(int n);
Rgb mutedSwatch(int n);

}  // namespace zelvo::settings
