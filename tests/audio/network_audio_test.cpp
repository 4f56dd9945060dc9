// NetworkAudio over the fake engine, with share pages from the tests' own
// HTTP server on 127.0.0.1 and the UI thread's queue played by the test:
// superseded opens and dropped results leave no stream behind, a cancel ends
// a waiting open, and a share page that never ends is cut off. No device and
// no sound server are needed.
#include "audio/network_audio.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/files.h"
#include "support/fake_engine.h"
#include "support/http_test_server.h"
#include "support/wait.h"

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

// Holds the opens of slow addresses until it is let go.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    open_.wait(lock, [&] { return released_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    open_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool released_ = false;
};

class NetworkAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.addAddress(server.url("/long.mp3"), {.seconds = 600, .download = {{100000}, {100000}}});
    engine.addAddress(server.url("/slow.mp3"), {.seconds = 600, .download = {{100000}, {100000}}});
    // Slow enough that an open is still waiting when the next one comes.
    engine.onAddressOpen([this](const std::string& address) {
      if (address.ends_with("/slow.mp3")) slowOpens.wait();
    });
  }
  void TearDown() override {
    slowOpens.release();
    network.reset();
    queue.drop();
    if (state.currentStream) engine.freeStream(state.currentStream);
    // The stream creations that were given up end and free what they made.
    EXPECT_TRUE(test::waitUntil([&] { return NetworkAudio::lingeringCreations() == 0; }, 30s));
  }

  void makeNetwork(NetworkTimings timings = {}) {
    network = std::make_unique<NetworkAudio>(
        engine, controller, view, [this](bool shown) { busy.push_back(shown); },
        [this](platform::UiTask task) { return queue.post(std::move(task)); }, timings);
  }
  // Plays the queue until `done` holds.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
    return test::waitUntil([&] {
      queue.runAll();
      return done();
    }, timeout);
  }

  test::HttpTestServer server;
  test::FakeEngine engine;
  Gate slowOpens;
  PlaybackState state;
  bool lectureModeOn = false;
  CountingView view;
  PlaybackController controller{engine, state, lectureModeOn, view};
  TaskQueue queue;
  std::vector<bool> busy;
  std::unique_ptr<NetworkAudio> network;
};

}  // namespace

TEST_F(NetworkAudioTest, OnlyTheLastOfManyOpensPlaysAndTheOthersLeaveNoStream) {
  makeNetwork();
  for (int i = 0; i < 10; ++i) network->playNetworkAddress(server.url("/slow.mp3"));
  network->playNetworkAddress(server.url("/long.mp3"));
  ASSERT_TRUE(runUntil([&] { return view.tips == 1; }));
  ASSERT_NE(state.currentStream, 0u);
  EXPECT_EQ(engine.isActive(state.currentStream), StreamState::Playing);
  EXPECT_EQ(view.history, (std::vector<std::pair<std::string, int>>{{server.url("/long.mp3"), 1}}));
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_FALSE(network->busy());
  // The stream creations it stopped waiting for end on their own and free
  // what they made.
  slowOpens.release();
  ASSERT_TRUE(runUntil([&] { return network->runningThreads() == 0; }, 40s));
  EXPECT_EQ(engine.streamsOpen(), 1);
  EXPECT_EQ(view.tips, 1);
}

TEST_F(NetworkAudioTest, AResultDroppedUnrunFreesItsStream) {
  makeNetwork();
  network->playNetworkAddress(server.url("/long.mp3"));
  ASSERT_TRUE(test::waitUntil([&] { return queue.size() == 1; }));
  EXPECT_EQ(engine.streamsOpen(), 1);
  queue.drop();
  EXPECT_EQ(engine.streamsOpen(), 0);
  EXPECT_EQ(view.tips, 0);
}

TEST_F(NetworkAudioTest, CancelEndsAWaitingOpenAndALocalPathReplaysAsAFile) {
  makeNetwork();
  network->playNetworkAddress(server.url("/slow.mp3"));
  EXPECT_TRUE(network->busy());
  network->cancel();
  EXPECT_FALSE(network->busy());
  slowOpens.release();
  ASSERT_TRUE(runUntil([&] { return network->runningThreads() == 0; }, 40s));
  EXPECT_EQ(view.tips, 0);
  EXPECT_EQ(engine.streamsOpen(), 0);

  // A kind-0 row goes the same way and opens as a local file, by its name
  // as the history keeps it (UTF-8, here one GBK cannot hold).
  const std::string row = "D:\\인터뷰\\Peña 😀.wav";
  engine.addFile(files::fromUtf8(row));
  state.historySuppressed = true;
  state.selectedHistoryText = row;
  network->replayHistoryEntry(row, 0);
  ASSERT_TRUE(runUntil([&] { return view.tips == 1; }));
  EXPECT_EQ(engine.isActive(state.currentStream), StreamState::Playing);
  EXPECT_EQ(engine.lastFileOpened(), files::fromUtf8(row));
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
