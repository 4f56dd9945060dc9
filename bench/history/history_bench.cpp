// The play history with 10 000 rows: Zelvo.exe's time from process start to
// its first idle moment with such a 播放历史.txt beside it and with none,
// and what one save of the list costs (it is rewritten after every play,
// delete and clear). Prints medians.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/play_history_file.h"
#include "platform/files.h"
#include "../startup/step_moments.h"
#include "program_driver.h"
#include "support/main_window_driver.h"
#include "temp_dir.h"

using namespace zelvo;

namespace {

// kRows sets the size of the large history, kRuns the number of launches for each case, and kSaves
// the number of timed saves.
constexpr int kRows = 10000, kRuns = 5, kSaves = 20;

// Every tenth row (n = 10, 20, …) is a network address and the other nine are local paths, so 10
// 000 rows give 1 000 network rows and 9 000 local ones, with the row number as the first field.
std::vector<history::HistoryRow> manyRows() {
  std::vector<history::HistoryRow> rows;
  for (int n = 1; n <= kRows; ++n) {
    if (n % 10 == 0)
      rows.push_back({std::to_string(n), "http://127.0.0.1/录音/第" + std::to_string(n) + "段.mp3",
                      history::kNetworkAddress});
    else
      rows.push_back({std::to_string(n), "D:\\录音\\2026年\\会议录音 第" + std::to_string(n) + "段.mp3",
                      history::kLocalFile});
  }
  return rows;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // The vector is taken by value, so sorting leaves the caller's copy alone; with 5 runs index 2
  // is the true middle, and with 20 saves index 10 is the upper of the two middle values.
  return values[values.size() / 2];
}

// Start-up in a fresh folder holding `historyBytes` (none when empty); -1
// when the program did not start or did not show every row.
double launchMs(const std::filesystem::path& exe, const std::string& historyBytes, int expectedRows,
                StepMoments& steps) {
  // Each launch gets a fresh folder and its own copy of the program, so no history file from an
  // earlier run is beside it; the environment variable sends the program's step moments into this
  // folder.
  test::TempDir dir;
  const auto stepsFile = dir / "startup-steps.txt";
  SetEnvironmentVariableW(L"ZELVO_STARTUP_STEPS", stepsFile.c_str());
  const auto copy = dir / "Zelvo.exe";
  std::filesystem::copy_file(exe, copy);
  // An empty historyBytes writes no file at all, which is the "without a history file" case.
  if (!historyBytes.empty() && !files::replaceAll(dir.path() / L"播放历史.txt", historyBytes)) return -1;
  test::ProgramDriver program;
  const auto elapsed = program.launch(copy, dir.path(), std::chrono::seconds(60));
  HWND window = program.waitForWindow(L"Zelvo_MainWindow");
  if (!elapsed || !window) return -1;
  const LRESULT rows = test::MainWindowDriver(window).inspect(kInspectHistoryRowCount);
  PostMessageW(window, WM_CLOSE, 0, 0);
  program.answerMessageBox(L"退出", 1);  // 是
  program.waitForExit();
  // The program is closed and its step moments read before the row count is compared, so a run
  // that returns -1 here still adds its moments to `steps`.
  steps.read(stepsFile);
  if (rows != expectedRows) {
    std::fprintf(stderr, "the list showed %ld rows, not %d\n", static_cast<long>(rows), expectedRows);
    return -1;
  }
  return elapsed->count() / 1000.0;
}

// Each timing covers serialising and writing together, as one save after a play does; the first
// failed write returns -1, and `bytes` ends as the size of the last text.
double saveMs(const std::vector<history::HistoryRow>& rows, std::size_t& bytes) {
  test::TempDir dir;
  std::vector<double> times;
  for (int i = 0; i < kSaves; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const std::string text = history::serialisePlayHistory(rows);
    if (!files::replaceAll(dir.path() / L"播放历史.txt", text)) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    bytes = text.size();
  }
  return median(times);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::filesystem::path exe =
      argc > 1 ? std::filesystem::path(argv[1]) : test::programDir() / "Zelvo.exe";
  const std::vector<history::HistoryRow> rows = manyRows();
  const std::string file = history::serialisePlayHistory(rows);

  std::vector<double> empty, full;
  StepMoments emptySteps, fullSteps;
  // Empty and full launches alternate, and any failed launch ends the program with 1 before
  // anything is printed.
  for (int i = 0; i < kRuns; ++i) {
    empty.push_back(launchMs(exe, "", 0, emptySteps));
    full.push_back(launchMs(exe, file, kRows, fullSteps));
    if (empty.back() < 0 || full.back() < 0) return 1;
  }
  std::size_t bytes = 0;
  const double save = saveMs(rows, bytes);
  if (save < 0) return 1;
  std::printf("start-up without a history file:   %8.1f ms (median of %d)\n", median(empty), kRuns);
  std::printf("start-up with %d history rows: %8.1f ms (median of %d)\n", kRows, median(full), kRuns);
  std::printf("each start-up step's own share (medians), without and with the rows:\n");
  double before = 0, beforeFull = 0;
  // Step moments are medians of times from start-up, so subtracting the previous step's median
  // gives each step's own share: medians of 40 and 55 ms print 15 ms for the second step.
  for (const std::string& name : fullSteps.order) {
    const double at = median(emptySteps.moments[name]), atFull = median(fullSteps.moments[name]);
    std::printf("  %-20s %8.1f %8.1f ms\n", name.c_str(), at - before, atFull - beforeFull);
    before = at;
    beforeFull = atFull;
  }
  std::printf("one save of %d rows (%zu bytes): %6.2f ms (median of %d)\n", kRows, bytes, save, kSaves);
  return 0;
}
