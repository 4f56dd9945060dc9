// Owners for Win32 and GDI handles: one owner releases each handle, on every
// path. Move-only.
#pragma once

#include <windows.h>

#include <utility>

namespace zelvo::platform {

// Owns one handle whose kind, empty value and release function come from Traits; a moved-from or
// released owner holds Traits::empty() and closes nothing.
template <typename Traits>
class Scoped {
 public:
  using Handle = typename Traits::Handle;
  Scoped() = default;
  explicit Scoped(Handle h) : handle_(h) {}
  ~Scoped() { reset(); }
  Scoped(Scoped&& other) noexcept : handle_(other.release()) {}
  // Closes the handle held now, if any, before taking the other's.
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return Traits::valid(handle_); }
  Handle release() { return std::exchange(handle_, Traits::empty()); }
  // Closes only a valid handle, so an empty owner can be reset any number of times; the new handle
  // is stored unchecked.
  void reset(Handle h = Traits::empty()) {
    if (Traits::valid(handle_)) Traits::close(handle_);
    handle_ = h;
  }

 private:
  Handle handle_ = Traits::empty();
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle empty() { return nullptr; }
  // Both null and INVALID_HANDLE_VALUE count as no handle, since Win32 calls report failure with
  // one or the other (CreateFileW with INVALID_HANDLE_VALUE).
  static bool valid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(Handle h) { CloseHandle(h); }
};
using ScopedHandle = Scoped<KernelHandleTraits>;

template <typename T>
struct GdiObjectTraits {
  using Handle = T;
  static Handle empty() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { DeleteObject(h); }
};
template <typename T>
using ScopedGdiObject = Scoped<GdiObjectTraits<T>>;
using ScopedBitmap = ScopedGdiObject<HBITMAP>;
using ScopedBrush = ScopedGdiObject<HBRUSH>;
using ScopedFont = ScopedGdiObject<HFONT>;
using ScopedRegion = ScopedGdiObject<HRGN>;

struct ModuleTraits {
  using Handle = HMODULE;
  static Handle empty() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { FreeLibrary(h); }
};
using ScopedModule = Scoped<ModuleTraits>;

struct MemoryDcTraits {
  using Handle = HDC;
  static Handle empty() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  // For DCs from CreateCompatibleDC; a DC from GetDC needs ReleaseDC instead, which ScopedWindowDc
  // does.
  static void close(Handle h) { DeleteDC(h); }
};
using ScopedMemoryDc = Scoped<MemoryDcTraits>;

struct WindowTraits {
  using Handle = HWND;
  static Handle empty() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  // DestroyWindow works only from the thread that made the window, so the owner must be reset or
  // destroyed there.
  static void close(Handle h) { DestroyWindow(h); }
};
using ScopedWindow = Scoped<WindowTraits>;

// GetDC / ReleaseDC for one window.
class ScopedWindowDc {
 public:
  // GetDC may give null; then nothing is released and get() returns null.
  explicit ScopedWindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC and puts the previous one back.
class ScopedSelect {
 public:
  // Declare this after the owner of `object`, so the previous object is back in the DC before
  // `object` is deleted; a failed SelectObject leaves previous_ null, with nothing to restore.
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelect() {
    if (previous_) SelectObject(dc_, previous_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace zelvo::platform
