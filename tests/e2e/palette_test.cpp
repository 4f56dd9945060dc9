// The palette window of the real program: opened from the main window's
// palette caption button, driven with clicks sent as messages, checked by
// what the main window shows and what reaches data.xml and skin.jpg.
// Screen shots of each look go to <build>/screens/ to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/default_settings_file.h"
#include "app/main_window_ids.h"
#include "platform/files.h"
#include "program_driver.h"
#include "screen_shot.h"
#include "support/main_window_driver.h"
#include "support/picture_encoder.h"
#include "support/wait.h"
#include "temp_dir.h"
#include "toolkit/startup.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

constexpr POINT kPaletteCaptionButton{549 + 14, 6 + 9};  // flag 64, left of close, maximise, minimise
constexpr POINT kSliderMiddle{96, 200};                   // 50 on the 180 px bar at x = 6
constexpr POINT kSolidButton{208, 200};
constexpr POINT kSkinButton{260, 200};
constexpr UINT kSkinMessage = 10241, kColourMessage = 10242;

std::string settingsWith(const std::string& element, const std::string& text) {
  std::string file = test::kDefaultFile;
  const std::string open = "<" + element + ">", close = "</" + element + ">";
  const auto from = file.find(open) + open.size();
  file.replace(from, file.find(close) - from, text);
  return file;
}

std::string elementText(const std::string& file, const std::string& element) {
  const std::string open = "<" + element + ">", close = "</" + element + ">";
  const auto from = file.find(open);
  if (from == std::string::npos) return "<none>";
  const auto start = from + open.size();
  return file.substr(start, file.find(close, start) - start);
}

// A 300 x 200 picture: red on the left, blue on the right.
std::string twoColourPicture() {
  toolkit::startToolkit();
  return test::encodePicture(300, 200, [](int x, int) { return x < 150 ? 0xFFD02020u : 0xFF2040D0u; });
}

// Alike but for the rounding of a translucent window's alpha.
bool alike(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3) return false;
  return true;
}

class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::buildPath("ZELVO_BINARY_DIR", "dist/Zelvo.exe"), dir / "Zelvo.exe");
    std::filesystem::create_directories(screens());
  }
  static std::filesystem::path screens() { return test::buildPath("ZELVO_BINARY_DIR", "screens"); }
  HWND start() {
    if (!program->launch(dir / "Zelvo.exe", dir.path())) return nullptr;
    main = program->waitForWindow(L"Zelvo_MainWindow");
    driver.attach(main);
    return main;
  }
  HWND openPalette() {
    test::postClick(main, kPaletteCaptionButton);
    palette = program->waitForWindow(L"Zelvo_UIHost", 15s, L"调色板");
    if (!palette) return nullptr;
    // Clicked once its show animation has ended and its picture holds
    // still: a click that came while it faded in was lost on a busy machine.
    RECT client{};
    GetClientRect(palette, &client);
    if (test::ScreenShot::ofSettledClientArea(palette, client, 15s).empty()) return nullptr;
    return palette;
  }
  bool closePalette() {
    PostMessageW(palette, WM_CLOSE, 0, 0);
    return test::waitUntil([this] { return !IsWindow(palette); }, 15s);
  }
  LRESULT ask(UINT message) const {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(main, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    return static_cast<LRESULT>(answer);
  }
  bool hasSkin() const { return ask(kSkinMessage) != 0; }
  int backgroundColour() const { return static_cast<int>(ask(kColourMessage)); }
  int alpha() const { return static_cast<int>(driver.inspect(kInspectWindowAlpha)); }
  std::string settings() const { return files::readAll(dir / "data.xml").value_or(""); }
  // The main window's picture once the pixel at `at` shows `colour`, or the
  // last one taken when it did not by the deadline: on a busy machine the
  // repaint can come after a picture that held still for a while.
  test::ScreenShot shotShowing(POINT at, std::uint32_t colour) const {
    test::ScreenShot shot;
    test::waitUntil(
        [&] {
          shot = test::ScreenShot::ofClientArea(main);
          return !shot.empty() && alike(shot.pixel(at.x, at.y), colour);
        },
        15s, 100ms);
    return shot;
  }

  test::TempDir dir;
  // Ends the program without asking.
  void stop() { program = std::make_unique<test::ProgramDriver>(); }

  std::unique_ptr<test::ProgramDriver> program = std::make_unique<test::ProgramDriver>();
  test::MainWindowDriver driver;
  HWND main = nullptr;
  HWND palette = nullptr;
};

}  // namespace

