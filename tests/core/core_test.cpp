// The program core over the fake engine and the real editor window: every
// route of a command reaches the same place, the windows hear of every
// change, names that GBK cannot hold survive a restart, lecture mode
// follows the position, the resume positions, network opens that supersede
// each other, and an engine that fails every call. No sound server.
#include "core/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/play_history_file.h"
#include "editor/hotkey_table.h"
#include "editor/key_bindings.h"
#include "editor_fixture.h"
#include "platform/files.h"
#include "platform/ui_thread.h"
#include "support/fake_engine.h"
#include "support/message_pump.h"
#include "temp_dir.h"

namespace zelvo::core {
namespace {

using namespace std::chrono_literals;
using audio::StreamState;

// Starts the UI task queue when built and stops it when destroyed. As a CoreTest member it
// brackets the lifetime of every member declared after it.
class UiQueue {
 public:
  UiQueue() { platform::startUiTaskQueue(); }
  ~UiQueue() { platform::stopUiTaskQueue(); }
};

// Answers the core's questions from a script and counts the windows opened.
class ScriptedWindows final : public CoreWindows {
 public:
  // Both choosers hand back whatever the test last stored. An unset choice is an empty optional.
  std::optional<editor::DocumentChoice> chooseOpenDocumentPath() override { return openChoice; }
  std::optional<editor::DocumentChoice> chooseSaveDocumentPath() override { return saveChoice; }
  // Every box is recorded by its text and gets the same scripted answer, whatever its caption and
  // buttons.
  int showMessageBox(const std::string& text, const std::string&, int, int) override {
    boxes.push_back(text);
    return answer;
  }
  void showFindWindow(bool replace, const std::string& text) override { findWindows.push_back({replace, text}); }
  void showSettingsWindow() override { ++settingsWindows; }
  void showPaletteWindow() override { ++paletteWindows; }
  void openDatePicker() override { ++datePickers; }

  std::optional<editor::DocumentChoice> openChoice, saveChoice;
  int answer = 6;  // 否
  std::vector<std::string> boxes;
  int settingsWindows = 0, paletteWindows = 0, datePickers = 0;
  std::vector<std::pair<bool, std::string>> findWindows;
};

// Keeps every notification in arrival order, so a test can compare a whole sequence, such as play,
// pause, play, pause, and not just the last state.
class RecordingObserver final : public CoreObserver {
 public:
  void playingShown(bool pausePictures) override { playing.push_back(pausePictures); }
  void speedShown(int step) override { speeds.push_back(step); }
  void voiceFilterShown(bool cleanup, int boostDb) override { voiceFilters.emplace_back(cleanup, boostDb); }
  void positionShown(const std::string& text) override { positions.push_back(text); }
  void lengthShown(const std::string& text) override { lengths.push_back(text); }
  void captionShown(const std::string& caption) override { captions.push_back(caption); }
  void streamOpened(const std::string& source) override { opened.push_back(source); }
  void streamEnded() override { ++ended; }
  void tipDue() override { ++tips; }
  void noticeShown(const std::string& text) override { notices.push_back(text); }
  void lectureMessageShown(const std::string& text) override { lectureMessages.push_back(text); }
  void lectureModeShown(bool on) override { lectureModes.push_back(on); }
  void addressOpening(bool busy) override { addressBusy.push_back(busy); }
  void historyLoaded(const std::vector<history::HistoryRow>& rows) override { historyRows = rows; }
  void historyRowAdded(const history::HistoryRow& row) override { historyRows.push_back(row); }
  // The row is counted from 1, as in DeleteHistoryEntry and ReplayHistoryEntry, so row 1 erases
  // the first element.
  void historyRowDeleted(int row) override { historyRows.erase(historyRows.begin() + (row - 1)); }
  void historyCleared() override { historyRows.clear(); }
  void documentShown(const std::string& path, bool modified) override { documents.push_back({path, modified}); }
  void editorPaneShown(bool collapsed) override { panes.push_back(collapsed); }
  void searchReported(const std::string& message) override { searches.push_back(message); }
  void countShown(const std::string& summary) override { counts.push_back(summary); }
  void waveformOpened(double lengthSeconds) override { waveforms.push_back(lengthSeconds); }
  // Only counts levels, summed over every batch, so levelCount ends as the total read for the
  // recording.
  void waveformLevels(std::span<const std::uint8_t> levels) override { levelCount += levels.size(); }
  void waveformRead(const std::string& note) override { waveformNotes.push_back(note); }
  void waveformClosed() override { ++waveformsClosed; }
  void markersShown(const std::vector<lecture::MarkerLine>& shown) override { markers = shown; }
  // The keys follow the options, as the main window has them do.
  void optionsApplied(const Options& options) override {
    // Nothing is rebound until start() sets keys. ApplyOptions therefore reaches the editor's keys
    // only through this hook.
    if (keys) keys->bindAsOptionsSay(options.keyBindings);
  }
  // Set by start() to the editor window's keys. It stays null before the first start.
  editor::GlobalKeys* keys = nullptr;

