// A plain child panel of the editor window whose messages go to an object:
// the base of the format panel and the date picker. A press on one of its
// drag areas starts the system's move of the panel.
// Its window is destroyed with the editor window.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/handles.h"
#include "platform/native_window.h"
#include "toolkit/core/scaled_children.h"

namespace zelvo::editor {

class Panel : public platform::NativeWindow {
 public:
  bool visible() const { return handle_ && IsWindowVisible(handle_); }
  void hide();
  // Shows the panel above its siblings (the transcript), without moving it.
  void show();
  void moveTo(int left, int top);
  RECT rect() const;  // in the parent's client coordinates
  // The editor window moved to a screen of another scale: the panel, its
  // children and their font take that scale; the panel stays where it was
  // on the window.
  void rescale();

 protected:
  bool createPanel(HWND parent, int x, int y, int width, int height);
  // A label's area: a press there drags the panel. Static controls without
  // SS_NOTIFY let the press through to the panel.
  // In client pixels, as the children's places are.
  void addDragArea(RECT area);
  // A length in client pixels at the panel's scale (its top-level window's).
  int scaled(int length) const;
  HWND addChild(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width, int height,
                int id);
  HFONT font() const { return font_.get(); }
  // Device pixels per client pixel of the panel's children.
  float scale() const { return scale_; }
  // After rescale has placed the children: what the panel draws itself
  // (pictures) at the new scale.
  virtual void onRescaled() {}
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static bool registerClass();

  float scale_ = 1.0f;
  SIZE size_{};  // client pixels
  platform::ScopedFont font_;
  toolkit::ScaledChildren children_;
  std::vector<RECT> dragAreas_;  // client pixels
};

}  // namespace zelvo::editor
