// The window base: a class registered once however often it is asked for,
// each window's messages reaching its own object from WM_NCCREATE to
// WM_NCDESTROY, and the handle of a window that owns its object.
#include "platform/window_class.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/handles.h"
#include "platform/native_window.h"

namespace zelvo::platform {
namespace {

class Listener {
 public:
  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windows.empty()) firstMessage = message;
    if (message == WM_NCCREATE || message == WM_CREATE || message == WM_NCDESTROY || message == WM_APP)
      heard.push_back(message);
    windows.push_back(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  UINT firstMessage = 0;
  std::vector<UINT> heard;  // the messages the test sends or the window's life brings
  std::vector<HWND> windows;
};

constexpr wchar_t kListenerClass[] = L"Zelvo_WindowClassTest";

HWND makeListenerWindow(Listener* listener) {
  // A frame of its own: the system asks for the window's limits before
  // WM_NCCREATE, when there is no object yet.
  return CreateWindowExW(0, kListenerClass, L"", WS_OVERLAPPEDWINDOW, 10, 10, 80, 60, nullptr, nullptr,
                         GetModuleHandleW(nullptr), listener);
}

TEST(WindowClass, RegisteredOnceAndEachWindowReachesItsOwnObject) {
  const WindowClass windowClass{.name = kListenerClass,
                                .procedure = objectWindowProc<Listener, &Listener::handle>,
                                .cursor = LoadCursorW(nullptr, IDC_CROSS)};
  ASSERT_TRUE(registerWindowClass(windowClass));
  EXPECT_TRUE(registerWindowClass(windowClass)) << "asked for again";
  EXPECT_TRUE(registerWindowClass({.name = kListenerClass, .procedure = DefWindowProcW}))
      << "registered before, the first registration stays";

  Listener first, second;
  ScopedWindow one(makeListenerWindow(&first));
  const ScopedWindow two(makeListenerWindow(&second));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(one.get(), GCLP_HCURSOR)), windowClass.cursor);
  SendMessageW(two.get(), WM_APP, 0, 0);
  one.reset();
  EXPECT_EQ(first.firstMessage, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(first.heard, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_NCDESTROY}));
  EXPECT_EQ(second.heard, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_APP}));
  for (HWND hwnd : first.windows) EXPECT_EQ(hwnd, first.windows.front());
}

class OwnWindow : public NativeWindow {
 public:
  ~OwnWindow() override {
    if (handle_) DestroyWindow(handle_);
  }
  bool create() {
    if (!registerWindowClass({.name = L"Zelvo_NativeWindowTest", .procedure = windowProcedure()})) return false;
    return createWindow(0, L"Zelvo_NativeWindowTest", L"", WS_POPUP, 0, 0, 50, 50, nullptr) != nullptr;
  }
  // What happened, with the handle known then: 0 for onAttached,
  // WM_NCDESTROY for onDetached.
  std::vector<std::pair<UINT, HWND>> steps;

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NCCREATE || message == WM_CREATE) steps.emplace_back(message, handle_);
    return DefWindowProcW(handle_, message, wParam, lParam);
  }
  void onAttached() override { steps.emplace_back(0, handle_); }
  void onDetached() override { steps.emplace_back(WM_NCDESTROY, handle_); }
};

TEST(NativeWindow, KnowsItsHandleFromCreationToDestruction) {
  OwnWindow window;
  ASSERT_TRUE(window.create());
  const HWND hwnd = window.handle();
  ASSERT_NE(hwnd, nullptr);
  DestroyWindow(hwnd);
  EXPECT_EQ(window.handle(), nullptr);
  const std::vector<std::pair<UINT, HWND>> expected{
      {0, hwnd}, {WM_NCCREATE, hwnd}, {WM_CREATE, hwnd}, {WM_NCDESTROY, hwnd}};
  EXPECT_EQ(window.steps, expected);
}

}  // namespace
}  // namespace zelvo::platform
