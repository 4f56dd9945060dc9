#include <algorithm>
#include <cstring>

#include "download.h"
#include "library.h"

namespace zelvo::audiolib {

namespace {
constexpr std::size_t kFeedChunk = 2048;  // frames decoded per lock
// Decoded ahead: what the output has queued at the highest speed, plus room
// for the feeder to work in chunks. The feeder is woken once a second of it
// is free, so that two seconds stay decoded ahead.
constexpr int kRingSeconds = 3;
}  // namespace

Channel::Channel() = default;
Channel::~Channel() { shutdown(); }

void Channel::startFeeder() {
  ringCapacity = static_cast<std::uint64_t>(rate) * kRingSeconds;
  ring.assign(ringCapacity * channels, 0);
  feeder = std::thread([this] { feed(); });
}

void Channel::shutdown() {
  if (stopSource) stopSource();
  if (download) download->cancel();
  if (downloader) downloader->cancel();
  {
    std::lock_guard lock(ringMutex);
    stopFeeder = true;
  }
  feederWake.notify_all();
  if (feeder.joinable()) feeder.join();
  if (downloader) downloader->join();
}

void Channel::feed() {
  std::vector<std::int16_t> chunk(kFeedChunk * channels);
  while (true) {
    {
      std::unique_lock lock(ringMutex);
      feederWake.wait(lock, [&] {
        return stopFeeder || (!decodedToEnd && ringCapacity - (ringEnd - ringStart) >= kFeedChunk);
      });
      if (stopFeeder) return;
    }
    std::int64_t got = 0;
    std::uint64_t decodedSerial = 0;
    {
      std::lock_guard decoding(decoderMutex);
      {
        std::lock_guard lock(ringMutex);
        decodedSerial = serial;
      }
      got = decoder->read(chunk.data(), static_cast<std::int64_t>(kFeedChunk));
      lengthFrames = decoder->lengthFrames();
      sourcePosition = decoder->source().position();
    }
    std::lock_guard lock(ringMutex);
    if (decodedSerial != serial) continue;  // a seek came in between
    if (got == 0) {
      decodedToEnd = true;
      continue;
    }
    for (std::int64_t i = 0; i < got; ++i) {
      const std::size_t slot = static_cast<std::size_t>((ringEnd + static_cast<std::uint64_t>(i)) % ringCapacity);
      std::memcpy(&ring[slot * channels], &chunk[i * channels], sizeof(std::int16_t) * channels);
    }
    ringEnd += static_cast<std::uint64_t>(got);
  }
}

bool Channel::wantsFeeding() const {
  return !decodedToEnd && ringCapacity - (ringEnd - ringStart) >= ringCapacity / kRingSeconds;
}

bool Channel::seekTo(std::int64_t frame) {
  bool ok;
  {
    std::lock_guard decoding(decoderMutex);
    ok = decoder->seek(frame);
    lengthFrames = decoder->lengthFrames();
    std::lock_guard lock(ringMutex);
    ++serial;
    ringStart = ringEnd;
    epochIndex = ringEnd;
    epochFrame = decoder->positionFrames();
    heardFrame = epochFrame;
    decodedToEnd = false;
  }
  feederWake.notify_all();
  return ok;
}

std::int64_t Channel::currentPosition() {
  if (decodeOnly) {
    std::lock_guard decoding(decoderMutex);
    return decoder->positionFrames();
  }
  return heardFrame.load();
}

bool Channel::finished() {
  if (decodeOnly) {
    std::lock_guard decoding(decoderMutex);
    return decoder->atEnd();
  }
  std::lock_guard lock(ringMutex);
  return decodedToEnd && ringStart == ringEnd;
}

}  // namespace zelvo::audiolib
