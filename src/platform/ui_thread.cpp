/*
 * Runs tasks on the UI thread through a hidden message-only window. startUiTaskQueue creates the
 * window; postToUiThread posts each task as a heap-allocated UiTask pointer in a private message,
 * and the window procedure takes ownership of it, runs it and frees it. stopUiTaskQueue clears the
 * shared handle first, so later posts fail, and it frees the tasks still queued without running
 * them.
 */
#include "platform/ui_thread.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "platform/window_class.h"

namespace zelvo::platform {
namespace {

constexpr UINT kRunTask = WM_APP + 0x3A1;
constexpr wchar_t kClassName[] = L"Zelvo_UiTasks";
std::atomic<HWND> queueWindow{nullptr};

LRESULT CALLBACK taskWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunTask) {
    std::unique_ptr<UiTask> task(reinterpret_cast<UiTask*>(lParam));
    // The handle check skips a task that reaches a window no longer current; the unique_ptr frees
    // the task either way.
    if (task && *task && queueWindow.load() == hwnd) (*task)();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

bool startUiTaskQueue() {
  if (queueWindow.load()) return true;
  if (!registerWindowClass({.name = kClassName, .procedure = taskWindowProc})) return false;
  HWND hwnd =
      CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  queueWindow.store(hwnd);
  return hwnd != nullptr;
}

void stopUiTaskQueue() {
  if (HWND hwnd = queueWindow.exchange(nullptr)) {
    // Free what is still queued without running it.
    MSG msg;
    while (PeekMessageW(&msg, hwnd, kRunTask, kRunTask, PM_REMOVE))
      std::unique_ptr<UiTask>(reinterpret_cast<UiTask*>(msg.lParam));
    DestroyWindow(hwnd);
  }
}

bool postToUiThread(UiTask task) {
  HWND hwnd = queueWindow.load();
  if (!hwnd) return false;
  auto owned = std::make_unique<UiTask>(std::move(task));
  if (!PostMessageW(hwnd, kRunTask, 0, reinterpret_cast<LPARAM>(owned.get()))) return false;
  owned.release();  // the UI thread owns it now
  return true;
}

}  // namespace zelvo::platform
