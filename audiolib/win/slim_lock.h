// A lock and a wake-up on Windows' slim reader/writer lock and condition
// variable. Unlike a mutex of the C++ library here (winpthreads, which waits
// on kernel events) or an event, neither asks Wine's server anything: under
// Wine they are futexes. A busy machine can keep the server waiting for
// tens of milliseconds, and a caller on the window's thread must not wait
// with it just to wake the output thread.
#pragma once

#include <windows.h>

namespace zelvo::audiolib {

// Exclusive only; meets BasicLockable, so std::lock_guard takes it.
class SlimLock {
 public:
  SlimLock() = default;
  SlimLock(const SlimLock&) = delete;
  SlimLock& operator=(const SlimLock&) = delete;
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

  // With the lock held: lets it go until woken or `milliseconds` have
  // passed (INFINITE: no limit), then holds it again. False on time-out.
  bool sleep(CONDITION_VARIABLE& condition, DWORD milliseconds) {
    return SleepConditionVariableSRW(&condition, &lock_, milliseconds, 0) != FALSE;
  }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

}  // namespace zelvo::audiolib
