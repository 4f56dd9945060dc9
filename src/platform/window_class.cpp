/*
 * Registers the program's window classes once per process against this module's instance.
 * windowObject keeps each window's object pointer in its user data from WM_NCCREATE to
 * WM_NCDESTROY.
 */
#include "platform/window_class.h"

namespace zelvo::platform {

bool registerWindowClass(const WindowClass& windowClass) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  // A class that already exists is kept as it was registered, and the fields given here are not
  // applied to it.
  if (GetClassInfoExW(instance, windowClass.name, &known)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = windowClass.style;
  wc.lpfnWndProc = windowClass.procedure;
  wc.hInstance = instance;
  wc.hIcon = windowClass.icon;
  wc.hIconSm = windowClass.smallIcon;
  wc.hCursor = windowClass.cursor;
  wc.hbrBackground = windowClass.background;
  wc.lpszClassName = windowClass.name;
  // A failure caused by a class that already exists also counts as success.
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void* windowObject(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    void* object = reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    return object;
  }
  void* object = reinterpret_cast<void*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY && object) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return object;
}

}  // namespace zelvo::platform
