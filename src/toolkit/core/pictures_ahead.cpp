/*
 * Keeps a process-wide list of live sets under one mutex; each set holds entries that move from
 * queued through decoding to decoded, or to taken. A set's own thread walks its entries in order,
 * while take() lets any thread claim an entry by matching bytes, waiting on the set's condition
 * variable when that entry is mid-decode.
 */
#include "toolkit/core/pictures_ahead.h"

#include <algorithm>

namespace zelvo::toolkit {

namespace {

// The sets ImageObject asks; guarded so that a set going away never leaves
// a caller holding it.
std::mutex g_setsMutex;
std::vector<PicturesAhead*> g_sets;

}  // namespace

PicturesAhead::PicturesAhead(const std::vector<std::string_view>& pictures) {
  entries_.reserve(pictures.size());
  for (std::string_view bytes : pictures) entries_.push_back({bytes});
  enlist();
  // Started last: the thread walks entries_ by reference, so the vector must be full before it
  // starts and must never grow afterwards.
  thread_ = std::thread([this] { decodeAll(); });
}

PicturesAhead::PicturesAhead(std::string_view bytes, DecodedPicture decoded) {
  entries_.push_back({bytes, State::kDecoded, std::move(decoded)});
  enlist();
}

PicturesAhead::~PicturesAhead() {
  {
    std::lock_guard lock(g_setsMutex);
    // Leaving the list first, under the list mutex, blocks until any take() scanning this set is
    // done.
    g_sets.erase(std::remove(g_sets.begin(), g_sets.end(), this), g_sets.end());
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (thread_.joinable()) thread_.join();
}

void PicturesAhead::enlist() {
  std::lock_guard lock(g_setsMutex);
  g_sets.push_back(this);
}

std::optional<DecodedPicture> PicturesAhead::take(std::string_view bytes) {
  std::lock_guard lock(g_setsMutex);
  for (PicturesAhead* set : g_sets)
    if (std::optional<DecodedPicture> picture = set->takeEntry(bytes)) return picture;
  return std::nullopt;
}

std::optional<DecodedPicture> PicturesAhead::takeEntry(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  for (Entry& entry : entries_) {
    if (entry.state == State::kTaken || entry.bytes != bytes) continue;
    if (entry.state == State::kQueued) {
      // Not reached yet: decoding it here is no slower, and the thread
      // moves on to the next one meanwhile.
      entry.state = State::kTaken;
      return std::nullopt;
    }
    // kDecoding: the set's thread finishes this picture before it checks stopping_, so the wait
    // ends.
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
      // Entries a caller claimed while they were still queued are kTaken here and skipped.
      if (entry.state != State::kQueued) continue;
      entry.state = State::kDecoding;
    }
    DecodedPicture picture = decodePicture(entry.bytes);
    {
      std::lock_guard lock(mutex_);
      entry.picture = std::move(picture);
      entry.state = State::kDecoded;
    }
    decoded_.notify_all();
  }
}

}  // namespace zelvo::toolkit
