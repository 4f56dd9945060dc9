// The UI task queue of the host tree: a locked queue that runUiTasks()
// empties on the thread that started it.
#include <deque>
#include <mutex>

#include "platform/ui_loop.h"
#include "platform/ui_thread.h"

namespace zelvo::platform {
namespace {

struct Queue {
  std::mutex mutex;
  std::deque<UiTask> tasks;
  bool running = false;
};

Queue& queue() {
  static Queue* shared = new Queue;  // outlives workers that post late
  return *shared;
}

}  // namespace

bool startUiTaskQueue() {
  const std::lock_guard lock(queue().mutex);
  queue().running = true;
  return true;
}

void stopUiTaskQueue() {
  std::deque<UiTask> dropped;
  {
    const std::lock_guard lock(queue().mutex);
    queue().running = false;
    dropped.swap(queue().tasks);
  }
}

bool postToUiThread(UiTask task) {
  const std::lock_guard lock(queue().mutex);
  if (!queue().running || !task) return false;
  queue().tasks.push_back(std::move(task));
  return true;
}

bool runUiTasks() {
  std::deque<UiTask> tasks;
  {
    const std::lock_guard lock(queue().mutex);
    tasks.swap(queue().tasks);
  }
  for (UiTask& task : tasks) task();
  return !tasks.empty();
}

}  // namespace zelvo::platform
