// What a playing recording costs Zelvo's UI thread: the CPU time per second
// of the main window's thread while a recording plays (the 100 ms playback
// tick, the label and seek-bar repaints it causes), against the same thread
// idle before anything was opened; and paused, where the tick runs on but
// finds nothing changed to repaint, which splits the tick's own work from
// its repaints; then a second paused window, by when the audio library has
// released the idle sound device. Between playing and paused, a window with
// the recording playing on while the program is minimised. The windows start once the message
// line's tip has faded out, so its fade is in neither. The times come from
// GetThreadTimes on the program's window thread. The whole process is
// printed beside it for scale (the audio library's decoding and output
// threads run there too), summed over its threads: under Wine,
// GetProcessTimes of another process reports nothing. A thread that ends
// within a window drops out of that sum. Last, the program's resident memory
// (the Linux process's under Wine: VmRSS, shared library pages included)
// idle before anything was opened, and while the minute-long recording
// plays, opened through the open dialog as a user opens it; and, in a
// program of its own, playing the same recording resumed at start.
// Last, the waveform strip: the playing window in programs of their own with
// the strip shown and hidden (options.ini), on the minute-long tone and on a
// minute of speech (a file named on the command line), whose wave scrolls
// under the position line; each window starts once the levels are read, in
// rounds that alternate shown and hidden.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "audio/play_positions_file.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "player_session.h"
#include "silent_recording.h"

using namespace zelvo;
using Clock = std::chrono::steady_clock;

namespace {

// The start-up tip, and the tip every open flashes, stay 3 s and fade for
// 2.5 s; a little more keeps the fade out of the measured windows.
constexpr auto kTipFade = std::chrono::milliseconds(6500);
constexpr double kClockStepMs = 10;

double milliseconds(const FILETIME& kernel, const FILETIME& user) {
  auto value = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (value(kernel) + value(user)) / 10000.0;  // 100 ns units
}

double threadMs(HANDLE thread) {
  FILETIME created, ended, kernel, user;
  return GetThreadTimes(thread, &created, &ended, &kernel, &user) ? milliseconds(kernel, user) : -1;
}

// CPU ms of every thread of the process now, by thread id.
std::map<DWORD, double> processThreads(DWORD processId) {
  std::map<DWORD, double> times;
  const platform::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return times;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID != processId) continue;
    const platform::ScopedHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
    const double ms = thread ? threadMs(thread.get()) : -1;
    if (ms >= 0) times[entry.th32ThreadID] = ms;
  }
  return times;
}

struct Window {
  double threadMsPerSecond = -1;
  double processMsPerSecond = -1;
};

// CPU per wall-clock second over `length`: of the UI thread, and of the
// process's threads (one born in the window counts from its start).
Window measure(HANDLE uiThread, DWORD processId, std::chrono::seconds length) {
  Window w;
  const auto start = Clock::now();
  const double ui0 = threadMs(uiThread);
  const std::map<DWORD, double> all0 = processThreads(processId);
  std::this_thread::sleep_for(length);
  const double ui1 = threadMs(uiThread);
  const std::map<DWORD, double> all1 = processThreads(processId);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (ui0 < 0 || ui1 < 0) return w;
  w.threadMsPerSecond = (ui1 - ui0) / seconds;
  double process = 0;
  for (const auto& [id, ms] : all1) {
    const auto before = all0.find(id);
    process += ms - (before == all0.end() ? 0 : before->second);
  }
  w.processMsPerSecond = process / seconds;
  return w;
}

// The same playing window with an hour-long recording, in a program of its
// own: there the seek bar moves a visible step only every few seconds.
Window measureHourLong(std::chrono::seconds length) {
  test::PlayerSession session(L"一小时的讲座.wav");
  if (!session.start() || !test::writeSilentRecording(session.recording(), 16000, 3600) || !session.openRecording())
    return {};
  const platform::ScopedHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE,
                                                 GetWindowThreadProcessId(session.mainWindow(), nullptr)));
  std::this_thread::sleep_for(kTipFade);
  return thread ? measure(thread.get(), session.program().processId(), length) : Window{};
}

// Resident and peak resident memory of a process, in MB; negative when
// they cannot be read.
std::pair<double, double> residentMb(DWORD processId) {
  const platform::ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!process || !GetProcessMemoryInfo(process.get(), &counters, sizeof counters)) return {-1, -1};
  constexpr double kMb = 1024.0 * 1024.0;
  return {static_cast<double>(counters.WorkingSetSize) / kMb, static_cast<double>(counters.PeakWorkingSetSize) / kMb};
}

