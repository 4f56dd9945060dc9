/*
 * Fills a BITMAPINFO for 32-bit uncompressed pixels and lets GDI allocate them.
 */
#include "platform/dib_section.h"

namespace zelvo::platform {

ScopedBitmap makeTopDownDib(HDC reference, int width, int height, std::uint32_t** bits) {
  // Cleared first so that every failure leaves the caller with null bits.
  if (bits) *bits = nullptr;
  if (width <= 0 || height <= 0) return ScopedBitmap{};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: the first row in memory is the top one
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Four bytes per pixel: 100 by 50 gives 20 000 bytes.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* pixels = nullptr;
  ScopedBitmap bitmap(CreateDIBSection(reference, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
  if (bitmap && bits) *bits = static_cast<std::uint32_t*>(pixels);
  return bitmap;
}

}  // namespace zelvo::platform
