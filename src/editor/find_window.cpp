/*
 * Builds a small non-modal popup of standard controls for finding and replacing text. It is
 * created on the first show and afterwards only hidden and shown again. Each child goes through
 * add, which sets the shared font, records the control in children_ for later rescaling and
 * subclasses it so that controlProc hands its keys to onControlKey. Buttons and keys both end in
 * onButton, which reads the current fields and passes them to the matching events_ callback. The
 * owner answers through setStatus, and hiding the window is reported through events_.closed.
 */
#include "editor/find_window.h"

#include <commctrl.h>

#include <utility>

#include "platform/text_codec.h"
#include "platform/window_class.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::editor {
namespace {

constexpr int kClientWidth = 430, kClientHeight = 128;
// Subclass id passed both to SetWindowSubclass in add and to RemoveWindowSubclass in controlProc;
// the removal finds the subclass only when the two match.
constexpr UINT_PTR kControlSubclass = 0x4649;

std::wstring windowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The buffer holds the text plus its terminator, then is cut to the count GetWindowTextW
  // returned: 5 characters fill 6 slots and the result keeps 5. A failed call returns 0 and leaves
  // an empty string.
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(hwnd, text.data(), length + 1))));
  return text;
}

}  // namespace

FindWindow::~FindWindow() {
  // Destroying the window also destroys its controls, and each control's WM_NCDESTROY then removes
  // the subclass that points at this object.
  if (handle_) DestroyWindow(handle_);
}