// Resident memory while the recording plays, opened without the open
// dialog: waiting at start (resumed, the option on and its position kept),
// then played. The dialog leaves its own libraries in the process (the
// print spooler's, the shell's icon lists); this is playing without them.
double residentPlayingResumed() {
  test::PlayerSession session;
  const history::PlayPosition kept{files::toUtf8(session.recording()), 0, 0};
  if (!files::replaceAll(session.folder() / "options.ini", "resume_at_start = 1\r\n") ||
      !files::replaceAll(session.folder() / L"播放位置.txt", history::serialisePlayPositions({kept})) ||
      !session.start() ||
      !test::waitUntil([&] { return session.streamState() == test::kPaused; }, std::chrono::seconds(30)))
    return -1;
  session.clickButton(kPlayPauseButton);
  if (!test::waitUntil([&] { return session.streamState() == test::kPlaying; })) return -1;
  std::this_thread::sleep_for(kTipFade);
  return session.streamState() == test::kPlaying ? residentMb(session.program().processId()).first : -1;
}

// The playing window in a program of its own, on `recording` (the
// session's tone when empty), with the waveform strip shown or hidden.
constexpr int kStripRounds = 3;

Window measureStrip(const std::filesystem::path& recording, bool shown, std::chrono::seconds length) {
  test::PlayerSession session(L"波形.wav");
  std::error_code error;
  if (!recording.empty())
    std::filesystem::copy_file(recording, session.recording(), std::filesystem::copy_options::overwrite_existing, error);
  if (error || (!shown && !files::replaceAll(session.folder() / "options.ini", "show_waveform = 0\r\n")) ||
      !session.start() || !session.openRecording())
    return {};
  const platform::ScopedHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE,
                                                 GetWindowThreadProcessId(session.mainWindow(), nullptr)));
  if (!test::waitUntil([&] { return session.inspect(kInspectWaveformRead) != 0; }, std::chrono::seconds(30)) ||
      session.inspect(kInspectWaveformShown) != (shown ? 1 : 0))
    return {};
  std::this_thread::sleep_for(kTipFade);
  const Window w = thread ? measure(thread.get(), session.program().processId(), length) : Window{};
  return session.streamState() == test::kPlaying ? w : Window{};
}

// The strip's cost on `recording`, over rounds that alternate shown and
// hidden (shown, hidden, hidden, shown, ...), so that a machine whose load
// drifts weighs on both alike: the medians of each.
struct StripWindows {
  std::vector<Window> shown, hidden;
};

StripWindows measureStripRounds(const std::filesystem::path& recording, int rounds, std::chrono::seconds length) {
  StripWindows result;
  for (int round = 0; round < rounds; ++round) {
    const bool shownFirst = round % 2 == 0;
    for (const bool shown : {shownFirst, !shownFirst})
      (shown ? result.shown : result.hidden).push_back(measureStrip(recording, shown, length));
  }
  return result;
}

double median(std::vector<double> values) {
  std::erase_if(values, [](double v) { return v < 0; });
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string joined(const std::vector<Window>& windows, double Window::*field) {
  std::string text;
  char number[32];
  for (const Window& w : windows) {
    std::snprintf(number, sizeof number, "%s%.1f", text.empty() ? "" : ", ", w.*field);
    text += number;
  }
  return text;
}

void printStripWindows(const char* what, const StripWindows& windows) {
  std::vector<double> shownThread, hiddenThread, shownProcess, hiddenProcess;
  for (const Window& w : windows.shown) shownThread.push_back(w.threadMsPerSecond), shownProcess.push_back(w.processMsPerSecond);
  for (const Window& w : windows.hidden)
    hiddenThread.push_back(w.threadMsPerSecond), hiddenProcess.push_back(w.processMsPerSecond);
  const double st = median(shownThread), ht = median(hiddenThread), sp = median(shownProcess), hp = median(hiddenProcess);
  std::printf("  %s medians of %zu rounds\n", what, windows.shown.size());
  std::printf("    shown:  UI thread %6.2f ms/s (%s), whole process %6.2f ms/s\n", st,
              joined(windows.shown, &Window::threadMsPerSecond).c_str(), sp);
  std::printf("    hidden: UI thread %6.2f ms/s (%s), whole process %6.2f ms/s\n", ht,
              joined(windows.hidden, &Window::threadMsPerSecond).c_str(), hp);
  if (st >= 0 && ht > 0 && hp > 0)
    std::printf("    ratio shown / hidden: UI thread %.2f, whole process %.2f\n", st / ht, sp / hp);
}

}  // namespace

