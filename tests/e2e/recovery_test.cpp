// Autosave and recovery through the real Zelvo.exe: a transcript typed,
// copied by the autosave, the program killed without its exit sequence,
// started again and the copy offered back; copies that cannot be used; two
// programs in one folder; kills in the middle of a write.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/recovery_copy.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "player_session.h"

using namespace zelvo;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Buttons counted from the right: 是/否, 重试/取消, 确认.
constexpr int kYes = 1, kNo = 0, kRetry = 1, kCancel = 0, kOk = 0;
// 否 of 是/否/取消.
constexpr int kPromptNo = 1;

// A transcript with formatting: bold red words, then plain ones.
constexpr char kDocumentRtf[] =
    "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil SimSun;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\f0\\fs24\\b\\cf1 Bold red\\b0\\cf0  plain\\par}";

// Pairs a path with the exact bytes expected there.
struct FolderFile {
  fs::path path;
  std::string bytes;
};

// Each test gets its own PlayerSession; the helpers look only inside that session's recovery
// folder.
class Recovery : public ::testing::Test {
 protected:
  fs::path recoveryFolder() const { return session.folder() / "recovery"; }

  // Lists the files whose name starts with `prefix` and whose extension, dot included, equals
  // `extension`. A missing or unreadable folder yields an empty list rather than an exception,
  // because the iterator and each step report through `ec` and the loop stops at the first error.
  std::vector<fs::path> filesIn(const fs::path& folder, const std::wstring& prefix, const std::wstring& extension) const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename().wstring().starts_with(prefix) && it->path().extension() == extension)
        found.push_back(it->path());
    return found;
  }
  // Autosave copies, files kept aside under their own prefix, and lock files are all told apart
  // only by name prefix and extension.
  std::vector<fs::path> copies() const { return filesIn(recoveryFolder(), L"autosave-", L".rtf"); }
  std::vector<fs::path> keptAside() const { return filesIn(recoveryFolder(), L"未恢复的文稿", L".rtf"); }
  std::vector<fs::path> locks() const { return filesIn(recoveryFolder(), L"autosave-", L".lock"); }

  // The one copy in the folder, read, once it holds `text`.
  std::optional<RecoveryCopy> waitForCopyHolding(const std::string& text, std::chrono::milliseconds timeout = 30s) {
    std::optional<RecoveryCopy> found;
    // Polls every 50 ms until some copy parses as Ready with `text` in its RTF. On timeout `found`
    // stays empty.
    test::waitUntil(
        [&] {
          for (const fs::path& copy : copies()) {
            // A file that cannot be read counts as empty bytes, which do not parse as Ready, so
            // the poll moves on to the next copy.
            const RecoveryCopyRead read = readRecoveryCopy(files::readAll(copy).value_or(""));
            if (read.state == RecoveryCopyState::Ready && read.copy.rtf.find(text) != std::string::npos) {
              found = read.copy;
              return true;
            }
          }
          return false;
        },
        timeout, 50ms);
    return found;
  }

  // Uses ASSERT inside a void helper, so a failure only ends this helper; callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test.
  void start() {
    ASSERT_TRUE(session.start()) << "the main window did not show up";
  }
  bool startUpChecked() {
    // The program reports 1 here once its start-up recovery check has run, whether or not anything
    // was offered.
    return test::waitUntil([&] { return session.inspect(kInspectRecoveryChecked) == 1; }, 30s);
  }

  // Characters as the keyboard would deliver them, at the end of the text.
  void type(const std::wstring& text) {
    HWND transcript = session.transcript();
    ASSERT_NE(transcript, nullptr);
    // Both ends of the selection are past any text, so the caret sits at the end. Because this is
    // posted rather than sent, it is queued ahead of the characters below.
    PostMessageW(transcript, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    // An lParam of 1 is a repeat count of one per character.
    for (wchar_t c : text) PostMessageW(transcript, WM_CHAR, c, 1);
    // Posted messages are handled later, so the helper waits until the whole string has arrived at
    // the end of the transcript.
    ASSERT_TRUE(test::waitUntil([&] { return session.transcriptText().ends_with(text); }));
  }

  void kill() {
    // Terminating the process skips the program's exit sequence, so its copies and locks stay on
    // disk as a crash would leave them.
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, session.program().processId());
    ASSERT_TRUE(process != nullptr);
    TerminateProcess(process, 9);
    CloseHandle(process);
    ASSERT_TRUE(session.program().waitForExit(15s).has_value());
  }

  // 是 to "确认退出吗？", then the answer to the unsaved-changes prompt
  // when one is given.
  void exitConfirmed(std::optional<int> unsavedAnswer) {
    PostMessageW(session.mainWindow(), WM_CLOSE, 0, 0);
    // Button 1 from the right is 是 of 是/否.
    ASSERT_TRUE(session.program().answerMessageBox(L"退出", 1));
    if (unsavedAnswer) {
      ASSERT_TRUE(session.program().answerMessageBox(L"询问", *unsavedAnswer));
    }
    ASSERT_TRUE(session.program().waitForExit(20s).has_value()) << "the program did not end";
  }

  // Plants a copy before the program starts, creating the recovery folder first because a fresh
  // session may not have one.
  void writeCopy(const std::string& name, const std::string& bytes) {
    fs::create_directories(recoveryFolder());
    ASSERT_TRUE(files::replaceAll(recoveryFolder() / name, bytes));
  }

  // Builds a minimal copy whose RTF is just `words` in one paragraph, with a fixed writtenAt
  // value.
  static RecoveryCopy textCopy(const std::string& words) {
    RecoveryCopy copy;
    copy.writtenAt = 1'765'578'665;
    copy.rtf = "{\\rtf1\\ansi " + words + "\\par}";
    return copy;
  }

  test::PlayerSession session;
};

}  // namespace

