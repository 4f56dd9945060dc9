/*
 * Copies screen pixels into a vector of 32-bit words and answers questions about them. take blits
 * a screen rectangle into a top-down DIB section and keeps its bits; ofClientArea maps a window's
 * client rectangle to screen coordinates and takes that. ofSettledClientArea repeats ofClientArea
 * until a region stops changing. flat, inkRows and differingPixels clip each region to the shot
 * before reading, and save writes the pixels out as a BMP file.
 */
#include "screen_shot.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/handles.h"

namespace zelvo::test {

ScreenShot ScreenShot::take(const RECT& area) {
  ScreenShot shot;
  const int width = area.right - area.left, height = area.bottom - area.top;
  // A zero-sized or inverted rectangle gives an empty shot before any GDI object is made.
  if (width <= 0 || height <= 0) return shot;
  platform::ScopedWindowDc screen(nullptr);
  platform::ScopedMemoryDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  platform::ScopedBitmap bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Any failed creation ends here with the empty shot.
  if (!screen.get() || !memory || !bitmap || !bits) return shot;
  {
    // The bitmap is selected only inside this block, so it is out of the memory DC again before
    // its bits are read below.
    platform::ScopedSelect select(memory.get(), bitmap.get());
    if (!BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY)) return shot;
    // GdiFlush makes the batched blit finish before the DIB's memory is read directly.
    GdiFlush();
  }
  const auto* first = static_cast<const std::uint32_t*>(bits);
  // For a 100 x 50 area this copies 5000 words, row 0 first because the height was negative.
  shot.pixels_.assign(first, first + static_cast<std::size_t>(width) * height);
  shot.width_ = width;
  shot.height_ = height;
  return shot;
}

ScreenShot ScreenShot::ofClientArea(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  return take(client);
}

ScreenShot ScreenShot::ofSettledClientArea(HWND window, const RECT& region, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  ScreenShot previous = ofClientArea(window);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ScreenShot shot = ofClientArea(window);
    // A shot counts only when it is not empty, the region is not one colour, and it matches the
    // shot before it pixel for pixel; a size change makes differingPixels return -1, so the loop
    // waits on.
    if (!shot.empty() && !shot.flat(region) && shot.differingPixels(previous, region) == 0) return shot;
    previous = std::move(shot);
  }
  return ScreenShot{};
}

bool ScreenShot::flat(const RECT& region) const {
  if (empty()) return true;
  // The reference colour is the region's top-left after clamping negatives to 0; the loops also
  // stop at the shot's width and height.
  const std::uint32_t first = pixel(std::max<LONG>(region.left, 0), std::max<LONG>(region.top, 0));
  for (int y = std::max<LONG>(region.top, 0); y < std::min<LONG>(region.bottom, height_); ++y)
    for (int x = std::max<LONG>(region.left, 0); x < std::min<LONG>(region.right, width_); ++x)
      if (pixel(x, y) != first) return false;
  return true;
}

int ScreenShot::inkRows(const RECT& region) const {
  if (empty()) return 0;
  const std::uint32_t background = pixel(std::max<LONG>(region.left, 0), std::max<LONG>(region.top, 0));
  int rows = 0;
  for (int y = std::max<LONG>(region.top, 0); y < std::min<LONG>(region.bottom, height_); ++y)
    for (int x = std::max<LONG>(region.left, 0); x < std::min<LONG>(region.right, width_); ++x)
      if (pixel(x, y) != background) {
        // One differing pixel is enough for a row; the break moves on to the next row.
        ++rows;
        break;
      }
  return rows;
}

int ScreenShot::differingPixels(const ScreenShot& other, const RECT& region) const {
  // Shots of different sizes return -1, which callers can tell apart from any count.
  if (other.width_ != width_ || other.height_ != height_) return -1;
  int count = 0;
  for (int y = std::max<LONG>(region.top, 0); y < std::min<LONG>(region.bottom, height_); ++y)
    for (int x = std::max<LONG>(region.left, 0); x < std::min<LONG>(region.right, width_); ++x)
      if (pixel(x, y) != other.pixel(x, y)) ++count;
  return count;
}

bool ScreenShot::save(const std::filesystem::path& file) const {
  if (empty()) return false;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width_;
  header.biHeight = -height_;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const DWORD pixelBytes = static_cast<DWORD>(pixels_.size() * sizeof(std::uint32_t));
  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;  // "BM"
  // 14 + 40 bytes of headers put the pixels at offset 54; a 100 x 50 shot gives 20000 pixel bytes
  // and a bfSize of 20054.
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + pixelBytes;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(pixels_.data()), pixelBytes);
  return static_cast<bool>(out);
}

}  // namespace zelvo::test
