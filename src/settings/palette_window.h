// PaletteWindow ("调色板"): where the main window's look is chosen. A colour
// is picked by pressing on one of the two colour pictures and dragging
// anywhere on the screen; the slider sets the main window's opacity;
// "图片皮肤" takes a picture as the skin and "纯色" goes back to the solid
// colour. Every change shows on the main window at once; the colour and the
// opacity reach data.xml when the palette closes, the skin is written to
// skin.jpg at once.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/handles.h"
#include "platform/modal.h"
#include "toolkit/controls/progress_bar.h"
#include "toolkit/controls/text_button.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/scaled_children.h"

namespace zelvo::settings {

// The Windows colour value (0x00BBGGRR) of the screen pixel at a screen
// point; nothing when it cannot be read.
using PixelReader = std::function<std::optional<int>(POINT)>;
// The picture file the user chose; nothing when they cancelled.
using SkinFileChooser = std::function<std::optional<std::filesystem::path>(HWND owner)>;

// What the palette works on: the program's values and its main window.
struct PaletteContext {
  int* uiColor = nullptr;
  int* uiOpacityPercent = nullptr;
  toolkit::HostWindow* mainHost = nullptr;
  std::filesystem::path skinFile;                 // skin.jpg beside the program
  std::function<void()> saveAppearanceSettings;   // run as the palette closes
  SkinFileChooser chooseSkinFile;                 // default: the open-file dialog
  PixelReader readScreenPixel;                    // default: the screen's own pixel
};

inline constexpr char kPaletteTitle[] = "调色板";
inline constexpr int kPaletteWidth = 304, kPaletteHeight = 223;
inline constexpr wchar_t kColourPanelClass[] = L"Zelvo_ColourPanel";

class PaletteWindow {
 public:
  explicit PaletteWindow(PaletteContext context);
  ~PaletteWindow();
  PaletteWindow(const PaletteWindow&) = delete;
  PaletteWindow& operator=(const PaletteWindow&) = delete;

  // Makes and shows the window over `owner` without waiting; false when it
  // could not be made.
  bool create(HWND owner);
  // Makes it, holds `owner` disabled and runs messages until it is closed.
  void showModal(HWND owner);

  HWND window() const { return window_; }
  HWND huePanel() const { return panels_[0]; }     // 画板1
  HWND swatchPanel() const { return panels_[1]; }  // 画板2
  bool pickingColour() const { return pickingColour_; }
  toolkit::HostWindow& host() { return host_; }
  toolkit::ProgressBar& slider() { return slider_; }
  toolkit::TextButton& solidButton() { return solidButton_; }
  toolkit::TextButton& skinButton() { return skinButton_; }

  // The events, as the window's controls raise them.
  void startPicking(POINT screen);
  void pickColour(POINT screen);
  void stopPicking();
  void onCaptureLost();
  void onSliderChanged(int value);
  void chooseSkin();
  void useSolidColour();

 private:
  // The two colour pictures' windows.
  LRESULT handlePanel(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
  void paintPanel(HWND panel);
  void createPanels();
  void onClick(int controlId);
  void onClosing();
  void onDestroyed();

  PaletteContext context_;
  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  HWND panels_[2] = {nullptr, nullptr};
  toolkit::ScaledChildren panelPlaces_;
  platform::ScopedBitmap pictures_[2];
  bool pickingColour_ = false;
  bool destroyed_ = true;
  // The rest of the program, held while the palette is open.
  std::optional<platform::ModalScope> modal_;
  toolkit::HostWindow host_;
  toolkit::ProgressBar slider_;
  toolkit::TextButton skinButton_;
  toolkit::TextButton solidButton_;
};

}  // namespace zelvo::settings
