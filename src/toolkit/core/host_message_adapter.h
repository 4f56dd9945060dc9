// The host's window procedure: turns each window message into a call on the
// host or one of its rooms (the input router, the compositor, the window
// animator) and hands what the host does not take on to the window's own
// procedure, through the program's message hook first.
#pragma once

#include <windows.h>

namespace zelvo::toolkit {

class HostWindow;

class HostMessageAdapter {
 public:
  explicit HostMessageAdapter(HostWindow& host) : host_(host) {}
  HostMessageAdapter(const HostMessageAdapter&) = delete;
  HostMessageAdapter& operator=(const HostMessageAdapter&) = delete;

  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The host detached: a new attachment asks for leave reports afresh.
  void reset() { leaveTracking_ = false; }

 private:
  LRESULT destroy(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT positionChanging(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void trackLeave(HWND hwnd);
  LPARAM clientPoint(LPARAM lParam) const;
  LPARAM wheelPoint(LPARAM lParam) const;

  HostWindow& host_;
  bool leaveTracking_ = false;  // the system reports the next WM_MOUSELEAVE
};

}  // namespace zelvo::toolkit
