// The settings window's page " 快捷键 ": the 32 bindings (the 31 hotkeys and
// hold to play) by name with their keys; a binding is given a new key by
// selecting it, pressing 设定按键 (or double-clicking it, or clicking the
// key field) and pressing the key, with Ctrl, Alt and Shift as held. Any
// key a keyboard or a foot pedal sends will do (F13-F24, media keys, bare
// key numbers); a key another binding holds is refused with its name, and
// Esc gives up. 解除绑定 unbinds, 恢复默认 goes back to the defaults, and
// 保存 hands the whole set to the window's owner, which writes and applies
// it. Nothing changes outside the page before that.
//
// The page's controls are the platform's, children of the page panel the
// window gives it; the key field is a small window of its own class that
// takes every key while it waits, so no key reaches the dialog navigation,
// the system menu or a hotkey of the program's own.
//
// UI thread only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "editor/key_bindings.h"
#include "settings/keys_page_model.h"
#include "settings/settings_window_ids.h"
#include "toolkit/core/scaled_children.h"

namespace zelvo::settings {

// True when the whole set was written (and so holds from now on).
using SaveKeyBindings = std::function<bool(const editor::KeyBindings&)>;

class KeysPage {
 public:
  KeysPage() = default;
  KeysPage(const KeysPage&) = delete;
  KeysPage& operator=(const KeysPage&) = delete;

  // The page's controls are made through `children` (which outlives them),
  // with `font`.
  void build(HWND page, HFONT font, toolkit::ScaledChildren& children, editor::KeyBindings bindings,
             SaveKeyBindings save);
  // The font the page's own drawing uses, after a change of scale.
  void setFont(HFONT font) { font_ = font; }
  // The page panel went (the window closed).
  void forget();

  static bool owns(int controlId) { return controlId >= kIdKeyList && controlId <= kIdKeyLast; }
  void onCommand(int controlId, int code);
  // The status shows a refusal or a failure (drawn in red).
  bool warning() const { return warning_; }
  bool capturing() const { return capturing_; }
  const KeysPageModel& model() const { return model_; }

 private:
  static bool registerFieldClass();
  LRESULT handleField(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
  void paintField(HWND field);
  void onKeyDown(UINT message, WPARAM key, LPARAM lParam);

  struct Place {
    int x, y, width, height;  // pixels of the page
  };
  HWND add(const wchar_t* windowClass, const std::string& text, DWORD style, Place at, int id, DWORD exStyle = 0);
  void fillList();
  void showRow(std::size_t slot);
  std::optional<std::size_t> selectedSlot() const;
  void showSelectedChord();
  void startCapture();
  void endCapture();
  void showStatus(const std::string& text, bool warning);
  void save();

  HWND page_ = nullptr;
  HWND list_ = nullptr;
  HWND field_ = nullptr;
  HFONT font_ = nullptr;
  toolkit::ScaledChildren* children_ = nullptr;
  KeysPageModel model_;
  SaveKeyBindings save_;
  bool capturing_ = false;
  bool warning_ = false;
};

}  // namespace zelvo::settings
