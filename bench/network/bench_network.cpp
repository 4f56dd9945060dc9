// Opening an address from the real Zelvo.exe under Wine: button 22 pressed
// with the address of an MP3 on a local HTTP server (the benchmark's own, on
// 127.0.0.1), to the stream playing (asked through the main window's
// inspect message), and the busy animation's frames meanwhile. For each
// press it prints the moment it was pressed ("pressed T",
// QueryPerformanceCounter in microseconds): bench/network/run records the
// sound server's monitor and prints press -> first audible sample from
// these. Between presses the stream is paused, so the monitor falls silent.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/text_codec.h"
#include "player_session.h"
#include "support/http_test_server.h"

using namespace zelvo;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

long long counterMicroseconds() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency.QuadPart * 1000000 +
         counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 15;
  const std::string mp3 = files::readAll(test::buildPath("ZELVO_BINARY_DIR", "audio-fixtures/long.mp3")).value_or("");
  if (mp3.empty()) {
    std::puts("no long.mp3 in the build's audio fixtures");
    return 1;
  }
  test::HttpTestServer server;
  server.route("/long.mp3", {.contentType = "audio/mpeg", .body = mp3});
  server.route("/slow.mp3", {.mode = test::HttpRoute::Mode::trickle, .contentType = "audio/mpeg", .body = mp3,
                             .step = 2048, .pause = std::chrono::milliseconds(100)});
  test::PlayerSession session;
  if (!session.start()) {
    std::puts("Zelvo did not start");
    return 1;
  }
  const HWND main = session.mainWindow();
  session.clickButton(kCollapseButton);
  test::waitUntil([&] { return session.inspect(kInspectEditorCollapsed) == 1; });
  const auto typeAddress = [&](const std::string& address) {
    test::postClick(main, {300, 160});
    PostMessageW(main, WM_CHAR, 'A', 10086);
    PostMessageW(main, WM_CHAR, VK_BACK, 1);
    for (wchar_t unit : text::widen(address)) PostMessageW(main, WM_CHAR, unit, 1);
  };

  // One round: the last stream paused and the monitor quiet, then button 22.
  struct Figures {
    std::vector<double> toPlaying, frameMs;
  };
  const auto round = [&](Figures& figures, bool timeAudible) {
    if (session.streamState() == test::kPlaying) {
      session.clickButton(kPlayPauseButton);
      test::waitUntil([&] { return session.streamState() == test::kPaused; });
    }
    Sleep(400);
    const LRESULT tip = session.inspect(kInspectTipIndex);
    if (timeAudible) {
      std::printf("pressed %lld\n", counterMicroseconds());
      std::fflush(stdout);
    }
    const auto pressed = Clock::now();
    session.clickButton(kPlayAddressButton);
    if (!test::waitUntil(
            [&] { return session.streamState() == test::kPlaying && session.inspect(kInspectTipIndex) != tip; },
            std::chrono::seconds(20))) {
      std::puts("an open did not play");
      return;
    }
    figures.toPlaying.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
    const LRESULT frames = session.inspect(kInspectBusyFrames), shown = session.inspect(kInspectBusyMilliseconds);
    if (frames > 1) figures.frameMs.push_back(static_cast<double>(shown) / static_cast<double>(frames));
    Sleep(600);  // some of it heard
  };
  const auto print = [](const char* what, const Figures& figures) {
    const auto& v = figures.toPlaying;
    std::printf("%-40s median %7.2f ms   min %7.2f   max %7.2f   (%zu presses, inspect polling every 20 ms)\n", what,
                median(v), v.empty() ? 0 : *std::min_element(v.begin(), v.end()),
                v.empty() ? 0 : *std::max_element(v.begin(), v.end()), v.size());
    if (!figures.frameMs.empty())
      std::printf("%-40s median %7.2f ms per frame (time shown / frames drawn, %zu opens)\n", "  busy animation meanwhile",
                  median(figures.frameMs), figures.frameMs.size());
  };

  Figures local, slow;
  typeAddress(server.url("/long.mp3"));
  for (int i = 0; i < presses; ++i) round(local, true);
  // A server that sends 20 KB/s (the file is 16 KB/s): the open waits for
  // data, and the busy animation runs for a while.
  typeAddress(server.url("/slow.mp3"));
  for (int i = 0; i < std::max(3, presses / 3); ++i) round(slow, false);
  print("button 22 -> stream playing (local)", local);
  print("button 22 -> stream playing (20 KB/s)", slow);
  PostMessageW(main, WM_CLOSE, 0, 0);
  session.program().answerMessageBox(L"退出", 1);
  return local.toPlaying.empty() ? 1 : 0;
}