TEST_F(Recovery, KilledAfterTheAutosaveTheTextComesBackWithItsDocumentAndRecording) {
  // Random bytes in the options file: every option at its default (autosave on).
  std::mt19937 random(15);
  // The seed 15 makes the noise the same on every run. Each 32-bit draw is cut down to its low
  // byte.
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  ASSERT_TRUE(files::replaceAll(session.folder() / "options.ini", noise));
  const fs::path document = session.folder() / L"采访记录.rtf";
  ASSERT_TRUE(files::replaceAll(document, kDocumentRtf));

  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(startUpChecked());
  const std::optional<std::string> settings = files::readAll(session.folder() / "data.xml");
  ASSERT_TRUE(settings.has_value());
  session.clickButton(kOpenDocumentButton);
  ASSERT_TRUE(session.program().answerFileDialog(L"请输入欲打开文档的文件名:", document.wstring()));
  ASSERT_TRUE(test::waitUntil([&] { return session.transcriptText().starts_with(L"Bold red plain"); }));

  // The recording, paused a little way in.
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(test::waitUntil([&] { return session.positionSeconds() >= 2; }, 20s));
  session.clickButton(kPlayPauseButton);
  ASSERT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPaused; }));
  // Waiting two ticks after the pause lets the shown position settle before it is read and
  // compared with the copy.
  ASSERT_TRUE(session.waitForTicks(2));
  const int paused = session.positionSeconds();

  type(L"【00:02】typed after");
  const std::optional<RecoveryCopy> copy = waitForCopyHolding("typed after");
  ASSERT_TRUE(copy.has_value()) << "no autosave copy";
  EXPECT_EQ(copy->documentPath, files::toUtf8(document));
  // Only the end of the stored recording path is checked, since the program may keep it in a
  // longer form.
  EXPECT_TRUE(copy->recording.ends_with(files::toUtf8(session.recording().filename()))) << copy->recording;
  EXPECT_EQ(static_cast<int>(copy->positionSeconds), paused);
  ASSERT_NO_FATAL_FAILURE(kill());
  // The kill must not remove the copy; exactly one copy must remain for the next start to offer.
  ASSERT_EQ(copies().size(), 1u) << "the copy outlives the killed program";

  // Started again: the offer; 是 brings everything back.
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(session.program().answerMessageBox(L"恢复", kYes)) << "no \"恢复未保存的文稿？\"";
  ASSERT_TRUE(startUpChecked());
  const std::wstring recovered = session.transcriptText();
  EXPECT_TRUE(recovered.starts_with(L"Bold red plain") && recovered.ends_with(L"【00:02】typed after"))
      << text::narrow(recovered);
  // A recovered transcript counts as modified, because its text is not in the document file yet.
  EXPECT_EQ(session.inspect(kInspectDocumentModified), 1);
  EXPECT_EQ(session.streamState(), test::kPaused) << "the recording is ready, not playing";
  EXPECT_EQ(session.positionSeconds(), paused);
  EXPECT_EQ(files::readAll(session.folder() / "data.xml"), settings) << "data.xml must stay as it was";
  EXPECT_EQ(files::readAll(session.folder() / "options.ini"), noise) << "the options file is only read";

  // Ctrl+S goes to the document's own path (no dialog: the path is back)
  // with the formatting, and a saved transcript leaves no copy.
  session.clickButton(kSaveDocumentButton);
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectDocumentModified) == 0; }));
  const std::string saved = files::readAll(document).value_or("");
  EXPECT_NE(saved.find("typed after"), std::string::npos);
  EXPECT_NE(saved.find("\\b"), std::string::npos) << "bold lost";
  EXPECT_NE(saved.find("\\red255"), std::string::npos) << "colour lost";
  // Removing the copy may lag behind the save, so the check polls.
  EXPECT_TRUE(test::waitUntil([&] { return copies().empty(); })) << "a saved transcript keeps no copy";

  // Changed again, copied again, and a confirmed exit leaves nothing.
  type(L" more");
  ASSERT_TRUE(waitForCopyHolding(" more").has_value());
  // kPromptNo (1) is 否 of 是/否/取消, since 取消 is 0 from the right. The exit therefore discards the
  // change and must still leave no copy.
  ASSERT_NO_FATAL_FAILURE(exitConfirmed(kPromptNo));
  EXPECT_TRUE(copies().empty());
  EXPECT_TRUE(locks().empty());
  EXPECT_TRUE(keptAside().empty());
}

