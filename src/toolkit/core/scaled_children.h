// The native child windows of one owner (edit boxes, buttons, lists on a
// panel or a page), each kept with the client rectangle it was placed at,
// so that when the window moves to a screen of another scale every child
// goes where it would have been created there: no drift from rounding
// twice, and a combo box keeps its dropped list's height, which its window
// rectangle does not show.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "toolkit/core/geometry.h"

namespace zelvo::toolkit {

class ScaledChildren {
 public:
  // A child of `parent` (WS_CHILD and `style`) at `client` pixels, at
  // `scale` device pixels per client pixel; `param` reaches its WM_CREATE.
  HWND create(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, const PixelRect& client,
              int id, float scale, DWORD exStyle = 0, void* param = nullptr);
  // A child made elsewhere, placed at `client` pixels.
  void remember(HWND child, const PixelRect& client);
  // Every remembered child still alive goes to its place at `scale`; each
  // one that was showing `oldFont` shows `newFont` instead.
  void rescale(float scale, HFONT oldFont = nullptr, HFONT newFont = nullptr);
  // The windows went with their parent.
  void clear() { children_.clear(); }
  std::size_t size() const { return children_.size(); }

 private:
  std::vector<std::pair<HWND, PixelRect>> children_;
};

}  // namespace zelvo::toolkit
