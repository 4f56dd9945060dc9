/*
 * Starts GDI+ once, fills the shared globals, and then serves the rest of the toolkit with
 * scaling, icons, fonts and string measuring. startToolkitCore must run first: makeFont,
 * makeControlFont and the control fonts fall back on the default font it stores, and the host
 * class it registers takes icons from the programIcon cache. A window's scale comes from its host
 * surface when the window table numbers it, else from its root's host, else from the DPI or
 * fixed-scale settings in the globals.
 */
#include "toolkit/core/toolkit.h"

#include <algorithm>
#include <cwchar>
#include <map>

#include "platform/text_codec.h"
#include "platform/window_class.h"
#include "toolkit/core/window_table.h"

extern "C" const unsigned char zelvo_caption_sprite_png[];
extern "C" const unsigned long zelvo_caption_sprite_png_size;
extern "C" const unsigned char zelvo_caption_sprite_2x_png[];
extern "C" const unsigned long zelvo_caption_sprite_2x_png_size;

namespace zelvo::toolkit {

namespace {

constexpr char kSongTi[] = "宋体";

// The class registered at start-up gets this procedure, which hands every message to
// DefWindowProcW.
LRESULT CALLBACK passThroughProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

int readSystemMajorVersion() {
  // GetVersionEx lies to programs without a manifest; ntdll does not.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto getVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                          : nullptr;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  // RtlGetVersion returns 0 on success; callers also get 0 when ntdll or the export cannot be
  // found.
  if (getVersion && getVersion(&info) == 0) return static_cast<int>(info.dwMajorVersion);
  return 0;
}

FontFamilyPtr familyByName(const std::wstring& face) {
  GpFontFamily* family = nullptr;
  // An empty face returns null without asking GDI+.
  if (face.empty() || gp::GdipCreateFontFamilyFromName(face.c_str(), nullptr, &family) != kOk) return nullptr;
  return FontFamilyPtr(family);
}

FontPtr fontOf(GpFontFamily* family, float size, int style) {
  GpFont* font = nullptr;
  // UnitPixel makes `size` a height in pixels, not in points.
  if (gp::GdipCreateFont(family, size, style, Gdiplus::UnitPixel, &font) != kOk) return nullptr;
  return FontPtr(font);
}

}  // namespace

ToolkitGlobals& globals() {
  static ToolkitGlobals state;
  return state;
}

std::string_view captionSpritePng() {
  return {reinterpret_cast<const char*>(zelvo_caption_sprite_png), zelvo_caption_sprite_png_size};
}

void startToolkitCore(int gdiplusVersion) {
  ToolkitGlobals& g = globals();
  // The flag is set before anything else, so a second call returns at once whatever the first one
  // achieved.
  if (g.started) return;
  g.started = true;
  Gdiplus::GdiplusStartupInput input{};
  input.GdiplusVersion = static_cast<UINT32>(gdiplusVersion);
  input.DebugEventCallback = nullptr;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  Gdiplus::GdiplusStartup(&g.gdiplusToken, &input, nullptr);
  g.systemMajorVersion = readSystemMajorVersion();
  // The default font is still null while makeDefaultFont runs, so the makeFont check inside
  // systemFontName has no fallback family and tests the face itself.
  g.defaultFont = makeDefaultFont();
  g.defaultTimerInterval = 80;
  g.captionSprite.loadFromBytes(captionSpritePng());
  g.captionSprite.offerLarger(
      {reinterpret_cast<const char*>(zelvo_caption_sprite_2x_png), zelvo_caption_sprite_2x_png_size});
  registerWindowClass(passThroughProc);
}

float windowDpiScale(HWND hwnd) {
  // Windows 10 1607 and later know a window's own DPI; older systems have
  // one DPI for every screen.
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow =
      reinterpret_cast<DpiForWindow>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"));
  // A null window, or a system without GetDpiForWindow, gives 0 here and falls through to the
  // screen's DPI.
  UINT dpi = hwnd && dpiForWindow ? dpiForWindow(hwnd) : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    // Without a screen DC the DPI is taken as 96, that is, a scale of 1.
    dpi = screen ? static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX)) : 96;
    if (screen) ReleaseDC(nullptr, screen);
  }
  // Example: 144 DPI gives 1.5, 72 DPI would give 0.75 and is raised to 1, and anything above 480
  // DPI is held at 5.
  return std::clamp(static_cast<float>(dpi) / 96.0f, 1.0f, 5.0f);
}

