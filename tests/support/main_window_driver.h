// Drives the real program's main window from another process the way the
// end-to-end scenarios and benchmarks need it: the inspect questions, and
// clicks on its windowless buttons sent as messages (the buttons have no
// windows of their own, and injected input is unreliable under Wine).
#pragma once

#include <windows.h>

#include "app/main_window_ids.h"

namespace zelvo::test {

// A left click at `at` (client pixels) as messages: the pointer moves
// there, the button goes down and comes up.
void postClick(HWND window, POINT at);

class MainWindowDriver {
 public:
  MainWindowDriver() = default;
  explicit MainWindowDriver(HWND main) : main_(main) {}
  void attach(HWND main) { main_ = main; }
  HWND window() const { return main_; }

  // The window's answer; -2 when it did not answer within five seconds.
  LRESULT inspect(InspectQuery what, LPARAM arg = 0) const;
  // Where a click on the button lands: the toolbar buttons (0-13) are
  // 45 x 45; for the others a 16 x 16 box at their top left, which lies
  // inside each of them (the smallest, button 14, is that size).
  RECT buttonRect(int button) const;
  // Moves the pointer over the middle of the button and clicks it.
  void clickButton(int button) const;

 private:
  HWND main_ = nullptr;
};

}  // namespace zelvo::test
