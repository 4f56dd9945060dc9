#include "support/message_pump.h"

#include <windows.h>

namespace zelvo::test {

void pumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  MSG msg;
  while (true) {
    // Asked after every message, not only once the queue is empty: a state
    // that one message brings and a later one ends (a snapshot's slices, a
    // fade's middle) is seen however busy the machine keeps the queue.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    // Wakes for the next message, or after 10 ms to ask again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace zelvo::test
