/*
 * Implements the byte sources. A memory copy and a file window are read directly. A download's
 * bytes collect in a shared DownloadBuffer, which DownloadSource and DownloadFollower each read at
 * their own position. Buffer fields are guarded by mutex_, and every change wakes waiters on
 * changed_; cancelled_ is an atomic set without the lock. Readers block in readAt for at most a
 * stall time and get -1 when nothing arrives.
 */
#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace zelvo::audiolib {

std::int64_t MemorySource::read(std::uint8_t* data, std::int64_t size) {
  // The bytes left, clamped to [0, size]. For example, size 100, position 90 and a request of 20
  // give 10; a negative request gives 0.
  const std::int64_t n = std::clamp<std::int64_t>(this->size() - position_, 0, std::max<std::int64_t>(size, 0));
  if (n > 0) std::memcpy(data, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

bool MemorySource::seek(std::int64_t position) {
  // A position equal to size is accepted and leaves the source at its end, so the next read
  // returns 0.
  if (position < 0 || position > size()) return false;
  position_ = position;
  return true;
}

namespace {
bool seekFile(std::FILE* file, std::int64_t position) {
#ifdef _WIN32
  return _fseeki64(file, position, SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}
std::int64_t fileSize(std::FILE* file) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  return _ftelli64(file);
#else
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  return ftello(file);
#endif
}
}  // namespace

FileSource::FileSource(std::FILE* file, std::int64_t offset, std::int64_t length) : file_(file), offset_(offset) {
  const std::int64_t whole = fileSize(file_);
  // An offset past the end of the file, or a failed size query (-1), gives an empty window.
  const std::int64_t rest = std::max<std::int64_t>(whole - offset_, 0);
  // For example, a file of 1000 bytes with offset 200 gives size 800 for length -1, 500 for length
  // 500, and 800 for length 900.
  size_ = length < 0 ? rest : std::min(length, rest);
  // Puts the file at the window's start so that position_ 0 matches offset_.
  seekFile(file_, offset_);
}

FileSource::~FileSource() { std::fclose(file_); }

std::int64_t FileSource::read(std::uint8_t* data, std::int64_t size) {
  const std::int64_t n = std::clamp<std::int64_t>(size_ - position_, 0, std::max<std::int64_t>(size, 0));
  if (n == 0) return 0;
  const std::size_t got = std::fread(data, 1, static_cast<std::size_t>(n), file_);
  // A short read without an error flag is counted as it is; only zero bytes with ferror set gives
  // -1.
  if (got == 0 && std::ferror(file_)) return -1;
  position_ += static_cast<std::int64_t>(got);
  return static_cast<std::int64_t>(got);
}

bool FileSource::seek(std::int64_t position) {
  if (position < 0 || position > size_) return false;
  // The file offset is window-relative: offset_ plus position.
  if (!seekFile(file_, offset_ + position)) return false;
  position_ = position;
  return true;
}

void DownloadBuffer::append(const std::uint8_t* data, std::int64_t size) {
  {
    std::lock_guard lock(mutex_);
    // Copies under the lock, and notifies after releasing it.
    bytes_.insert(bytes_.end(), data, data + size);
  }
  changed_.notify_all();
}

void DownloadBuffer::setTotal(std::int64_t total) {
  std::lock_guard lock(mutex_);
  total_ = total;
}

void DownloadBuffer::finish(bool ok) {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    failed_ = !ok;
    // A server that closed early, or sent no length, ends the stream where
    // the data ends.
    total_ = static_cast<std::int64_t>(bytes_.size());
  }
  changed_.notify_all();
}

void DownloadBuffer::cancel() {
  // Wakes every waiter; their predicates see cancelled_, so readAt returns -1 and waitFor returns
  // false.
  cancelled_ = true;
  changed_.notify_all();
}

std::int64_t DownloadBuffer::downloaded() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int64_t>(bytes_.size());
}

std::int64_t DownloadBuffer::total() const {
  std::lock_guard lock(mutex_);
  return total_;
}

bool DownloadBuffer::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

bool DownloadBuffer::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::int64_t DownloadBuffer::readAt(std::int64_t position, std::uint8_t* data, std::int64_t size,
                                    std::chrono::milliseconds stall) {
  std::unique_lock lock(mutex_);
  // Waits until bytes exist past position, the download has finished, or it was cancelled; ready
  // is false when stall ran out.
  const bool ready = changed_.wait_for(lock, stall, [&] {
    return cancelled_ || finished_ || static_cast<std::int64_t>(bytes_.size()) > position;
  });
  if (cancelled_ || !ready) return -1;
  const std::int64_t have = static_cast<std::int64_t>(bytes_.size()) - position;
  // Reached only when finished, since ready otherwise needs bytes past position, so the end reads
  // as 0 even for a failed download.
  if (have <= 0) return finished_ && !failed_ ? 0 : (finished_ ? 0 : -1);
  const std::int64_t n = std::min(have, size);
  std::memcpy(data, bytes_.data() + position, static_cast<std::size_t>(n));
  return n;
}

bool DownloadBuffer::waitFor(std::int64_t bytes, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] {
    return cancelled_ || finished_ || static_cast<std::int64_t>(bytes_.size()) >= bytes;
  });
  // Checked again after the wait, so a timeout still gives true when enough bytes arrived.
  return !cancelled_ && (finished_ || static_cast<std::int64_t>(bytes_.size()) >= bytes);
}

std::int64_t DownloadSource::read(std::uint8_t* data, std::int64_t size) {
  auto stall = stall_;
  if (deadline_) {
    // For example, a stall of 5000 ms with 1200 ms left waits only 1200 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;
    stall = std::min(stall, left);
  }
  const std::int64_t n = buffer_->readAt(position_, data, size, stall);
  // A 0 or -1 leaves the position where it was.
  if (n > 0) position_ += n;
  return n;
}

bool DownloadSource::seek(std::int64_t position) {
  const std::int64_t total = buffer_->total();
  // While the total is unknown (-1), any non-negative position is accepted; later reads there wait
  // for the bytes.
  if (position < 0 || (total >= 0 && position > total)) return false;
  position_ = position;
  return true;
}

std::int64_t DownloadFollower::read(std::uint8_t* data, std::int64_t size) {
  // A slice short enough that a stop is seen at once, long enough not to spin.
  constexpr std::chrono::milliseconds kSlice(50);
  while (!cancelled()) {
    const std::int64_t n = buffer_->readAt(position_, data, size, kSlice);
    if (n > 0) position_ += n;
    if (n >= 0) return n;
    // Nothing yet: the download goes on, or it failed.
    if (buffer_->finished() || buffer_->isCancelled()) return -1;
  }
  return -1;
}

bool DownloadFollower::seek(std::int64_t position) {
  const std::int64_t total = buffer_->total();
  if (position < 0 || (total >= 0 && position > total)) return false;
  position_ = position;
  return true;
}

}  // namespace zelvo::audiolib