TEST_F(Recovery, DeclinedCopyIsKeptAsideAndTheEditorStartsEmpty) {
  const std::string bytes = composeRecoveryCopy(textCopy("declined words"));
  ASSERT_NO_FATAL_FAILURE(writeCopy("autosave-20200101-000000-1.rtf", bytes));
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(session.program().answerMessageBox(L"恢复", kNo));
  ASSERT_TRUE(startUpChecked());
  EXPECT_EQ(session.transcriptText(), L"");
  EXPECT_EQ(session.inspect(kInspectDocumentModified), 0);
  EXPECT_TRUE(copies().empty());
  ASSERT_EQ(keptAside().size(), 1u);
  EXPECT_EQ(files::readAll(keptAside()[0]), bytes);
  ASSERT_NO_FATAL_FAILURE(exitConfirmed(std::nullopt));
  EXPECT_EQ(keptAside().size(), 1u) << "a kept copy is never removed";
}

TEST_F(Recovery, CopiesThatCannotBeUsedAreKeptWithAWord) {
  std::mt19937 random(50);
  // 50u << 20 is 52,428,800 bytes. Only every 8th byte is random and the rest stay zero.
  std::string big(50u << 20, '\0');
  for (std::size_t i = 0; i < big.size(); i += 8) big[i] = static_cast<char>(random());
  std::string future = composeRecoveryCopy(textCopy("future"));
  // "version:31;" is 11 characters, so the replacement swaps exactly that field for a higher
  // version.
  future.replace(future.find("version:31;"), 11, "version:39;");
  std::string damaged = composeRecoveryCopy(textCopy("damaged words"));
  // Cutting the last 3 bytes leaves a copy that no longer reads as whole.
  damaged.resize(damaged.size() - 3);
  const std::pair<const char*, std::string> cases[] = {
      {"damaged", damaged}, {"empty", ""}, {"50 MB", big}, {"future version", future}};
  int n = 0;
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // Post-increment gives each case its own name: the first case writes ...000000-7.rtf and then
    // n is 1. n therefore equals the number of kept-aside files expected after this round, because
    // earlier rounds' kept files stay.
    ASSERT_NO_FATAL_FAILURE(writeCopy("autosave-20200101-00000" + std::to_string(n++) + "-7.rtf", bytes));
    ASSERT_NO_FATAL_FAILURE(start());
    // This uses a longer wait than the 15 s default.
    ASSERT_TRUE(session.program().answerMessageBox(L"无法恢复", kOk, 60s)) << "no word about the copy";
    ASSERT_TRUE(startUpChecked());
    EXPECT_TRUE(copies().empty());
    ASSERT_EQ(keptAside().size(), static_cast<std::size_t>(n));
    bool kept = false;
    // The files kept in earlier rounds are still present, so any one of them holding these bytes
    // is enough.
    for (const fs::path& file : keptAside()) kept = kept || files::readAll(file) == bytes;
    EXPECT_TRUE(kept) << "the bytes must be kept";
    EXPECT_EQ(session.transcriptText(), L"");
    ASSERT_NO_FATAL_FAILURE(kill());
  }
}