  std::vector<bool> playing;
  std::vector<int> speeds;
  std::vector<std::pair<bool, int>> voiceFilters;
  std::vector<std::string> positions, lengths, captions, opened, notices, lectureMessages;
  int ended = 0, tips = 0;
  std::vector<bool> lectureModes, addressBusy, panes;
  std::vector<history::HistoryRow> historyRows;
  std::vector<std::pair<std::string, bool>> documents;
  std::vector<std::string> searches, counts;
  std::vector<double> waveforms;
  std::size_t levelCount = 0;
  std::vector<std::string> waveformNotes;
  int waveformsClosed = 0;
  std::vector<lecture::MarkerLine> markers;
};

// Builds a recording's path from a UTF-8 name through files::fromUtf8. Tests turn it back with
// files::toUtf8 when comparing with what the core reports.
std::filesystem::path recording(const std::string& utf8Name) { return files::fromUtf8("D:\\录音\\" + utf8Name); }

// Each test builds the real editor window, the fake engine and a temp home folder once. Calling
// start() again destroys the core and builds a new one over the same folder, fixture and engine,
// which stands in for a restart.
class CoreTest : public ::testing::Test {
 protected:
  // Every test has a 60-second recording at 22050 Hz; its 60 seconds are why the length reads
  // "01:00".
  CoreTest() { engine.addFile(kLong, {.seconds = 60, .rate = 22050}); }
  // Resets the core before any member is destroyed, so the observer is unsubscribed while it still
  // exists.
  ~CoreTest() override { stop(); }

  // A run of the program: a core over the same folder, the history's rows
  // read as start-up reads them.
  void start(const Options& options = {}) {
    // Any earlier core goes first, so two cores never share the editor, the engine or the history
    // file at once.
    stop();
    // Tasks posted by the core go to the UI thread's queue. They run only while the test pumps it.
    core = std::make_unique<Core>(
        CoreParts{.engine = engine,
                  .transcript = fixture.text(),
                  .settings = fixture.state(),
                  .windows = windows,
                  .home = home.path(),
                  .post = platform::postToUiThread},
        options);
    // As the program starts: the keys as the options bind them, the pane's
    // commands and the keys' to the core.
    observer.keys = &fixture.window().keys();
    // Binds the keys from the options before subscribing, so the first options are in force before
    // any notification arrives.
    fixture.window().keys().bindAsOptionsSay(options.keyBindings);
    core->subscribe(observer);
    // The editor's own commands, its hook and its hotkeys, go through core->execute. A button, a
    // key and fixture.send thus all end in the same call. The lambda reads core at each call, so
    // it follows the core built by a later start().
    fixture.window().setCommandSink([this](const Command& command) { return core->execute(command); });
    // Reads the history rows from the file as start-up does, then the play positions, then starts
    // autosave.
    core->loadPlayHistory(history::readPlayHistory(historyFile()));
    core->loadPlayPositions();
    core->startAutosave();
  }
  // Does nothing when no core is running, so the destructor and a repeated start() can both call
  // it.
  void stop() {
    if (!core) return;
    core->unsubscribe(observer);
    core.reset();
  }
  std::filesystem::path historyFile() const { return home.path() / L"播放历史.txt"; }
  // Asks the fake engine about the stream the core holds now. It needs a running core.
  StreamState state() { return engine.isActive(core->playback().currentStream); }
  // Tests assert on the result, so a condition that never comes true fails after the timeout, 10
  // seconds unless given.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    return test::pumpUntil(done, timeout);
  }

