// The base of an object that owns one window of a class of its own: the
// window's handle is known from WM_NCCREATE to WM_NCDESTROY, and its
// messages in between go to handleMessage.
#pragma once

#include <windows.h>

namespace zelvo::platform {

class NativeWindow {
 public:
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // Null before the window is made and once it is gone.
  HWND handle() const { return handle_; }

 protected:
  NativeWindow() = default;
  // Whoever owns the window destroys it while the derived object still
  // exists; a window left over merely stops reaching this object.
  virtual ~NativeWindow();

  // The procedure to register the derived window's class with.
  static WNDPROC windowProcedure();
  // CreateWindowExW with this object as the window's; the handle, or null.
  HWND createWindow(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                    int width, int height, HWND parent);

  virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Right after the handle is known, before handleMessage sees WM_NCCREATE;
  // and at WM_NCDESTROY, before the handle is let go.
  virtual void onAttached() {}
  virtual void onDetached() {}

  // Read throughout the derived windows' code; only this class sets it.
  HWND handle_ = nullptr;

 private:
  LRESULT route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace zelvo::platform
