// A transcript's life through the real Zelvo.exe: typed, saved on the way
// out through the real dialogs, opened again, changed, and kept when the
// user cancels the exit.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/text_codec.h"
#include "program_driver.h"
#include "support/main_window_driver.h"
#include "support/wait.h"
#include "temp_dir.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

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
    main.attach(program->waitForWindow(L"Zelvo_MainWindow"));
    ASSERT_NE(main.window(), nullptr) << (program->running() ? "running without its main window"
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
    test::waitUntil([&] { return shownText().ends_with(text.substr(text.size() - 1)); });
  }
  std::wstring shownText() const {
    wchar_t buffer[4096] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(transcript, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        5000, &copied);
    return buffer;
  }
  std::wstring caption() const {
    wchar_t buffer[512] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(main.window(), WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        5000, &copied);
    return buffer;
  }
  void askToExit() { PostMessageW(main.window(), WM_CLOSE, 0, 0); }
  // The main window answers once its close handler has returned: a program
  // that went on to end would have destroyed it by then.
  bool stillOpen() const { return main.inspect(kInspectHotkeysRegistered) >= 0 && program->running(); }

  test::TempDir dir;
  std::optional<test::ProgramDriver> program;
  test::MainWindowDriver main;
  HWND transcript = nullptr;
};

// Buttons counted from the right of the boxes: 是/否 and 是/否/取消.
constexpr int kExitYes = 1, kExitNo = 0;
constexpr int kPromptYes = 2, kPromptNo = 1, kPromptCancel = 0;

}  // namespace

TEST_F(TranscriptFile, SavedOnTheWayOutOpenedAgainAndKeptWhenTheExitIsCancelled) {
  const std::wstring saved = (dir.path() / L"采访记录.rtf").wstring();
  ASSERT_NO_FATAL_FAILURE(start());
  type(L"【00:07】第一段 first part");
  // The live count on the caption: the marker counts nothing, a word one.
  EXPECT_TRUE(test::waitUntil([&] { return caption().ends_with(L"\u3000\u30005 字 · 标记 00:07"); }))
      << text::narrow(caption());

  // 否 to "确认退出吗？" changes nothing: the hotkeys stay registered.
  askToExit();
  ASSERT_TRUE(program->answerMessageBox(L"退出", kExitNo));
  ASSERT_TRUE(stillOpen());
  EXPECT_EQ(shownText(), L"【00:07】第一段 first part");
  EXPECT_EQ(main.inspect(kInspectHotkeysRegistered), 1);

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
  main.clickButton(kOpenDocumentButton);
  ASSERT_TRUE(program->answerFileDialog(L"请输入欲打开文档的文件名:", saved));
  ASSERT_TRUE(test::waitUntil([&] { return shownText() == L"【00:07】第一段 first part"; })) << text::narrow(shownText());
  PostMessageW(transcript, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);  // the caret to the end
  type(L" 补充");
  askToExit();
  ASSERT_TRUE(program->answerMessageBox(L"退出", kExitYes));
  ASSERT_TRUE(program->answerMessageBox(L"询问", kPromptCancel));
  ASSERT_TRUE(stillOpen()) << "取消 must keep the program running";
  EXPECT_EQ(shownText(), L"【00:07】第一段 first part 补充");
  // The close released the hotkeys; coming back to the window takes them again.
  SetForegroundWindow(main.window());
  EXPECT_TRUE(test::waitUntil([&] { return main.inspect(kInspectHotkeysRegistered) == 1; }));
  EXPECT_EQ(files::readAll(saved), bytes) << "nothing was written";

  // And out without saving: 否 discards.
  askToExit();
  ASSERT_TRUE(program->answerMessageBox(L"退出", kExitYes));
  ASSERT_TRUE(program->answerMessageBox(L"询问", kPromptNo));
  EXPECT_TRUE(program->waitForExit(20s).has_value());
  EXPECT_EQ(files::readAll(saved), bytes);
}

// A machine draft through the real open dialog, then subtitles through the
// real "另存为" dialog's type list: the name typed without an extension gets
// the type's, and the transcript itself stays unsaved.
TEST_F(TranscriptFile, ADraftOpensThroughTheDialogAndItsSubtitlesGoOutThroughTheTypeList) {
  const std::wstring draft = (dir.path() / L"机器草稿.srt").wstring();
  ASSERT_TRUE(files::replaceAll(draft, "1\r\n00:00:07,000 --> 00:00:09,000\r\n主持人：你好\r\n\r\n"
                                       "2\r\n01:40:05,000 --> 01:40:08,000\r\n受访者：再见\r\n"));
  ASSERT_NO_FATAL_FAILURE(start());
  main.clickButton(kOpenDocumentButton);
  ASSERT_TRUE(program->answerFileDialog(L"请输入欲打开文档的文件名:", draft));
  ASSERT_TRUE(test::waitUntil([&] { return shownText() == L"【00:07】主持人：你好\r\n【100:05】受访者：再见"; }))
      << text::narrow(shownText());

  for (const auto& [type, name] : {std::pair{3, L"字幕"}, std::pair{4, L"网页字幕"}}) {
    main.clickButton(kSaveAsButton);
    ASSERT_TRUE(program->answerFileDialogAs(L"另存为", (dir.path() / name).wstring(), type));
  }
  EXPECT_TRUE(test::waitUntil([&] { return files::readAll(dir.path() / L"网页字幕.vtt").has_value(); }));
  EXPECT_EQ(files::readAll(dir.path() / L"字幕.srt"),
            std::optional<std::string>("\xEF\xBB\xBF" "1\r\n00:00:07,000 --> 01:40:05,000\r\n主持人：你好\r\n\r\n"
                                       "2\r\n01:40:05,000 --> 01:40:10,000\r\n受访者：再见\r\n\r\n"));
  EXPECT_EQ(main.inspect(kInspectDocumentModified), 1);

  // Out without saving: the exit asks about the unsaved transcript.
  askToExit();
  ASSERT_TRUE(program->answerMessageBox(L"退出", kExitYes));
  ASSERT_TRUE(program->answerMessageBox(L"询问", kPromptNo));
  EXPECT_TRUE(program->waitForExit(20s).has_value());
}