  const std::filesystem::path kLong = recording("long.wav");
  // Members are built in declaration order and destroyed in reverse. The UI queue therefore exists
  // before the editor fixture and the core, and is stopped only after them.
  UiQueue queue;
  test::TempDir home;
  test::EditorFixture fixture;
  test::FakeEngine engine;
  ScriptedWindows windows;
  RecordingObserver observer;
  std::unique_ptr<Core> core;
};

// Finds an extra binding by name and returns its registered hotkey id. It returns 0 for an unknown
// name or an unregistered key, which tests reject with ASSERT_NE.
int extraHotkey(const editor::HotkeyState& hotkeys, std::string_view name) {
  for (std::size_t i = 0; i < editor::kExtraBindingCount; ++i)
    if (editor::kExtraBindings[i].name == name) return hotkeys.extraIds[i];
  return 0;
}

// Returns the command's index in the hotkey table. A command not found also gives 0, the same as
// the first entry.
std::size_t hotkeySlot(editor::HotkeyCommand command) {
  for (std::size_t i = 0; i < editor::kHotkeyTable.size(); ++i)
    if (editor::kHotkeyTable[i].command == command) return i;
  return 0;
}

TEST_F(CoreTest, AButtonAHotkeyAndTheEditorsHookReachTheSameCommand) {
  start();
  // The open starts playback, reports the source once, shows one playing state and shows the
  // length "01:00".
  ASSERT_TRUE(core->execute(command::OpenAudioFile{kLong}));
  ASSERT_EQ(state(), StreamState::Playing);
  EXPECT_EQ(observer.opened, std::vector<std::string>{files::toUtf8(kLong)});
  EXPECT_EQ(observer.playing, std::vector<bool>{true});
  EXPECT_EQ(observer.lengths, std::vector<std::string>{"01:00"});

  // The play button, F4 through the editor's hotkey, and the editor's own
  // hook: each toggles once.
  core->execute(command::TogglePlayPause{});
  EXPECT_EQ(state(), StreamState::Paused);
  // The hotkey id registered at the TogglePlayPause slot is what a press of that key delivers to
  // the window.
  const int f4 = fixture.hotkeys().hotkeyIds[hotkeySlot(editor::HotkeyCommand::TogglePlayPause)];
  ASSERT_NE(f4, 0);
  fixture.window().dispatchHotkey(f4);
  EXPECT_EQ(state(), StreamState::Playing);
  fixture.send(command::TogglePlayPause{});
  EXPECT_EQ(state(), StreamState::Paused);
  // The first true comes from the open. Each of the three routes then flips the state once more.
  EXPECT_EQ(observer.playing, (std::vector<bool>{true, false, true, false}));

  // The speed keys and the speed button, the seek bar, a clicked marker.
  core->execute(command::StepSpeed{true});
  // The first 10 is shown at the open. StepSpeed{true} raises it to 11 and CycleSpeed brings it
  // back to 10.
  core->execute(command::CycleSpeed{});
  EXPECT_EQ(observer.speeds, (std::vector<int>{10, 11, 10}));
  // Half of the 60-second recording is 30 seconds, shown as "00:30". A seek to 600 seconds, past
  // the end, is refused.
  EXPECT_TRUE(core->execute(command::SeekToPercent{50}));
  EXPECT_EQ(observer.positions.back(), "00:30");
  EXPECT_TRUE(fixture.send(command::SeekToSeconds{12}));
  EXPECT_EQ(observer.positions.back(), "00:12");
  EXPECT_FALSE(core->execute(command::SeekToSeconds{600}));

  // Window commands arrive here too, and go to the windows.
  core->execute(command::ShowSettingsWindow{});
  core->execute(command::ShowPaletteWindow{});
  core->execute(command::CollapseEditor{});
  core->execute(command::ExpandEditor{});
  EXPECT_EQ(windows.settingsWindows, 1);
  EXPECT_EQ(windows.paletteWindows, 1);
  // Collapse reports true and expand reports false, one each, in the order sent.
  EXPECT_EQ(observer.panes, (std::vector<bool>{true, false}));
}

TEST_F(CoreTest, FindKeysOpenTheFindWindowAndF3SearchesAgain) {
  start();
  // Registration fills the extra ids that extraId reads. Without it every lookup returns 0.
  fixture.window().registerHotkeys();
  // Local form of extraHotkey, comparing through std::string.
  const auto extraId = [&](const char* name) {
    for (std::size_t i = 0; i < editor::kExtraBindingCount; ++i)
      if (std::string(editor::kExtraBindings[i].name) == name) return fixture.hotkeys().extraIds[i];
    return 0;
  };
  // In the edit control each line end counts as one character. So 张三 starts at 4 in the first
  // line, and the second 张三 starts at 17, just after 【00:05】 (10 to 16).
  fixture.setText("主持人：张三你好。\r\n【00:05】张三：你好。");
  editor::RichEdit& edit = fixture.text();

  // F3 before any search: the find window, with nothing in it.
  fixture.window().dispatchHotkey(extraId("find_next"));
  // Ctrl+H over a selected name: the window starts from it.
  edit.select(4, 6);
  fixture.window().dispatchHotkey(extraId("replace"));
  // Ctrl+F over a caret, before any search: the window keeps what it holds.
  edit.select(4, 4);
  fixture.window().dispatchHotkey(extraId("find"));
  // F3 before any search opens the find window empty. Ctrl+H opens the replace window with the
  // selection. Ctrl+F over a bare caret opens it empty again.
  EXPECT_EQ(windows.findWindows, (std::vector<std::pair<bool, std::string>>{{false, ""}, {true, "张三"}, {false, ""}}));

  // Searches for 张三 with 李四 as the replacement text.
  const command::Search search{"张三", "李四", false, false};
  EXPECT_TRUE(core->execute(command::FindNext{search, true}));
  EXPECT_EQ(edit.selection().start, 4);
  // F3 repeats the last search from the caret, so it moves from the match at 4 to the one at 17.
  fixture.window().dispatchHotkey(extraId("find_next"));
  EXPECT_EQ(edit.selection().start, 17) << "F3 looks for the same again";
  fixture.window().dispatchHotkey(extraId("find_previous"));
  EXPECT_EQ(edit.selection().start, 4);
  // Both occurrences change, and the count of 2 appears in the notice.
  EXPECT_TRUE(core->execute(command::ReplaceAll{search}));
  EXPECT_EQ(edit.text(), "主持人：李四你好。\r\n【00:05】李四：你好。");
  EXPECT_EQ(observer.notices.back(), "已全部替换，共 2 处") << "said in the message line";
  // No 张三 is left after the replace, so repeating the search fails and reports the text it looked
  // for.
  EXPECT_FALSE(core->execute(command::FindAgain{true}));
  EXPECT_EQ(observer.searches.back(), "文稿中没有找到「张三」");
  // With no selection, the find window is now seeded with the last searched text instead of empty.
  fixture.window().dispatchHotkey(extraId("find"));
  EXPECT_EQ(windows.findWindows.back(), (std::pair<bool, std::string>{false, "张三"})) << "the last search";
}

TEST_F(CoreTest, TheLiveCountFollowsEditsOnceTypingPauses) {
  start();
  ASSERT_TRUE(core->execute(command::OpenAudioFile{kLong}));
  // The count comes through posted tasks once typing pauses, so each check pumps until the latest
  // summary matches.
  const auto countComesTo = [&](const std::string& summary) {
    return pumpUntil([&] { return !observer.counts.empty() && observer.counts.back() == summary; });
  };
  fixture.setText("【00:05】主持人：你好。\r\n【00:20】受访者：I'm fine。");
  // The marker part pairs the transcript's latest marker, 00:20, with the recording's length,
  // 01:00.
  EXPECT_TRUE(countComesTo("14 字 · 标记 00:20 / 01:00")) << (observer.counts.empty() ? "" : observer.counts.back());
  fixture.text().select(0, 0);
  // Types one character through the control as a keystroke would, not through setText. The count
  // rises by exactly one, from 14 to 15.
  SendMessageW(fixture.text().handle(), WM_CHAR, L'嗯', 0);
  EXPECT_TRUE(countComesTo("15 字 · 标记 00:20 / 01:00")) << (observer.counts.empty() ? "" : observer.counts.back());
  fixture.setText("");
  // An empty transcript gives an empty summary, not a zero count.
  EXPECT_TRUE(countComesTo("")) << "nothing shown for an empty transcript";
}

TEST_F(CoreTest, ASnippetKeyStartsAParagraphWithTheCurrentMarker) {
  Options options;
  // The key named snippet_2 inserts this text, as its press shows below.
  options.snippets[1] = {"受访者：", false};
  start(options);
  fixture.window().registerHotkeys();
  const auto snippetKey = [&](int n) {
    const std::string name = "snippet_" + std::to_string(n);
    for (std::size_t i = 0; i < editor::kExtraBindingCount; ++i)
      if (editor::kExtraBindings[i].name == name) return fixture.hotkeys().extraIds[i];
    return 0;
  };
  ASSERT_TRUE(core->execute(command::OpenAudioFile{kLong}));
  // Pauses before the seek, so the position read for the marker stays at the 00:12 set next.
  core->execute(command::TogglePlayPause{});
  ASSERT_TRUE(core->execute(command::SeekToSeconds{12}));

  fixture.setText("【00:05】主持人：你好");
  fixture.window().dispatchHotkey(snippetKey(1));
  // The inserted paragraph starts on a new line, with the current position as its marker, followed
  // by 主持人：.
  EXPECT_EQ(fixture.text().text(), "【00:05】主持人：你好\r\n【00:12】主持人：");
  fixture.window().dispatchHotkey(snippetKey(2));
  EXPECT_EQ(fixture.text().text(), "【00:05】主持人：你好\r\n【00:12】主持人：\r\n受访者：");
  fixture.window().dispatchHotkey(snippetKey(9));  // empty: nothing
  fixture.setText("");
  fixture.window().dispatchHotkey(snippetKey(1));
  EXPECT_EQ(fixture.text().text(), "【00:12】主持人：") << "at a paragraph's start: no line end first";
}

// Recordings named with characters GBK cannot hold are kept in the history
// file (then written as UTF-8) and open again from it after a restart, by
// the very name the dialog gave.
TEST_F(CoreTest, NamesGbkCannotHoldSurviveARestartAndReplayFromTheHistory) {
  // The names use Hangul, accented Latin letters, an emoji outside the Basic Multilingual Plane,
  // an en dash, and a name of over 200 characters.
  const std::filesystem::path names[] = {
      recording("인터뷰 2026.mp3"), recording("Ärztin Gespräch.wav"), recording("Peña.flac"),
      recording("录音😀.m4a"),       recording("会议 – 2026.mp3"),
      recording(std::string(200, 'x') + "采访.mp3"),
  };
  start();
  for (const auto& name : names) {
    // Each name is added to the fake engine, so the open succeeds by that exact path.
    engine.addFile(name);
    ASSERT_TRUE(core->execute(command::OpenAudioFile{name}));
    ASSERT_EQ(state(), StreamState::Playing) << files::toUtf8(name);
  }
  // One history row per open, none merged.
  ASSERT_EQ(observer.historyRows.size(), std::size(names));
  // The next start() reads these rows back from the history file.
  ASSERT_TRUE(core->prepareExit());

  start();  // the next run
  ASSERT_EQ(observer.historyRows.size(), std::size(names));
  // History rows are counted from 1, so row n replays names[n - 1].
  for (int row = 1; row <= static_cast<int>(std::size(names)); ++row) {
    const std::filesystem::path& name = names[row - 1];
    SCOPED_TRACE(files::toUtf8(name));
    EXPECT_EQ(observer.historyRows[row - 1].text, files::toUtf8(name));
    // A replay finishes asynchronously, and one more tip marks its end, so the count is taken
    // before each replay.
    const int tips = observer.tips;
    ASSERT_TRUE(core->execute(command::ReplayHistoryEntry{row}));
    ASSERT_TRUE(pumpUntil([&] { return observer.tips == tips + 1; }));
    // The engine must be asked for the same path the dialog gave, so any loss in the round trip
    // through the file fails here.
    EXPECT_EQ(engine.lastFileOpened(), name);
    EXPECT_EQ(state(), StreamState::Playing);
  }
  EXPECT_EQ(observer.historyRows.size(), std::size(names));  // replays add no row
  // Asking for a row that does not exist is refused.
  EXPECT_FALSE(core->execute(command::ReplayHistoryEntry{99}));
}

TEST_F(CoreTest, TheTickFollowsThePositionAndLectureModeFollowsTheTick) {
  start();
  fixture.setText("开场\r\n【00:05】第一段\r\n【00:20】第二段\r\n");
  // Without a recording lecture mode says so and stays off.
  core->execute(command::ToggleLectureMode{});
  EXPECT_FALSE(core->lecture().lectureModeOn);
  ASSERT_EQ(windows.boxes.size(), 1u);

  core->execute(command::OpenAudioFile{kLong});
  core->execute(command::ToggleLectureMode{});
  EXPECT_EQ(observer.lectureModes, (std::vector<bool>{false, true}));
  ASSERT_TRUE(core->lecture().lectureModeOn);
  // The tick runs on the program's own clock and shows where the engine is.
  const int ticks = core->ticks();
  // Moves the fake engine 6 seconds on. The tick shows "00:06" without any command.
  engine.advance(6);
  ASSERT_TRUE(pumpUntil([&] { return core->positionText() == "00:06"; }));
  EXPECT_GT(core->ticks(), ticks);
  // The follower passed 【00:05】 and names the marker it waits for.
  ASSERT_TRUE(pumpUntil([&] {
    return !observer.lectureMessages.empty() && observer.lectureMessages.back().find("00:20") != std::string::npos;
  }));
  // The end of the recording switches lecture mode off.
  engine.advance(60);
  ASSERT_TRUE(pumpUntil([&] { return observer.ended == 1; }));
  EXPECT_FALSE(core->lecture().lectureModeOn);
  EXPECT_EQ(observer.lectureModes.back(), false);
  EXPECT_EQ(core->positionText(), "");
}

TEST_F(CoreTest, WhereARecordingWasLeftIsWhereTheNextStartResumes) {
  Options options;
  options.resumeAtStart = true;
  // With a 2-second rewind, resuming from 20 seconds plays from 18.
  options.autoRewindSeconds = 2;
  start(options);
  core->execute(command::OpenAudioFile{kLong});
  core->execute(command::SeekToSeconds{20});
  // Pauses at 20 seconds, so the position kept at exit is 00:20.
  core->execute(command::TogglePlayPause{});
  ASSERT_TRUE(core->prepareExit());

  start(options);
  // The next run reopens the last recording paused at where it was left.
  core->recoverAndResume();
  EXPECT_TRUE(core->recoveryChecked());
  ASSERT_EQ(state(), StreamState::Paused);
  EXPECT_EQ(core->positionText(), "00:20");
  EXPECT_TRUE(observer.historyRows.size() == 1);  // the resume adds no row
  // Resuming rewinds by the option.
  core->execute(command::TogglePlayPause{});
  // The paused position of 20 seconds, less the 2-second rewind, is 18.
  EXPECT_EQ(engine.getPosition(core->playback().currentStream), 18.0);
}

TEST_F(CoreTest, ANewerAddressSupersedesTheOpensBeforeIt) {
  start();
  // Both addresses are served by the fake engine from addAddress, so nothing is fetched.
  const std::string slow = "http://127.0.0.1:1/slow.mp3", fast = "http://127.0.0.1:1/fast.mp3";
  engine.addAddress(slow, {.seconds = 30, .download = {{1000}, {1000}}});
  engine.addAddress(fast, {.seconds = 30, .download = {{1000}, {1000}}});
  std::mutex mutex;
  std::condition_variable released;
  bool letGo = false;
  // Blocks each open of the slow address inside the engine until letGo is set. The fast address
  // passes straight through.
  engine.onAddressOpen([&](const std::string& address) {
    if (address != slow) return;
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return letGo; });
  });
  // Three slow opens are queued and then overtaken by one fast open. Only the fast one opens and
  // gives a tip, and the busy state rises and falls once.
  for (int i = 0; i < 3; ++i) core->execute(command::PlayNetworkAddress{slow});
  core->execute(command::PlayNetworkAddress{fast});
  ASSERT_TRUE(pumpUntil([&] { return observer.tips == 1; }));
  EXPECT_EQ(observer.opened, std::vector<std::string>{fast});
  EXPECT_EQ(observer.addressBusy, (std::vector<bool>{true, false}));
  {
    // letGo is set under the same mutex the waiting threads check, then all of them are woken.
    std::lock_guard lock(mutex);
    letGo = true;
  }
  released.notify_all();
  // Waits until every background open has returned. Their late results open no second stream and
  // give no second tip.
  ASSERT_TRUE(pumpUntil([&] { return core->networkAudio().runningThreads() == 0; }));
  EXPECT_EQ(engine.streamsOpen(), 1);
  EXPECT_EQ(observer.tips, 1);
}

