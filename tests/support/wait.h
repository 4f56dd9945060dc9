// Waiting in tests for a state instead of for a time: ask again and again
// until the state is there or a generous deadline has passed. A busy
// machine makes these waits longer, never wrong.
#pragma once

#include <chrono>
#include <functional>

namespace zelvo::test {

// Asks `done` every `every` until it holds (true) or `timeout` has passed
// (false; `done` was asked once more at the end).
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10),
               std::chrono::milliseconds every = std::chrono::milliseconds(20));

}  // namespace zelvo::test
