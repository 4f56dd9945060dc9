// How long a typed key takes to do its work in the editor, under Wine with
// keys typed by xdotool:
//   F4      typed -> togglePlayPause hook called
//   Ctrl+M  typed -> marker in the transcript
//   a       typed -> letter in the transcript (the baseline: the same path
//                    from xdotool to the window, without the hotkey service)
// and, for F4, the part from the hotkey message being queued to the hook.
// Then the same against the real Zelvo.exe with a recording playing:
//   F4      typed -> the stream's state changed (asked through the main
//                    window's inspect message)
//   a       typed -> letter in the program's transcript (the baseline)
// and, for each F4 that resumes, the moment it was typed ("typed-resume T",
// QueryPerformanceCounter in microseconds): bench/keys/run records the sound
// server's monitor and prints typed F4 -> first audible sample from these.
// Each figure is the median of many presses; the start of xdotool is in all
// of them, so the differences to the baseline are what the hotkeys cost.
// Last, the audio library's own play, pause and seek calls from this
// process's window thread: the longest any of them took, timed around the
// call and counted by the library (bench/keys/run keeps the machine busy
// meanwhile, as a compile in the background does).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "player_session.h"
#include "support/xdotool.h"

using namespace zelvo;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long long counterMicroseconds() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency.QuadPart * 1000000 +
         counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// Dispatches messages until `done`, checking after every message so the
// moment is taken as soon as the effect exists.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    if (Clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

struct Figures {
  std::vector<double> total;
  int failed = 0;
  void print(const char* what) const {
    std::printf("%-34s median %7.2f ms   min %7.2f   max %7.2f   (%zu presses, %d lost)\n", what, median(total),
                total.empty() ? 0 : *std::min_element(total.begin(), total.end()),
                total.empty() ? 0 : *std::max_element(total.begin(), total.end()), total.size(), failed);
  }
};

// Asks another process until `done`; 1 ms between questions keeps the poll
// from taking a core from the program it watches.
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    Sleep(1);
  }
  return true;
}

// The editor in this process with recording hooks.
bool benchEditor(int presses) {
  Clock::time_point hookAt{};
  int hookCalls = 0;
  std::vector<double> queueToHook;
  // F4's command is timed where the core would take it; the transcript's
  // commands (Ctrl+M) run as the core runs them.
  test::CommandRecorder transcriptCommands("12:34");
  const core::CommandSink recorded = transcriptCommands.sink();
  test::ViewSinks sinks;
  sinks.send = [&](const core::Command& command) {
    if (!std::holds_alternative<core::command::TogglePlayPause>(command)) return recorded(command);
    hookAt = Clock::now();
    ++hookCalls;
    queueToHook.push_back(static_cast<double>(GetTickCount() - static_cast<DWORD>(GetMessageTime())));
    return true;
  };
  test::EditorFixture fixture(sinks, {}, test::EditorFixture::Owner::Managed);
  editor::RichEdit& text = fixture.text();
  transcriptCommands.attach(text, fixture.state());
  if (!test::pointAndClick(text.handle()) ||
      !runUntil([&] { return GetFocus() == text.handle(); }, std::chrono::seconds(10))) {
    std::fprintf(stderr, "the transcript did not get the keyboard focus\n");
    return false;
  }
  auto textLength = [&] { return GetWindowTextLengthW(text.handle()); };

  Figures f4, marker, letter;
  for (int i = 0; i < presses; ++i) {
    const int before = hookCalls;
    const auto start = Clock::now();
    test::xdotool("key --clearmodifiers F4");
    if (runUntil([&] { return hookCalls > before; }, std::chrono::seconds(5)))
      f4.total.push_back(ms(hookAt - start));
    else
      ++f4.failed;

    int length = textLength();
    auto typed = Clock::now();
    test::xdotool("key --clearmodifiers ctrl+m");
    if (runUntil([&] { return textLength() >= length + 7; }, std::chrono::seconds(5)))
      marker.total.push_back(ms(Clock::now() - typed));
    else
      ++marker.failed;

    length = textLength();
    typed = Clock::now();
    test::xdotool("key --clearmodifiers a");
    if (runUntil([&] { return textLength() > length; }, std::chrono::seconds(5)))
      letter.total.push_back(ms(Clock::now() - typed));
    else
      ++letter.failed;
  }
  std::printf("Editor key latency under Wine, %d presses each (xdotool start included)\n", presses);
  f4.print("F4 typed -> togglePlayPause hook");
  marker.print("Ctrl+M typed -> marker in the text");
  letter.print("letter typed -> in the text");
  std::printf("%-34s median %7.2f ms   (GetTickCount resolution)\n", "F4 hotkey queued -> hook", median(queueToHook));
  return f4.failed == 0 && marker.failed == 0 && letter.failed == 0;
}

