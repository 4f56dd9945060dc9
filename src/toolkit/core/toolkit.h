// Toolkit start-up and the small routines the whole toolkit shares: GDI+,
// the system version, the default font, the caption sprite, the window class
// "Zelvo_UIHost", fonts, string measuring and window icons. Text crosses to
// UTF-16 through the platform's codec (platform/text_codec.h).
// startToolkitCore runs once on the UI thread before the first window; the
// globals are read-only afterwards.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/colour.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/image_object.h"

namespace zelvo::toolkit {

inline constexpr wchar_t kHostWindowClass[] = L"Zelvo_UIHost";

struct ToolkitGlobals {
  ULONG_PTR gdiplusToken = 0;  // GDI+ is never shut down: it ends with the process
  int systemMajorVersion = 0;  // 5 = 2000/XP family; the title glow depends on it
  FontPtr defaultFont;         // null when no font could be made
  int defaultTimerInterval = 80;  // ms, control fades and the window fade-in
  ImageObject captionSprite;      // 729 x 20, the caption buttons' pictures
  bool started = false;
  // How many device pixels a host gives each client pixel. Hosts follow
  // their window's DPI (DPI / 96) once the program lays out every window
  // in client pixels; until then, and in tests, every host takes
  // `fixedScale`.
  bool followDpi = false;
  float fixedScale = 1.0f;
  // The program's picture drawn at twice its size, found by the 1x
  // picture's bytes; empty when there is none. Null: no such pictures.
  std::string_view (*atTwiceTheSize)(std::string_view picture) = nullptr;
};

ToolkitGlobals& globals();

// The core's share of the toolkit's start-up (toolkit/startup.h runs it):
// GDI+, system version, default font, timer interval, caption sprite and the
// window class, in this order. A second call does nothing.
void startToolkitCore(int gdiplusVersion = 1);

// The scale a host on this window draws at (see ToolkitGlobals): DPI / 96
// of the window's screen, or the fixed scale.
float hostScaleFor(HWND hwnd);
// DPI / 96 of the window's screen (the system's where the system cannot
// tell a window's own), within 1 to 5.
float windowDpiScale(HWND hwnd);
// The scale of a host's surfaces, or for any other window the scale a host
// on its top-level window would take: what the program multiplies its own
// windows' and native controls' client pixels by.
float scaleOfWindow(HWND hwnd);
// A length in client pixels, in the device pixels of `hwnd`'s scale.
int scaledLength(HWND hwnd, int clientLength);
// A GDI font for native controls, `clientHeight` pixels of `face` (its
// character height) at `scale`; the caller owns it.
HFONT createNativeFont(int clientHeight, float scale, const wchar_t* face, BYTE charset = DEFAULT_CHARSET);

// The program's icon (resource 129) drawn at `size` pixels, the picture of
// that size or the one the system scales from; the system's application
// icon in a program that has none. Kept for the whole run.
inline constexpr int kProgramIconResource = 129;
HICON programIcon(int size);

// Registers a window class; the icon defaults to the program's icon
// resource 129 (the system application icon when there is none), the style
// to CS_DBLCLKS, the cursor to the arrow. True when the class is
// registered, now or before.
bool registerWindowClass(WNDPROC windowProc, const wchar_t* className = kHostWindowClass,
                         std::optional<HICON> icon = std::nullopt, std::optional<UINT> style = std::nullopt,
                         std::optional<HCURSOR> cursor = std::nullopt);

// "宋体", else the system caption font; null when neither exists.
FontPtr makeDefaultFont();
// Face of the system's menu (1), caption (2) or message (3) font; "宋体"
// when it cannot be read, is "Tahoma" or cannot be made.
std::string systemFontName(int which = 2);
// Size in pixels, style = GDI+ font style bits. Falls back to the default
// font's family when the face does not exist; null when nothing works.
FontPtr makeFont(const std::string& faceName, float size, int style);
std::string fontFamilyName(GpFont* font);
// A control's own font when its face, size or style is given, the rest
// taken from the default font (its face, 12 px, regular); null when none is
// given: the control then draws with the shared default font.
FontPtr makeControlFont(const std::optional<std::string>& face, std::optional<float> size, std::optional<int> style);
// The font a control draws with: its own, else the shared default font.
inline GpFont* fontOrDefault(const FontPtr& own) { return own ? own.get() : globals().defaultFont.get(); }

// Bounding box of the text laid out in `layout`; false when GDI+ fails.
bool measureString(GpGraphics* graphics, const std::string& text, GpFont* font, const RectF& layout,
                   GpStringFormat* format, RectF& bounds);

// The window's small icon, else its big icon, else its class icon; null
// when it has none.
HICON windowIcon(HWND hwnd);
// The window's icon for a room of `pixels` device pixels: windowIcon up to
// the system's small icon size; above it, the program's icon drawn at that
// size when the window shows the program's, else the window's large icon,
// so that a caption at 200 % is not a 16-pixel picture enlarged.
HICON windowIconAt(HWND hwnd, int pixels);

// The caption sprite's PNG bytes, embedded at build time.
std::string_view captionSpritePng();

}  // namespace zelvo::toolkit
