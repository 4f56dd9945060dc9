// A thread nobody waits for: it runs its work and ends on its own. Used for
// a blocking call that a caller may stop waiting for (an HTTP exchange, the
// creation of a network stream) while the call itself runs on.
//
// A system thread whose handle is closed at once, not a detached
// std::thread: with the MinGW thread library, detaching a thread that has
// already ended can fail, and a std::thread that cannot be detached ends the
// process when it goes.
//
// Threads: any.
#pragma once

#include <functional>

namespace zelvo::platform {

// False when no thread could be started; `work` then has not run.
bool startDetachedThread(std::function<void()> work);

}  // namespace zelvo::platform
