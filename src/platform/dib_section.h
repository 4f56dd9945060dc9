// A 32-bit top-down DIB section, the one place the program sets one up: a
// bitmap whose pixels it reads or writes itself (row y starts at
// y * width), and which GDI, GDI+ and AlphaBlend draw on through a DC.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"

namespace zelvo::platform {

// A null bitmap (and null bits) when the size is not positive or GDI
// refused. `reference` may be null (the screen).
ScopedBitmap makeTopDownDib(HDC reference, int width, int height, std::uint32_t** bits);

}  // namespace zelvo::platform
