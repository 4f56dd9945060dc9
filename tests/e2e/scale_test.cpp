// The real program on screens of 96, 120, 144 and 192 DPI (this prefix's
// LogPixels, set for each start and put back afterwards): the main window
// at its 96-DPI size times the scale, its caption and the play button drawn
// at the screen's resolution (as sharp as at 96 DPI, where a stretched
// picture would be soft), the settings caption button clicked with the mouse at its scaled
// place opening the settings window at its scaled size. Screen shots of
// each go to <build>/screens/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/main_window_ids.h"
#include "platform/files.h"
#include "program_driver.h"
#include "screen_shot.h"
#include "settings/settings_window_ids.h"
#include "support/main_window_driver.h"
#include "support/wait.h"
#include "support/xdotool.h"
#include "temp_dir.h"
#include "toolkit/core/toolkit.h"

using namespace zelvo;
using namespace zelvo::settings;
using namespace std::chrono_literals;

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kLogPixels[] = L"LogPixels";

// The screen's DPI for the programs started while it lives; the value the
// prefix had (or its absence) comes back after. Should the test be killed
// before that, a note beside the prefix says what to put back, and
// scripts/wine puts it back before it runs the next program there.
class ScreenDpi {
 public:
  explicit ScreenDpi(DWORD dpi) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
        ERROR_SUCCESS)
      previous_ = value;
    if (!note_.empty()) files::replaceAll(note_, previous_ ? std::to_string(*previous_) : "none");
    set(dpi);
  }
  ~ScreenDpi() {
    if (previous_) set(*previous_);
    else RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels);
    if (!note_.empty()) DeleteFileW(note_.c_str());
  }
  ScreenDpi(const ScreenDpi&) = delete;
  ScreenDpi& operator=(const ScreenDpi&) = delete;

 private:
  static void set(DWORD dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, REG_DWORD, &dpi, sizeof dpi);
  }
  static std::filesystem::path notePath() {
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix && *prefix ? test::hostPath(prefix) / "zelvo-log-pixels-to-restore" : std::filesystem::path();
  }
  std::optional<DWORD> previous_;
  const std::filesystem::path note_ = notePath();
};

// The largest step of green between neighbouring pixels along the rows of
// `band` (shot coordinates).
int sharpestStep(const test::ScreenShot& shot, const RECT& band) {
  int sharpest = 0;
  for (int y = band.top; y < band.bottom && y < shot.height(); ++y)
    for (int x = band.left + 1; x < band.right && x < shot.width(); ++x) {
      const int a = static_cast<int>((shot.pixel(x, y) >> 8) & 0xFF),
                b = static_cast<int>((shot.pixel(x - 1, y) >> 8) & 0xFF);
      sharpest = std::max(sharpest, std::abs(a - b));
    }
  return sharpest;
}

struct Seen {
  int width = 0, height = 0;  // the main window's
  int titleStep = 0, buttonStep = 0;
  int settingsWidth = 0, settingsHeight = 0;
};

class Scale : public ::testing::Test {
 protected:
  static std::filesystem::path screens() { return test::buildPath("ZELVO_BINARY_DIR", "screens"); }

  // Starts the program at `dpi`, looks at its main window, opens the
  // settings window with a mouse click and ends the program.
  Seen startAt(DWORD dpi) {
    Seen seen;
    const ScreenDpi screen(dpi);
    test::TempDir dir;
    std::filesystem::copy_file(test::buildPath("ZELVO_BINARY_DIR", "dist/Zelvo.exe"), dir / "Zelvo.exe");
    test::ProgramDriver program;
    EXPECT_TRUE(program.launch(dir / "Zelvo.exe", dir.path()));
    HWND main = program.waitForWindow(L"Zelvo_MainWindow");
    EXPECT_NE(main, nullptr);
    if (!main) return seen;
    test::MainWindowDriver driver;
    driver.attach(main);
    RECT window{};
    GetWindowRect(main, &window);
    seen.width = window.right - window.left;
    seen.height = window.bottom - window.top;
    const float scale = static_cast<float>(dpi) / 96.0f;
    const auto device = [scale](int client) {
      return static_cast<int>(std::lround(static_cast<float>(client) * scale));
    };

    RECT client{};
    GetClientRect(main, &client);
    const test::ScreenShot shot = test::ScreenShot::ofSettledClientArea(main, {0, 0, client.right, device(85)}, 20s);
    EXPECT_FALSE(shot.empty());
    if (shot.empty()) return seen;
    shot.save(screens() / ("main-window-" + std::to_string(dpi) + "-dpi.bmp"));
    // The title "Zelvo录音整理工具6.1" right of the icon, in the caption.
    seen.titleStep = sharpestStep(shot, {device(33), device(11), device(160), device(28)});
    const int left = static_cast<int>(driver.inspect(kInspectButtonX, kPlayPauseButton));
    const int top = static_cast<int>(driver.inspect(kInspectButtonY, kPlayPauseButton));
    seen.buttonStep = sharpestStep(shot, {device(left), device(top), device(left + 45), device(top + 45)});

    const LRESULT middle = driver.inspect(kInspectCaptionButtonMiddle, kSettingsCaptionFlag);
    EXPECT_GT(middle, 0);
    const int x = window.left + device(LOWORD(middle)), y = window.top + device(HIWORD(middle));
    test::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    HWND settings = program.waitForWindow(toolkit::kHostWindowClass, 20s, kSettingsTitle);
    EXPECT_NE(settings, nullptr) << "the click at the scaled place of the settings button opened nothing";
    if (settings) {
      RECT r{};
      GetWindowRect(settings, &r);
      seen.settingsWidth = r.right - r.left;
      seen.settingsHeight = r.bottom - r.top;
      GetClientRect(settings, &client);
      const test::ScreenShot settingsShot = test::ScreenShot::ofSettledClientArea(settings, client, 20s);
      settingsShot.save(screens() / ("settings-" + std::to_string(dpi) + "-dpi.bmp"));
      PostMessageW(settings, WM_CLOSE, 0, 0);
      test::waitUntil([&] { return !IsWindow(settings); }, 15s);
    }
    return seen;
  }
};

}  // namespace

TEST_F(Scale, TheProgramComesOutAtTheScreensScaleSharpAndClickable) {
  std::filesystem::create_directories(screens());
  const Seen single = startAt(96);
  ASSERT_GT(single.width, 0);
  EXPECT_EQ(single.settingsWidth, kSettingsWidth);
  EXPECT_GT(single.titleStep, 100);
  EXPECT_GT(single.buttonStep, 60);
  for (const DWORD dpi : {120u, 144u, 192u}) {
    SCOPED_TRACE(dpi);
    const float scale = static_cast<float>(dpi) / 96.0f;
    const Seen seen = startAt(dpi);
    EXPECT_NEAR(seen.width, single.width * scale, 1);
    EXPECT_NEAR(seen.height, single.height * scale, 1);
    EXPECT_NEAR(seen.settingsWidth, kSettingsWidth * scale, 1);
    EXPECT_NEAR(seen.settingsHeight, kSettingsHeight * scale, 1);
    EXPECT_GE(seen.titleStep, single.titleStep * 4 / 5) << "96 DPI: " << single.titleStep;
    EXPECT_GE(seen.buttonStep, single.buttonStep * 4 / 5) << "96 DPI: " << single.buttonStep;
  }
}
