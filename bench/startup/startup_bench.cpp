// Time from process start to the main window's first idle moment, for
// Zelvo.exe (with the audio library and plug-ins it ships with) and for an
// empty Win32 program under the same Wine, each started in a fresh folder. Prints the medians and their ratio, then where
// Zelvo's start-up went: the moment each step ended (the program notes them
// in the file ZELVO_STARTUP_STEPS names) and the step's own share, medians.
// Last, Zelvo.exe once more with a 1920 x 1080 wallpaper as its skin.jpg, and
// with what start-up may find at its worst: a skin.jpg of 50 MB, a history
// of 100 000 rows, a machine without a sound device.
#include <windows.h>
#include <objidl.h>
// GDI+ needs min/max in scope for its headers.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/play_history_file.h"
#include "platform/files.h"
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

// A `width` x `height` JPEG of a colour gradient, as a photo wallpaper
// would be; empty when GDI+ cannot make one.
std::string wallpaper(int width, int height) {
  namespace flat = Gdiplus::DllExports;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return {};
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] =
          0xFF000000u | ((x * 255 / width) << 16) | ((y * 255 / height) << 8) | ((x ^ y) & 0xFF);
  std::string bytes;
  Gdiplus::GpBitmap* bitmap = nullptr;
  IStream* stream = nullptr;
  const CLSID jpeg = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  if (flat::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels.data()), &bitmap) == Gdiplus::Ok &&
      SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
      flat::GdipSaveImageToStream(bitmap, stream, &jpeg, nullptr) == Gdiplus::Ok) {
    HGLOBAL block = nullptr;
    STATSTG stat{};
    if (SUCCEEDED(GetHGlobalFromStream(stream, &block)) && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) {
      bytes.assign(static_cast<const char*>(GlobalLock(block)), static_cast<size_t>(stat.cbSize.QuadPart));
      GlobalUnlock(block);
    }
  }
  if (stream) stream->Release();
  if (bitmap) flat::GdipDisposeImage(bitmap);
  Gdiplus::GdiplusShutdown(token);
  return bytes;
}

// What a start-up finds in its folder besides the program.
struct Folder {
  std::string skin;      // skin.jpg when not empty
  std::string history;   // 播放历史.txt when not empty
  std::wstring exeName;  // the program's file name there, when not its own
};

double medianLaunchMs(const std::filesystem::path& exe, int runs, StepMoments* steps = nullptr,
                      const Folder& folder = {}) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    test::TempDir dir;
    const auto stepsFile = dir / "startup-steps.txt";
    SetEnvironmentVariableW(L"ZELVO_STARTUP_STEPS", steps ? stepsFile.c_str() : nullptr);
    const auto copy = dir.path() / (folder.exeName.empty() ? exe.filename().wstring() : folder.exeName);
    std::filesystem::copy_file(exe, copy);
    // The audio library and its plug-ins come along, as they ship beside it.
    if (const auto plugins = exe.parent_path() / "plugins"; std::filesystem::is_directory(plugins))
      std::filesystem::copy(plugins, dir / "plugins", std::filesystem::copy_options::recursive);
    if (!folder.skin.empty()) files::replaceAll(dir / "skin.jpg", folder.skin);
    if (!folder.history.empty()) files::replaceAll(dir.path() / L"播放历史.txt", folder.history);
    test::ProgramDriver program;
    const auto elapsed = program.launch(copy, dir.path());
    HWND window = program.waitForWindow(L"Zelvo_MainWindow");
    if (!elapsed || !window) {
      std::fprintf(stderr, "%ls did not start\n", exe.c_str());
      return -1;
    }
    times.push_back(elapsed->count() / 1000.0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    // Zelvo asks "确认退出吗？" first: 是.
    if (exe.filename() == "Zelvo.exe") program.answerMessageBox(L"退出", 1);
    program.waitForExit();
    if (steps) steps->read(stepsFile);
  }
  SetEnvironmentVariableW(L"ZELVO_STARTUP_STEPS", nullptr);
  return median(times);
}

// Each step's own share, median over the runs.
std::map<std::string, double> stepShares(const StepMoments& steps) {
  std::map<std::string, double> shares;
  double previous = 0;
  for (const std::string& name : steps.order) {
    const double at = median(steps.moments.at(name));
    shares[name] = at - previous;
    previous = at;
  }
  return shares;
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
  const std::string skin = wallpaper(1920, 1080);
  StepMoments skinned;
  const double withSkin = medianLaunchMs(dist / "Zelvo.exe", runs, &skinned, {.skin = skin});
  std::printf("  with a 1920 x 1080 skin.jpg (%zu KB): %.1f ms, ratio %.2f; its skinned step %+.1f ms\n",
              skin.size() / 1024, withSkin, empty > 0 ? withSkin / empty : 0.0,
              median(skinned.moments["skinned"]) - median(skinned.moments["editor"]));
  std::vector<history::HistoryRow> rows;
  for (int i = 1; i <= 100000; ++i)
    rows.push_back({std::to_string(i), "D:\\录音\\第" + std::to_string(i) + "段.mp3", history::kLocalFile});
  const struct {
    const char* name;
    Folder folder;
  } worst[] = {
      {"a skin.jpg of 50 MB", {.skin = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(50u << 20, '\x55')}},
      {"a history of 100 000 rows", {.history = history::serialisePlayHistory(rows)}},
      {"no sound device", {.exeName = test::switchSoundOffFor(L"ZelvoWithoutSound.exe")}},
  };
  const std::map<std::string, double> usual = stepShares(steps);
  for (const auto& w : worst) {
    StepMoments worstSteps;
    const double ms = medianLaunchMs(dist / "Zelvo.exe", runs, &worstSteps, w.folder);
    std::printf("  with %s: %.1f ms, ratio %.2f", w.name, ms, empty > 0 ? ms / empty : 0.0);
    // The steps that took longer than in the usual start-up above.
    for (const auto& [name, share] : stepShares(worstSteps)) {
      const double longer = usual.count(name) ? share - usual.at(name) : 0.0;
      if (longer > 5.0) std::printf("; %s %+.1f ms", name.c_str(), longer);
    }
    std::printf("\n");
  }
  return empty > 0 && zelvo > 0 ? 0 : 1;
}
