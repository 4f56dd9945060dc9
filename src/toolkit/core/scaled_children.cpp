/*
 * Creates and records native child windows with their unscaled client rectangles, so that
 * rescale() recomputes each child's device placement from that original rectangle rather than from
 * its current, already rounded size.
 */
#include "toolkit/core/scaled_children.h"

#include <algorithm>

namespace zelvo::toolkit {

HWND ScaledChildren::create(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                            const PixelRect& client, int id, float scale, DWORD exStyle, void* param) {
  const PixelRect at = scaledPlace(client, scale);
  HWND child = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | style, at.x, at.y, at.width,
                               at.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), param);
  if (child) remember(child, client);
  return child;
}

void ScaledChildren::remember(HWND child, const PixelRect& client) {
  if (child) children_.emplace_back(child, client);
}

void ScaledChildren::rescale(float scale, HFONT oldFont, HFONT newFont) {
  // Children destroyed since they were remembered are dropped before any call reaches them.
  std::erase_if(children_, [](const auto& child) { return !IsWindow(child.first); });
  for (const auto& [child, client] : children_) {
    const PixelRect at = scaledPlace(client, scale);
    SetWindowPos(child, nullptr, at.x, at.y, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Only children still using the old font switch, so a control given its own font keeps it;
    // TRUE redraws it.
    if (newFont && reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)) == oldFont)
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(newFont), TRUE);
  }
}

}  // namespace zelvo::toolkit
