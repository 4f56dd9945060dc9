// The palette window over a stand-in main window: the opacity slider, the
// colour picking (with the screen's pixels read through a stand-in, since
// the test's X server shows no other programs), the skin buttons and what
// reaches the files.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "platform/files.h"
#include "settings/appearance_rules.h"
#include "settings/palette_window.h"
#include "settings/skin_file.h"
#include "support/message_pump.h"
#include "support/picture_encoder.h"
#include "temp_dir.h"
#include "toolkit/controls/label.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/core/window_table.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/startup.h"

namespace zelvo::test {
namespace {

using namespace zelvo::toolkit;
using settings::PaletteWindow;

// Binary mode, so no line-end translation alters picture bytes that are compared byte for byte
// later.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class PaletteTest : public ::testing::Test {
 protected:
  // Makes a popup of the toolkit's host class to stand for the main window, and attaches mainHost
  // with uiColor as its background at full alpha. skinFile is only a path in the temporary
  // directory; no file exists there until a test writes one.
  void SetUp() override {
    startToolkit();
    main = CreateWindowExW(0, kHostWindowClass, L"Main", WS_POPUP, 40, 40, 680, 440, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_SHOWNOACTIVATE);
    mainHost.attach(main, {.colour = static_cast<ColorRef>(uiColor), .style = 479, .alpha = 255});
    skinFile = dir / "skin.jpg";
  }
  void TearDown() override {
    // The palette goes before the main window it belongs to, and the pump lets both destructions
    // finish.
    palette.reset();
    if (IsWindow(main)) DestroyWindow(main);
    pumpMessages();
  }
  // Hands the palette pointers to uiColor and uiOpacityPercent, so the test sees what it writes.
  // Each appearance save is recorded as a (colour, opacity) pair. The skin dialog returns the
  // queued paths in order and nullopt once the queue is empty.
  void openPalette() {
    settings::PaletteContext context;
    context.uiColor = &uiColor;
    context.uiOpacityPercent = &uiOpacityPercent;
    context.mainHost = &mainHost;
    context.skinFile = skinFile;
    context.saveAppearanceSettings = [this] { saved.emplace_back(uiColor, uiOpacityPercent); };
    context.chooseSkinFile = [this](HWND) -> std::optional<std::filesystem::path> {
      if (chosen.empty()) return std::nullopt;
      std::filesystem::path next = chosen.front();
      chosen.pop_front();
      return next;
    };
    context.readScreenPixel = [this](POINT at) -> std::optional<int> {
      readAt.push_back(at);
      if (screenColour) return *screenColour;
      // The colour is built from the point itself so a test can tell which pixel was read. For
      // example, screen point (300, 517) reads RGB(44, 5, 77).
      return static_cast<int>(RGB(at.x & 0xFF, at.y & 0xFF, 77));
    };
    palette = std::make_unique<PaletteWindow>(std::move(context));
    ASSERT_TRUE(palette->create(main));
    pumpMessages();
  }
  // A click on the palette's windowless controls, as the mouse sends it.
  void click(int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    SendMessageW(palette->window(), WM_MOUSEMOVE, 0, at);
    SendMessageW(palette->window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(palette->window(), WM_LBUTTONUP, 0, at);
    pumpMessages();
  }
  // Client points on the solid and picture-skin buttons, which depend on the fixed layout checked
  // in the first test.
  void clickSolid() { click(200, 200); }
  void clickSkin() { click(260, 200); }
  void closePalette() {
    SendMessageW(palette->window(), WM_CLOSE, 0, 0);
    pumpMessages();
  }
  // The fade-in of a new skin has run its course.
  void settle() {
    // Waits up to ten seconds, so a fade still running cannot carry into the next step.
    pumpUntil([this] { return !mainHost.windowFadeRunning(); }, std::chrono::seconds(10));
  }
  // "<missing>" tells an unreadable file apart from an empty one, which the solid-colour test
  // expects.
  std::string skinOnDisk() const { return files::readAll(skinFile).value_or("<missing>"); }

  TempDir dir;
  std::filesystem::path skinFile;
  HWND main = nullptr;
  HostWindow mainHost;
  int uiColor = 4016474;
  int uiOpacityPercent = 100;
  std::unique_ptr<PaletteWindow> palette;
  std::vector<std::pair<int, int>> saved;
  std::deque<std::filesystem::path> chosen;
  std::vector<POINT> readAt;
  std::optional<int> screenColour;  // what every screen pixel reads as, when set
};

TEST_F(PaletteTest, OpensTitledWithItsControlsInPlace) {
  openPalette();
  wchar_t title[64] = {};
  GetWindowTextW(palette->window(), title, 64);
  EXPECT_EQ(std::wstring(title), L"调色板");
  RECT r{};
  GetWindowRect(palette->window(), &r);
  EXPECT_EQ(r.right - r.left, 304);
  EXPECT_EQ(r.bottom - r.top, 223);
  GetWindowRect(palette->huePanel(), &r);
  MapWindowPoints(nullptr, palette->window(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 17);
  EXPECT_EQ(r.top, 34);
  EXPECT_EQ(r.right - r.left, 270);
  EXPECT_EQ(r.bottom - r.top, 102);
  GetWindowRect(palette->swatchPanel(), &r);
  MapWindowPoints(nullptr, palette->window(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.top, 143);
  EXPECT_EQ(r.bottom - r.top, 41);
  EXPECT_EQ(palette->solidButton().text(), "纯色");
  EXPECT_EQ(palette->skinButton().text(), "图片皮肤");
  EXPECT_EQ(palette->host().backgroundColour(), static_cast<ColorRef>(uiColor));
}

// A stored 0 opens at 100 and a stored 3 at the floor of 10. The opening also writes the corrected
// value back to uiOpacityPercent.
TEST_F(PaletteTest, StoredOpacityOutsideItsRangeShowsTheSliderAtAUsableValue) {
  struct Case {
    int stored, slider;
  };
  // Each opening costs a window; the whole table of stored values is checked natively.
  for (const Case c : {Case{0, 100}, Case{3, 10}}) {
    uiOpacityPercent = c.stored;
    openPalette();
    EXPECT_EQ(static_cast<int>(palette->slider().value()), c.slider) << c.stored;
    EXPECT_EQ(uiOpacityPercent, c.slider) << c.stored;
    closePalette();
  }
}

TEST_F(PaletteTest, SliderAtFiftyGivesAlpha127AndIsSavedOnClose) {
  openPalette();
  click(96, 200);  // the middle of the track: 9 px margins on a 180 px bar at x = 6
  EXPECT_EQ(static_cast<int>(palette->slider().value()), 50);
  // 50 % of 255 is 127.5, kept as 127.
  EXPECT_EQ(mainHost.opacity(), 127);
  EXPECT_EQ(uiOpacityPercent, 50);
  EXPECT_TRUE(saved.empty());  // data.xml only as the palette closes
  closePalette();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].second, 50);
  // Closing also drops the palette's window handle.
  EXPECT_EQ(palette->window(), nullptr);
}

TEST_F(PaletteTest, SliderStopsAtTheFloorSoTheWindowStaysFindable) {
  openPalette();
  click(8, 200);  // the far left end: 0
  EXPECT_EQ(uiOpacityPercent, 10);
  EXPECT_EQ(static_cast<int>(palette->slider().value()), 10);
  // At the 10 % floor, 255 × 10 / 100 = 25.5 shows as alpha 25.
  EXPECT_EQ(mainHost.opacity(), 25);
}

TEST_F(PaletteTest, DraggingFromAPictureAcrossTheScreenTakesTheLastPixel) {
  openPalette();
  HWND hue = palette->huePanel();
  // A press on the hue picture starts picking and takes the mouse capture. Moves far outside the
  // palette therefore still reach the panel.
  SendMessageW(hue, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  EXPECT_TRUE(palette->pickingColour());
  EXPECT_EQ(GetCapture(), hue);
  // Far outside the palette, where another program's window would be.
  SendMessageW(hue, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-300, 500));
  SendMessageW(hue, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, -20));
  SendMessageW(hue, WM_LBUTTONUP, 0, MAKELPARAM(400, -20));
  EXPECT_FALSE(palette->pickingColour());
  EXPECT_NE(GetCapture(), hue);
  // readScreenPixel receives screen coordinates, so the last client point is converted the same
  // way before comparing.
  POINT last{400, -20};
  ClientToScreen(hue, &last);
  ASSERT_FALSE(readAt.empty());
  EXPECT_EQ(readAt.back().x, last.x);
  EXPECT_EQ(readAt.back().y, last.y);
  const int expected = static_cast<int>(RGB(last.x & 0xFF, last.y & 0xFF, 77));
  EXPECT_EQ(uiColor, expected);
  // The picked colour reaches uiColor, the main window and the palette's own background together.
  EXPECT_EQ(mainHost.backgroundColour(), static_cast<ColorRef>(expected));
  EXPECT_EQ(palette->host().backgroundColour(), static_cast<ColorRef>(expected));
  EXPECT_FALSE(mainHost.fullRepaint());  // a colour shows at once, without a fade
  closePalette();
  ASSERT_EQ(saved.size(), 1u);
  // The colour is saved only once, when the palette closes.
  EXPECT_EQ(saved[0].first, expected);
}

TEST_F(PaletteTest, PressOnTheSwatchesPicksThroughTheFirstPicture) {
  openPalette();
  // A press on the swatches starts the same picking, with the capture going to the hue panel, and
  // reads the pixel under the press at once.
  SendMessageW(palette->swatchPanel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(palette->pickingColour());
  EXPECT_EQ(GetCapture(), palette->huePanel());
  POINT at{5, 5};
  ClientToScreen(palette->swatchPanel(), &at);
  EXPECT_EQ(uiColor, static_cast<int>(RGB(at.x & 0xFF, at.y & 0xFF, 77)));
}

TEST_F(PaletteTest, LosingTheMouseEndsPicking) {
  openPalette();
  HWND hue = palette->huePanel();
  SendMessageW(hue, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  ASSERT_TRUE(palette->pickingColour());
  SetCapture(main);  // another window takes the mouse (Alt+Tab, a window popping up)
  // Losing the capture ends picking without a release message.
  EXPECT_FALSE(palette->pickingColour());
  const int colour = uiColor;
  const size_t reads = readAt.size();
  SendMessageW(hue, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
  // After that, moves read no pixels and leave the colour as it was.
  EXPECT_EQ(readAt.size(), reads);
  EXPECT_EQ(uiColor, colour);
  // Released so no later test inherits the capture.
  ReleaseCapture();
}

TEST_F(PaletteTest, ChosenPictureIsStoredByteForByteAndShown) {
  const std::string png = solidPicture(40, 30, 0xFF2040C0);
  ASSERT_FALSE(png.empty());
  writeFile(dir / "picture.png", png);
  chosen.push_back(dir / "picture.png");
  openPalette();
  clickSkin();
  // The chosen file is copied exactly to skinFile and shown at its own width.
  EXPECT_EQ(skinOnDisk(), png);
  EXPECT_EQ(mainHost.skin().width(), 40);
  settle();
  EXPECT_FALSE(mainHost.fullRepaint());
  // GIF and BMP pictures are taken as they are, whatever the name.
  const std::string gif("GIF89a\x02\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x2c\x00\x00\x00\x00"
                        "\x02\x00\x01\x00\x00\x02\x02\x4c\x0a\x00\x3b", 35);
  const std::string bmp = solidPicture(20, 10, 0xFF30A030, PictureFormat::bmp);
  const std::string jpeg = solidPicture(20, 10, 0xFF30A030, PictureFormat::jpeg);
  // Each picture is written under a .jpg name, so the skin is taken by its contents, not by the
  // extension.
  for (const std::string& bytes : {bmp, gif, jpeg}) {
    writeFile(dir / "other.jpg", bytes);
    chosen.push_back(dir / "other.jpg");
    clickSkin();
    EXPECT_EQ(skinOnDisk(), bytes);
    EXPECT_EQ(mainHost.skin().width(), bytes == gif ? 2 : 20);
    settle();
  }
}

TEST_F(PaletteTest, FileThatIsNoUsablePictureChangesNothing) {
  const std::string png = solidPicture(40, 30, 0xFF2040C0);
  // A kept skin, already shown, that every refused choice below must leave in place.
  writeFile(skinFile, png);
  mainHost.setBackground(png, std::nullopt, false);
  const ColorRef colour = mainHost.backgroundColour();

  std::filesystem::create_directories(dir / "folder.jpg");
  writeFile(dir / "empty.jpg", "");
  // Only the first 200 bytes of a 300 × 200 picture.
  writeFile(dir / "truncated.png", solidPicture(300, 200, 0xFF805020).substr(0, 200));
  writeFile(dir / "text.jpg", "this is no picture at all");
  // A 20000 x 20000 picture as its header states it.
  const std::string huge = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x02\0\0\0", 29) +
                           png.substr(33);
  writeFile(dir / "huge.png", huge);
  std::string big = png;
  // A real picture padded with zeros to one byte over the size limit, so only its size can refuse
  // it.
  big.resize(settings::kMaxSkinFileBytes + 1, '\0');
  writeFile(dir / "big.png", big);
  for (const char* name : {"folder.jpg", "empty.jpg", "truncated.png", "text.jpg", "huge.png", "big.png", "missing.jpg"})
    chosen.push_back(dir / name);
  // An empty path comes last, after the seven unusable files.
  chosen.push_back({});

  openPalette();
  // Eight clicks use the eight queued choices. After each, the file on disk, the shown skin, the
  // colour and the repaint state must be unchanged.
  for (int n = 0; n < 8; ++n) {
    clickSkin();
    EXPECT_EQ(skinOnDisk(), png) << n;
    EXPECT_EQ(mainHost.skin().width(), 40) << n;
    EXPECT_EQ(mainHost.backgroundColour(), colour) << n;
    EXPECT_FALSE(mainHost.fullRepaint()) << n;
  }
  // Every queued choice was asked for, so none of the clicks was skipped.
  EXPECT_TRUE(chosen.empty());
}

TEST_F(PaletteTest, SolidColourEmptiesTheSkinFileAndShowsTheColour) {
  const std::string png = solidPicture(40, 30, 0xFF2040C0);
  writeFile(skinFile, png);
  mainHost.setBackground(png, std::nullopt, false);
  uiColor = 0x00336699;
  openPalette();
  clickSolid();
  // The skin file is emptied but kept in place, and the main window shows uiColor.
  EXPECT_EQ(skinOnDisk(), "");
  EXPECT_TRUE(std::filesystem::exists(skinFile));
  EXPECT_EQ(mainHost.skin().imageHandle(), nullptr);
  EXPECT_EQ(mainHost.backgroundColour(), static_cast<ColorRef>(0x00336699));
  settle();
}

TEST_F(PaletteTest, SkinFileThatIsAFolderDoesNotStopEitherButton) {
  // A folder stands where the skin file would be written.
  std::filesystem::create_directories(skinFile);
  const std::string png = solidPicture(40, 30, 0xFF2040C0);
  writeFile(dir / "picture.png", png);
  chosen.push_back(dir / "picture.png");
  openPalette();
  clickSkin();  // shown, though it cannot be kept
  EXPECT_EQ(mainHost.skin().width(), 40);
  settle();
  clickSolid();
  // The solid button still clears the skin and leaves the folder as it was.
  EXPECT_EQ(mainHost.skin().imageHandle(), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(skinFile));
  settle();
}

// The main window's labels that keep their text readable switch between
// white and black as the picked colour goes dark or light.
TEST_F(PaletteTest, LabelsOnTheMainWindowSwitchTheirTextForContrast) {
  Label label;
  // The label starts with white text.
  label.create(main, "00:01", 30, 100, 40, 16, LabelOptions{.textColour = argb(255, 255, 255, 255)});
  label.automaticContrast(1);
  openPalette();
  struct Case {
    int colour;
    Argb text;
  };
  // screenColour makes every pixel read as the case's colour, so a press and release on the hue
  // picture picks exactly that colour. Light colours expect black text and dark ones white.
  for (const Case c : {Case{0xF0E8E0, argb(255, 0, 0, 0)}, Case{0x301810, argb(255, 255, 255, 255)},
                       Case{0xC0FFFF, argb(255, 0, 0, 0)}}) {
    screenColour = c.colour;
    SendMessageW(palette->huePanel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    SendMessageW(palette->huePanel(), WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
    EXPECT_EQ(label.textColour(), c.text) << std::hex << c.colour;
  }
}

// The skinned message box over the main window looks like it as it is
// now: the colour just picked, the skin just chosen.
TEST_F(PaletteTest, MessageBoxOverTheMainWindowTakesTheNewLook) {
  // Opens a message box over the main window. Its callback reads the box's background colour and
  // whether it has a skin image, then posts WM_CLOSE so the box returns.
  auto boxLook = [this] {
    std::pair<ColorRef, bool> look{0, false};
    showMessageBox(
        main, "?", 0, std::nullopt, 0,
        [&look](HWND box, int, int) {
          look = {static_cast<ColorRef>(SendMessageW(box, kMsgBackgroundColour, 0, 0)),
                  SendMessageW(box, kMsgSkinImage, 0, 0) != 0};
          PostMessageW(box, WM_CLOSE, 0, 0);
        },
        false);
    return look;
  };
  openPalette();
  SendMessageW(palette->huePanel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  SendMessageW(palette->huePanel(), WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  EXPECT_EQ(boxLook(), std::make_pair(static_cast<ColorRef>(uiColor), false));

  writeFile(dir / "picture.png", solidPicture(40, 30, 0xFF2040C0));
  chosen.push_back(dir / "picture.png");
  clickSkin();
  settle();
  EXPECT_TRUE(boxLook().second);
}

// What the timer below sees of the modal palette, from inside its loop.
struct ModalWatch {
  HWND owner = nullptr;
  HWND palette = nullptr;
  bool ownerDisabled = false;
};
// A capture-less lambda is needed for the TIMERPROC, so the watch reaches it through this global.
ModalWatch* g_watch = nullptr;

TEST_F(PaletteTest, ModalPaletteHoldsItsOwnerUntilClosed) {
  settings::PaletteContext context;
  context.uiColor = &uiColor;
  context.uiOpacityPercent = &uiOpacityPercent;
  context.mainHost = &mainHost;
  context.skinFile = skinFile;
  int saves = 0;
  context.saveAppearanceSettings = [&saves] { ++saves; };
  PaletteWindow modal(std::move(context));
  ModalWatch watch{main};
  g_watch = &watch;
  // Closes the palette once it shows; the timer runs from the palette's own
  // message loop.
  const UINT_PTR closer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    // Once the palette has been found, later ticks return at once, so the close is posted only one
    // time.
    if (g_watch->palette) return;
    g_watch->palette = FindWindowW(kHostWindowClass, L"调色板");
    if (!g_watch->palette) return;
    // Read while the palette is still open, inside its modal loop.
    g_watch->ownerDisabled = !IsWindowEnabled(g_watch->owner);
    PostMessageW(g_watch->palette, WM_CLOSE, 0, 0);
  });
  modal.showModal(main);
  // showModal returns only after the palette closes. The thread timer, made with no window, is
  // killed the same way.
  KillTimer(nullptr, closer);
  g_watch = nullptr;
  EXPECT_NE(watch.palette, nullptr);
  EXPECT_TRUE(watch.ownerDisabled);
  // The owner is enabled again once the modal palette ends, and the close saves the appearance
  // settings once.
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace zelvo::test