TEST_F(Recovery, ACopyHeldByAnotherProgramIsLeftUntilItCanBeRead) {
  const std::string bytes = composeRecoveryCopy(textCopy("held words"));
  ASSERT_NO_FATAL_FAILURE(writeCopy("autosave-20200101-000000-2.rtf", bytes));
  const fs::path copy = recoveryFolder() / "autosave-20200101-000000-2.rtf";
  // A share mode of 0 lets no other open succeed while `held` lives, so the program cannot read
  // the copy.
  platform::ScopedHandle held(
      CreateFileW(copy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held);

  // 取消: left where it is, asked again next time.
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(session.program().answerMessageBox(L"无法读取", kCancel));
  ASSERT_TRUE(startUpChecked());
  // The test's own read fails too, which shows the handle still blocks access after the program
  // has started.
  EXPECT_EQ(files::readAll(copy), std::nullopt) << "still held";
  ASSERT_NO_FATAL_FAILURE(kill());

  // 重试 once the other program has let go: offered, and taken.
  ASSERT_NO_FATAL_FAILURE(start());
  // Waits for the box first, so the program has already failed its read before the handle is
  // released. The 重试 then performs the read that succeeds.
  ASSERT_TRUE(session.program().waitForWindow(L"Zelvo_UIHost", 30s, L"无法读取"));
  held.reset();
  ASSERT_TRUE(session.program().answerMessageBox(L"无法读取", kRetry));
  ASSERT_TRUE(session.program().answerMessageBox(L"恢复", kYes));
  ASSERT_TRUE(startUpChecked());
  EXPECT_EQ(session.transcriptText(), L"held words");
  EXPECT_TRUE(keptAside().empty());
  ASSERT_NO_FATAL_FAILURE(exitConfirmed(kPromptNo));
  EXPECT_TRUE(copies().empty());
}

TEST_F(Recovery, KilledInTheMiddleOfAWriteLeavesAWholeCopy) {
  // A long transcript, so that each write takes a while.
  std::wstring longText;
  // 20,000 lines make each autosave write large.
  for (int line = 0; line < 20000; ++line) longText += L"【12:34】第" + std::to_wstring(line) + L"行 the quick brown fox\r\n";
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(startUpChecked());
  // WM_SETTEXT returns TRUE on success. Sending it replaces the text in one step instead of typing
  // it.
  ASSERT_TRUE(SendMessageW(session.transcript(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str())));

  int caught = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::wstring mark = L" round" + std::to_wstring(round);
    ASSERT_NO_FATAL_FAILURE(type(mark));
    // Killed as soon as the write has begun (its temporary file is there),
    // or right after it when the poll misses it.
    const LRESULT before = session.inspect(kInspectAutosaveCopies);
    bool inWrite = false;
    ASSERT_TRUE(test::waitUntil(
        [&] {
          inWrite = !filesIn(recoveryFolder(), L"autosave-", L".zelvo-tmp").empty();
          return inWrite || session.inspect(kInspectAutosaveCopies) > before;
        },
        30s, 1ms));
    ASSERT_NO_FATAL_FAILURE(kill());
    caught += inWrite ? 1 : 0;
    // Whenever the kill lands, any copy left must parse as whole, and at most one may exist.
    for (const fs::path& copy : copies())
      EXPECT_EQ(readRecoveryCopy(files::readAll(copy).value_or("")).state, RecoveryCopyState::Ready)
          << files::toUtf8(copy);
    ASSERT_LE(copies().size(), 1u);

    // Back again: the last whole copy is offered and taken, and typing goes on.
    ASSERT_NO_FATAL_FAILURE(start());
    if (!copies().empty()) {
      ASSERT_TRUE(session.program().answerMessageBox(L"恢复", kYes));
      ASSERT_TRUE(startUpChecked());
      EXPECT_TRUE(session.transcriptText().starts_with(L"【12:34】第0行"));
    } else {
      ASSERT_TRUE(startUpChecked());
      // With no copy to restore, the long text is set again so the next round's writes are still
      // large.
      ASSERT_TRUE(SendMessageW(session.transcript(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str())));
    }
  }
  std::printf("kills during a write: %d of 4\n", caught);
  kill();
}

