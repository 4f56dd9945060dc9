// NetworkAudio over the real AudioPlayer and our bass.dll, against the tests'
// own HTTP server on 127.0.0.1, with the UI thread's queue played by the test:
// superseded opens and dropped results leave no stream behind, a cancel ends
// a waiting open, and a share page that never ends is cut off.
#include "audio/network_audio.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "audiolib/fixtures.h"
#include "platform/text_codec.h"
#include "support/http_test_server.h"
#include "support/wait.h"
#include "zelvo_audio_api.h"

namespace zelvo::audio {
namespace {

using namespace std::chrono_literals;

class CountingView final : public PlayerView {
 public:
  void showPlayIcons() override {}
  void showPauseIcons() override {}
  void showSpeedIcons(int) override {}
  void setPositionText(const std::string&) override {}
  void setLengthText(const std::string&) override {}
  void setSeekValue(float) override {}
  void setSeekSecondaryValue(float) override {}
  void setTickInterval(int) override {}
  void setCaption(const std::string& caption) override { captions.push_back(caption); }
  void showNextTip() override { ++tips; }
  void showLectureModeOff() override {}
  void restartLectureFollower() override {}
  std::optional<std::string> chooseAudioFile() override { return std::nullopt; }
  void addHistoryEntry(const std::string& text, int kind) override { history.push_back({text, kind}); }

  std::vector<std::string> captions;
  int tips = 0;
  std::vector<std::pair<std::string, int>> history;
};

// The UI thread's queue, played by the test.
class TaskQueue {
 public:
  bool post(platform::UiTask task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    return true;
  }
  void runAll() {
    for (;;) {
      platform::UiTask task;
      {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }
  std::size_t size() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }
  // Drops every task unrun, as a queue that stopped does.
  void drop() {
    std::deque<platform::UiTask> gone;
    std::lock_guard lock(mutex_);
    gone.swap(tasks_);
  }

 private:
  std::mutex mutex_;
  std::deque<platform::UiTask> tasks_;
};

class NetworkAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetDllDirectoryW((test::buildTreePath("dist\\plugins").wstring() + L"\\").c_str());
    libraryStarted_ = AudioPlayer().init() != 0;
  }
  static void TearDownTestSuite() {
    // The output thread ends before the process does (see the player tests).
    if (libraryStarted_) AudioPlayer().free();
    libraryStarted_ = false;
  }
  void SetUp() override {
    ASSERT_TRUE(libraryStarted_);
    mp3 = test::fileBytes(test::fixtureDirectory() / "long.mp3");
    ASSERT_FALSE(mp3.empty());
    server.route("/long.mp3", {.contentType = "audio/mpeg", .body = mp3});
    // Slow enough that an open is still waiting when the next one comes.
    server.route("/slow.mp3", {.mode = test::HttpRoute::Mode::trickle, .contentType = "audio/mpeg", .body = mp3,
                               .step = 2048, .pause = 150ms});
  }
  void TearDown() override {
    network.reset();
    queue.drop();
    if (state.currentStream) player.freeStream(state.currentStream);
  }

  void makeNetwork(NetworkTimings timings = {}) {
    network = std::make_unique<NetworkAudio>(
        player, controller, view, [this](bool shown) { busy.push_back(shown); },
        [this](platform::UiTask task) { return queue.post(std::move(task)); }, timings);
  }
  // Plays the queue until `done` holds.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
    return test::waitUntil([&] {
      queue.runAll();
      return done();
    }, timeout);
  }
  // Streams the library still holds: handles are numbered from 0x10000 up.
  int liveStreams() {
    int live = 0;
    for (HSTREAM h = 0x10000; h < 0x10000 + 4096; ++h) {
      library::streamGetFilePosition(h, BASS_FILEPOS_END);
      live += library::errorGetCode() != BASS_ERROR_HANDLE;
    }
    return live;
  }

