// Modal scopes over the windows of a thread: everything the user could
// reach is held while a modal window is open, nested boxes hold and give
// back each other, and only what a scope held is given back.
#include "platform/modal.h"

#include <gtest/gtest.h>

#include "platform/handles.h"

namespace zelvo::platform {
namespace {

HWND makeWindow(HWND owner, bool visible) {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Zelvo_ModalTest";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"Zelvo_ModalTest", L"", WS_POPUP, 10, 10, 50, 50, owner, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (visible) ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

TEST(ModalScope, HoldsWhatTheUserCouldReachAndGivesBackOnlyThat) {
  const ScopedWindow main(makeWindow(nullptr, true));
  const ScopedWindow pane(makeWindow(main.get(), true));   // the editor pane over the main window
  const ScopedWindow hidden(makeWindow(nullptr, false));   // the program's own message window, say
  const ScopedWindow off(makeWindow(nullptr, true));
  EnableWindow(off.get(), FALSE);                          // held by someone else already
  const ScopedWindow box(makeWindow(main.get(), true));
  {
    ModalScope scope(box.get());
    EXPECT_FALSE(IsWindowEnabled(main.get()));
    EXPECT_FALSE(IsWindowEnabled(pane.get()));
    EXPECT_TRUE(IsWindowEnabled(box.get()));
    EXPECT_TRUE(IsWindowEnabled(hidden.get()));
    EXPECT_NE(scope.frontWindow(), box.get());
    {
      // A box opened from the box holds the box too, and gives it back.
      const ScopedWindow inner(makeWindow(box.get(), true));
      ModalScope nested(inner.get());
      EXPECT_FALSE(IsWindowEnabled(box.get()));
      EXPECT_EQ(nested.frontWindow(), box.get());
    }
    EXPECT_TRUE(IsWindowEnabled(box.get()));
    EXPECT_FALSE(IsWindowEnabled(main.get()));
  }
  EXPECT_TRUE(IsWindowEnabled(main.get()));
  EXPECT_TRUE(IsWindowEnabled(pane.get()));
  EXPECT_FALSE(IsWindowEnabled(off.get())) << "a window another held stays held";
}

TEST(ModalScope, ALoopEndsWhenDoneAndPassesAQuitOn) {
  int seen = 0;
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
  EXPECT_TRUE(runModalLoop([&] { return seen > 0; }, [&](MSG& msg) { return msg.message == WM_APP && ++seen; }));
  PostQuitMessage(7);
  EXPECT_FALSE(runModalLoop([] { return false; }));
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace zelvo::platform
