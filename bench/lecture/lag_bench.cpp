// The lag of lecture mode: from the moment the position label first shows a
// marker's time to the moment the marker's line is the editor's first
// visible line, on the real rich-edit control with the follower on the
// animation clock. The position runs at 1.13 times real time, so the
// markers' moments fall at every phase of the follower's 500 ms polling.
//   bench_lecture_lag.exe [markers]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/rich_edit.h"
#include "lecture/lecture_mode.h"
#include "toolkit/core/animation_clock.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRate = 1.13;
constexpr int kLinesPerMarker = 10;

std::string clockText(double seconds) {
  const auto whole = static_cast<long long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int markers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  zelvo::editor::RichEdit editor;
  if (!parent || !editor.create(parent, 1, 0, 0, 400, 300)) {
    std::printf("no rich-edit control\n");
    return 1;
  }
  std::string text;
  for (int line = 0; line < (markers + 3) * kLinesPerMarker; ++line) {
    if (line) text += "\r\n";
    text += "第" + std::to_string(line) + "行";
    const int marker = line / kLinesPerMarker;
    if (line % kLinesPerMarker == 0 && marker >= 1 && marker <= markers) text += " 【" + clockText(marker) + "】";
  }
  editor.setContentFormat(zelvo::editor::ContentFormat::PlainText);
  editor.setContent(text);

  const Clock::time_point start = Clock::now();
  auto position = [&] { return std::chrono::duration<double>(Clock::now() - start).count() * kRate; };
  zelvo::lecture::LectureState state;
  zelvo::lecture::LectureMode mode(state, editor,
                                   {.streamOpen = [] { return true; },
                                    .positionText = [&] { return clockText(position()); },
                                    .seekDragging = [] { return false; },
                                    .showMessage = [](const std::string&) {},
                                    .showButtonActive = [](bool) {},
                                    .notice = [](const std::string&, const std::string&) {}});
  mode.toggleLectureMode();

  // Samples the first visible line every few milliseconds.
  std::vector<double> lags;
  int waitingFor = 1;
  zelvo::toolkit::AnimationTicket sampler = zelvo::toolkit::animateEvery(2, [&] {
    while (waitingFor <= markers && editor.firstVisibleLine() >= waitingFor * kLinesPerMarker) {
      const double due = waitingFor / kRate;  // when the label first shows the marker's time
      lags.push_back((std::chrono::duration<double>(Clock::now() - start).count() - due) * 1000);
      ++waitingFor;
    }
    if (waitingFor > markers || position() > markers + 5) {
      PostQuitMessage(0);
      return false;
    }
    return true;
  });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  DestroyWindow(parent);

  std::printf("lecture mode lag, marker time to its line on top (%d markers, target <= 500 ms)\n", markers);
  if (lags.size() != static_cast<std::size_t>(markers)) {
    std::printf("  only %zu of %d markers reached the top\n", lags.size(), markers);
    return 1;
  }
  std::sort(lags.begin(), lags.end());
  std::printf("  min %.0f ms  median %.0f ms  max %.0f ms\n", lags.front(), lags[lags.size() / 2], lags.back());
  return 0;
}
