// The test thread as a UI thread: it runs its windows' messages while it
// waits for a state, so that the windows under test can get there.
#pragma once

#include <chrono>
#include <functional>

namespace zelvo::test {

// Runs the messages that are waiting now.
void pumpMessages();
// Runs this thread's messages until `done` holds (true) or the timeout has
// passed (false).
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace zelvo::test
