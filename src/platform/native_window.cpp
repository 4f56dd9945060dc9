/*
 * Binds a C++ object to a window: createWindow passes the object as the creation parameter, and
 * route keeps handle_ set from WM_NCCREATE to WM_NCDESTROY and hands the rest to handleMessage.
 */
#include "platform/native_window.h"

#include "platform/window_class.h"

namespace zelvo::platform {

NativeWindow::~NativeWindow() {
  if (handle_ && IsWindow(handle_)) SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
}

WNDPROC NativeWindow::windowProcedure() { return &objectWindowProc<NativeWindow, &NativeWindow::route>; }

HWND NativeWindow::createWindow(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x,
                                int y, int width, int height, HWND parent) {
  return CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, nullptr,
                         GetModuleHandleW(nullptr), static_cast<NativeWindow*>(this));
}

LRESULT NativeWindow::route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    handle_ = hwnd;
    onAttached();
  }
  // WM_NCDESTROY stops here: handleMessage never sees it, and the default handling runs after the
  // handle is cleared.
  if (message == WM_NCDESTROY) {
    onDetached();
    handle_ = nullptr;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return handleMessage(message, wParam, lParam);
}

}  // namespace zelvo::platform