TEST_F(Palette, OpacityZeroOpensOpaqueAndTheSliderAtFiftyIsKept) {
  ASSERT_TRUE(files::replaceAll(dir / "data.xml", settingsWith("UI_Touming", "0")));
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(alpha(), 255);
  ASSERT_NE(openPalette(), nullptr);
  ASSERT_TRUE(closePalette());
  EXPECT_EQ(elementText(settings(), "UI_Touming"), "100");  // the slider stood at 100

  ASSERT_NE(openPalette(), nullptr);
  test::postClick(palette, kSliderMiddle);
  EXPECT_TRUE(test::waitUntil([this] { return alpha() == 127; })) << alpha();
  EXPECT_EQ(elementText(settings(), "UI_Touming"), "100");  // not before the palette closes
  ASSERT_TRUE(closePalette());
  EXPECT_EQ(elementText(settings(), "UI_Touming"), "50");
}

TEST_F(Palette, ChosenPngIsStoredByteForByteAndIsTheSkinAfterARestart) {
  const std::string png = twoColourPicture();
  ASSERT_FALSE(png.empty());
  ASSERT_TRUE(files::replaceAll(dir / "picture.png", png));
  ASSERT_NE(start(), nullptr);
  EXPECT_FALSE(hasSkin());
  ASSERT_NE(openPalette(), nullptr);
  test::postClick(palette, kSkinButton);
  ASSERT_TRUE(program->answerFileDialog(L"选择一张图片做为皮肤背景", (dir / "picture.png").wstring()));
  EXPECT_TRUE(test::waitUntil([this] { return files::readAll(dir / "skin.jpg") == files::readAll(dir / "picture.png"); }));
  EXPECT_TRUE(test::waitUntil([this] { return hasSkin(); }));
  ASSERT_TRUE(closePalette());

  stop();  // as a crash would: what the palette keeps was kept at once
  ASSERT_NE(start(), nullptr);
  EXPECT_TRUE(hasSkin());
  const test::ScreenShot shot = shotShowing({10, 60}, 0xD02020u);
  ASSERT_FALSE(shot.empty());
  shot.save(screens() / "palette_skin.bmp");
  // The picture itself (red on the left), not only its colour (blue).
  EXPECT_TRUE(alike(shot.pixel(10, 60), 0xD02020u)) << std::hex << shot.pixel(10, 60);  // left of the toolbar, where nothing covers it
  EXPECT_EQ(backgroundColour(), 0xD04020);     // the colour: the picture's blue at 85 % of its size
}

TEST_F(Palette, SolidColourEmptiesTheSkinFileAndShowsTheColour) {
  ASSERT_TRUE(files::replaceAll(dir / "skin.jpg", twoColourPicture()));
  ASSERT_TRUE(files::replaceAll(dir / "data.xml", settingsWith("UI_Color", "3381555")));  // RGB(51, 153, 51)
  ASSERT_NE(start(), nullptr);
  EXPECT_TRUE(hasSkin());
  ASSERT_NE(openPalette(), nullptr);
  test::postClick(palette, kSolidButton);
  EXPECT_TRUE(test::waitUntil([this] { return !hasSkin(); }));
  EXPECT_EQ(files::readAll(dir / "skin.jpg"), std::string());
  EXPECT_EQ(backgroundColour(), 3381555);
  ASSERT_TRUE(closePalette());
  const test::ScreenShot shot = shotShowing({10, 60}, 0x339933u);
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(alike(shot.pixel(10, 60), 0x339933u)) << std::hex << shot.pixel(10, 60);
}

