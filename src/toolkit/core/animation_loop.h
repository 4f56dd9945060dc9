// The animation clock without Windows' timers: in the host tree nothing
// dispatches WM_TIMER, so whoever stands in for the message loop (the
// tests' pump) runs the steps that are due. Host tree only.
#pragma once

#include <chrono>

namespace zelvo::toolkit {

// Runs every step of this thread's animations whose interval has passed,
// once each; steps started meanwhile wait for their own first interval.
void runDueAnimations();
// How long until the next step is due; a minute when none runs.
std::chrono::milliseconds untilNextAnimation();

}  // namespace zelvo::toolkit