bool FindWindow::registerClass() {
  return platform::registerWindowClass({.name = kFindWindowClass,
                                        .procedure = windowProcedure(),
                                        .cursor = LoadCursorW(nullptr, IDC_ARROW),
                                        .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
}

bool FindWindow::create(HWND owner) {
  if (!registerClass()) return false;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // Client pixels at the scale of the owner's screen.
  scale_ = toolkit::scaleOfWindow(owner);
  RECT frame{0, 0, scaled(kClientWidth), scaled(kClientHeight)};
  // Turns the wanted client size into an outer frame size for this style and tool-window border,
  // so the scaled size is the client area's and not the whole window's.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOOLWINDOW);
  createWindow(WS_EX_TOOLWINDOW, kFindWindowClass, kFindWindowTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
               frame.right - frame.left, frame.bottom - frame.top, owner);
  if (!handle_) return false;
  font_.reset(toolkit::createNativeFont(12, scale_, L"宋体", GB2312_CHARSET));
  add(L"STATIC", L"查找内容：", SS_LEFT, 10, 14, 68, 16, 0);
  HWND text = add(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 80, 10, 230, 22, kFindText);
  add(L"STATIC", L"替换为：", SS_LEFT, 10, 42, 68, 16, 0);
  HWND replacement = add(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 80, 38, 230, 22, kFindReplacement);
  // As long as the user pastes: a text past what a search takes is refused
  // with a message, not cut short without one.
  for (HWND field : {text, replacement}) SendMessageW(field, EM_LIMITTEXT, 0, 0);
  add(L"BUTTON", L"区分大小写", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 70, 100, 18, kFindMatchCase);
  add(L"BUTTON", L"全字匹配", BS_AUTOCHECKBOX | WS_TABSTOP, 120, 70, 100, 18, kFindWholeWord);
  // The four buttons take consecutive ids 105 to 108, which the range test for Enter in
  // onControlKey relies on.
  add(L"BUTTON", L"查找下一个", BS_DEFPUSHBUTTON | WS_TABSTOP, 320, 8, 100, 24, kFindNextButton);
  add(L"BUTTON", L"查找上一个", BS_PUSHBUTTON | WS_TABSTOP, 320, 36, 100, 24, kFindPreviousButton);
  add(L"BUTTON", L"替换", BS_PUSHBUTTON | WS_TABSTOP, 320, 64, 100, 24, kFindReplaceButton);
  add(L"BUTTON", L"全部替换", BS_PUSHBUTTON | WS_TABSTOP, 320, 92, 100, 24, kFindReplaceAllButton);
  add(L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 10, 98, 300, 18, kFindStatus);
  return true;
}

HWND FindWindow::add(const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y, int width,
                     int height, int id) {
  HWND control = children_.create(handle_, windowClass, text, WS_VISIBLE | style, {x, y, width, height}, id, scale_);
  if (!control) return nullptr;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  // Passing this as reference data lets controlProc reach the window without a lookup; the
  // destructor destroys the controls before the object goes away.
  SetWindowSubclass(control, controlProc, kControlSubclass, reinterpret_cast<DWORD_PTR>(this));
  return control;
}

void FindWindow::rescale(const RECT* suggested) {
  const float scale = toolkit::scaleOfWindow(handle_);
  if (scale != scale_) {
    scale_ = scale;
    // std::exchange installs the new font and keeps the old one alive in oldFont until children_
    // has moved the controls off it; it is freed at the end of the block.
    const platform::ScopedFont oldFont =
        std::exchange(font_, platform::ScopedFont(toolkit::createNativeFont(12, scale, L"宋体", GB2312_CHARSET)));
    children_.rescale(scale, oldFont.get(), font_.get());
  }
  if (suggested)
    SetWindowPos(handle_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FindWindow::show(HWND owner, bool replace, const std::string& text) {
  if (!handle_ && !create(owner)) return;
  // Placed only while hidden, so a window the user has moved stays put while it is open; the
  // status line is cleared at the same moment.
  if (!IsWindowVisible(handle_)) {
    // Near the top right of the owner, over the transcript's first lines.
    RECT area{}, frame{};
    GetWindowRect(owner, &area);
    GetWindowRect(handle_, &frame);
    const int width = frame.right - frame.left;
    // Example: an owner whose right edge is at 1000 and a window 450 wide give x = 550 minus the
    // scaled margin; an owner near the left edge clamps x to 0.
    SetWindowPos(handle_, nullptr, std::max(0L, area.right - width - scaled(30)), area.top + scaled(130), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    setStatus("");
  }
  HWND field = GetDlgItem(handle_, kFindText);
  if (!text.empty()) SetWindowTextW(field, text::widen(text).c_str());
  ShowWindow(handle_, SW_SHOW);
  SetForegroundWindow(handle_);
  HWND focus = replace ? GetDlgItem(handle_, kFindReplacement) : field;
  SetFocus(focus);
  SendMessageW(focus, EM_SETSEL, 0, -1);
}

void FindWindow::close() {
  if (!handle_ || !IsWindowVisible(handle_)) return;
  ShowWindow(handle_, SW_HIDE);
  // Hidden, not destroyed, so the fields keep their contents and the next show skips create; the
  // early return above keeps closed to one call per hide.
  if (events_.closed) events_.closed();
}

void FindWindow::setStatus(const std::string& text) {
  if (handle_) SetDlgItemTextW(handle_, kFindStatus, text::widen(text).c_str());
}

SearchFields FindWindow::fields() const {
  SearchFields fields;
  if (!handle_) return fields;
  fields.text = text::narrow(windowText(GetDlgItem(handle_, kFindText)));
  fields.replacement = text::narrow(windowText(GetDlgItem(handle_, kFindReplacement)));
  fields.matchCase = IsDlgButtonChecked(handle_, kFindMatchCase) == BST_CHECKED;
  fields.wholeWord = IsDlgButtonChecked(handle_, kFindWholeWord) == BST_CHECKED;
  return fields;
}

void FindWindow::onButton(int id) {
  const SearchFields now = fields();
  switch (id) {
    case kFindNextButton:
      if (events_.findNext) events_.findNext(now, true);
      break;
    case kFindPreviousButton:
      if (events_.findNext) events_.findNext(now, false);
      break;
    case kFindReplaceButton:
      if (events_.replaceNext) events_.replaceNext(now);
      break;
    case kFindReplaceAllButton:
      if (events_.replaceAll) events_.replaceAll(now);
      break;
    default: break;
  }
}

bool FindWindow::onControlKey(HWND control, WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_ESCAPE: close(); return true;
    case VK_F3: onButton(shift ? kFindPreviousButton : kFindNextButton); return true;
    case VK_RETURN: {
      // Enter on a button presses it; elsewhere it finds.
      const int id = GetDlgCtrlID(control);
      // Example: Enter on 全部替换 (108) presses that button, while Enter in the search field (101)
      // finds the next match, or the previous one with Shift.
      onButton(id >= kFindNextButton && id <= kFindReplaceAllButton ? id : shift ? kFindPreviousButton : kFindNextButton);
      return true;
    }
    case VK_TAB: {
      // Because the controls ask for every key, Tab gets no other handling and focus is moved
      // here; GetNextDlgTabItem walks the WS_TABSTOP controls, backwards with Shift.
      if (HWND next = GetNextDlgTabItem(handle_, control, shift)) {
        SetFocus(next);
        if (GetDlgCtrlID(next) == kFindText || GetDlgCtrlID(next) == kFindReplacement)
          SendMessageW(next, EM_SETSEL, 0, -1);
      }
      return true;
    }
    default: return false;
  }
}

LRESULT CALLBACK FindWindow::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR data) {
  auto* window = reinterpret_cast<FindWindow*>(data);
  switch (message) {
    case WM_KEYDOWN:
      if (window->onControlKey(hwnd, wParam)) return 0;
      break;
    case WM_CHAR:
      // The keys above have no character of their own in a field.
      if (wParam == L'\t' || wParam == L'\r' || wParam == 0x1B) return 0;
      break;
    case WM_GETDLGCODE:
      return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, controlProc, kControlSubclass);
      break;
    default: break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT FindWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Check boxes also send BN_CLICKED; onButton has no case for their ids. Edit notifications
      // carry other codes and are dropped.
      if (HIWORD(wParam) == BN_CLICKED) onButton(LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      // Handled here because DefWindowProcW would destroy the window instead of hiding it.
      close();
      return 0;
    case WM_DPICHANGED:
      rescale(reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_ACTIVATE:
      // Coming back to the window puts the caret in the search field.
      if (LOWORD(wParam) != WA_INACTIVE && !IsChild(handle_, GetFocus())) SetFocus(GetDlgItem(handle_, kFindText));
      return 0;
    default: break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace zelvo::editor