  static inline bool libraryStarted_ = false;
  std::string mp3;
  test::HttpTestServer server;
  AudioPlayer player;
  PlaybackState state;
  bool lectureModeOn = false;
  CountingView view;
  PlaybackController controller{player, state, lectureModeOn, view};
  TaskQueue queue;
  std::vector<bool> busy;
  std::unique_ptr<NetworkAudio> network;
};

}  // namespace

TEST_F(NetworkAudioTest, OnlyTheLastOfManyOpensPlaysAndTheOthersLeaveNoStream) {
  makeNetwork();
  const int before = liveStreams();
  for (int i = 0; i < 10; ++i) network->playNetworkAddress(server.url("/slow.mp3"));
  network->playNetworkAddress(server.url("/long.mp3"));
  ASSERT_TRUE(runUntil([&] { return view.tips == 1; }));
  ASSERT_NE(state.currentStream, 0u);
  // Started; it may stall for data a moment before it is heard.
  EXPECT_TRUE(test::waitUntil(
      [&] { return player.isActive(state.currentStream) == static_cast<DWORD>(BASS_ACTIVE_PLAYING); }));
  EXPECT_EQ(view.history, (std::vector<std::pair<std::string, int>>{{server.url("/long.mp3"), 1}}));
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_FALSE(network->busy());
  // The stream creations it stopped waiting for end on their own and free
  // what they made.
  ASSERT_TRUE(runUntil([&] { return network->runningThreads() == 0; }, 40s));
  EXPECT_EQ(liveStreams(), before + 1);
  EXPECT_EQ(view.tips, 1);
}

TEST_F(NetworkAudioTest, AResultDroppedUnrunFreesItsStream) {
  makeNetwork();
  const int before = liveStreams();
  network->playNetworkAddress(server.url("/long.mp3"));
  ASSERT_TRUE(test::waitUntil([&] { return queue.size() == 1; }));
  EXPECT_EQ(liveStreams(), before + 1);
  queue.drop();
  EXPECT_EQ(liveStreams(), before);
  EXPECT_EQ(view.tips, 0);
}

TEST_F(NetworkAudioTest, CancelEndsAWaitingOpenAndALocalPathReplaysAsAFile) {
  makeNetwork();
  const int before = liveStreams();
  network->playNetworkAddress(server.url("/slow.mp3"));
  EXPECT_TRUE(network->busy());
  network->cancel();
  EXPECT_FALSE(network->busy());
  ASSERT_TRUE(runUntil([&] { return network->runningThreads() == 0; }, 40s));
  EXPECT_EQ(view.tips, 0);
  EXPECT_EQ(liveStreams(), before);

  // A kind-0 row goes the same way and opens as a local file.
  state.historySuppressed = true;
  network->replayHistoryEntry(text::narrow((test::fixtureDirectory() / "tone.wav").wstring()), 0);
  ASSERT_TRUE(runUntil([&] { return view.tips == 1; }));
  EXPECT_EQ(player.isActive(state.currentStream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  EXPECT_TRUE(view.history.empty());
  EXPECT_EQ(view.captions.back(), "Zelvo录音整理工具6.1  ");
}

TEST_F(NetworkAudioTest, AShareLinkWhosePageNeverEndsIsCutOffAndFailsQuietly) {
  server.route("/pan.baidu.com/share/endless", {.mode = test::HttpRoute::Mode::endless});
  server.route("/pan.baidu.com/share/silent", {.mode = test::HttpRoute::Mode::silent, .hold = 10s});
  makeNetwork({.pageTimeout = 2000ms, .pageCap = 1u << 20});
  for (const char* path : {"/pan.baidu.com/share/endless", "/pan.baidu.com/share/silent"}) {
    SCOPED_TRACE(path);
    const int tips = view.tips;
    network->playNetworkAddress(server.url(path));
    ASSERT_TRUE(runUntil([&] { return view.tips == tips + 1; }));
    EXPECT_EQ(state.currentStream, 0u);
    EXPECT_FALSE(network->busy());
  }
  EXPECT_TRUE(view.history.empty());
}

}  // namespace zelvo::audio
