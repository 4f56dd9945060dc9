// While a box or a file dialog of the real Zelvo.exe is open, the whole
// program waits for it: clicks and keys in the editor pane do nothing, and
// the box or dialog is above the pane. Typed and clicked through xdotool, as
// a person does; the transcript's text tells what reached it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "player_session.h"
#include "support/xdotool.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// True when `upper` comes before `lower` in the system's order from the top.
bool isAbove(HWND upper, HWND lower) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == upper) return true;
    if (w == lower) return false;
  }
  return false;
}

class Modal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start()) << "the main window did not show up";
    transcript = session.transcript();
    ASSERT_NE(transcript, nullptr);
    ASSERT_TRUE(typeIntoTranscript("a")) << "the transcript takes no keys to begin with";
  }

  // Clicks into the transcript and types `keys` at its end as a person
  // would; true once the transcript shows them. Ctrl+End first: a click on
  // the spot of a click just before is a double click, which selects a word
  // the keys would replace.
  bool typeIntoTranscript(const std::string& keys) {
    const std::wstring before = session.transcriptText();
    test::pointAndClick(transcript);
    // Keys typed before the click has moved the focus go to where it was.
    if (!test::waitUntil([&] { return test::focusOf(transcript) == transcript; }, 10s)) return false;
    test::xdotool("key --clearmodifiers ctrl+End type --delay 20 " + keys);
    return test::waitUntil([&] { return session.transcriptText() == before + std::wstring(keys.begin(), keys.end()); }, 10s);
  }

  // With something modal open: a click and keys into the pane reach nothing
  // there. The click and the keys have gone to the X server once xdotool
  // has ended; the program has taken them from it by the time it answers a
  // message sent afterwards (it reads the X server before its queue).
  void expectThePaneHeld(HWND modal) {
    EXPECT_FALSE(IsWindowEnabled(session.editorWindow())) << "the editor pane is live";
    EXPECT_FALSE(IsWindowEnabled(session.mainWindow())) << "the main window is live";
    EXPECT_TRUE(isAbove(modal, session.editorWindow())) << "the pane is above what is modal";
    const std::wstring before = session.transcriptText();
    // A quarter in from the corner, not where typeIntoTranscript clicks:
    // two clicks on one spot soon after each other make a double click.
    RECT pane{};
    GetWindowRect(transcript, &pane);
    ASSERT_TRUE(test::xdotoolAndWait("mousemove " + std::to_string((3 * pane.left + pane.right) / 4) + " " +
                                     std::to_string((3 * pane.top + pane.bottom) / 4) + " click 1 type --delay 20 xyz"));
    for (int roundTrip = 0; roundTrip < 3; ++roundTrip) {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(session.mainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    EXPECT_EQ(session.transcriptText(), before) << "a click or keys reached the pane";
  }

  test::PlayerSession session;
  HWND transcript = nullptr;
};

TEST_F(Modal, ABoxHoldsThePaneUntilItIsAnswered) {
  const struct {
    const char* what;
    const wchar_t* title;
    std::function<void()> open;
    int answerFromRight;
  } boxes[] = {
      {"lecture mode's 提示", L"提示", [&] { session.clickButton(kLectureButton); }, 0},
      {"the exit box", L"退出", [&] { PostMessageW(session.mainWindow(), WM_CLOSE, 0, 0); }, 0},  // 否
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.what);
    box.open();
    HWND window = session.program().waitForWindow(L"Zelvo_UIHost", 15s, box.title);
    ASSERT_NE(window, nullptr) << "no box";
    expectThePaneHeld(window);
    ASSERT_TRUE(session.program().answerMessageBox(box.title, box.answerFromRight));
    ASSERT_TRUE(test::waitUntil([&] { return IsWindowEnabled(session.editorWindow()) != FALSE; }));
    EXPECT_TRUE(typeIntoTranscript("b")) << "the pane did not come back";
  }
}

TEST_F(Modal, TheFileDialogsHoldThePane) {
  const struct {
    int button;
    const wchar_t* title;
    bool asksFirst;  // the transcript is unsaved: 询问 comes before the dialog
  } dialogs[] = {{kSaveAsButton, L"另存为", false},
                 {kOpenAudioButton, L"选择要打开的音频文件", false},
                 {kOpenDocumentButton, L"请输入欲打开文档的文件名:", true}};
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(static_cast<int>(dialog.button));
    session.clickButton(dialog.button);
    if (dialog.asksFirst) ASSERT_TRUE(session.program().answerMessageBox(L"询问", 1));  // 否
    HWND window = session.program().waitForWindow(L"#32770", 20s, dialog.title);
    ASSERT_NE(window, nullptr) << "no dialog";
    expectThePaneHeld(window);
    ASSERT_TRUE(session.program().answerFileDialog(dialog.title, L""));  // 取消
    ASSERT_TRUE(test::waitUntil([&] { return IsWindowEnabled(session.editorWindow()) != FALSE; }));
  }
  EXPECT_TRUE(typeIntoTranscript("c")) << "the pane did not come back";
}

// After a 是/否 box has closed, Ctrl+O typed in the pane brings the document
// dialog up above the pane, and a name typed next goes into the dialog.
TEST_F(Modal, AfterAQuestionCtrlOsDialogIsAboveThePaneAndTakesTheName) {
  session.clickButton(kNewDocumentButton);
  ASSERT_TRUE(session.program().answerMessageBox(L"询问", 1)) << "no question";  // 否: the text goes
  ASSERT_TRUE(test::waitUntil([&] { return session.transcriptText().empty(); }));
  test::pointAndClick(transcript);
  ASSERT_TRUE(test::waitUntil([&] { return test::focusOf(transcript) == transcript; }));
  test::xdotool("key --clearmodifiers ctrl+o");
  HWND dialog = session.program().waitForWindow(L"#32770", 20s, L"请输入欲打开文档的文件名:");
  ASSERT_NE(dialog, nullptr) << "Ctrl+O brought no dialog";
  EXPECT_TRUE(isAbove(dialog, session.editorWindow())) << "the dialog came up under the pane";
  EXPECT_FALSE(IsWindowEnabled(session.editorWindow()));
  // The name goes where the keyboard is: into the dialog's name field.
  ASSERT_TRUE(test::waitUntil([&] {
    const HWND focus = test::focusOf(dialog);
    return focus && (focus == dialog || IsChild(dialog, focus));
  })) << "the dialog does not have the keyboard";
  test::xdotool("type --delay 20 notes");
  ASSERT_TRUE(test::waitUntil([&] {
    const HWND focus = test::focusOf(dialog);
    wchar_t text[64] = L"";
    if (focus) SendMessageTimeoutW(focus, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return std::wstring(text).find(L"notes") != std::wstring::npos;
  })) << "the typed name is not in the dialog";
  EXPECT_TRUE(session.transcriptText().empty()) << "the typed name went into the transcript";
  ASSERT_TRUE(session.program().answerFileDialog(L"请输入欲打开文档的文件名:", L""));
}

}  // namespace
