/*
 * write() replaces pending_ and wakes the thread. run() takes pending_ under mutex_, writes it
 * with the lock released so newer contents can arrive meanwhile, and records lastWriteOk_. flush()
 * waits until nothing is pending and no write is running. thread_ comes last among the members, so
 * it starts after the others exist.
 */
#include "platform/latest_file_writer.h"

#include "platform/files.h"

namespace zelvo::platform {

LatestFileWriter::LatestFileWriter(std::filesystem::path file) : file_(std::move(file)), thread_([this] { run(); }) {}

LatestFileWriter::~LatestFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void LatestFileWriter::write(std::string contents) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(contents);
  }
  changed_.notify_all();
}

bool LatestFileWriter::flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !pending_ && !writing_; });
  return lastWriteOk_;
}

// Runs until stopped with nothing left to write: what was handed over last
// is written before the thread ends.
void LatestFileWriter::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return pending_ || stopping_; });
    // When stopping with contents still pending, they are written first.
    if (!pending_) return;
    std::string contents = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    lock.unlock();
    const bool ok = files::replaceAll(file_, contents);
    lock.lock();
    writing_ = false;
    lastWriteOk_ = ok;
    changed_.notify_all();
  }
}

}  // namespace zelvo::platform
