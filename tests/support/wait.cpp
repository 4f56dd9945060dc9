/*
 * Polls a condition, sleeping between checks, until a steady-clock deadline passes.
 */
#include "support/wait.h"

#include <thread>

namespace zelvo::test {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, std::chrono::milliseconds every) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // The deadline is checked before each sleep, so the wait can exceed `timeout` by up to one
    // `every`.
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace zelvo::test
