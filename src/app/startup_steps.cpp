/*
 * Records named start-up steps with their time since the process was created, then writes them as
 * text lines to the file named by ZELVO_STARTUP_STEPS.
 */
#include "app/startup_steps.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/files.h"

namespace zelvo {

namespace {

std::uint64_t ticksOf(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Milliseconds since the process was created, on the same clock as its
// creation time.
double sinceProcessStart() {
  FILETIME created{}, exited{}, kernel{}, user{}, now{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  GetSystemTimePreciseAsFileTime(&now);
  // FILETIME counts 100-nanosecond ticks, so 1,234,567 ticks become 123.5 ms.
  return static_cast<double>(ticksOf(now) - ticksOf(created)) / 10000.0;
}

}  // namespace

StartupSteps::StartupSteps() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"ZELVO_STARTUP_STEPS", path, MAX_PATH);
  // A value of MAX_PATH characters or more comes back as the size needed, which this check
  // rejects; then nothing is recorded.
  if (length > 0 && length < MAX_PATH) path_ = path;
}

void StartupSteps::mark(const char* step) {
  // Only the pointer is kept, so `step` must stay alive until write(); string literals do.
  if (!path_.empty()) steps_.emplace_back(step, sinceProcessStart());
}

void StartupSteps::write() {
  if (path_.empty() || steps_.empty()) return;
  std::string lines;
  for (const auto& [step, ms] : steps_) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %.1f\n", step, ms);
    lines += line;
  }
  // Cleared, so a second write() without new marks does nothing.
  steps_.clear();
  (void)files::replaceAll(path_, lines);
}

}  // namespace zelvo
