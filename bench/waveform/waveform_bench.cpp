// The waveform's levels in the real program, by the program's own clock
// (its inspect questions): for the recording named on the command line, the
// time from its opening to every level read (decoded a second time while it
// plays) and to the strip drawn with them; then the same recording opened
// again, its levels from the cache, to a drawn strip. Each round is a
// program of its own in a folder of its own, so its first open finds no
// cache. Last, a ten-hour recording (silence, a sparse WAV): the time to
// read its levels, the program's resident memory then, and how far playback
// went meanwhile against the wall clock (a stutter would hold it back).
//   bench_waveform.exe RECORDING [ROUNDS]
// One line per round; bench/waveform/run times ffmpeg between them.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/handles.h"
#include "player_session.h"
#include "silent_recording.h"
#include "program_driver.h"

using namespace zelvo;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Open {
  long long readMs = -1;   // from the open to every level read
  long long drawnMs = -1;  // to the strip drawn with them
  long long levels = 0;
  bool fromCache = false;
};

// Waits for the waveform of the open that was just made to be read and
// drawn; `cached` says which open this is.
Open waitForLevels(test::PlayerSession& session, bool cached, std::chrono::seconds timeout) {
  Open open;
  const bool done = test::waitUntil(
      [&] {
        // A hidden strip is never drawn: then only the reading counts.
        return session.inspect(kInspectWaveformRead) != 0 && session.inspect(kInspectWaveformFromCache) == (cached ? 1 : 0) &&
               (session.inspect(kInspectWaveformMilliseconds, 1) >= 0 || session.inspect(kInspectWaveformShown) == 0);
      },
      timeout, 5ms);
  if (!done) return open;
  open.readMs = session.inspect(kInspectWaveformMilliseconds, 0);
  open.drawnMs = session.inspect(kInspectWaveformMilliseconds, 1);
  open.levels = session.inspect(kInspectWaveformLevels);
  open.fromCache = session.inspect(kInspectWaveformFromCache) == 1;
  return open;
}

double threadCpuMs(HWND window) {
  const platform::ScopedHandle thread(
      OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetWindowThreadProcessId(window, nullptr)));
  FILETIME created, ended, kernel, user;
  if (!thread || !GetThreadTimes(thread.get(), &created, &ended, &kernel, &user)) return -1;
  auto value = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (value(kernel) + value(user)) / 10000.0;
}

double residentMb(DWORD processId) {
  const platform::ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!process || !GetProcessMemoryInfo(process.get(), &counters, sizeof counters)) return -1;
  return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

// With ZELVO_TIMELINE set: the position and the levels every 100 ms for 6 s.
void printTimeline(test::PlayerSession& session, Clock::time_point start) {
  if (!std::getenv("ZELVO_TIMELINE")) return;
  for (int i = 0; i < 60; ++i) {
    std::printf("%5.0f ms: position %lld ms, levels %lld\n",
                std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                static_cast<long long>(session.inspect(kInspectPositionMilliseconds)),
                static_cast<long long>(session.inspect(kInspectWaveformLevels)));
    std::this_thread::sleep_for(100ms);
  }
}

int roundOf(const std::filesystem::path& recording, int round) {
  test::PlayerSession session(L"一小时的会议 第" + std::to_wstring(round) + L"段.mp3");
  std::error_code error;
  std::filesystem::copy_file(recording, session.recording(), std::filesystem::copy_options::overwrite_existing, error);
  if (error || !session.start() || !session.openRecording()) {
    std::fprintf(stderr, "round %d: the recording did not open\n", round);
    return 1;
  }
  printTimeline(session, Clock::now());
  const Open first = waitForLevels(session, false, 600s);
  if (!session.chooseRecording()) {
    std::fprintf(stderr, "round %d: the second open did not happen\n", round);
    return 1;
  }
  const Open second = waitForLevels(session, true, 60s);
  std::printf("round %d: first open every level read %lld ms (strip drawn %lld ms, %lld levels); "
              "second open from the cache: strip drawn %lld ms (levels read %lld ms)\n",
              round, first.readMs, first.drawnMs, first.levels, second.drawnMs, second.readMs);
  return first.readMs >= 0 && second.drawnMs >= 0 && second.fromCache ? 0 : 1;
}

int tenHours() {
  test::PlayerSession session(L"十小时的录音.wav");
  if (std::getenv("ZELVO_HIDDEN")) files::replaceAll(session.folder() / "options.ini", "show_waveform = 0\r\n");
  if (!test::writeSilentRecording(session.recording(), 8000, 36000) || !session.start() || !session.openRecording()) {
    std::fprintf(stderr, "ten hours: the recording did not open\n");
    return 1;
  }
  // From the moment the device plays it (the first samples take a while to
  // reach it) to the levels all read: how far playback went against the
  // wall clock. A stutter holds it back.
  if (!test::waitUntil([&] { return session.inspect(kInspectPositionMilliseconds) > 0; }, 30s, 1ms)) return 1;
  const auto start = Clock::now();
  const long long position0 = session.inspect(kInspectPositionMilliseconds);
  const double ui0 = threadCpuMs(session.mainWindow());
  printTimeline(session, start);
  const Open open = waitForLevels(session, false, 600s);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const long long position1 = session.inspect(kInspectPositionMilliseconds);
  const double ui = threadCpuMs(session.mainWindow()) - ui0;
  // The same stretch of wall time once the levels are read, for comparison.
  const auto after = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(wall));
  const long long position2 = session.inspect(kInspectPositionMilliseconds);
  const double wallAfter = std::chrono::duration<double>(Clock::now() - after).count();
  std::printf("ten hours (8 kHz WAV of silence): every level read %lld ms after the open, %lld levels; resident "
              "memory %.1f MB\n  while they were read, playback went on %.2f s in %.2f s of wall time (UI thread "
              "%.0f ms of CPU); afterwards %.2f s in %.2f s\n",
              open.readMs, open.levels, residentMb(session.program().processId()),
              static_cast<double>(position1 - position0) / 1000, wall, ui,
              static_cast<double>(position2 - position1) / 1000, wallAfter);
  return open.readMs >= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_waveform RECORDING [ROUNDS] [--ten-hours]\n");
    return 2;
  }
  const std::filesystem::path recording = test::hostPath(argv[1]);
  const int rounds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1;
  int failed = 0;
  for (int round = 1; round <= rounds; ++round) failed |= roundOf(recording, round);
  if (argc > 3 && std::string(argv[3]) == "--ten-hours") failed |= tenHours();
  return failed;
}
