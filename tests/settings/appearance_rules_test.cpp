// The rules of the main window's look: usable opacities, which skin
// pictures are taken, the palette's two colour pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "settings/appearance_rules.h"

using namespace zelvo::settings;

// Stored values of 0 or below, or above 100, all come out as 100 (fully opaque), while 1 to 9 are
// raised to 10, so no stored value can leave the window invisible.
TEST(AppearanceRules, StoredOpacityNeverHidesTheWindow) {
  struct Case {
    int stored, usable;
  };
  // 0 is also what "abc" reads as.
  const Case cases[] = {{0, 100}, {-1, 100}, {101, 100}, {100000, 100}, {-100000, 100}, {1, 10},
                        {9, 10},  {10, 10},  {50, 50},   {99, 99},      {100, 100}};
  for (const Case& c : cases) EXPECT_EQ(usableOpacityPercent(c.stored), c.usable) << c.stored;
}

// Unlike the stored value, a slider position of 0 goes to the floor rather than to 100; 9 also
// rises to 10, and the rest pass through unchanged.
TEST(AppearanceRules, SliderStopsAtTheFloor) {
  EXPECT_EQ(sliderOpacityPercent(0), kOpacityFloorPercent);
  EXPECT_EQ(sliderOpacityPercent(9), 10);
  EXPECT_EQ(sliderOpacityPercent(10), 10);
  EXPECT_EQ(sliderOpacityPercent(50), 50);
  EXPECT_EQ(sliderOpacityPercent(100), 100);
}

// The share is cut off, not rounded: 50 gives 50 * 255 / 100 = 127.5, so 127, and 10 gives 25.5,
// so 25.
TEST(AppearanceRules, AlphaIsTheTruncatedShareOf255) {
  EXPECT_EQ(opacityAlpha(100), 255);
  EXPECT_EQ(opacityAlpha(50), 127);
  EXPECT_EQ(opacityAlpha(10), 25);
}

TEST(AppearanceRules, SkinPictureSizes) {
  EXPECT_TRUE(skinSizeAcceptable(1, 1));
  EXPECT_TRUE(skinSizeAcceptable(1920, 1080));
  EXPECT_TRUE(skinSizeAcceptable(7680, 4320));
  EXPECT_FALSE(skinSizeAcceptable(20000, 20000));
  EXPECT_FALSE(skinSizeAcceptable(10001, 10));
  // 7680 x 4320 passes but 10000 x 10000 does not, so the limit also weighs the total pixel count,
  // not only each side.
  EXPECT_FALSE(skinSizeAcceptable(10000, 10000));  // each side fits, the whole does not
  EXPECT_FALSE(skinSizeAcceptable(0, 100));
  EXPECT_FALSE(skinSizeAcceptable(-5, 100));
}

