/*
 * Creates a hidden child panel and keeps its size, font and children at the scale of its top-level
 * window. createPanel must come first: it registers the class, reads the scale, and makes the font
 * and the window. addChild and addDragArea then take client pixels, which scaled and the
 * children's helper turn into device pixels. rescale repeats that conversion for a new scale, and
 * handleMessage turns a press on a drag area into a system move.
 */
#include "editor/panel.h"

#include <utility>

#include "platform/window_class.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::editor {
namespace {

constexpr wchar_t kPanelClass[] = L"Zelvo_EditorPanel";
constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE with the caption hit code

}  // namespace

bool Panel::registerClass() {
  return platform::registerWindowClass({.name = kPanelClass,
                                        .procedure = windowProcedure(),
                                        .style = CS_DBLCLKS,
                                        .cursor = LoadCursorW(nullptr, IDC_ARROW),
                                        .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
}

int Panel::scaled(int length) const { return toolkit::deviceLength(length, scale_); }

void Panel::addDragArea(RECT area) { dragAreas_.push_back(area); }

bool Panel::createPanel(HWND parent, int x, int y, int width, int height) {
  if (!registerClass()) return false;
  scale_ = toolkit::scaleOfWindow(parent);
  size_ = {width, height};
  font_.reset(toolkit::createNativeFont(12, scale_, L"宋体"));
  // Hidden at start; the border gives the pop-up its edge over the text.
  const toolkit::PixelRect at = toolkit::scaledPlace({x, y, width, height}, scale_);
  return createWindow(0, kPanelClass, L"", WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, at.x, at.y,
                      at.width, at.height, parent) != nullptr;
}

HWND Panel::addChild(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width,
                     int height, int id) {
  HWND child = children_.create(handle_, className, text, WS_VISIBLE | style, {x, y, width, height}, id, scale_);
  if (child && font_) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  return child;
}

void Panel::rescale() {
  if (!handle_) return;
  const float scale = toolkit::scaleOfWindow(GetParent(handle_));
  if (scale == scale_) return;
  const RECT was = rect();
  // The place is carried over through client pixels: at scale 1.5 a left of 150 is 100 client
  // pixels, which is placed at 200 when the new scale is 2.
  const int left = toolkit::deviceLength(toolkit::clientLength(was.left, scale_), scale);
  const int top = toolkit::deviceLength(toolkit::clientLength(was.top, scale_), scale);
  scale_ = scale;
  // The old font stays alive in oldFont until the end of rescale, after the children have been
  // switched to the new one.
  const platform::ScopedFont oldFont = std::exchange(font_, platform::ScopedFont(toolkit::createNativeFont(12, scale, L"宋体")));
  children_.rescale(scale, oldFont.get(), font_.get());
  SetWindowPos(handle_, nullptr, left, top, scaled(size_.cx), scaled(size_.cy), SWP_NOZORDER | SWP_NOACTIVATE);
  onRescaled();
}

void Panel::hide() {
  if (handle_) ShowWindow(handle_, SW_HIDE);
}

void Panel::show() {
  if (handle_)
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void Panel::moveTo(int left, int top) {
  if (handle_) SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Panel::rect() const {
  RECT r{};
  if (!handle_) return r;
  GetWindowRect(handle_, &r);
  // GetWindowRect gives screen coordinates; mapping both corners into the parent gives the client
  // coordinates that moveTo takes.
  MapWindowPoints(HWND_DESKTOP, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

LRESULT Panel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    // The short casts keep negative coordinates signed.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    for (const RECT& area : dragAreas_) {
      // Drag areas are kept in client pixels and scaled at each press, so they follow any rescale.
      const RECT scaledArea{scaled(area.left), scaled(area.top), scaled(area.right), scaled(area.bottom)};
      if (PtInRect(&scaledArea, at)) {
        ReleaseCapture();
        SendMessageW(handle_, WM_SYSCOMMAND, kMoveByCaption, 0);
        return 0;
      }
    }
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace zelvo::editor
