// Pictures made in a test and encoded by GDI+ as a file of that format
// holds them, for the code that loads skins, buttons and backgrounds.
// GDI+ must be running (the toolkit starts it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zelvo::test {

enum class PictureFormat { png, jpeg, bmp };

// Each pixel's ARGB from `argbAt(x, y)`; empty when GDI+ failed.
std::string encodePicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& argbAt,
                          PictureFormat format = PictureFormat::png);
// One colour all over.
std::string solidPicture(int width, int height, std::uint32_t argb, PictureFormat format = PictureFormat::png);

}  // namespace zelvo::test
