// Writes a file off the calling thread, always its latest contents: each
// write() hands over the whole new contents and returns at once; a thread
// of its own writes them atomically (files::replaceAll), and contents handed
// over while a write runs replace each other, so only the newest is written
// next. The destructor waits for the newest contents to be written. A write
// that fails leaves the file as it was; the next contents write it again.
// For the small files the program rewrites on every change (where each
// recording was left), whose fsync must not stall the UI thread.
// Threads: write() and the destructor from one thread (the UI thread).
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zelvo::platform {

class LatestFileWriter {
 public:
  explicit LatestFileWriter(std::filesystem::path file);
  ~LatestFileWriter();
  LatestFileWriter(const LatestFileWriter&) = delete;
  LatestFileWriter& operator=(const LatestFileWriter&) = delete;

  void write(std::string contents);
  // Blocks until everything handed over so far has been tried; true when
  // the last try wrote the file (tests, and a caller that must know).
  bool flush();

 private:
  void run();

  std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> pending_;
  bool writing_ = false;
  bool lastWriteOk_ = true;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zelvo::platform
