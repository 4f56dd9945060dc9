/*
 * Runs one job at a time on a jthread and tags each of its results with a generation number. start
 * bumps started_ and stores it in the shared current_ counter, and stop zeroes that counter before
 * joining. Each posted result compares the counter on the UI thread, so results of an older or
 * stopped job are dropped even when already queued.
 */
#include "platform/worker.h"

namespace zelvo::platform {
namespace {

// No job has this generation: the first one started gets 1.
constexpr std::uint64_t kNoJob = 0;

}  // namespace

WorkerJob::WorkerJob(std::stop_token stop, std::shared_ptr<const std::atomic<std::uint64_t>> current,
                     std::uint64_t generation, UiPoster post)
    : stop_(std::move(stop)), current_(std::move(current)), generation_(generation), post_(std::move(post)) {}

bool WorkerJob::waitFor(std::chrono::milliseconds time) {
  std::unique_lock lock(mutex_);
  // Nothing else wakes it: it returns when the time is over or on a stop.
  wake_.wait_for(lock, stop_, time, [] { return false; });
  // True only when the time ran out with no stop requested; a stop that arrives just after the
  // timeout also gives false.
  return !stop_.stop_requested();
}

bool WorkerJob::post(UiTask result) const {
  if (!post_ || stop_.stop_requested()) return false;
  return post_([current = current_, generation = generation_, result = std::move(result)] {
    if (current->load() == generation && result) result();
  });
}

Worker::Worker(UiPoster post)
    : post_(std::move(post)), current_(std::make_shared<std::atomic<std::uint64_t>>(kNoJob)) {}

Worker::~Worker() { stop(); }

void Worker::start(std::function<void(WorkerJob&)> job) {
  stop();
  const std::uint64_t generation = ++started_;
  current_->store(generation);
  thread_ = std::jthread([job = std::move(job), current = std::shared_ptr<const std::atomic<std::uint64_t>>(current_),
                          generation, post = post_](std::stop_token stop) mutable {
    WorkerJob context(std::move(stop), std::move(current), generation, std::move(post));
    job(context);
  });
}

void Worker::stop() {
  // Zeroing first makes every queued result stale before the join, which may take as long as the
  // job's current step.
  current_->store(kNoJob);
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

}  // namespace zelvo::platform
