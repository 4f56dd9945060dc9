// Times the list box on a real window: adding 10 000 rows of two columns
// (a number and a path, as the play history fills it) and painting the
// list empty, full at the top and full scrolled to the middle.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "toolkit/controls/list_box.h"
#include "toolkit/core/host_window.h"
#include "toolkit/startup.h"

using namespace zelvo::toolkit;

namespace {

// Empties the queue without waiting; WM_TIMER messages are taken off but never dispatched, so
// timer work does not run between the measurements.
void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_TIMER) continue;
    DispatchMessageW(&msg);
  }
}

// The first GdiFlush sends GDI calls batched before `op`, and the second sends the ones `op`
// batched, so the time holds all of `op`'s drawing and none from earlier.
double millisecondsOf(const std::function<void()>& op) {
  GdiFlush();
  const auto start = std::chrono::steady_clock::now();
  op();
  GdiFlush();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Average milliseconds per redraw over `count` calls; the first redraw stays outside the timing,
// so a first-paint cost is not averaged in.
double perPaint(ListBox& list, int count) {
  list.redraw();  // warm-up
  return millisecondsOf([&] {
           for (int i = 0; i < count; ++i) list.redraw();
         }) /
         count;
}

}  // namespace

int wmain() {
  startToolkit();
  HWND hwnd = CreateWindowExW(0, kHostWindowClass, L"Zelvo录音整理工具6.1", WS_POPUP | WS_MINIMIZEBOX, 50, 50, 680,
                              440, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  HostWindow host;
  host.attach(hwnd, {.colour = 0x604830});
  host.fadeSetting(0);
  pump();
  constexpr int kRows = 10000, kPaints = 50;
  {
    ListBox list;
    list.create(hwnd, 10, 120, 660, 300);
    list.insertColumn(std::nullopt, "", 50);
    list.insertColumn(std::nullopt, " 播放历史 ", 590);
    std::printf("%-40s %9.2f ms\n", "paint, empty list", perPaint(list, kPaints));
    const double fill = millisecondsOf([&] {
      for (int i = 1; i <= kRows; ++i) {
        // The second loop reuses 1 to kRows as row indices, so it relies on these rows being
        // numbered from 1 in insertion order.
        const int row = list.insertRow(std::nullopt, std::to_string(i));
        list.cellText(row, 2, "D:\\录音\\2026\\第" + std::to_string(i) + "次访谈.mp3");
      }
    });
    // Per-row figure: fill * 1000 / kRows, so 250 ms gives 25.0 us per row.
    std::printf("%-40s %9.1f ms (%.1f us per row)\n", "add 10000 rows", fill, fill * 1000 / kRows);
    const double texts = millisecondsOf([&] {
      for (int i = 1; i <= kRows; ++i) list.cellText(i, 2, "E:\\" + std::to_string(i) + ".wav");
    });
    std::printf("%-40s %9.1f ms (%.1f us per row)\n", "set 10000 path cells again", texts, texts * 1000 / kRows);
    std::printf("%-40s %9.2f ms\n", "paint, 10000 rows, top", perPaint(list, kPaints));
    const double scroll = millisecondsOf([&] {
      // Moving the position alone is not timed as a scroll; reportChange passes it to the list so
      // that it draws the rows at the middle.
      list.verticalBar()->position(list.verticalBar()->maximum() / 2);
      list.verticalBar()->reportChange();
    });
    std::printf("%-40s %9.2f ms\n", "scroll to the middle (one new picture)", scroll);
    std::printf("%-40s %9.2f ms\n", "paint, 10000 rows, middle", perPaint(list, kPaints));
    const double clear = millisecondsOf([&] { list.clearRows(); });
    std::printf("%-40s %9.2f ms\n", "clearRows", clear);
  }
  // The pump after DestroyWindow dispatches the messages the destruction posts.
  DestroyWindow(hwnd);
  pump();
  return 0;
}
