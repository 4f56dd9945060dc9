// The play history end to end: the real Zelvo.exe plays a recording through
// its open dialog, and 播放历史.txt beside it (rewritten after every change)
// tells what the history list holds. Rows are selected and replayed by
// clicks on the list, as a user does once the editor is collapsed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "audio/play_history_file.h"
#include "platform/files.h"
#include "player_session.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

// A recording name with the fields' own separator in it, which must not
// split the path.
constexpr wchar_t kRecordingName[] = L"会议；录音 第1段.wav";
constexpr char kRecordingNameUtf8[] = "会议；录音 第1段.wav";

class History : public ::testing::Test {
 protected:
  History() : session(kRecordingName) {}

  std::filesystem::path historyFile() const { return session.folder() / L"播放历史.txt"; }

  std::vector<history::HistoryRow> rowsInFile() const {
    return history::parsePlayHistory(files::readAll(historyFile()).value_or(std::string{}));
  }

  std::vector<std::string> numbersInFile() const {
    std::vector<std::string> numbers;
    for (const history::HistoryRow& row : rowsInFile()) numbers.push_back(row.number);
    return numbers;
  }

  bool waitForNumbers(const std::vector<std::string>& numbers) {
    return test::waitUntil([&] { return numbersInFile() == numbers; });
  }

  int rowCount() const { return static_cast<int>(session.inspect(kInspectHistoryRowCount)); }

  void collapseEditor() {
    session.clickButton(kCollapseButton);
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectEditorCollapsed) == 1; }));
  }

  // A point in the middle of the row's number cell.
  POINT rowPoint(int row) const {
    return {70, static_cast<LONG>(session.inspect(kInspectHistoryRowMiddle, row))};
  }

  void selectRow(int row) {
    test::postClick(session.mainWindow(), rowPoint(row));
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectHistorySelectedRow) == row; }))
        << "row " << row << " was not selected";
  }

  void doubleClickRow(int row) {
    const POINT at = rowPoint(row);
    const LPARAM where = MAKELPARAM(at.x, at.y);
    test::postClick(session.mainWindow(), at);
    PostMessageW(session.mainWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    PostMessageW(session.mainWindow(), WM_LBUTTONUP, 0, where);
  }

  void closeProgram() {
    PostMessageW(session.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(session.program().answerMessageBox(L"退出", 1)) << "no \"确认退出吗？\" box";  // 是
    ASSERT_TRUE(session.program().waitForExit(15s).has_value()) << "the program did not end";
  }

  test::PlayerSession session;
};

TEST_F(History, PlaysDeletesReplaysAndARestartKeepTheRows) {
  ASSERT_TRUE(session.start());
  EXPECT_EQ(rowCount(), 0);

  // The same file twice: two rows.
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(waitForNumbers({"1", "2"}));
  const std::string played = rowsInFile()[0].text;
  EXPECT_TRUE(played.ends_with(std::string("\\") + kRecordingNameUtf8)) << played;
  for (const history::HistoryRow& row : rowsInFile()) {
    EXPECT_EQ(row.text, played);
    EXPECT_EQ(row.kind, history::kLocalFile);
  }

  // Deleting row 2 of three keeps the numbers; the next row is numbered by
  // its position.
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(waitForNumbers({"1", "2", "3"}));
  collapseEditor();
  selectRow(2);
  session.clickButton(kDeleteEntryButton);
  ASSERT_TRUE(test::waitUntil([&] { return rowCount() == 2; })) << "the row was not deleted";
  ASSERT_TRUE(waitForNumbers({"1", "3"}));
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(waitForNumbers({"1", "3", "3"}));

  // A replayed row plays again and adds nothing. Every open, replays too,
  // moves the tip on: that tells the replay has run.
  const LRESULT tip = session.inspect(kInspectTipIndex);
  doubleClickRow(1);
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectTipIndex) != tip; })) << "no replay";
  EXPECT_EQ(session.streamState(), test::kPlaying);
  EXPECT_EQ(rowCount(), 3);
  EXPECT_EQ(numbersInFile(), (std::vector<std::string>{"1", "3", "3"}));

  // After a restart the list is back, paths whole, and numbering goes on.
  closeProgram();
  ASSERT_TRUE(session.start());
  EXPECT_EQ(rowCount(), 3);
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(waitForNumbers({"1", "3", "3", "4"}));
  for (const history::HistoryRow& row : rowsInFile()) EXPECT_EQ(row.text, played);
  closeProgram();
}

TEST_F(History, AFileOfRandomBytesNeitherStopsTheProgramNorHidesNewRows) {
  std::mt19937 random(14);
  std::string bytes(8192, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  // Separators and line ends among the noise, so some lines have fields.
  for (std::size_t at = 0; at + 4 < bytes.size(); at += 97) bytes.replace(at, 2, "\xA3\xBB");
  for (std::size_t at = 50; at + 4 < bytes.size(); at += 211) bytes.replace(at, 2, "\r\n");
  ASSERT_TRUE(files::replaceAll(historyFile(), bytes));

  ASSERT_TRUE(session.start()) << "the main window did not show up";
  const int loaded = rowCount();
  ASSERT_GE(loaded, 0);
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(test::waitUntil([&] { return rowCount() == loaded + 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return rowsInFile().size() == static_cast<std::size_t>(loaded + 1); }));
  EXPECT_EQ(rowsInFile().back().number, std::to_string(loaded + 1));
  EXPECT_TRUE(rowsInFile().back().text.ends_with(kRecordingNameUtf8));

  // Ended without the exit prompt, the program leaves the rows it had.
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, session.program().processId());
  ASSERT_TRUE(process != nullptr);
  TerminateProcess(process, 9);
  CloseHandle(process);
  ASSERT_TRUE(session.program().waitForExit(15s).has_value());
  EXPECT_EQ(rowsInFile().size(), static_cast<std::size_t>(loaded + 1));
}

TEST_F(History, ClearingEmptiesTheListAndTheFileAndNumberingStartsAgain) {
  ASSERT_TRUE(session.start());
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(waitForNumbers({"1", "2"}));
  collapseEditor();
  session.clickButton(kClearEntriesButton);
  ASSERT_TRUE(test::waitUntil([&] { return rowCount() == 0; })) << "the list was not cleared";
  ASSERT_TRUE(test::waitUntil([&] { return files::readAll(historyFile()) == std::string{}; }));
  // Delete with nothing left to delete changes nothing.
  session.clickButton(kDeleteEntryButton);
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(waitForNumbers({"1"}));
  closeProgram();
}

TEST_F(History, AHistoryThatIsAFolderLeavesTheProgramWorking) {
  std::filesystem::create_directory(historyFile());
  ASSERT_TRUE(session.start()) << "the main window did not show up";
  EXPECT_EQ(rowCount(), 0);
  ASSERT_TRUE(session.openRecording());
  ASSERT_TRUE(test::waitUntil([&] { return rowCount() == 1; }));
  EXPECT_EQ(session.streamState(), test::kPlaying);
  closeProgram();
  EXPECT_TRUE(std::filesystem::is_directory(historyFile())) << "the folder was replaced";
}

}  // namespace