HWND focusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

int textLengthOf(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  return static_cast<int>(length);
}

// The real program, its hotkeys registered by its own editor window and a
// recording playing through the audio library.
bool benchProgram(int presses) {
  test::PlayerSession session;
  if (!session.start() || !session.openRecording()) {
    std::fprintf(stderr, "Zelvo did not start playing the recording\n");
    return false;
  }
  HWND transcript = session.transcript();
  if (!transcript || !test::pointAndClick(transcript) ||
      !pollUntil([&] { return focusOf(transcript) == transcript; }, std::chrono::seconds(10))) {
    std::fprintf(stderr, "Zelvo's transcript did not get the keyboard focus\n");
    return false;
  }
  Figures f4, pause, resume, letter;
  std::vector<long long> resumesTyped;
  for (int i = 0; i < presses; ++i) {
    const test::StreamState before = session.streamState();
    if (before != test::kPlaying) resumesTyped.push_back(counterMicroseconds());
    auto typed = Clock::now();
    test::xdotool("key --clearmodifiers F4");
    Figures& half = before == test::kPlaying ? pause : resume;
    if (pollUntil([&] { return session.streamState() != before; }, std::chrono::seconds(5))) {
      f4.total.push_back(ms(Clock::now() - typed));
      half.total.push_back(f4.total.back());
    } else {
      ++f4.failed;
      ++half.failed;
    }

    // What was queued before a pause has died away before the next F4
    // resumes, so that the first sound after it is the resume's.
    if (before == test::kPlaying) Sleep(300);

    const int length = textLengthOf(transcript);
    typed = Clock::now();
    test::xdotool("key --clearmodifiers a");
    if (pollUntil([&] { return textLengthOf(transcript) > length; }, std::chrono::seconds(5)))
      letter.total.push_back(ms(Clock::now() - typed));
    else
      ++letter.failed;
  }
  std::printf("Zelvo.exe with a recording playing, %d presses each (xdotool start included)\n", presses);
  f4.print("F4 typed -> stream state changed");
  pause.print("  of which playing -> paused");
  resume.print("  of which paused -> playing");
  letter.print("letter typed -> in the transcript");
  for (const long long typedAt : resumesTyped) std::printf("typed-resume %lld\n", typedAt);
  const double baseline = median(letter.total);
  if (baseline > 0) std::printf("%-34s %7.2f x the letter\n", "F4 to the stream state", median(f4.total) / baseline);
  return f4.failed == 0 && letter.failed == 0;
}

// A path of the Linux side as Wine sees it (drive Z:).
std::wstring windowsPath(const char* variable, const char* relative) {
  const char* dir = std::getenv(variable);
  std::string path = std::string(dir ? dir : ".") + "/" + relative;
  std::replace(path.begin(), path.end(), '/', '\\');
  return L"Z:" + std::wstring(path.begin(), path.end());
}

// bass.dll as Zelvo.exe ships it, called as the program calls it.
struct Library {
  HMODULE module = nullptr;
  BOOL(__stdcall* init)(int, DWORD, DWORD, HWND, const void*) = nullptr;
  BOOL(__stdcall* free)() = nullptr;
  DWORD(__stdcall* createFile)(BOOL, const void*, unsigned long long, unsigned long long, DWORD) = nullptr;
  BOOL(__stdcall* play)(DWORD, BOOL) = nullptr;
  BOOL(__stdcall* pause)(DWORD) = nullptr;
  BOOL(__stdcall* setPosition)(DWORD, unsigned long long, DWORD) = nullptr;
  unsigned long long(__stdcall* getPosition)(DWORD, DWORD) = nullptr;
  BOOL(__stdcall* longestCommand)(unsigned long long*, BOOL) = nullptr;

