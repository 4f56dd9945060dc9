#include "toolkit/core/pictures_ahead.h"

namespace zelvo::toolkit {

namespace {

// The set ImageObject asks; guarded so that a set going away never leaves
// a caller holding it.
std::mutex g_currentMutex;
PicturesAhead* g_current = nullptr;

bool sameBytes(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

DecodedPicture decode(std::string_view bytes) {
  DecodedPicture picture;
  picture.memory = copyToGlobal(bytes);
  picture.image = loadImageFromGlobal(picture.memory.get());
  if (!picture.image) picture.memory.reset();
  return picture;
}

}  // namespace

PicturesAhead::PicturesAhead(const std::vector<std::string_view>& pictures) {
  {
    std::lock_guard lock(g_currentMutex);
    if (g_current) return;
    g_current = this;
  }
  inUse_ = true;
  entries_.reserve(pictures.size());
  for (std::string_view bytes : pictures) entries_.push_back({bytes});
  thread_ = std::thread([this] { decodeAll(); });
}

PicturesAhead::~PicturesAhead() {
  if (!inUse_) return;
  {
    std::lock_guard lock(g_currentMutex);
    g_current = nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (thread_.joinable()) thread_.join();
}

std::optional<DecodedPicture> PicturesAhead::take(std::string_view bytes) {
  std::lock_guard lock(g_currentMutex);
  return g_current ? g_current->takeEntry(bytes) : std::nullopt;
}

std::optional<DecodedPicture> PicturesAhead::takeEntry(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  for (Entry& entry : entries_) {
    if (!sameBytes(entry.bytes, bytes) || entry.state == State::kTaken) continue;
    if (entry.state == State::kQueued) {
      // Not reached yet: decoding it here is no slower, and the thread
      // moves on to the next one meanwhile.
      entry.state = State::kTaken;
      return std::nullopt;
    }
    decoded_.wait(lock, [&] { return entry.state == State::kDecoded; });
    entry.state = State::kTaken;
    return std::move(entry.picture);
  }
  return std::nullopt;
}

void PicturesAhead::decodeAll() {
  for (Entry& entry : entries_) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (entry.state != State::kQueued) continue;
      entry.state = State::kDecoding;
    }
    DecodedPicture picture = decode(entry.bytes);
    {
      std::lock_guard lock(mutex_);
      entry.picture = std::move(picture);
      entry.state = State::kDecoded;
    }
    decoded_.notify_all();
  }
}

}  // namespace zelvo::toolkit