float hostScaleFor(HWND hwnd) {
  const ToolkitGlobals& g = globals();
  if (g.followDpi) return windowDpiScale(hwnd);
  // A fixed scale of zero or less counts as 1.
  return g.fixedScale > 0 ? g.fixedScale : 1.0f;
}

float scaleOfWindow(HWND hwnd) {
  // A window the window table numbers above 0 has its own surface scale; a window inside a host
  // takes the scale of its root host.
  if (windowNumberOf(hwnd) > 0) return surfaceScaleOf(hwnd);
  const HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  if (root && windowNumberOf(root) > 0) return surfaceScaleOf(root);
  // Any other window gets the scale a host on its root window would take.
  return hostScaleFor(root ? root : hwnd);
}

int scaledLength(HWND hwnd, int clientLength) { return deviceLength(clientLength, scaleOfWindow(hwnd)); }

HFONT createNativeFont(int clientHeight, float scale, const wchar_t* face, BYTE charset) {
  // A negative height asks GDI for the character height rather than the cell height.
  return CreateFontW(-deviceLength(clientHeight, scale), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

namespace {
// Made once per size and kept for the whole run, as windows and classes
// hold on to the handles.
std::map<int, HICON>& programIcons() {
  static std::map<int, HICON> made;
  return made;
}
}  // namespace

HICON programIcon(int size) {
  std::map<int, HICON>& made = programIcons();
  // Each size is loaded once and later calls reuse the handle, including a cached system fallback
  // icon.
  if (auto it = made.find(size); it != made.end()) return it->second;
  HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconResource), IMAGE_ICON,
                                             size, size, LR_DEFAULTCOLOR));
  // Without the resource, the system application icon is cached for this size instead.
  if (!icon) icon = LoadIconW(nullptr, IDI_APPLICATION);
  made.emplace(size, icon);
  return icon;
}

HICON windowIconAt(HWND hwnd, int pixels) {
  const HICON icon = windowIcon(hwnd);
  // Up to the small icon size, the window's own icon is returned as it is.
  if (!icon || pixels <= GetSystemMetrics(SM_CXSMICON)) return icon;
  // When the window shows one of the cached program icons, the program icon at the wanted size is
  // loaded or reused, so a small picture is not enlarged.
  for (const auto& [size, made] : programIcons())
    if (made == icon) return programIcon(pixels);
  // Otherwise the window's big icon is tried, then its class icon, then the small one as the last
  // resort.
  if (auto big = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0))) return big;
  if (auto ofClass = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON))) return ofClass;
  return icon;
}

bool registerWindowClass(WNDPROC windowProc, const wchar_t* className, std::optional<HICON> icon,
                         std::optional<UINT> style, std::optional<HCURSOR> cursor) {
  // COLOR_BTNFACE + 1 is the Win32 way of naming a system colour as a class brush.
  platform::WindowClass windowClass{
      .name = className ? className : kHostWindowClass,
      .procedure = windowProc,
      .style = style.value_or(CS_DBLCLKS),
      .cursor = cursor ? *cursor : LoadCursorW(nullptr, IDC_ARROW),
      .background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)),
  };
  if (icon) {
    // A caller-given icon fills only `icon`; `smallIcon` is set here only when the program icon is
    // used.
    windowClass.icon = *icon;
  } else {
    windowClass.icon = programIcon(GetSystemMetrics(SM_CXICON));
    windowClass.smallIcon = programIcon(GetSystemMetrics(SM_CXSMICON));
  }
  return platform::registerWindowClass(windowClass);
}

