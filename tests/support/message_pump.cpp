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
  while (true) {
    pumpMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Wakes for the next message, or after 10 ms to ask again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace zelvo::test
