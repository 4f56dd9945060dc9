// A transcript's life through the real Zelvo.exe: typed, saved on the way
// out through the real dialogs, opened again, changed, and kept when the
// user cancels the exit.
#include <gtest/gtest.h>

#include <thread>

#include "platform/files.h"
#include "platform/text_codec.h"
#include "program_driver.h"
#include "temp_dir.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// Main window button 6: open a document.
constexpr int kOpenDocumentButton = 6;
const UINT kInspect = RegisterWindowMessageW(L"Zelvo.Inspect");
constexpr WPARAM kInspectButtonX = 5, kInspectButtonY = 6, kInspectHotkeysRegistered = 11;

BOOL CALLBACK findRichEdit(HWND child, LPARAM lParam) {
  if (test::windowClassName(child).starts_with(L"RICHEDIT") || test::windowClassName(child).starts_with(L"RichEdit")) {
    *reinterpret_cast<HWND*>(lParam) = child;
    return FALSE;
  }
  return TRUE;
}

class TranscriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::buildPath("ZELVO_BINARY_DIR", "dist/Zelvo.exe"), dir / "Zelvo.exe");
  }

  void start() {
    program.emplace();
    ASSERT_TRUE(program->launch(dir / "Zelvo.exe", dir.path()));
    main = program->waitForWindow(L"Zelvo_MainWindow");
    ASSERT_NE(main, nullptr) << (program->running() ? "running without its main window"
                                                    : "ended with code " + std::to_string(program->waitForExit(0ms).value_or(0)));
    HWND editor = program->waitForWindow(L"Zelvo_EditorWindow");
    ASSERT_NE(editor, nullptr);
    transcript = nullptr;
    EnumChildWindows(editor, findRichEdit, reinterpret_cast<LPARAM>(&transcript));
    ASSERT_NE(transcript, nullptr);
  }

  // Characters as the keyboard would deliver them to the transcript.
  void type(const std::wstring& text) {
    for (wchar_t c : text) PostMessageW(transcript, WM_CHAR, c, 1);
    waitUntil([&] { return shownText().ends_with(text.substr(text.size() - 1)); });
  }
  std::wstring shownText() const {
    wchar_t buffer[4096] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(transcript, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        5000, &copied);
    return buffer;
  }
  static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }
  void clickButton(int button) {
    const auto x = SendMessageW(main, kInspect, kInspectButtonX, button);
    const auto y = SendMessageW(main, kInspect, kInspectButtonY, button);
    ASSERT_GE(x, 0);
    const LPARAM at = MAKELPARAM(x + 8, y + 8);
    PostMessageW(main, WM_MOUSEMOVE, 0, at);
    PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(main, WM_LBUTTONUP, 0, at);
  }
  void askToExit() { PostMessageW(main, WM_CLOSE, 0, 0); }

  test::TempDir dir;
  std::optional<test::ProgramDriver> program;
  HWND main = nullptr, transcript = nullptr;
};

// Buttons counted from the right of the boxes: 是/否 and 是/否/取消.
constexpr int kExitYes = 1, kExitNo = 0;
constexpr int kPromptYes = 2, kPromptNo = 1, kPromptCancel = 0;

}  // namespace

TEST_F(TranscriptFile, SavedOnTheWayOutOpenedAgainAndKeptWhenTheExitIsCancelled) {
  const std::wstring saved = (dir.path() / L"采访记录.rtf").wstring();
  ASSERT_NO_FATAL_FAILURE(start());
  type(L"【00:07】第一段 first part");

  // 否 to "确认退出吗？" changes nothing: the hotkeys stay registered.
  askToExit();
  ASSERT_TRUE(program->answerMessageBox(L"退出", kExitNo));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(program->running());
  EXPECT_EQ(shownText(), L"【00:07】第一段 first part");
  EXPECT_EQ(SendMessageW(main, kInspect, kInspectHotkeysRegistered, 0), 1);

  // 是, then 是 to "文件已经被修改，是否保存？" and a name in the real dialog.
  askToExit();
  ASSERT_TRUE(program->answerMessageBox(L"退出", kExitYes));
  ASSERT_TRUE(program->answerMessageBox(L"询问", kPromptYes));
  ASSERT_TRUE(program->answerFileDialog(L"另存为", saved));
  const auto code = program->waitForExit(20s);
  ASSERT_TRUE(code.has_value()) << "the program kept running after the save";
  EXPECT_EQ(*code, 0u);
  const auto bytes = files::readAll(saved);
  ASSERT_TRUE(bytes.has_value()) << "nothing was saved";
  EXPECT_TRUE(bytes->starts_with("{\\rtf"));

  // Again: open it, change it, and cancel the exit at the prompt.
  ASSERT_NO_FATAL_FAILURE(start());
  clickButton(kOpenDocumentButton);
  ASSERT_TRUE(program->answerFileDialog(L"请输入欲打开文档的文件名:", saved));
  ASSERT_TRUE(waitUntil([&] { return shownText() == L"【00:07】第一段 first part"; })) << text::narrow(shownText());
  PostMessageW(transcript, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);  // the caret to the end
  type(L" 补充");
  askToExit();
  ASSERT_TRUE(program->answerMessageBox(L"退出", kExitYes));
  ASSERT_TRUE(program->answerMessageBox(L"询问", kPromptCancel));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(program->running()) << "取消 must keep the program running";
  EXPECT_EQ(shownText(), L"【00:07】第一段 first part 补充");
  // The close released the hotkeys; coming back to the window takes them again.
  SetForegroundWindow(main);
  EXPECT_TRUE(waitUntil([&] { return SendMessageW(main, kInspect, kInspectHotkeysRegistered, 0) == 1; }));
  EXPECT_EQ(files::readAll(saved), bytes) << "nothing was written";

  // And out without saving: 否 discards.
  askToExit();
  ASSERT_TRUE(program->answerMessageBox(L"退出", kExitYes));
  ASSERT_TRUE(program->answerMessageBox(L"询问", kPromptNo));
  EXPECT_TRUE(program->waitForExit(20s).has_value());
  EXPECT_EQ(files::readAll(saved), bytes);
}
