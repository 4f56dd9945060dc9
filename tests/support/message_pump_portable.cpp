// The tests' pump in the host tree: no message loop runs there, so the
// pump runs what it would dispatch: the tasks posted to the UI thread and
// the animation clock's steps that are due.
#include <algorithm>
#include <thread>

#include "platform/ui_loop.h"
#include "support/message_pump.h"
#include "toolkit/core/animation_clock.h"
#include "toolkit/core/animation_loop.h"

namespace zelvo::test {
namespace {

// Runs one round; true when anything ran.
bool runOnce() {
  const int before = toolkit::runningAnimationCount();
  const bool tasks = platform::runUiTasks();
  toolkit::runDueAnimations();
  return tasks || toolkit::runningAnimationCount() != before;
}

}  // namespace

void pumpMessages() {
  for (int round = 0; round < 100 && runOnce(); ++round) {
  }
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (runOnce()) continue;
    // Sleeps until the next step is due, asking again at least every 10 ms.
    std::this_thread::sleep_for(std::clamp(toolkit::untilNextAnimation(), std::chrono::milliseconds(1),
                                           std::chrono::milliseconds(10)));
  }
}

}  // namespace zelvo::test
