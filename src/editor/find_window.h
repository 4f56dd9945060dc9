// The find window "查找和替换": a small window of the platform's own
// controls, owned by the main window and not modal, so the transcript stays
// in reach. Its buttons hand what the user typed to the owner (who runs the
// search and tells the window what came of it on its status line).
//
// Keys inside the window (the program's global keys rest while it is in
// front): Enter finds the next match, Shift+Enter the one before, F3 and
// Shift+F3 likewise, Esc closes the window, Tab and Shift+Tab go from field
// to field. Closing gives the keyboard back to the editor window, where the
// last match stays selected. UI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/handles.h"
#include "platform/native_window.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/scaled_children.h"

namespace zelvo::editor {

inline constexpr wchar_t kFindWindowClass[] = L"Zelvo_FindWindow";
inline constexpr wchar_t kFindWindowTitle[] = L"查找和替换";

struct SearchFields {
  std::string text;
  std::string replacement;
  bool matchCase = false;
  bool wholeWord = false;
};

struct FindWindowEvents {
  std::function<void(const SearchFields&, bool forward)> findNext;
  std::function<void(const SearchFields&)> replaceNext;
  std::function<void(const SearchFields&)> replaceAll;
  // The window closed; the owner gives the focus back.
  std::function<void()> closed;
};

// Control ids, for tests and automation.
enum FindControlId : int {
  kFindText = 101,
  kFindReplacement = 102,
  kFindMatchCase = 103,
  kFindWholeWord = 104,
  kFindNextButton = 105,
  kFindPreviousButton = 106,
  kFindReplaceButton = 107,
  kFindReplaceAllButton = 108,
  kFindStatus = 109,
};

class FindWindow : public platform::NativeWindow {
 public:
  FindWindow() = default;
  ~FindWindow() override;

  void setEvents(FindWindowEvents events) { events_ = std::move(events); }
  // Shows the window (made at the first call) near the top right of
  // `owner`, its search field holding `text` when that is not empty, and
  // puts the keyboard in the search field, or in the replacement field when
  // `replace` is set.
  void show(HWND owner, bool replace, const std::string& text);
  void close();
  bool isOpen() const { return handle_ != nullptr && IsWindowVisible(handle_); }
  void setStatus(const std::string& text);
  SearchFields fields() const;

 private:
  static bool registerClass();
  static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR window);
  bool create(HWND owner);
  HWND add(const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y, int width, int height, int id);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A key in one of the controls; true when it was the window's.
  bool onControlKey(HWND control, WPARAM key);
  void onButton(int id);
  // WM_DPICHANGED: the controls and their font at the new scale, the
  // window at the system's suggested place and size.
  void rescale(const RECT* suggested);

  // A length in client pixels at the window's scale.
  int scaled(int length) const { return toolkit::deviceLength(length, scale_); }

  float scale_ = 1.0f;
  platform::ScopedFont font_;
  toolkit::ScaledChildren children_;
  FindWindowEvents events_;
};

}  // namespace zelvo::editor
