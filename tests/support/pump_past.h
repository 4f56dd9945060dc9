// For tests of what must no longer happen: a timer or animation step that
// was ended. Waiting for its absence has no end, so the thread runs its
// messages a few animation steps past the state instead: a step still due
// has had its chance by then.
#pragma once

#include <functional>

namespace zelvo::test {

// Runs this thread's messages until `done` holds, then until five more
// steps of a 1 ms animation have run; false when either did not happen
// within the message pump's deadline.
[[nodiscard]] bool pumpPast(const std::function<bool()>& done);

}  // namespace zelvo::test
