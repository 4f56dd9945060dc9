// Time from process start to the main window's first idle moment, for
// Zelvo.exe (with the audio library and plug-ins it ships with) and for an
// empty Win32 program under the same Wine, each started in a fresh folder. Prints the medians and their ratio, then where
// Zelvo's start-up went: the moment each step ended (the program notes them
// in the file ZELVO_STARTUP_STEPS names) and the step's own share, medians.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_driver.h"
#include "step_moments.h"
#include "temp_dir.h"

using namespace zelvo;

namespace {

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double medianLaunchMs(const std::filesystem::path& exe, int runs, StepMoments* steps = nullptr) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    test::TempDir dir;
    const auto stepsFile = dir / "startup-steps.txt";
    SetEnvironmentVariableW(L"ZELVO_STARTUP_STEPS", steps ? stepsFile.c_str() : nullptr);
    const auto copy = dir / exe.filename().string();
    std::filesystem::copy_file(exe, copy);
    // The audio library and its plug-ins come along, as they ship beside it.
    if (const auto plugins = exe.parent_path() / "plugins"; std::filesystem::is_directory(plugins))
      std::filesystem::copy(plugins, dir / "plugins", std::filesystem::copy_options::recursive);
    test::ProgramDriver program;
    const auto elapsed = program.launch(copy, dir.path());
    HWND window = program.waitForWindow(L"Zelvo_MainWindow");
    if (!elapsed || !window) {
      std::fprintf(stderr, "%ls did not start\n", exe.c_str());
      return -1;
    }
    times.push_back(elapsed->count() / 1000.0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    program.waitForExit();
    if (steps) steps->read(stepsFile);
  }
  SetEnvironmentVariableW(L"ZELVO_STARTUP_STEPS", nullptr);
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const auto bench = test::buildPath("ZELVO_BINARY_DIR", "bench");
  const auto dist = test::programDir();
  medianLaunchMs(bench / "bench_empty_window.exe", 1);  // warm the file cache and the wineserver
  const double empty = medianLaunchMs(bench / "bench_empty_window.exe", runs);
  StepMoments steps;
  const double zelvo = medianLaunchMs(dist / "Zelvo.exe", runs, &steps);
  std::printf("startup (process start to first idle, median of %d)\n", runs);
  std::printf("  empty Win32 program: %8.1f ms\n", empty);
  std::printf("  Zelvo.exe:           %8.1f ms   ratio %.2f\n", zelvo, empty > 0 ? zelvo / empty : 0.0);
  std::printf("Zelvo.exe by step (medians: the step's end since process start, the step itself)\n");
  double previous = 0;
  for (const std::string& name : steps.order) {
    const double at = median(steps.moments[name]);
    std::printf("  %-28s %8.1f ms  %+8.1f ms\n", name.c_str(), at, at - previous);
    previous = at;
  }
  if (steps.moments.count("shown"))
    std::printf("  main window first drawn:     %8.1f ms\n", median(steps.moments["shown"]));
  return empty > 0 && zelvo > 0 ? 0 : 1;
}
