// Worker with a stand-in UI thread: the test's own thread runs the queue,
// so what runs there, and what is dropped, shows directly.
#include "platform/worker.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "support/wait.h"

namespace zelvo::platform {
namespace {

using namespace std::chrono_literals;

// The UI thread's queue: workers post, the test thread runs.
class TaskQueue {
 public:
  UiPoster poster() {
    return [this](UiTask task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      return true;
    };
  }
  std::size_t size() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }
  void runAll() {
    std::deque<UiTask> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (UiTask& task : tasks) task();
  }
  bool waitForTasks(std::size_t count) {
    return test::waitUntil([&] { return size() >= count; });
  }

 private:
  std::mutex mutex_;
  std::deque<UiTask> tasks_;
};

TEST(Worker, ResultsOfTheCurrentJobRunOnTheUiThreadInOrder) {
  TaskQueue queue;
  Worker worker(queue.poster());
  std::vector<int> seen;
  std::thread::id ranOn;
  worker.start([&](WorkerJob& job) {
    for (int n = 1; n <= 3; ++n) job.post([&seen, &ranOn, n] {
      seen.push_back(n);
      ranOn = std::this_thread::get_id();
    });
  });
  EXPECT_EQ(worker.generation(), 1u);
  ASSERT_TRUE(queue.waitForTasks(3));
  queue.runAll();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A result already in the queue when its job is replaced, stopped or its
// worker goes must not run: it would write over what came after it.
TEST(Worker, QueuedResultsOfAnOldJobAreDropped) {
  enum class Then { StartAnother, Stop, DestroyTheWorker };
  for (Then then : {Then::StartAnother, Then::Stop, Then::DestroyTheWorker}) {
    TaskQueue queue;
    auto worker = std::make_unique<Worker>(queue.poster());
    std::vector<std::string> shown;
    worker->start([&](WorkerJob& job) { job.post([&] { shown.push_back("old"); }); });
    ASSERT_TRUE(queue.waitForTasks(1));
    switch (then) {
      case Then::StartAnother:
        worker->start([&](WorkerJob& job) { job.post([&] { shown.push_back("new"); }); });
        ASSERT_TRUE(queue.waitForTasks(2));
        break;
      case Then::Stop: worker->stop(); break;
      case Then::DestroyTheWorker: worker.reset(); break;
    }
    queue.runAll();
    EXPECT_EQ(shown, then == Then::StartAnother ? std::vector<std::string>{"new"} : std::vector<std::string>{})
        << static_cast<int>(then);
  }
}

// A job waiting a whole day ends as soon as it is stopped (or the test
// would hang here), learns that it was stopped, and can post no more.
TEST(Worker, AStopCutsAWaitShortAndEndsThePosting) {
  TaskQueue queue;
  Worker worker(queue.poster());
  std::atomic<bool> waiting = false, waitedAllDay = true, posted = true;
  worker.start([&](WorkerJob& job) {
    waiting = true;
    waitedAllDay = job.waitFor(24h);
    posted = job.post([] {});
  });
  ASSERT_TRUE(test::waitUntil([&] { return waiting.load(); }));
  worker.stop();
  EXPECT_FALSE(waitedAllDay);
  EXPECT_FALSE(posted);
  EXPECT_EQ(queue.size(), 0u);
}

TEST(Worker, AShortWaitRunsItsCourse) {
  TaskQueue queue;
  Worker worker(queue.poster());
  std::atomic<int> result = -1;
  worker.start([&](WorkerJob& job) { result = job.waitFor(1ms) ? 1 : 0; });
  ASSERT_TRUE(test::waitUntil([&] { return result.load() >= 0; }));
  EXPECT_EQ(result, 1);
}

TEST(Worker, AFailedPostDropsTheResult) {
  Worker worker([](UiTask) { return false; });
  std::atomic<int> posted = -1;
  worker.start([&](WorkerJob& job) { posted = job.post([] {}) ? 1 : 0; });
  ASSERT_TRUE(test::waitUntil([&] { return posted.load() >= 0; }));
  EXPECT_EQ(posted, 0);
}

}  // namespace
}  // namespace zelvo::platform
