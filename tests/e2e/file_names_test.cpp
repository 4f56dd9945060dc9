// Recordings and transcripts named as people name them, end to end in the
// real Zelvo.exe: each recording is chosen in the real open dialog, plays,
// is in 播放历史.txt by its very name, and after a restart replays from the
// history list; a transcript is saved under such a name and opened again.
// Names GBK cannot hold (Korean, letters such as ä or ñ, an emoji) beside
// one it can, and a path of 250 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/play_history_file.h"
#include "platform/files.h"
#include "player_session.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

struct Named {
  std::wstring name;    // under the session's folder
  const char* fixture;  // the recording's bytes, of the format the name says
};

class FileNames : public ::testing::Test {
 protected:
  FileNames() {
    // Folders deep enough that the last name ends at 250 characters. Each
    // folder's name stays short in UTF-8 too: the disk under Wine holds at
    // most 255 bytes a name.
    const std::size_t base = session.folder().wstring().size() + 1;
    std::wstring deep = L"访谈记录\\";
    std::size_t left = 250 - base - deep.size() - 6;
    for (; left > 1;) {
      const std::size_t part = std::min<std::size_t>(left - 1, 60);
      deep += std::wstring(part, L'a' + static_cast<wchar_t>(left % 26)) + L"\\";
      left -= part + 1;
    }
    std::filesystem::create_directories(session.folder() / deep);
    if (left == 1) deep += L"第";
    const Named table[] = {
        {L"인터뷰 2026.mp3", "long.mp3"},
        {L"\u00C4rztin Gespr\u00E4ch.wav", "long.wav"},  // Ärztin Gespräch
        {L"Pe\u00F1a.flac", "long.flac"},                 // Peña
        {L"录音\U0001F600.m4a", "long.m4a"},              // 录音😀
        {L"会议 \u2013 2026.mp3", "long.mp3"},            // 会议 – 2026: GBK holds this one
        {deep + L"录音.wav", "long.wav"},
    };
    EXPECT_EQ((session.folder() / table[5].name).wstring().size(), 250u);
    for (const Named& entry : table) {
      names.push_back(session.folder() / entry.name);
      std::filesystem::copy_file(test::buildPath("ZELVO_BINARY_DIR", std::string("audio-fixtures/") + entry.fixture),
                                 names.back());
    }
  }

  std::vector<history::HistoryRow> rowsInFile() const {
    return history::parsePlayHistory(files::readAll(session.folder() / L"播放历史.txt").value_or(std::string{}));
  }

  void open(const std::filesystem::path& recording) {
    const LRESULT tip = session.inspect(kInspectTipIndex);
    session.clickButton(kOpenAudioButton);
    ASSERT_TRUE(session.program().answerFileDialog(L"选择要打开的音频文件", recording.wstring()));
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectTipIndex) != tip; })) << "no open";
    EXPECT_NE(session.streamState(), test::kNoStream) << "did not open";
  }

  void closeProgram() {
    PostMessageW(session.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(session.program().answerMessageBox(L"退出", 1)) << "no \"确认退出吗？\" box";  // 是
    ASSERT_TRUE(session.program().waitForExit(15s).has_value()) << "the program did not end";
  }

  void replayRow(int row) {
    const LPARAM at = MAKELPARAM(70, session.inspect(kInspectHistoryRowMiddle, row));
    const LRESULT tip = session.inspect(kInspectTipIndex);
    test::postClick(session.mainWindow(), {70, static_cast<LONG>(HIWORD(at))});
    PostMessageW(session.mainWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(session.mainWindow(), WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectTipIndex) != tip; })) << "no replay";
    EXPECT_NE(session.streamState(), test::kNoStream) << "did not open";
  }

  test::PlayerSession session;
  std::vector<std::filesystem::path> names;
};

TEST_F(FileNames, EveryNameOpensPlaysAndReplaysFromTheHistoryAfterARestart) {
  ASSERT_TRUE(session.start());
  for (const std::filesystem::path& name : names) {
    SCOPED_TRACE(files::toUtf8(name));
    open(name);
    EXPECT_TRUE(test::waitUntil([&] { return session.streamState() == test::kPlaying; })) << "not playing";
  }
  std::vector<std::string> expected;
  for (const std::filesystem::path& name : names) expected.push_back(files::toUtf8(name));
  auto texts = [&] {
    std::vector<std::string> found;
    for (const history::HistoryRow& row : rowsInFile()) found.push_back(row.text);
    return found;
  };
  ASSERT_TRUE(test::waitUntil([&] { return texts() == expected; })) << "the history file lacks names";
  closeProgram();

  ASSERT_TRUE(session.start());
  ASSERT_EQ(session.inspect(kInspectHistoryRowCount), static_cast<LRESULT>(names.size()));
  session.clickButton(kCollapseButton);
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectEditorCollapsed) == 1; }));
  for (int row = 1; row <= static_cast<int>(names.size()); ++row) {
    SCOPED_TRACE(row);
    replayRow(row);
  }
  EXPECT_EQ(texts(), expected);  // replays add no row
  closeProgram();
}

TEST_F(FileNames, ATranscriptIsSavedAndOpenedUnderSuchNames) {
  ASSERT_TRUE(session.start());
  HWND transcript = session.transcript();
  ASSERT_NE(transcript, nullptr);
  // Plain text is written in GBK, so what goes into the .txt is text GBK
  // holds; the names are the point here.
  const struct {
    const wchar_t* name;
    std::wstring text;
  } documents[] = {{L"访谈 Peña 😀.rtf", L"【00:05】인터뷰 Ärztin Peña 😀 会议"}, {L"인터뷰 기록.txt", L"【00:05】会议记录"}};
  for (const auto& [name, text] : documents) {
    const std::filesystem::path document = session.folder() / name;
    SCOPED_TRACE(files::toUtf8(document));
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(transcript, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                        &ignored);
    session.clickButton(kSaveAsButton);
    ASSERT_TRUE(session.program().answerFileDialog(L"另存为", document.wstring()));
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(document); })) << "not saved";
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectDocumentModified) == 0; }));

    // Emptied and opened again from the file.
    session.clickButton(kNewDocumentButton);
    ASSERT_TRUE(test::waitUntil([&] { return session.transcriptText().empty(); }));
    session.clickButton(kOpenDocumentButton);
    ASSERT_TRUE(session.program().answerFileDialog(L"请输入欲打开文档的文件名:", document.wstring()));
    ASSERT_TRUE(test::waitUntil([&] { return session.transcriptText() == text; })) << "not read back";
  }
  closeProgram();
}

}  // namespace
