// A worker thread for one kind of job (opening an address, replaying a
// history entry, the update check, feedback, the lecture follower): a job
// runs on its own thread with a stop token, every wait in it ends early when
// a stop is requested, and what it wants changed goes to the UI thread as a
// result tagged with the job's generation. Starting a new job or stopping
// makes the older generations stale, and the UI thread drops their results
// instead of running them, also the ones already queued.
//
// Threads: start, stop and the destructor on the UI thread only; the
// WorkerJob's members on the job's own thread only. Results run on the UI
// thread and may use the owner of the Worker, which outlives them: results
// still queued when the Worker goes are dropped.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/ui_thread.h"

namespace zelvo::platform {

// Hands a task to the UI thread (platform::postToUiThread in the program);
// false when it could not, and the task is then dropped.
using UiPoster = std::function<bool(UiTask)>;

// What a job sees of its worker.
class WorkerJob {
 public:
  WorkerJob(std::stop_token stop, std::shared_ptr<const std::atomic<std::uint64_t>> current,
            std::uint64_t generation, UiPoster post);

  bool stopRequested() const { return stop_.stop_requested(); }
  std::stop_token stopToken() const { return stop_; }
  // Waits `time`, or less when a stop is requested; true when the whole
  // time passed.
  bool waitFor(std::chrono::milliseconds time);
  // Sends `result` to the UI thread, which runs it only if this job is still
  // the worker's current one. False when it was not sent.
  bool post(UiTask result) const;

 private:
  std::stop_token stop_;
  std::shared_ptr<const std::atomic<std::uint64_t>> current_;
  std::uint64_t generation_;
  UiPoster post_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
};

class Worker {
 public:
  explicit Worker(UiPoster post);
  // Stops the job and drops its results.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Stops the running job (see stop) and runs `job` on a new thread as the
  // next generation.
  void start(std::function<void(WorkerJob&)> job);
  // Asks the job to stop, waits until its thread has ended and makes its
  // results stale. The job's waits end at once; anything else it does
  // between them delays this call, so keep that short.
  void stop();
  // The generation of the last job started; 0 before the first one.
  std::uint64_t generation() const { return started_; }

 private:
  UiPoster post_;
  // Shared with the results in the queue, which may outlive the Worker.
  std::shared_ptr<std::atomic<std::uint64_t>> current_;
  std::uint64_t started_ = 0;
  std::jthread thread_;
};

}  // namespace zelvo::platform
