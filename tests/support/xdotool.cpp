#include "support/xdotool.h"

#include <cstdint>

#include "platform/handles.h"
#include "platform/text_codec.h"
#include "support/wait.h"

namespace zelvo::test {

bool xdotool(const std::string& arguments) {
  std::wstring command = text::widen("/usr/bin/xdotool " + arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // Wine hands back no waitable handle for a Unix program: callers poll for
  // the effect of the keys instead.
  platform::ScopedHandle processHandle(process.hProcess);
  platform::ScopedHandle threadHandle(process.hThread);
  return true;
}

bool xdotoolAndWait(const std::string& arguments, std::chrono::milliseconds timeout) {
  // Wine gives no handle to wait on: xdotool runs under a shell that leaves
  // a mark when it has ended, and the mark is polled for (/tmp is Z:\tmp).
  static int calls = 0;
  const std::string mark = "/tmp/zelvo-xdotool-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++calls);
  std::wstring windowsMark = text::widen("Z:" + mark);
  for (wchar_t& c : windowsMark)
    if (c == L'/') c = L'\\';
  std::wstring command = text::widen("/bin/sh -c \"/usr/bin/xdotool " + arguments + "; touch " + mark + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  platform::ScopedHandle processHandle(process.hProcess);
  platform::ScopedHandle threadHandle(process.hThread);
  const bool ended = waitUntil([&] { return GetFileAttributesW(windowsMark.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeout);
  DeleteFileW(windowsMark.c_str());
  return ended;
}

bool pointAndClick(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  std::string command = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  // With no window manager nobody hands the clicked window the keyboard,
  // and after a window that had it went (a closed box) it may be nowhere:
  // the X window Wine shows the top-level window in is given it, as a
  // window manager would on the click.
  const auto xWindow = reinterpret_cast<std::uintptr_t>(GetPropA(GetAncestor(window, GA_ROOT), "__wine_x11_whole_window"));
  if (xWindow != 0) command += " windowfocus " + std::to_string(xWindow);
  return xdotool(command);
}

HWND focusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

}  // namespace zelvo::test
