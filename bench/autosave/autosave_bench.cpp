// One autosave of a 1 MB transcript (Chinese text with markers and a few
// coloured runs) in the real rich-edit control: the time the UI thread
// spends on it in all (the RTF snapshot, slice by slice, and starting the
// write), its longest single stretch (one slice), and the time until the
// copy is on disk. Prints medians and the worst of 20 autosaves, and the
// whole RTF stream-out in one piece for comparison.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/autosave.h"
#include "editor_fixture.h"
#include "platform/ui_thread.h"
#include "support/message_pump.h"
#include "temp_dir.h"

using namespace zelvo;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 20;

std::string sampleTranscript() {
  std::string text;
  for (int line = 0; text.size() < (1u << 20); ++line)
    text += "【" + std::to_string(10 + line % 50) + ":" + std::to_string(10 + line % 49) +
            "】受访者：我们那时候每天早上六点就要起来，先去地里看一看，然后回来做饭。 line " + std::to_string(line) + "\r\n";
  return text;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  platform::startUiTaskQueue();
  test::TempDir dir;
  RecoveryFolder folder;
  if (!folder.open(dir.path())) {
    std::fprintf(stderr, "no recovery folder\n");
    return 1;
  }
  test::EditorFixture fixture;
  const std::string text = sampleTranscript();
  fixture.setText(text);
  // A few formatted runs, so that the RTF carries colours and fonts.
  editor::CharFormat red = fixture.text().selectionFormat();
  red.colour = 0x0000FF;
  for (long at = 0; at < 200000; at += 20000) {
    fixture.text().select(at, at + 30);
    fixture.text().setSelectionFormat(red);
  }
  // The caret where a typist left it.
  fixture.text().select(400000, 400000);
  fixture.state().documentModified = true;

  Autosave autosave(folder, fixture.text(), fixture.state(), {});
  std::vector<double> uiMs, longestMs, wholeMs;
  int slices = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int before = autosave.copiesWritten();
    const auto started = Clock::now();
    if (!autosave.writeNow()) return 1;
    if (!test::pumpUntil([&] { return autosave.copiesWritten() > before; }, std::chrono::seconds(30))) {
      std::fprintf(stderr, "the copy was not written\n");
      return 1;
    }
    wholeMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    uiMs.push_back(std::chrono::duration<double, std::milli>(autosave.lastSnapshotTime()).count());
    longestMs.push_back(std::chrono::duration<double, std::milli>(autosave.lastLongestStretch()).count());
    slices = autosave.lastSliceCount();
  }
  {
    std::vector<double> plain, rtf;
    for (int round = 0; round < 5; ++round) {
      auto t = Clock::now();
      (void)fixture.text().text();
      plain.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
      t = Clock::now();
      (void)fixture.text().content();
      rtf.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    std::printf("  plain text read: median %.2f ms; RTF stream-out in one piece: median %.2f ms\n", median(plain),
                median(rtf));
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(folder.copyPath(), ec);
  std::printf("autosave of a %zu-byte transcript (copy %llu bytes), %d rounds\n", text.size(),
              static_cast<unsigned long long>(size), kRounds);
  std::printf("  UI thread per autosave, longest stretch: median %.2f ms, worst %.2f ms (target < 10 ms)\n",
              median(longestMs), *std::max_element(longestMs.begin(), longestMs.end()));
  std::printf("  UI thread per autosave, all %d slices:    median %.2f ms, worst %.2f ms\n", slices, median(uiMs),
              *std::max_element(uiMs.begin(), uiMs.end()));
  std::printf("  until the copy is on disk: median %.2f ms, worst %.2f ms (off the UI thread)\n", median(wholeMs),
              *std::max_element(wholeMs.begin(), wholeMs.end()));
  autosave.discard();
  folder.close();
  platform::stopUiTaskQueue();
  return 0;
}