int main(int argc, char** argv) {
  // The recording lasts a minute; both playing windows must end before it does.
  const std::chrono::seconds length(argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 25) : 10);
  test::PlayerSession session;
  if (!session.start()) {
    std::fprintf(stderr, "Zelvo.exe did not start\n");
    return 1;
  }
  const DWORD threadId = GetWindowThreadProcessId(session.mainWindow(), nullptr);
  const platform::ScopedHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId));
  const DWORD processId = session.program().processId();
  if (!thread || threadMs(thread.get()) < 0) {
    std::fprintf(stderr, "the UI thread's CPU times cannot be read (error %lu)\n", GetLastError());
    return 1;
  }

  std::this_thread::sleep_for(kTipFade);
  const Window idle = measure(thread.get(), processId, length);
  const double idleResident = residentMb(processId).first;

  if (!session.openRecording()) {
    std::fprintf(stderr, "the recording did not start playing\n");
    return 1;
  }
  std::this_thread::sleep_for(kTipFade);
  const int positionBefore = session.positionSeconds();
  const Window playing = measure(thread.get(), processId, length);
  const int positionAfter = session.positionSeconds();
  const auto [resident, peakResident] = residentMb(processId);
  if (session.streamState() != test::kPlaying) {
    std::fprintf(stderr, "the recording stopped playing within the window\n");
    return 1;
  }

  ShowWindow(session.mainWindow(), SW_MINIMIZE);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Window minimised = measure(thread.get(), processId, length);
  const bool playedOn = session.streamState() == test::kPlaying;
  ShowWindow(session.mainWindow(), SW_RESTORE);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  session.clickButton(kPlayPauseButton);
  if (!test::waitUntil([&] { return session.streamState() == test::kPaused; })) {
    std::fprintf(stderr, "the recording did not pause\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the button's hover fade
  const Window paused = measure(thread.get(), processId, length);
  const Window pausedLater = measure(thread.get(), processId, length);
  const Window hourLong = measureHourLong(length);
  const double resumed = residentPlayingResumed();
  const StripWindows tone = measureStripRounds({}, kStripRounds, length);
  const std::filesystem::path speech = argc > 2 ? test::hostPath(argv[2]) : std::filesystem::path();
  const StripWindows speechWindows = speech.empty() ? StripWindows{} : measureStripRounds(speech, kStripRounds, length);

  std::printf("tick (CPU time of Zelvo.exe's UI thread per second, %lld s windows)\n",
              static_cast<long long>(length.count()));
  std::printf("  idle, nothing open:        %5.2f ms/s   (whole process %7.2f ms/s)\n", idle.threadMsPerSecond,
              idle.processMsPerSecond);
  std::printf("  playing a minute-long one: %5.2f ms/s   (whole process %7.2f ms/s)\n", playing.threadMsPerSecond,
              playing.processMsPerSecond);
  if (playedOn) {
    std::printf("  playing, minimised:        %5.2f ms/s   (whole process %7.2f ms/s)\n",
                minimised.threadMsPerSecond, minimised.processMsPerSecond);
  } else {
    std::printf("  playing, minimised:        the recording ended within the window\n");
  }
  std::printf("  paused, tick running:      %5.2f ms/s   (whole process %7.2f ms/s)\n", paused.threadMsPerSecond,
              paused.processMsPerSecond);
  std::printf("  paused, the window after:  %5.2f ms/s   (whole process %7.2f ms/s)\n", pausedLater.threadMsPerSecond,
              pausedLater.processMsPerSecond);
  std::printf("  playing an hour-long one: %6.2f ms/s   (whole process %7.2f ms/s)\n", hourLong.threadMsPerSecond,
              hourLong.processMsPerSecond);
  if (idle.threadMsPerSecond > 0) {
    std::printf("  ratio playing / idle:    %7.2f\n", playing.threadMsPerSecond / idle.threadMsPerSecond);
  } else {
    // Thread times advance in clock steps (10 ms under Wine, which reads
    // them from /proc; 15.6 ms on Windows): idle stayed below one step.
    const double bound = kClockStepMs / static_cast<double>(length.count());
    std::printf("  ratio playing / idle:    above %.0f (idle below one %.0f ms clock step in the window)\n",
                playing.threadMsPerSecond / bound, kClockStepMs);
  }
  std::printf("  position label moved %d s in the playing window\n", positionAfter - positionBefore);
  std::printf("waveform strip (CPU per second while a minute-long recording plays, programs of their own)\n");
  printStripWindows("a minute of tone,", tone);
  if (!speech.empty()) printStripWindows("a minute of speech,", speechWindows);
  std::printf("resident memory idle, nothing open: %.1f MB\n", idleResident);
  std::printf("resident memory while playing: %.1f MB (peak %.1f MB)\n", resident, peakResident);
  std::printf("resident memory while playing, opened without the dialog: %.1f MB\n", resumed);
  return idle.threadMsPerSecond >= 0 && playing.threadMsPerSecond >= 0 && paused.threadMsPerSecond >= 0 ? 0 : 1;
}