TEST_F(CoreTest, AnEngineThatFailsEveryCallLeavesNothingPlayingAndNothingBroken) {
  engine.failEveryCall(true);
  start();
  // The open still reports true and gives one tip, but opens no stream and adds no history row.
  EXPECT_TRUE(core->execute(command::OpenAudioFile{kLong}));
  EXPECT_EQ(observer.tips, 1);
  EXPECT_TRUE(observer.opened.empty());
  EXPECT_TRUE(observer.historyRows.empty());
  const Command commands[] = {command::TogglePlayPause{}, command::SeekBackward{}, command::SeekForward{},
                              command::CycleSpeed{},      command::StepSpeed{},    command::SeekToPercent{40},
                              command::SeekToSeconds{3},  command::HoldToPlay{},   command::ToggleLectureMode{},
                              command::DeleteHistoryEntry{1}, command::ReplayHistoryEntry{1}};
  // index() names, in the failure message, which command did not fail.
  for (const Command& c : commands) EXPECT_FALSE(core->execute(c)) << c.index();
  EXPECT_TRUE(observer.playing.empty());
  // The stream handle stays 0 and no playing state was ever shown.
  EXPECT_EQ(core->playback().currentStream, 0u);
}

TEST_F(CoreTest, TheDocumentsNameAndModifiedFlagAreShown) {
  start();
  fixture.setText("受访者：你好");
  ASSERT_FALSE(observer.documents.empty());
  // A fresh transcript has no path and is marked modified as soon as text is set.
  EXPECT_EQ(observer.documents.back(), (std::pair<std::string, bool>{"", true}));
  const std::string path = files::toUtf8(home.path() / L"访谈 Peña.rtf");
  windows.saveChoice = path;
  EXPECT_TRUE(core->execute(command::SaveDocumentAs{}));
  // Saving under a chosen name clears the modified flag and reports the full path.
  EXPECT_EQ(observer.documents.back(), (std::pair<std::string, bool>{path, false}));
  // And read back under the same name.
  fixture.setText("");
  windows.answer = 6;  // 否: discard the change
  windows.openChoice = path;
  core->execute(command::OpenDocument{});
  // Reading the file back restores the text and shows the same path, unmodified.
  EXPECT_EQ(fixture.text().text(), "受访者：你好");
  EXPECT_EQ(observer.documents.back(), (std::pair<std::string, bool>{path, false}));
}

