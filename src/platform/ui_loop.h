// The UI task queue without a window: in the host tree no message loop
// runs the posted tasks, so whoever stands in for it (the tests' pump)
// runs them. Host tree only.
#pragma once

namespace zelvo::platform {

// Runs the tasks posted so far, in the order posted; false when there were none.
bool runUiTasks();

}  // namespace zelvo::platform