TEST(AppearanceRules, HuePictureRunsThroughTheHuesFromWhiteToBlack) {
  const int w = kHuePictureWidth, h = kHuePictureHeight;
  // The middle row holds the full hues; row 0 is white and row h - 1 is black at every sampled
  // column.
  const int middle = (h - 1) / 2;
  // Each of the three channels may differ by at most 8, because a sampled column can fall slightly
  // off the exact point where a hue is pure.
  auto near = [](Rgb a, Rgb b) {
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  struct Case {
    int x;
    Rgb full;
  };
  // Red, yellow, green, cyan, blue, magenta and red again, a sixth apart.
  const Rgb sequence[] = {rgb(255, 0, 0),   rgb(255, 255, 0), rgb(0, 255, 0),  rgb(0, 255, 255),
                          rgb(0, 0, 255),   rgb(255, 0, 255), rgb(255, 0, 0)};
  for (int n = 0; n <= 6; ++n) {
    // n = 0 lands on column 0 and n = 6 on the last column w - 1, so red shows at both ends.
    const int x = (w - 1) * n / 6;
    EXPECT_TRUE(near(huePicturePixel(x, middle), sequence[n])) << n << ": " << std::hex << huePicturePixel(x, middle);
    EXPECT_EQ(huePicturePixel(x, 0), rgb(255, 255, 255)) << n;
    EXPECT_EQ(huePicturePixel(x, h - 1), rgb(0, 0, 0)) << n;
  }
}

TEST(AppearanceRules, SwatchPictureHasAStrongAndAMutedRowBetweenWhite) {
  const Rgb white = rgb(255, 255, 255);
  for (int n = 0; n < kSwatchCount; ++n) {
    // Swatches sit 18 columns apart: n * 18 + 8 falls inside swatch n, and n * 18 + 17 is a column
    // of the white gap before the next one. Rows 10 and 30 carry the strong and muted rows, with
    // white rows above, between and below.
    const int x = n * 18 + 8;
    EXPECT_EQ(swatchPicturePixel(x, 0), white);
    EXPECT_EQ(swatchPicturePixel(x, 10), strongSwatch(n)) << n;
    EXPECT_EQ(swatchPicturePixel(x, 20), white);
    EXPECT_EQ(swatchPicturePixel(x, 30), mutedSwatch(n)) << n;
    EXPECT_EQ(swatchPicturePixel(x, 40), white);
    EXPECT_EQ(swatchPicturePixel(n * 18 + 17, 10), white) << n;  // the gap between swatches
  }
}

TEST(AppearanceRules, ColourValueSwapsRedAndBlue) {
  EXPECT_EQ(colorRefOf(rgb(255, 0, 0)), 0x0000FF);
  // Red ends up in the low byte: 61 * 65536 + 73 * 256 + 90 = 4016474.
  EXPECT_EQ(colorRefOf(rgb(90, 73, 61)), 4016474);  // the default UI_Color
}

namespace {

// Each value is cast to char, so values up to 255 give those raw bytes.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

}  // namespace

TEST(AppearanceRules, StatedPictureSizeFromEachHeader) {
  struct Case {
    const char* name;
    std::string data;
    std::int64_t width, height;
  };
  // Width and height follow the 13-byte IHDR tag, big-endian: 0x4E20 is 20000.
  const std::string png = bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 8, 6, 0, 0, 0});  // 20000 x 20000
  // GIF stores its sizes little-endian: 0x0780 is 1920 and 0x0438 is 1080.
  const std::string gif = std::string("GIF89a") + bytes({0x80, 0x07, 0x38, 0x04, 0, 0});  // 1920 x 1080
  // The 12 zero bytes bring the info header to offset 14. Its width is 0x4E20 and its height
  // 0xFFFFB1E0, which is -20000 as a signed 32-bit value, and the expected height is its
  // magnitude.
  std::string bmp = "BM" + std::string(12, '\0') + bytes({40, 0, 0, 0, 0x20, 0x4E, 0, 0, 0xE0, 0xB1, 0xFF, 0xFF});
  bmp += std::string(4, '\0');  // 20000 x -20000 (top-down)
  // The APP0 length of 4 counts its own two bytes, so the SOF0 marker follows at once; SOF0 gives
  // height (0x0438) before width (0x0780).
  const std::string jpeg = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x04, 0x38, 0x07, 0x80,
                                  3, 0, 0, 0});  // 1920 x 1080 after an APP0 segment
  const Case cases[] = {
      {"png", png, 20000, 20000}, {"gif", gif, 1920, 1080}, {"bmp", bmp, 20000, 20000}, {"jpeg", jpeg, 1920, 1080}};
  for (const Case& c : cases) {
    const auto size = statedPictureSize(c.data);
    ASSERT_TRUE(size.has_value()) << c.name;
    EXPECT_EQ(size->width, c.width) << c.name;
    EXPECT_EQ(size->height, c.height) << c.name;
  }
  // The 20-byte PNG ends before its width and height are complete, and the three-byte JPEG has no
  // frame header, so neither states a size.
  for (const std::string& none : {std::string(), std::string("abc"), png.substr(0, 20), std::string("\xFF\xD8\xFF", 3),
                                  std::string(100, '\0')})
    EXPECT_FALSE(statedPictureSize(none).has_value());
}