TEST_F(CoreTest, ADraftIsATranscriptLectureModeFollowsAndItsSubtitlesEndWithTheRecording) {
  start();
  const std::filesystem::path draft = home.path() / L"机器草稿.srt";
  // Three cues are written into the home folder as the draft.
  ASSERT_TRUE(files::replaceAll(draft,
                                "1\n00:00:01,000 --> 00:00:03,000\n开场\n\n"
                                "2\n00:00:05,000 --> 00:00:09,000\n主持人：第一段\n\n"
                                "3\n00:00:20,000 --> 00:00:25,000\n受访者：第二段\n"));
  windows.openChoice = files::toUtf8(draft);
  core->execute(command::OpenDocument{});
  // Each cue's start time becomes a 【mm:ss】 marker before its text. End times and cue numbers are
  // dropped, and lines are joined by \r\n.
  EXPECT_EQ(fixture.text().text(), "【00:01】开场\r\n【00:05】主持人：第一段\r\n【00:20】受访者：第二段");
  EXPECT_EQ(observer.documents.back(), (std::pair<std::string, bool>{"", true})) << "a new, unsaved transcript";

  core->execute(command::OpenAudioFile{kLong});
  core->execute(command::ToggleLectureMode{});
  ASSERT_TRUE(core->lecture().lectureModeOn);
  // At 6 seconds the follower has passed 【00:01】 and 【00:05】.
  engine.advance(6);
  ASSERT_TRUE(pumpUntil([&] {
    return !observer.lectureMessages.empty() && observer.lectureMessages.back().find("【00:20】") != std::string::npos;
  })) << "the follower passed the draft's first two markers and waits for the third";

  // Subtitles chosen in the dialog: written, the transcript still unsaved.
  const std::string out = files::toUtf8(home.path() / L"字幕");
  // The chosen name has no extension, so the file is written as out + ".srt".
  windows.saveChoice = editor::DocumentChoice{out, editor::ChosenType::Srt};
  // The command reports false, while the subtitle file is written and the transcript stays
  // unsaved.
  EXPECT_FALSE(core->execute(command::SaveDocumentAs{}));
  const std::string srt = files::readAll(files::fromUtf8(out + ".srt")).value_or("");
  // The last cue ends at 00:01:00, the recording's length, not at the draft's 00:25. Cue lines are
  // written with \r\n.
  EXPECT_NE(srt.find("3\r\n00:00:20,000 --> 00:01:00,000\r\n受访者：第二段"), std::string::npos) << srt;
  EXPECT_EQ(observer.documents.back(), (std::pair<std::string, bool>{"", true}));
  // The notice gives the number of cues, 3, and the written path.
  EXPECT_EQ(observer.notices.back(), "已导出字幕（3 条）: " + out + ".srt");
}