  template <typename F>
  bool find(F& function, const char* name) {
    function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
  }
  bool load() {
    module = LoadLibraryExW(windowsPath("ZELVO_PROGRAM_DIR", "plugins/bass.dll").c_str(), nullptr,
                            LOAD_WITH_ALTERED_SEARCH_PATH);
    return module && find(init, "BASS_Init") && find(free, "BASS_Free") && find(createFile, "BASS_StreamCreateFile") &&
           find(play, "BASS_ChannelPlay") && find(pause, "BASS_ChannelPause") &&
           find(setPosition, "BASS_ChannelSetPosition") && find(getPosition, "BASS_ChannelGetPosition");
  }
  // -1 when this library does not count.
  double longestCommandMs(bool reset) {
    unsigned long long microseconds = 0;
    if (!longestCommand && !find(longestCommand, "ZelvoAudio_LongestCommand")) return -1;
    return longestCommand(&microseconds, reset) ? static_cast<double>(microseconds) / 1000 : -1;
  }
};

bool benchLibraryCalls(int rounds) {
  Library bass;
  if (!bass.load()) {
    std::fprintf(stderr, "bass.dll or one of its functions was not found\n");
    return false;
  }
  constexpr DWORD kUnicode = 0x80000000u;
  if (!bass.init(-1, 44100, 0, nullptr, nullptr)) return false;
  const std::wstring recording = windowsPath("ZELVO_BINARY_DIR", "audio-fixtures/player.wav");
  const DWORD stream = bass.createFile(FALSE, recording.c_str(), 0, 0, kUnicode);
  if (!stream || !bass.play(stream, FALSE) ||
      !pollUntil([&] { return bass.getPosition(stream, 0) > 0; }, std::chrono::seconds(10))) {
    std::fprintf(stderr, "the library did not play the recording\n");
    return false;
  }
  bass.longestCommandMs(true);
  Figures pause, play, seek;
  auto timed = [](Figures& figures, const std::function<void()>& call) {
    const auto start = Clock::now();
    call();
    figures.total.push_back(ms(Clock::now() - start));
    Sleep(60);  // a typist's pace, and the output thread gets to each change
  };
  for (int i = 0; i < rounds; ++i) {
    timed(pause, [&] { bass.pause(stream); });
    timed(play, [&] { bass.play(stream, FALSE); });
    const unsigned long long at = (static_cast<unsigned long long>(i % 50) + 2) * 44100 * 2;  // mono 16-bit
    timed(seek, [&] { bass.setPosition(stream, at, 0); });
  }
  const double longest = bass.longestCommandMs(false);
  std::printf("The audio library's calls from the window thread, %d each (%s)\n", rounds,
              std::getenv("ZELVO_BENCH_LOAD") ? std::getenv("ZELVO_BENCH_LOAD") : "machine as it is");
  pause.print("  BASS_ChannelPause");
  play.print("  BASS_ChannelPlay (resume)");
  seek.print("  BASS_ChannelSetPosition");
  double worst = 0;
  for (const Figures* f : {&pause, &play, &seek})
    for (const double t : f->total) worst = std::max(worst, t);
  std::printf("%-34s %7.2f ms   (the library's own count: %s)\n", "longest UI-thread wait in a call", worst,
              longest < 0 ? "none kept" : (std::to_string(longest) + " ms").c_str());
  bass.free();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  // One after the other: the editor here and the program's editor register
  // the same keys, and a key belongs to one window at a time.
  // "library" after the count: only the library's calls.
  const bool libraryOnly = argc > 2 && std::string(argv[2]) == "library";
  const bool editorOk = libraryOnly || benchEditor(presses);
  const bool programOk = libraryOnly || benchProgram(presses);
  const bool libraryOk = benchLibraryCalls(std::max(presses, 20));
  return editorOk && programOk && libraryOk ? 0 : 1;
}
