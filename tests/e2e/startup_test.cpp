// Starts the real Zelvo.exe in a folder of its own and checks what a user
// would see and what it leaves on disk.
#include <gtest/gtest.h>

#include "app/default_settings_file.h"
#include "audio/play_history_file.h"
#include "platform/files.h"
#include "player_session.h"
#include "program_driver.h"
#include "temp_dir.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::buildPath("ZELVO_BINARY_DIR", "dist/Zelvo.exe"), exe());
  }
  std::filesystem::path exe() const { return dir / "Zelvo.exe"; }
  HWND start() {
    if (!program.launch(exe(), dir.path())) return nullptr;
    return program.waitForWindow(L"Zelvo_MainWindow");
  }
  void closeAndExpectCleanExit(HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.answerMessageBox(L"退出", 1)) << "no \"确认退出吗？\" box";  // 是
    const auto code = program.waitForExit(15s);
    ASSERT_TRUE(code.has_value()) << "the program did not end after its window was closed";
    EXPECT_EQ(*code, 0u);
  }

  test::TempDir dir;
  test::ProgramDriver program;
};

}  // namespace

TEST_F(Startup, EmptyFolderShowsTheMainWindowAndWritesDefaultSettings) {
  HWND window = start();
  ASSERT_NE(window, nullptr);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(rect.right - rect.left, 680);
  // 680 x 440, and the waveform's band under the player (shown by default).
  EXPECT_EQ(rect.bottom - rect.top, 440 + kWaveformBand);
  EXPECT_EQ(test::windowText(window), L"Zelvo录音整理工具6.1");
  EXPECT_EQ(files::readAll(dir / "data.xml"), test::kDefaultFile);
  closeAndExpectCleanExit(window);
}

TEST_F(Startup, WithTheWaveformHiddenTheWindowIsTheFirstSize) {
  ASSERT_TRUE(files::replaceAll(dir / "options.ini", "show_waveform = 0\r\n"));
  HWND window = start();
  ASSERT_NE(window, nullptr);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 680);
  EXPECT_EQ(rect.bottom - rect.top, 440);
  closeAndExpectCleanExit(window);
}

TEST_F(Startup, ReadOnlySettingsFileIsLeftAloneAndStartUpGoesOn) {
  const std::string broken = "<not settings>";
  ASSERT_TRUE(files::replaceAll(dir / "data.xml", broken));
  SetFileAttributesW((dir / "data.xml").c_str(), FILE_ATTRIBUTE_READONLY);
  HWND window = start();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(files::readAll(dir / "data.xml"), broken);
  closeAndExpectCleanExit(window);
  SetFileAttributesW((dir / "data.xml").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The audio library and its plug-ins load while the window is built: one
// that is damaged (or a library that is no library at all) changes nothing
// the user sees at start, and the program still ends cleanly.
TEST_F(Startup, ADamagedAudioLibraryOrPlugInLeavesStartUpAndExitAsTheyAre) {
  for (const char* damaged : {"bass.dll", "bass_aac.dll"}) {
    SCOPED_TRACE(damaged);
    std::filesystem::remove_all(dir / "plugins");
    std::filesystem::copy(test::buildPath("ZELVO_BINARY_DIR", "dist/plugins"), dir / "plugins");
    ASSERT_TRUE(files::replaceAll(dir / "plugins" / damaged, std::string(4096, 'Z')));
    HWND window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(test::windowText(window), L"Zelvo录音整理工具6.1");
    closeAndExpectCleanExit(window);
  }
}

// What start-up finds may be far from what it expects: a skin.jpg of 50 MB,
// a history of 100 000 rows, a machine without a sound device (Wine's audio
// drivers switched off for a copy of the program under a name of its own).
// The window comes up each time, the files stay as they were, a recording
// opened plays where there is sound and fails quietly where there is none
// (no stream, no history row), and the program ends cleanly.
TEST(StartupWithBadInput, TheWindowComesUpAndWhatIsMissingFailsQuietly) {
  struct Case {
    const char* name;
    std::string skin;  // written as skin.jpg when not empty
    int historyRows;   // rows written to 播放历史.txt
    bool soundDevice;
  };
  const std::string hugeSkin = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(50u * 1024 * 1024, '\x55');
  const Case cases[] = {
      {"skin.jpg of 50 MB", hugeSkin, 0, true},
      {"history of 100 000 rows", "", 100000, true},
      {"no sound device", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PlayerSession session;
    const auto historyFile = session.folder() / L"播放历史.txt";
    if (!c.skin.empty()) {
      ASSERT_TRUE(files::replaceAll(session.folder() / "skin.jpg", c.skin));
    }
    if (c.historyRows > 0) {
      std::vector<history::HistoryRow> rows;
      for (int i = 1; i <= c.historyRows; ++i)
        rows.push_back({std::to_string(i), "D:\\录音\\第" + std::to_string(i) + "段.mp3", history::kLocalFile});
      ASSERT_TRUE(files::replaceAll(historyFile, history::serialisePlayHistory(rows)));
    }
    ASSERT_TRUE(c.soundDevice ? session.start() : session.start(test::switchSoundOffFor(L"ZelvoWithoutSound.exe")));
    EXPECT_TRUE(IsWindowVisible(session.mainWindow()));
    EXPECT_EQ(session.inspect(kInspectHistoryRowCount), c.historyRows);
    if (c.soundDevice) {
      EXPECT_TRUE(session.openRecording());
      EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectHistoryRowCount) == c.historyRows + 1; }));
    } else {
      const LRESULT tip = session.inspect(kInspectTipIndex);
      ASSERT_TRUE(session.chooseRecording());
      // The open is over once the next tip shows.
      EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectTipIndex) != tip; }));
      EXPECT_EQ(session.streamState(), test::kNoStream);
      EXPECT_EQ(session.inspect(kInspectHistoryRowCount), 0);
    }
    if (!c.skin.empty()) {
      EXPECT_EQ(files::readAll(session.folder() / "skin.jpg"), c.skin);
    }
    PostMessageW(session.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(session.program().answerMessageBox(L"退出", 1)) << "no \"确认退出吗？\" box";  // 是
    const auto code = session.program().waitForExit(15s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0u);
  }
}