// Its key brings any speed back to 1.0x, through each step between, and
// does nothing without a recording.
TEST_F(CoreTest, TheNormalSpeedKeyBringsAnySpeedBackTo1x) {
  start();
  fixture.window().registerHotkeys();
  const int key = extraHotkey(fixture.hotkeys(), "normal_speed");
  ASSERT_NE(key, 0);
  // With no recording, the key shows no speed.
  fixture.window().dispatchHotkey(key);
  EXPECT_TRUE(observer.speeds.empty()) << "no recording: nothing to do";
  ASSERT_TRUE(core->execute(command::OpenAudioFile{kLong}));
  // Three steps up from 10 reach 13. Clearing the record leaves only what the key shows: 12, 11
  // and 10, one step at a time.
  for (int i = 0; i < 3; ++i) core->execute(command::StepSpeed{true});
  observer.speeds.clear();
  fixture.window().dispatchHotkey(key);
  EXPECT_EQ(observer.speeds, (std::vector<int>{12, 11, 10}));
  // From 9, below normal, the key also returns to 10, and playback keeps going.
  core->execute(command::StepSpeed{false});
  fixture.window().dispatchHotkey(key);
  EXPECT_EQ(core->playback().speedStep, 10);
  EXPECT_EQ(state(), StreamState::Playing);
}

