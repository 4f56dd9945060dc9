/*
 * Pure rules for the main window's look: opacity clamping, skin-size limits, a header reader for
 * the sizes stated in PNG, GIF, BMP and JPEG files, and pixel generators for the hue and swatch
 * pictures. The swatch picture draws on two fixed fifteen-colour tables. No function here touches
 * a window; each maps its arguments straight to a value.
 */
#include "settings/appearance_rules.h"

#include <algorithm>
#include <array>

namespace zelvo::settings {

namespace {

constexpr std::array<Rgb, kSwatchCount> kStrong = {
    rgb(255, 0, 0),   rgb(255, 128, 0), rgb(255, 255, 0), rgb(128, 255, 0), rgb(0, 192, 0),
    rgb(0, 255, 192), rgb(0, 255, 255), rgb(0, 128, 255), rgb(0, 0, 255),   rgb(128, 0, 255),
    rgb(255, 0, 255), rgb(255, 0, 128), rgb(128, 64, 0),  rgb(64, 64, 64),  rgb(0, 0, 0),
};

constexpr std::array<Rgb, kSwatchCount> kMuted = {
    rgb(192, 96, 96),  rgb(192, 144, 96), rgb(192, 192, 112), rgb(144, 184, 104), rgb(96, 144, 96),
    rgb(96, 168, 152), rgb(112, 176, 184), rgb(96, 128, 168), rgb(90, 73, 61),    rgb(128, 104, 160),
    rgb(168, 104, 160), rgb(184, 120, 144), rgb(160, 136, 112), rgb(160, 160, 160), rgb(224, 224, 224),
};

// Rounds half up, then clamps: 127.5 gives 128, and -3 or 300 become 0 or 255.
int channel(double value) { return std::clamp(static_cast<int>(value + 0.5), 0, 255); }

// The full colour of hue h in 0..6 (one unit per sixth of the circle).
void fullColour(double h, double& r, double& g, double& b) {
  // For h exactly 6, sector would be 6; the min keeps it in sector 5 with f = 1, which gives r=1,
  // g=0, b=0, red again.
  const int sector = std::min(static_cast<int>(h), 5);
  const double f = h - sector;
  switch (sector) {
    case 0: r = 1, g = f, b = 0; break;
    case 1: r = 1 - f, g = 1, b = 0; break;
    case 2: r = 0, g = 1, b = f; break;
    case 3: r = 0, g = 1 - f, b = 1; break;
    case 4: r = f, g = 0, b = 1; break;
    default: r = 1, g = 0, b = 1 - f; break;
  }
}

}  // namespace

int usableOpacityPercent(int stored) {
  // Example: 0 or 150 give 100, 5 is raised to 10, and 40 stays 40.
  if (stored <= 0 || stored > 100) return 100;
  return std::max(stored, kOpacityFloorPercent);
}

int sliderOpacityPercent(int value) { return std::clamp(value, kOpacityFloorPercent, 100); }

// Integer division floors: 50 gives 12750/100 = 127, and 10 gives 25.
int opacityAlpha(int percent) { return percent * 255 / 100; }

bool skinSizeAcceptable(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSkinSide && height <= kMaxSkinSide &&
         width * height <= kMaxSkinPixels;
}

namespace {

std::uint32_t byteAt(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t bigEndian16(std::string_view b, std::size_t i) { return byteAt(b, i) << 8 | byteAt(b, i + 1); }
std::uint32_t bigEndian32(std::string_view b, std::size_t i) { return bigEndian16(b, i) << 16 | bigEndian16(b, i + 2); }
std::uint32_t littleEndian16(std::string_view b, std::size_t i) { return byteAt(b, i) | byteAt(b, i + 1) << 8; }
std::uint32_t littleEndian32(std::string_view b, std::size_t i) {
  return littleEndian16(b, i) | littleEndian16(b, i + 2) << 16;
}

// Walks the segments from just after the start marker. Each segment begins with 0xFF and a marker
// byte. Standalone markers are two bytes long; the others carry a big-endian length that counts
// its own two bytes. The first frame header (C0..CF except C4, C8, CC) holds the height at +5 and
// the width at +7.
std::optional<PictureSize> jpegSize(std::string_view b) {
  std::size_t i = 2;
  // This bound keeps the width bytes at i+7 and i+8 inside the data.
  while (i + 9 < b.size()) {
    if (byteAt(b, i) != 0xFF) return std::nullopt;
    const std::uint32_t marker = byteAt(b, i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      i += 2;
      continue;
    }
    const std::uint32_t length = bigEndian16(b, i + 2);
    const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frameHeader) return PictureSize{bigEndian16(b, i + 7), bigEndian16(b, i + 5)};
    // A length below 2 would not move past its own length field, so it ends the search.
    if (length < 2) return std::nullopt;
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> statedPictureSize(std::string_view b) {
  // PNG: the IHDR chunk right after the signature holds the width and height as big-endian 32-bit
  // values at offsets 16 and 20.
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR")
    return PictureSize{bigEndian32(b, 16), bigEndian32(b, 20)};
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    return PictureSize{littleEndian16(b, 6), littleEndian16(b, 8)};
  if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    const std::uint32_t header = littleEndian32(b, 14);
    // A 12-byte header stores 16-bit sizes. Other headers store signed 32-bit sizes, where a
    // negative height marks a top-down picture, so its magnitude is used.
    if (header == 12) return PictureSize{littleEndian16(b, 18), littleEndian16(b, 20)};
    const auto height = static_cast<std::int32_t>(littleEndian32(b, 22));
    return PictureSize{static_cast<std::int32_t>(littleEndian32(b, 18)), height < 0 ? -static_cast<std::int64_t>(height) : height};
  }
  if (b.size() >= 4 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8) return jpegSize(b);
  return std::nullopt;
}

Rgb huePicturePixel(int x, int y, int width, int height) {
  double r = 0, g = 0, b = 0;
  // x spreads over hues 0..6: with width 270, x = 134 gives h ≈ 2.99, almost cyan.
  fullColour(width > 1 ? 6.0 * x / (width - 1) : 0, r, g, b);
  // 0 at the top (white), 1 in the middle (the full colour), 2 at the
  // bottom (black).
  const double t = height > 1 ? 2.0 * y / (height - 1) : 1;
  if (t <= 1) {
    r = 1 + (r - 1) * t, g = 1 + (g - 1) * t, b = 1 + (b - 1) * t;
  } else {
    const double k = 2 - t;
    r *= k, g *= k, b *= k;
  }
  return rgb(channel(r * 255), channel(g * 255), channel(b * 255));
}

Rgb strongSwatch(int n) { return kStrong[static_cast<std::size_t>(std::clamp(n, 0, kSwatchCount - 1))]; }
Rgb mutedSwatch(int n) { return kMuted[static_cast<std::size_t>(std::clamp(n, 0, kSwatchCount - 1))]; }

Rgb swatchPicturePixel(int x, int y) {
  constexpr Rgb kWhite = rgb(255, 255, 255);
  constexpr int kSwatchWidth = kSwatchPictureWidth / kSwatchCount;  // 18
  // 1 px of white around each swatch: rows 1-19 strong, 21-39 muted.
  const int column = x % kSwatchWidth;
  // The last column of each 18-pixel block is the white gap, so x = 17 is white and x = 18 starts
  // swatch 1.
  if (column == kSwatchWidth - 1 || x >= kSwatchWidth * kSwatchCount) return kWhite;
  const int n = x / kSwatchWidth;
  if (y >= 1 && y <= 19) return strongSwatch(n);
  if (y >= 21 && y <= 39) return mutedSwatch(n);
  return kWhite;
}

}  // namespace zelvo::settings