TEST_F(Palette, PickedPixelBecomesTheColour) {
  ASSERT_NE(start(), nullptr);
  ASSERT_NE(openPalette(), nullptr);
  HWND hue = FindWindowExW(palette, nullptr, L"Zelvo_ColourPanel", L"画板1");
  ASSERT_NE(hue, nullptr);
  const POINT at{200, 30};
  const test::ScreenShot panel = test::ScreenShot::ofSettledClientArea(hue, RECT{0, 0, 270, 102}, 15s);
  ASSERT_FALSE(panel.empty());
  test::ScreenShot::ofClientArea(palette).save(screens() / "palette_window.bmp");
  const std::uint32_t rgb = panel.pixel(at.x, at.y);
  const int expected = static_cast<int>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  PostMessageW(hue, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageW(hue, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_TRUE(test::waitUntil([&] { return backgroundColour() == expected; })) << backgroundColour() << " " << expected;
  ASSERT_TRUE(closePalette());
  EXPECT_EQ(elementText(settings(), "UI_Color"), std::to_string(expected));
}

// Two solid colours: the labels turn their text white over the dark one
// and black over the light one.
TEST_F(Palette, ScreenShotsOfTwoSolidColours) {
  struct Look {
    const char* name;
    const char* colour;
  };
  for (const Look look : {Look{"palette_dark", "1973790"}, Look{"palette_light", "13430510"}}) {
    ASSERT_TRUE(files::replaceAll(dir / "data.xml", settingsWith("UI_Color", look.colour)));
    ASSERT_NE(start(), nullptr);
    const test::ScreenShot shot = test::ScreenShot::ofSettledClientArea(main, RECT{0, 0, 680, 120}, 15s);
    ASSERT_FALSE(shot.empty());
    shot.save(screens() / (std::string(look.name) + ".bmp"));
    stop();
  }
}

// Whatever start-up finds, the window shows, opaque, in the look it can.
TEST_F(Palette, BadSettingsAndSkinFilesStartAnOpaqueWindow) {
  struct Case {
    const char* name;
    const char* touming;
    std::string skin;     // written as skin.jpg unless folder
    bool folder;
    bool skinShown;
  };
  const std::string picture = twoColourPicture();
  const std::string huge = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x02\0\0\0", 29) +
                           picture.substr(33);
  const std::string gif("GIF89a\x02\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x2c\x00\x00\x00\x00"
                        "\x02\x00\x01\x00\x00\x02\x02\x4c\x0a\x00\x3b", 35);
  const Case cases[] = {
      {"opacity -1", "-1", "", false, false},
      {"opacity 101", "101", "", false, false},
      {"opacity abc", "abc", "", false, false},
      {"skin folder", "100", "", true, false},
      {"skin truncated", "100", picture.substr(0, picture.size() / 2), false, false},
      {"skin 20000 x 20000", "100", huge, false, false},
      {"gif named jpg", "100", gif, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    std::filesystem::remove_all(dir / "skin.jpg", ignored);
    if (c.folder) std::filesystem::create_directories(dir / "skin.jpg");
    else ASSERT_TRUE(files::replaceAll(dir / "skin.jpg", c.skin));
    ASSERT_TRUE(files::replaceAll(dir / "data.xml", settingsWith("UI_Touming", c.touming)));
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(alpha(), 255);
    EXPECT_EQ(hasSkin(), c.skinShown);
    EXPECT_TRUE(program->running());
    if (!c.folder) {
      EXPECT_EQ(files::readAll(dir / "skin.jpg"), c.skin);  // left as it was
    }
    stop();
  }
}