FontPtr makeDefaultFont() {
  // The faces are tried in order, kSongTi before the system caption font, and a face GDI+ does not
  // know is skipped.
  for (const std::string& face : {std::string(kSongTi), systemFontName()}) {
    FontFamilyPtr family = familyByName(text::widen(face));
    if (!family) continue;
    if (FontPtr font = fontOf(family.get(), 12.0f, Gdiplus::FontStyleRegular)) return font;
  }
  return nullptr;
}

std::string systemFontName(int which) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return kSongTi;
  // 1 picks the menu font, 3 the message font, and any other value the caption font.
  const LOGFONTW& chosen = which == 1 ? metrics.lfMenuFont : which == 3 ? metrics.lfMessageFont : metrics.lfCaptionFont;
  // lfFaceName is cut at its first null or at LF_FACESIZE, whichever comes first.
  std::wstring face(chosen.lfFaceName, wcsnlen(chosen.lfFaceName, LF_FACESIZE));
  std::string name = face == L"Tahoma" ? std::string(kSongTi) : text::narrow(face);
  // The face is returned only if a 12-pixel font can be made from it; otherwise the result is
  // kSongTi.
  if (makeFont(name, 12.0f, Gdiplus::FontStyleRegular)) return name;
  return kSongTi;
}

FontPtr makeFont(const std::string& faceName, float size, int style) {
  FontFamilyPtr family = familyByName(text::widen(faceName));
  // An unknown face borrows the default font's family, when a default font exists.
  if (!family && globals().defaultFont) family = familyByName(text::widen(fontFamilyName(globals().defaultFont.get())));
  if (!family) return nullptr;
  return fontOf(family.get(), size, style);
}

FontPtr makeControlFont(const std::optional<std::string>& face, std::optional<float> size, std::optional<int> style) {
  // With nothing given, null tells the caller to draw with the shared default font.
  if (!face && !size && !style) return nullptr;
  // Example: giving only a size of 16 yields the default font's face at 16 px with style 0
  // (regular); kSongTi stands in for the face when there is no default font.
  const std::string family = face.value_or(globals().defaultFont ? fontFamilyName(globals().defaultFont.get()) : kSongTi);
  return makeFont(family, size.value_or(12.0f), style.value_or(0));
}

std::string fontFamilyName(GpFont* font) {
  if (!font) return {};
  GpFontFamily* family = nullptr;
  if (gp::GdipGetFamily(font, &family) != kOk || !family) return {};
  // GdipGetFamily hands out a new family object; wrapping it frees it on every return below.
  FontFamilyPtr owned(family);
  WCHAR name[LF_FACESIZE] = {};
  if (gp::GdipGetFamilyName(family, name, LANG_NEUTRAL) != kOk) return {};
  return text::narrow(std::wstring_view(name, wcsnlen(name, LF_FACESIZE)));
}

bool measureString(GpGraphics* graphics, const std::string& text, GpFont* font, const RectF& layout,
                   GpStringFormat* format, RectF& bounds) {
  if (!graphics || !font) return false;
  const std::wstring wide = text::widen(text);
  Gdiplus::RectF in(layout.x, layout.y, layout.width, layout.height), out;
  // Only the bounding box is asked for, not the counts of characters and lines.
  if (gp::GdipMeasureString(graphics, wide.c_str(), static_cast<INT>(wide.size()), font, &in, format, &out, nullptr,
                            nullptr) != kOk)
    return false;
  bounds = {out.X, out.Y, out.Width, out.Height};
  return true;
}

HICON windowIcon(HWND hwnd) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
  return icon;
}

}  // namespace zelvo::toolkit