TEST_F(CoreTest, OptionsSavedInTheSettingsWindowHoldAtOnce) {
  start();
  fixture.window().registerHotkeys();
  const std::size_t playSlot = hotkeySlot(editor::HotkeyCommand::TogglePlayPause);
  const int before = fixture.hotkeys().hotkeyIds[playSlot];
  Options options;
  options.autoRewindSeconds = 3;
  // Moves play_pause to F13 and the auto-rewind to 3 seconds.
  options.keyBindings = {{"play_pause", "F13"}};
  // Applied options update playback at once and, through optionsApplied, rebind the keys.
  // Registering again gives the play slot a new id.
  core->execute(command::ApplyOptions{options});
  EXPECT_EQ(core->playback().autoRewindSeconds, 3);
  // Registered again with the new key: new identifiers.
  EXPECT_NE(fixture.hotkeys().hotkeyIds[playSlot], before);
  EXPECT_EQ(fixture.hotkeys().bindings.chord(playSlot).virtualKey, 0x7Cu);  // VK_F13
}

// The waveform: the levels of the recording just opened reach the windows
// as they are read, the phrase keys jump by them, an open that fails closes
// the waveform, and markers typed into the transcript reach the windows with
// their lines.
TEST_F(CoreTest, TheWaveformsLevelsPhraseKeysAndMarkers) {
  const std::filesystem::path phrases = recording("一问一答.wav");
  // Tone, ten seconds of silence, tone.
  engine.addFile(phrases, {.seconds = 30, .rate = 8000, .signal = [](double t) {
                             return t >= 10 && t < 20 ? 0.0 : 0.3 * std::sin(2 * 3.14159265 * 440 * t);
                           }});
  start();
  ASSERT_TRUE(core->execute(command::OpenAudioFile{phrases}));
  EXPECT_EQ(observer.waveforms, std::vector<double>{30});
  // One empty note arrives once all levels are read.
  ASSERT_TRUE(pumpUntil([&] { return !observer.waveformNotes.empty(); }));
  EXPECT_EQ(observer.waveformNotes, std::vector<std::string>{""}) << "every level read";
  // 3000 levels over 30 seconds is 100 levels per second.
  EXPECT_EQ(observer.levelCount, 3000u);
  EXPECT_EQ(core->peaks().levels().size(), 3000u);

  core->execute(command::TogglePlayPause{});
  // At 3 seconds, in the first tone, the next phrase is the tone starting at 20 after the silence.
  ASSERT_TRUE(core->execute(command::SeekToSeconds{3}));
  const int next = extraHotkey(fixture.hotkeys(), "next_phrase");
  const int previous = extraHotkey(fixture.hotkeys(), "previous_phrase");
  ASSERT_NE(next, 0);
  ASSERT_NE(previous, 0);
  fixture.window().dispatchHotkey(next);
  EXPECT_EQ(core->positionSeconds(), 20.0);
  EXPECT_FALSE(core->execute(command::JumpToPhrase{true})) << "no phrase after the last";
  EXPECT_EQ(core->positionSeconds(), 20.0);
  fixture.window().dispatchHotkey(previous);
  // At the start of the second phrase, going back goes to the one before, at 0.
  EXPECT_EQ(core->positionSeconds(), 0.0) << "just begun: the phrase before";
  ASSERT_TRUE(core->execute(command::SeekToSeconds{25}));
  EXPECT_TRUE(core->execute(command::JumpToPhrase{false}));
  // From 25 seconds, in the second tone, going back lands on that phrase's start, 20.
  EXPECT_EQ(core->positionSeconds(), 20.0) << "the phrase being heard";

  // 【note:x】 is not a time and gives no marker. A marker at the end of a line still counts, with
  // its whole line.
  fixture.setText("开场白\r\n【00:05】第一个问题\r\n【note:x】\r\n回答 【00:25】");
  ASSERT_TRUE(pumpUntil([&] { return observer.markers.size() == 2; }));
  EXPECT_EQ(observer.markers[0], (lecture::MarkerLine{5, "00:05", "【00:05】第一个问题"}));
  EXPECT_EQ(observer.markers[1], (lecture::MarkerLine{25, "00:25", "回答 【00:25】"}));
  // Dropping the 00:25 line leaves one marker, and the windows receive the shorter list.
  fixture.setText("【00:05】第一个问题");
  ASSERT_TRUE(pumpUntil([&] { return observer.markers.size() == 1; })) << "a deleted marker goes";

  // An open that fails after this one leaves no waveform behind.
  core->execute(command::OpenAudioFile{recording("不存在.wav")});
  EXPECT_EQ(observer.waveformsClosed, 1);
  EXPECT_TRUE(core->peaks().levels().empty());
  EXPECT_FALSE(core->execute(command::JumpToPhrase{true}));
}

