/*
 * Builds the palette popup on a toolkit host window: two colour-picture panels of a window class
 * of their own, an opacity slider and two text buttons. Pressing either panel captures the mouse
 * to the first panel. Each move then reads the screen pixel under the pointer into *uiColor and
 * sets it as the background of the main window and the palette. Slider moves and the two skin
 * buttons act on the main host at once. The context's save callback runs only when the window is
 * destroyed. create must succeed before any event method is used; showModal wraps it in a
 * ModalScope and a loop that ends when destroyed_ is set.
 */
#include "settings/palette_window.h"

#include <windowsx.h>

#include <cstdint>
#include <cstring>

#include "pictures.h"
#include "platform/dib_section.h"
#include "platform/file_dialog.h"
#include "platform/text_codec.h"
#include "platform/window_class.h"
#include "settings/appearance_rules.h"
#include "settings/skin_file.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/startup.h"

namespace zelvo::settings {

namespace {

// Unscaled positions of the two panels in the palette; createPanels scales them by the window's
// scale.
constexpr int kHueX = 17, kHueY = 34;
constexpr int kSwatchX = 17, kSwatchY = 143;
// Each panel keeps its picture's bitmap handle under this property so that paintPanel can find it.
constexpr wchar_t kPaletteProperty[] = L"Zelvo.Palette";

std::optional<std::filesystem::path> chooseWithDialog(HWND owner) {
  platform::FileChoice choice;
  choice.title = L"选择一张图片做为皮肤背景";
  choice.filters = {{L"图片文件(*.jpg;*.png;*.bmp;*.gif)", L"*.jpg;*.png;*.bmp;*.gif"}};
  choice.initialFolder = platform::desktopFolder();
  const std::optional<platform::ChosenFile> chosen = platform::chooseFile(owner, choice);
  // A cancelled dialog gives nothing, and chooseSkin then changes nothing.
  if (!chosen) return std::nullopt;
  return chosen->path;
}

// One pixel copied off the screen: GetPixel on the screen's DC is not read
// back from the display everywhere, a copy is.
std::optional<int> readScreen(POINT at) {
  // A DC for no window is the DC of the whole screen.
  platform::ScopedWindowDc screen(nullptr);
  if (!screen.get()) return std::nullopt;
  std::uint32_t* bits = nullptr;
  const platform::ScopedBitmap pixel = platform::makeTopDownDib(screen.get(), 1, 1, &bits);
  platform::ScopedMemoryDc memory(CreateCompatibleDC(screen.get()));
  // On any failure nothing is returned, and pickColour keeps the previous colour.
  if (!pixel || !memory || !bits) return std::nullopt;
  {
    platform::ScopedSelect select(memory.get(), pixel.get());
    if (!BitBlt(memory.get(), 0, 0, 1, 1, screen.get(), at.x, at.y, SRCCOPY)) return std::nullopt;
    // The blit must finish before the pixel is read through bits.
    GdiFlush();
  }
  const std::uint32_t rgb = *bits & 0xFFFFFF;
  // The DIB pixel is 0x00RRGGBB; red and blue are swapped into 0x00BBGGRR, so 0x00123456 becomes
  // 0x00563412.
  return static_cast<int>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// A top-down 32-bit picture of `width` x `height` from `pixel` (0x00RRGGBB).
platform::ScopedBitmap makePicture(int width, int height, Rgb (*pixel)(int, int)) {
  std::uint32_t* bits = nullptr;
  platform::ScopedBitmap bitmap = platform::makeTopDownDib(nullptr, width, height, &bits);
  // When no bits came back, the bitmap is returned unfilled.
  if (!bits) return bitmap;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
  return bitmap;
}

// Gives makePicture a function of the signature it takes.
Rgb huePixel(int x, int y) { return huePicturePixel(x, y); }

bool registerPanelClass(WNDPROC proc) {
  return platform::registerWindowClass(
      {.name = kColourPanelClass, .procedure = proc, .cursor = LoadCursorW(nullptr, IDC_CROSS)});
}

POINT screenPointOf(HWND panel, LPARAM lParam) {
  // Signed: with the mouse captured, points left of or above the panel are
  // negative.
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // readScreenPixel takes screen coordinates, not panel ones.
  ClientToScreen(panel, &at);
  return at;
}

}  // namespace

PaletteWindow::PaletteWindow(PaletteContext context) : context_(std::move(context)) {
  // Only empty callbacks get these defaults, so a context can supply its own chooser or pixel
  // reader.
  if (!context_.chooseSkinFile) context_.chooseSkinFile = chooseWithDialog;
  if (!context_.readScreenPixel) context_.readScreenPixel = readScreen;
}

PaletteWindow::~PaletteWindow() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

bool PaletteWindow::create(HWND owner) {
  // A second create while a window exists is refused, as is a context missing any pointer that
  // later code dereferences.
  if (window_ || !context_.uiColor || !context_.uiOpacityPercent || !context_.mainHost) return false;
  toolkit::startToolkit();
  if (!registerPanelClass(platform::objectWindowProc<PaletteWindow, &PaletteWindow::handlePanel>)) return false;
  owner_ = owner;
  RECT over{};
  if (owner) GetWindowRect(owner, &over);
  // Centred over the owner: with an owner from 100 to 900 wide, x = 100 + (800 - 304) / 2 = 348.
  // Without an owner the system places the window.
  const int x = owner ? over.left + ((over.right - over.left) - kPaletteWidth) / 2 : CW_USEDEFAULT;
  const int y = owner ? over.top + ((over.bottom - over.top) - kPaletteHeight) / 2 : CW_USEDEFAULT;
  window_ = CreateWindowExW(0, toolkit::kHostWindowClass, text::widen(kPaletteTitle).c_str(),
                            WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN, x, y, kPaletteWidth, kPaletteHeight, owner,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) return false;
  destroyed_ = false;

  host_.setMessageHook([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    // onClosing runs on WM_CLOSE, before destruction, so the modal scope is released while the
    // owner can still become active.
    if (message == WM_CLOSE) onClosing();
    if (message == WM_DESTROY) onDestroyed();
    return -1;
  });
  host_.attach(window_, {.colour = static_cast<toolkit::ColorRef>(*context_.uiColor), .style = 1024, .fixedSize = 1});
  // Grown to its size in device pixels from its corner: centred over the
  // owner again.
  if (owner && host_.scale() != 1.0f) {
    RECT now{};
    GetWindowRect(window_, &now);
    SetWindowPos(window_, nullptr, over.left + ((over.right - over.left) - (now.right - now.left)) / 2,
                 over.top + ((over.bottom - over.top) - (now.bottom - now.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  host_.setClickHandler([this](HWND, int id, toolkit::Control*, int) { onClick(id); });
  // The panels stretch their pictures over their places.
  host_.setScaleChangedHandler([this](HWND, float scale) { panelPlaces_.rescale(scale); });

  *context_.uiOpacityPercent = usableOpacityPercent(*context_.uiOpacityPercent);
  // The stored opacity was made usable just above, so the slider starts from the value the main
  // window will get.
  slider_.create(window_, 6, 190, 180, 21,
                 {.trackHeight = 7,
                  .value = static_cast<float>(*context_.uiOpacityPercent),
                  .playedColour1 = toolkit::toArgb(0x0000FF),  // red
                  .playedColour2 = toolkit::toArgb(0x00FF00),  // green
                  .thumb = 1,
                  .thumbImage = pictures::kSeekThumb,
                  .thumbHoverImage = pictures::kSeekThumbHover});
  slider_.setChangeCallback([this](int value, int) { onSliderChanged(value); });
  const toolkit::TextButtonOptions darkRed{.textColour = toolkit::toArgb(0x000080)};
  skinButton_.create(window_, "图片皮肤", 230, 190, 60, 21, darkRed);
  solidButton_.create(window_, "纯色", 190, 190, 36, 21, darkRed);
  createPanels();

  ShowWindow(window_, SW_SHOWNORMAL);
  return true;
}

void PaletteWindow::createPanels() {
  // pictures_ owns both bitmaps for the life of the object; the panels only hold their handles as
  // a property.
  pictures_[0] = makePicture(kHuePictureWidth, kHuePictureHeight, huePixel);
  pictures_[1] = makePicture(kSwatchPictureWidth, kSwatchPictureHeight, swatchPicturePixel);
  const struct {
    int x, y, width, height;
  } places[2] = {{kHueX, kHueY, kHuePictureWidth, kHuePictureHeight},
                 {kSwatchX, kSwatchY, kSwatchPictureWidth, kSwatchPictureHeight}};
  const float scale = toolkit::scaleOfWindow(window_);
  for (int n = 0; n < 2; ++n) {
    panels_[n] = panelPlaces_.create(window_, kColourPanelClass, n == 0 ? L"画板1" : L"画板2", WS_VISIBLE,
                                     {places[n].x, places[n].y, places[n].width, places[n].height}, 0, scale, 0,
                                     this);
    // A panel that failed to be made keeps a null slot and gets no picture.
    if (panels_[n]) SetPropW(panels_[n], kPaletteProperty, pictures_[n].get());
  }
}

void PaletteWindow::showModal(HWND owner) {
  // Without a window there is no modal scope and no loop.
  if (!create(owner)) return;
  // The whole program waits for it, the editor pane included.
  modal_.emplace(window_);
  // The program ending takes the palette down; the quit goes on to the
  // loop that waits for it.
  if (!platform::runModalLoop([this] { return destroyed_; }) && !destroyed_) DestroyWindow(window_);
  modal_.reset();
}

LRESULT PaletteWindow::handlePanel(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paintPanel(panel);
      return 0;
    // The paint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
      // A press on either panel starts picking, but the mouse is captured to 画板1.
      startPicking(screenPointOf(panel, lParam));
      return 0;
    case WM_MOUSEMOVE:
      // Moves without a press are ignored.
      if (pickingColour()) pickColour(screenPointOf(panel, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (pickingColour()) {
        // The release point gives the final colour before the mouse is freed.
        pickColour(screenPointOf(panel, lParam));
        stopPicking();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // This also arrives after stopPicking's own ReleaseCapture, when the flag is already false.
      onCaptureLost();
      return 0;
    case WM_NCDESTROY:
      // Only the property goes here; the bitmap stays with pictures_.
      RemovePropW(panel, kPaletteProperty);
      break;
  }
  return DefWindowProcW(panel, message, wParam, lParam);
}

void PaletteWindow::paintPanel(HWND panel) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(panel, &paint);
  auto picture = static_cast<HBITMAP>(GetPropW(panel, kPaletteProperty));
  RECT client{};
  GetClientRect(panel, &client);
  if (dc && picture) {
    platform::ScopedMemoryDc memory(CreateCompatibleDC(dc));
    if (memory) {
      const HGDIOBJ old = SelectObject(memory.get(), picture);
      // At a scale other than 1 the panel is larger than its picture.
      BITMAP size{};
      GetObjectW(picture, sizeof size, &size);
      // At scale 1 the sizes match and the picture is copied directly; at 1.5 a picture 100 pixels
      // wide is stretched over 150.
      if (client.right == size.bmWidth && client.bottom == size.bmHeight) {
        BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
      } else {
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
      }
      // The old bitmap is selected back before the memory DC is deleted, so the picture is not
      // left selected in it.
      SelectObject(memory.get(), old);
    }
  }
  EndPaint(panel, &paint);
}

void PaletteWindow::startPicking(POINT screen) {
  // Every move reaches 画板1 while the button is held, wherever the pointer
  // goes: the colour can come from anywhere on the screen.
  if (GetCapture() != panels_[0]) SetCapture(panels_[0]);
  // If capture could not be taken, picking stays off, but the press point is still read once.
  pickingColour_ = GetCapture() == panels_[0];
  pickColour(screen);
}

void PaletteWindow::pickColour(POINT screen) {
  const std::optional<int> colour = context_.readScreenPixel(screen);
  // An unreadable pixel leaves the colour and both backgrounds unchanged.
  if (!colour) return;
  *context_.uiColor = *colour;
  const auto value = static_cast<toolkit::ColorRef>(*colour);
  context_.mainHost->setBackground(std::nullopt, value, false);
  host_.setBackground(std::nullopt, value, false);
}

void PaletteWindow::stopPicking() {
  pickingColour_ = false;
  if (GetCapture() == panels_[0]) ReleaseCapture();
}

void PaletteWindow::onCaptureLost() {
  // Another window took the mouse (Alt+Tab, a window popping up): picking
  // ends with the colour last picked.
  pickingColour_ = false;
}

void PaletteWindow::onSliderChanged(int value) {
  const int percent = sliderOpacityPercent(value);
  // When sliderOpacityPercent moves the value, the thumb is moved to the allowed percent, so the
  // slider and the stored value agree.
  if (percent != value) slider_.value(static_cast<float>(percent));
  context_.mainHost->opacity(opacityAlpha(percent));
  *context_.uiOpacityPercent = percent;
}

void PaletteWindow::chooseSkin() {
  const std::optional<std::filesystem::path> chosen = context_.chooseSkinFile(window_);
  // An empty path is treated like a cancel.
  if (!chosen || chosen->empty()) return;
  // Anything that is not a picture the window can show changes nothing.
  const std::optional<std::string> bytes = readSkinPicture(*chosen);
  if (!bytes) return;
  (void)storeSkinFile(context_.skinFile, *bytes);  // a failed write is not reported
  // The main window shows the picture even when storing it failed.
  context_.mainHost->setBackground(*bytes, std::nullopt, true);
}

void PaletteWindow::useSolidColour() {
  (void)storeSkinFile(context_.skinFile, "");
  context_.mainHost->setBackground(std::string{}, static_cast<toolkit::ColorRef>(*context_.uiColor), true);
}

void PaletteWindow::onClick(int controlId) {
  if (controlId == skinButton_.controlId()) chooseSkin();
  else if (controlId == solidButton_.controlId()) useSolidColour();
}

void PaletteWindow::onClosing() {
  // The owner comes back before the palette goes, so that it, and not some
  // other program, becomes the active window.
  if (modal_) modal_->release();
}

void PaletteWindow::onDestroyed() {
  // Releases the mouse if picking was still going on as the window went.
  stopPicking();
  // The colour and opacity are saved here, once per window.
  if (context_.saveAppearanceSettings) context_.saveAppearanceSettings();
  // This ends showModal's message loop.
  destroyed_ = true;
  window_ = nullptr;
  panels_[0] = panels_[1] = nullptr;
  // The panel windows are gone by now, so their places are dropped.
  panelPlaces_.clear();
}

}  // namespace zelvo::settings
