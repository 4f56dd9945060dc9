/*
 * Asks the main window questions through a window message registered by name, and clicks its
 * buttons by posting mouse messages at the positions the window reports.
 */
#include "support/main_window_driver.h"

namespace zelvo::test {
namespace {

const UINT kInspectMessage = RegisterWindowMessageW(kInspectMessageName);
constexpr int kToolbarButtonSize = 45, kSmallestButtonSize = 16;

}  // namespace

void postClick(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PostMessageW(window, WM_MOUSEMOVE, 0, where);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(window, WM_LBUTTONUP, 0, where);
}

LRESULT MainWindowDriver::inspect(InspectQuery what, LPARAM arg) const {
  DWORD_PTR answer = static_cast<DWORD_PTR>(-2);
  // If the send fails or times out, the call returns -2 and answer is never read.
  if (!SendMessageTimeoutW(main_, kInspectMessage, what, arg, SMTO_ABORTIFHUNG, 5000, &answer)) return -2;
  return static_cast<LRESULT>(answer);
}

RECT MainWindowDriver::buttonRect(int button) const {
  const int x = static_cast<int>(inspect(kInspectButtonX, button));
  const int y = static_cast<int>(inspect(kInspectButtonY, button));
  const int size = button <= kPasteButton ? kToolbarButtonSize : kSmallestButtonSize;
  return RECT{x, y, x + size, y + size};
}

void MainWindowDriver::clickButton(int button) const {
  const RECT r = buttonRect(button);
  // The middle is found by integer division: a 45 x 45 button at (100, 10) is clicked at (122,
  // 32).
  postClick(main_, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

}  // namespace zelvo::test
