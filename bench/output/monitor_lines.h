// What a bench program that plays through bass.dll prints for the Linux side
// recording the sound server's monitor (bench/output/monitor.py): its times
// are QueryPerformanceCounter in microseconds, which Wine takes from the same
// monotonic clock the Linux side reads, and "now" lines let that side find
// the offset between the two.
#pragma once

#include <windows.h>

#include <cstdio>

namespace zelvo::bench {

inline long long nowMicroseconds() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency.QuadPart * 1000000 + counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// This process's CPU time, kernel and user.
inline long long cpuMicroseconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto value = [](const FILETIME& t) { return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (value(kernel) + value(user)) / 10;
}

inline void say(const char* what, long long time) {
  std::printf("%s %lld\n", what, time);
  std::fflush(stdout);
}

// A few clock checks, apart, so that one printed late does not decide.
inline void sayClock() {
  for (int i = 0; i < 3; ++i) {
    say("now", nowMicroseconds());
    Sleep(50);
  }
}

}  // namespace zelvo::bench
