// The control with an id on any page of the help and settings window, as
// scenarios find it: a child of one of the window's page windows.
#pragma once

#include <windows.h>

#include "program_driver.h"
#include "settings/settings_window_ids.h"

namespace zelvo::test {

inline HWND settingsPageControl(HWND settings, int id) {
  struct Found {
    int id;
    HWND hwnd;
  } found{id, nullptr};
  EnumChildWindows(
      settings,
      [](HWND child, LPARAM data) {
        auto* f = reinterpret_cast<Found*>(data);
        if (GetDlgCtrlID(child) != f->id || GetParent(child) == nullptr) return TRUE;
        if (windowClassName(GetParent(child)) != settings::kPageClass) return TRUE;
        f->hwnd = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.hwnd;
}

}  // namespace zelvo::test