// The clean-up's key (a binding of its own), its command and the options
// page reach the stream; the key keeps its choice in options.ini beside
// what the file held; the main window is told. An engine that cannot set
// the filters up leaves the recording playing as it was, with a notice.
TEST_F(CoreTest, TheVoiceCleanupKeyAndTheOptionsReachTheStreamAndAreKept) {
  // The file holds a key binding and a key the options do not know. Both must still be there after
  // the core writes the file.
  ASSERT_TRUE(files::replaceAll(home.path() / kOptionsFileName, "key.play_pause = F13\r\nfuture = 1\r\n"));
  start(loadOptions(home.path()));
  fixture.window().registerHotkeys();
  ASSERT_TRUE(core->execute(command::OpenAudioFile{kLong}));
  // The first stream's handle is kept, to check that the filters change on that same stream.
  const audio::StreamHandle stream = core->playback().currentStream;
  EXPECT_EQ(engine.voiceCleanup(stream), false);
  EXPECT_EQ(observer.voiceFilters.back(), (std::pair{false, 0}));

  // The clean-up key is the first extra binding.
  const int key = fixture.hotkeys().extraIds[0];
  ASSERT_NE(key, 0);
  fixture.window().dispatchHotkey(key);
  EXPECT_EQ(engine.voiceCleanup(stream), true);
  EXPECT_EQ(observer.voiceFilters.back(), (std::pair{true, 0}));
  EXPECT_EQ(observer.notices.back(), "人声清晰化：开");
  // Reloads the options file. The clean-up choice is written, and the F13 binding and the unknown
  // key are kept.
  const Options kept = loadOptions(home.path());
  EXPECT_TRUE(kept.voiceCleanup);
  EXPECT_EQ(kept.keyBindings, (std::vector<std::pair<std::string, std::string>>{{"play_pause", "F13"}}));
  EXPECT_EQ(kept.unknown, (std::vector<std::pair<std::string, std::string>>{{"future", "1"}}));
  // The command turns clean-up off again, writes it, and leaves playback as it was.
  core->execute(command::ToggleVoiceCleanup{});
  EXPECT_EQ(engine.voiceCleanup(stream), false);
  EXPECT_FALSE(loadOptions(home.path()).voiceCleanup);
  EXPECT_EQ(state(), StreamState::Playing);

  // The options page's clean-up and boost hold at once, and for the next
  // recording too.
  Options options;
  options.voiceCleanup = true;
  options.boostDb = 9;
  // Clean-up and the 9 dB boost reach the playing stream and the main window. The next open gets
  // them as well.
  core->execute(command::ApplyOptions{options});
  EXPECT_EQ(engine.voiceCleanup(stream), true);
  EXPECT_EQ(engine.boost(stream), 9.0f);
  EXPECT_EQ(observer.voiceFilters.back(), (std::pair{true, 9}));
  ASSERT_TRUE(core->execute(command::OpenAudioFile{kLong}));
  EXPECT_EQ(engine.voiceCleanup(core->playback().currentStream), true);
  EXPECT_EQ(engine.boost(core->playback().currentStream), 9.0f);

  // From here the fake engine cannot set the filters up. Notices are cleared so that only this
  // open's notices are searched.
  engine.withoutVoiceFilter();
  observer.notices.clear();
  ASSERT_TRUE(core->execute(command::OpenAudioFile{kLong}));
  // The recording still plays, with clean-up off and no boost. Both notices are among those shown.
  EXPECT_EQ(state(), StreamState::Playing);
  EXPECT_EQ(engine.voiceCleanup(core->playback().currentStream), false);
  EXPECT_EQ(engine.boost(core->playback().currentStream), 0.0f);
  EXPECT_EQ(observer.voiceFilters.back(), (std::pair{false, 0}));
  EXPECT_NE(std::find(observer.notices.begin(), observer.notices.end(), audio::kNoVoiceCleanupNotice),
            observer.notices.end());
  EXPECT_NE(std::find(observer.notices.begin(), observer.notices.end(), audio::kNoBoostNotice), observer.notices.end());
}

}  // namespace
}  // namespace zelvo::core
