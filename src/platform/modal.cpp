/*
 * ModalScope collects the thread's visible, enabled top-level windows other than the modal one,
 * adds the owner, notes which is frontmost, and disables them. release() enables the same list
 * again, frontmost last, and empties it. runModalLoop pumps messages until its condition holds or
 * WM_QUIT arrives.
 */
#include "platform/modal.h"

#include <algorithm>

namespace zelvo::platform {

namespace {

struct Reachable {
  HWND modal;
  std::vector<HWND>* windows;
};

BOOL CALLBACK collectReachable(HWND window, LPARAM lParam) {
  auto* found = reinterpret_cast<Reachable*>(lParam);
  // Returning TRUE keeps the enumeration going over every window of the thread.
  if (window != found->modal && IsWindowVisible(window) && IsWindowEnabled(window)) found->windows->push_back(window);
  return TRUE;
}

// The first of `windows` in the system's order from the top.
HWND frontmost(const std::vector<HWND>& windows) {
  if (windows.empty()) return nullptr;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (std::find(windows.begin(), windows.end(), w) != windows.end()) return w;
  // When the z-order walk finds none of them, the first one collected is used.
  return windows.front();
}

}  // namespace

ModalScope::ModalScope(HWND modal, HWND owner) {
  Reachable found{modal, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), collectReachable, reinterpret_cast<LPARAM>(&found));
  if (owner && owner != modal && IsWindowEnabled(owner) &&
      std::find(disabled_.begin(), disabled_.end(), owner) == disabled_.end())
    disabled_.push_back(owner);
  front_ = frontmost(disabled_);
  for (HWND window : disabled_) EnableWindow(window, FALSE);
}

void ModalScope::release() {
  // The front one last, so that it is the one the system activates.
  for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it)
    if (*it != front_ && IsWindow(*it)) EnableWindow(*it, TRUE);
  if (front_ && IsWindow(front_) && std::find(disabled_.begin(), disabled_.end(), front_) != disabled_.end())
    EnableWindow(front_, TRUE);
  // Emptying the list makes the destructor's later call do nothing, so windows are not enabled
  // twice.
  disabled_.clear();
}

bool runModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& take) {
  MSG msg{};
  while (!done()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // GetMessageW took WM_QUIT out of the queue; posting it again with the same exit code lets
      // the outer loop end too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (got == -1) return false;
    if (take && take(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace zelvo::platform
