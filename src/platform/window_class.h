// The program's own window classes: registered once per process, and a
// window procedure that hands each window's messages to the object the
// window was made for.
#pragma once

#include <windows.h>

namespace zelvo::platform {

// What sets one class apart; the instance is always this module's.
struct WindowClass {
  const wchar_t* name = nullptr;
  WNDPROC procedure = nullptr;
  UINT style = 0;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;  // a brush, or a system colour index + 1
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
};

// True when the class is registered now or was already: a second window of
// the kind, or a test that made one first, finds the first registration.
[[nodiscard]] bool registerWindowClass(const WindowClass& windowClass);

// The object a window's messages go to: taken from CreateWindowExW's last
// argument at WM_NCCREATE and kept in the window's user data. WM_NCDESTROY
// still returns it (the object hears the window go) but forgets it, so that
// nothing reaches the object after. Null before WM_NCCREATE.
void* windowObject(HWND hwnd, UINT message, LPARAM lParam);

// The procedure of a class whose windows each serve an object of T (created
// with a T* as their last argument): every message from WM_NCCREATE to
// WM_NCDESTROY goes to (object->*Handler)(hwnd, ...), the few before it to
// DefWindowProcW. One object may serve several windows of the class.
template <typename T, LRESULT (T::*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK objectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* object = static_cast<T*>(windowObject(hwnd, message, lParam));
  if (!object) return DefWindowProcW(hwnd, message, wParam, lParam);
  return (object->*Handler)(hwnd, message, wParam, lParam);
}

}  // namespace zelvo::platform