TEST_F(Recovery, TwoProgramsInOneFolderKeepACopyEach) {
  test::ProgramDriver second;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(second.launch(session.folder() / "Zelvo.exe", session.folder()));
  // The second program's main window is found through its own driver, so it cannot be confused
  // with the first program's window.
  test::MainWindowDriver secondMain(second.waitForWindow(L"Zelvo_MainWindow"));
  ASSERT_NE(secondMain.window(), nullptr);
  ASSERT_TRUE(startUpChecked());
  ASSERT_TRUE(test::waitUntil([&] { return secondMain.inspect(kInspectRecoveryChecked) == 1; }, 30s));

  type(L"first program");
  ASSERT_TRUE(waitForCopyHolding("first program").has_value());
  // The second one types into its own transcript.
  HWND secondEditor = second.waitForWindow(L"Zelvo_EditorWindow", 10s);
  ASSERT_NE(secondEditor, nullptr);
  HWND secondTranscript = nullptr;
  // A captureless lambda converts to the enumeration callback. The first 8 characters are compared
  // without case, so any RichEdit class name matches, and returning FALSE stops at the first
  // match.
  EnumChildWindows(
      secondEditor,
      [](HWND child, LPARAM found) {
        if (_wcsnicmp(test::windowClassName(child).c_str(), L"RichEdit", 8) == 0) {
          *reinterpret_cast<HWND*>(found) = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&secondTranscript));
  ASSERT_NE(secondTranscript, nullptr);
  for (wchar_t c : std::wstring(L"second program")) PostMessageW(secondTranscript, WM_CHAR, c, 1);
  ASSERT_TRUE(waitForCopyHolding("second program").has_value());
  ASSERT_EQ(copies().size(), 2u);
  // Two copies must exist side by side, and the first must still hold its own text.
  EXPECT_TRUE(waitForCopyHolding("first program").has_value()) << "the second program wrote over the first's copy";

  // A third program, started while both run, offers neither live copy.
  {
    test::ProgramDriver third;
    ASSERT_TRUE(third.launch(session.folder() / "Zelvo.exe", session.folder()));
    test::MainWindowDriver thirdMain(third.waitForWindow(L"Zelvo_MainWindow"));
    ASSERT_TRUE(test::waitUntil([&] { return thirdMain.inspect(kInspectRecoveryChecked) == 1; }, 30s));
    // A 0 ms wait checks once, after the recovery check has finished, that no offer box is there.
    // Both copies belong to running programs.
    EXPECT_EQ(third.waitForWindow(L"Zelvo_UIHost", 0ms, L"恢复"), nullptr);
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, third.processId());
    TerminateProcess(process, 9);
    CloseHandle(process);
    ASSERT_TRUE(third.waitForExit(15s).has_value());
  }

  // Both killed: the next start offers both in turn.
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, second.processId());
  TerminateProcess(process, 9);
  CloseHandle(process);
  ASSERT_TRUE(second.waitForExit(15s).has_value());
  ASSERT_NO_FATAL_FAILURE(kill());
  ASSERT_NO_FATAL_FAILURE(start());
  // The two copies are offered one after the other in an order the test does not fix. 否 to the
  // first and 是 to the second means either text may come back.
  ASSERT_TRUE(session.program().answerMessageBox(L"恢复", kNo));
  ASSERT_TRUE(session.program().answerMessageBox(L"恢复", kYes));
  ASSERT_TRUE(startUpChecked());
  const std::wstring text = session.transcriptText();
  EXPECT_TRUE(text == L"first program" || text == L"second program") << text::narrow(text);
  // The declined copy is kept aside, so it must hold whichever text was not restored.
  ASSERT_EQ(keptAside().size(), 1u);
  const std::string other = text == L"first program" ? "second program" : "first program";
  EXPECT_NE(files::readAll(keptAside()[0]).value_or("").find(other), std::string::npos);
  kill();
}
