// A picture of part of the screen as the X server shows it, taken through
// the screen's device context: the main window is layered, so only the
// screen (not the window's own DC) holds what the user sees.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zelvo::test {

class ScreenShot {
 public:
  // The screen rectangle `area` (screen coordinates); empty when it failed.
  static ScreenShot take(const RECT& area);
  // The client area of `window` as shown on screen.
  static ScreenShot ofClientArea(HWND window);
  // The client area once `region` (client coordinates) shows a picture that
  // holds still: not one flat colour (the window is painted, its fade-in
  // has begun) and the same in two shots in a row. Empty after the timeout.
  static ScreenShot ofSettledClientArea(HWND window, const RECT& region,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

  bool empty() const { return pixels_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // 0x00RRGGBB at (x, y) relative to the top left of the shot.
  std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFF; }
  // Whether every pixel of `region` has the same colour.
  bool flat(const RECT& region) const;
  // How many rows of `region` hold a pixel of another colour than the
  // region's top left one (the background): the height of what is drawn.
  int inkRows(const RECT& region) const;
  // How many pixels of `region` (shot coordinates) differ from `other`.
  int differingPixels(const ScreenShot& other, const RECT& region) const;
  // As a 32-bit BMP file, to look at when a scenario fails.
  bool save(const std::filesystem::path& file) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;  // top-down rows
};

}  // namespace zelvo::test
