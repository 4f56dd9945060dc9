// Modal windows: while a box, a window or a file dialog of the program is
// modal, the rest of the program is not. ModalScope disables every window
// of the calling thread the user could reach (the visible, enabled
// top-level windows: the main window, the editor pane over it, a box under
// a box) except the modal one, and enables exactly those again when it
// ends; runModalLoop runs the thread's messages until the modal window is
// done. A box opened from a box nests: the inner scope takes the outer box
// too, and gives it back.
// UI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace zelvo::platform {

class ModalScope {
 public:
  // `modal` stays enabled; it may be null (a system dialog not shown yet).
  // `owner` is held too, shown or not.
  explicit ModalScope(HWND modal = nullptr, HWND owner = nullptr);
  ~ModalScope() { release(); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

  // Enables the windows again now: before the modal window goes, so that
  // the system activates one of ours and not another program's window.
  void release();
  // The window of the program that is in front of the others it took: the
  // owner a dialog needs to come up above all of them.
  HWND frontWindow() const { return front_; }

 private:
  std::vector<HWND> disabled_;
  HWND front_ = nullptr;
};

// Runs the calling thread's messages until `done()` holds. `take` may take
// a message before it is dispatched (a dialog's keys); true when it did.
// When the program is ending (WM_QUIT) the quit is posted again for the
// loop that waits for it and false is returned.
bool runModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& take = {});

}  // namespace zelvo::platform
