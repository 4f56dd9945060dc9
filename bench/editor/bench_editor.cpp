// The editor with a long transcript, under Wine. For each size: the open
// (the transcript's RTF, as a save wrote it, read into the control and
// painted; plain text likewise), a keystroke at the end with the live
// count listening (the message and everything it posts), the count once
// typing pauses, a search for a word found only at the end, and a
// replace-all of a name and its undo. Prints one line per figure.
//   bench_editor.exe [kilobytes ...]    (default: 1 1024 10240)
// Each open replaces what the transcript held before (the plain text, a
// megabyte or more), as opening a file over another one does.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/live_count.h"
#include "editor/transcript_search.h"
#include "editor_fixture.h"
#include "support/message_pump.h"

using namespace zelvo;
using Clock = std::chrono::steady_clock;

namespace {

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Marker lines of an interview, a name on every twentieth.
std::string transcript(std::size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line)
    text += "【" + std::to_string(10 + line % 50) + ":" + std::to_string(10 + line % 49) + "】受访者：" +
            (line % 20 == 0 ? "张三" : "我们") + "那时候每天早上六点就要起来，先去地里看一看，然后回来做饭。\r\n";
  return text;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void paint(HWND edit) { RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE); }

// When a rich-edit control of this thread first finished painting some
// text since watch() (a long text shows its opening before the rest is in):
// each control made while this lives is watched from its creation on.
class FirstTextPainted {
 public:
  FirstTextPainted() : hook_(SetWindowsHookExW(WH_CBT, created, nullptr, GetCurrentThreadId())) { current_ = this; }
  ~FirstTextPainted() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  void watch() { painted_.reset(); }
  std::optional<Clock::time_point> painted() const { return painted_; }

 private:
  static constexpr UINT_PTR kWatch = 0x4654;
  static LRESULT CALLBACK created(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
      if (!IS_INTRESOURCE(create->lpszClass) && std::wstring_view(create->lpszClass) == editor::RichEdit::windowClass())
        SetWindowSubclass(reinterpret_cast<HWND>(wParam), painting, kWatch, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK painting(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, painting, kWatch);
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_PAINT && current_ && !current_->painted_ && holdsText(window)) current_->painted_ = Clock::now();
    return result;
  }
  static bool holdsText(HWND window) {
    GETTEXTLENGTHEX how{GTL_DEFAULT, 1200};
    return SendMessageW(window, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0) > 0;
  }

  static inline FirstTextPainted* current_ = nullptr;
  HHOOK hook_;
  std::optional<Clock::time_point> painted_;
};

void measure(std::size_t kilobytes) {
  FirstTextPainted firstText;
  std::unique_ptr<core::LiveCount> count;
  bool listening = true;
  test::EditorFixture fixture;
  fixture.onTranscriptChanged([&] {
    if (count && listening) count->contentChanged();
  });
  editor::RichEdit& edit = fixture.text();
  count = std::make_unique<core::LiveCount>(edit, [](const std::string&) {});
  ShowWindow(fixture.owner(), SW_SHOWNOACTIVATE);
  ShowWindow(fixture.window().handle(), SW_SHOWNOACTIVATE);
  const std::string text = transcript(kilobytes * 1024) + "结尾词";
  const std::string label = std::to_string(kilobytes) + " kB";

  // Plain text in, then the RTF a save writes of it, read back in; each
  // also when its first text showed.
  const auto shownAfter = [&](Clock::time_point start) {
    const auto painted = firstText.painted();
    return painted ? std::chrono::duration<double, std::milli>(*painted - start).count() : -1.0;
  };
  firstText.watch();
  auto start = Clock::now();
  fixture.setText(text);
  paint(edit.handle());
  std::printf("%-9s open plain text (%zu bytes): %.1f ms, first text shown after %.1f ms\n", label.c_str(),
              text.size(), millisecondsSince(start), shownAfter(start));
  edit.setContentFormat(editor::ContentFormat::Rtf);
  const std::string rtf = edit.content();
  firstText.watch();
  start = Clock::now();
  edit.setContent(rtf);
  paint(edit.handle());
  std::printf("%-9s open RTF (%zu bytes): %.1f ms, first text shown after %.1f ms\n", label.c_str(), rtf.size(),
              millisecondsSince(start), shownAfter(start));
  edit.select(-1, -1);
  test::pumpMessages();

  // Keystrokes at the end, each with what it posts; the count waits. Then
  // the same with nothing listening, which is the control's own cost.
  for (const bool counting : {true, false}) {
    listening = counting;
    std::vector<double> keys;
    for (int i = 0; i < 60; ++i) {
      edit.select(-1, -1);
      start = Clock::now();
      SendMessageW(edit.handle(), WM_CHAR, L'字', 1);
      test::pumpMessages();
      keys.push_back(millisecondsSince(start));
    }
    std::printf("%-9s keystroke at the end%s: median %.2f ms, worst %.2f ms\n", label.c_str(),
                counting ? " with the live count" : ", the control alone", median(keys),
                *std::max_element(keys.begin(), keys.end()));
  }
  listening = true;
  start = Clock::now();
  count->countNow();
  std::printf("%-9s live count after a pause: %.1f ms\n", label.c_str(), millisecondsSince(start));

  edit.select(0, 0);
  start = Clock::now();
  const editor::SearchResult found = editor::findText(edit, {"结尾词", "", {}}, true);
  std::printf("%-9s find a word at the end: %.1f ms (%s)\n", label.c_str(), millisecondsSince(start),
              found.outcome == editor::SearchOutcome::Found ? "found" : "NOT FOUND");
  start = Clock::now();
  const editor::SearchResult replaced = editor::replaceAll(edit, {"张三", "李四", {}});
  std::printf("%-9s replace all (%d names): %.1f ms\n", label.c_str(), replaced.replaced, millisecondsSince(start));
  start = Clock::now();
  edit.undo();
  std::printf("%-9s undo of the replace-all: %.1f ms\n", label.c_str(), millisecondsSince(start));
  count.reset();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<std::size_t>(std::strtoul(argv[i], nullptr, 10)));
  if (sizes.empty()) sizes = {1, 1024, 10240};
  for (std::size_t kilobytes : sizes) {
    measure(kilobytes);
    std::fflush(stdout);
  }
  return 0;
}
