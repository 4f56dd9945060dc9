#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "download.h"
#include "library.h"

namespace zelvo::audiolib {

namespace {
constexpr std::size_t kFeedChunk = 2048;  // frames decoded per lock
// Decoded ahead: what the output has queued at the highest speed, plus room
// for the feeder to work in chunks. The feeder is woken once a second of it
// is free, so that two seconds stay decoded ahead.
constexpr int kRingSeconds = 3;
// The output mixes 10 ms blocks at up to 8 times the output's rate.
constexpr int kBlockMilliseconds = 10;
constexpr int kMaxRateRatio = 8;
}  // namespace

Channel::Channel() = default;
Channel::~Channel() { shutdown(); }

void Channel::startFeeder() {
  ringCapacity = static_cast<std::uint64_t>(rate) * kRingSeconds;
  ring.assign(ringCapacity * channels, 0);
  feeder = std::thread([this] { feed(); });
}

void Channel::shutdown() {
  if (download) download->cancel();
  if (downloader) downloader->cancel();
  {
    std::lock_guard lock(ringMutex);
    stopFeeder = true;
  }
  wakeFeeder();
  if (feeder.joinable()) feeder.join();
  if (downloader) downloader->join();
}

void Channel::feed() {
  std::vector<std::int16_t> chunk(kFeedChunk * channels);
  while (true) {
    std::int64_t seekTarget = -1;
    {
      std::lock_guard lock(ringMutex);
      while (!stopFeeder && pendingSeek < 0 && (decodedToEnd || ringCapacity - (ringEnd - ringStart) < kFeedChunk))
        ringMutex.sleep(feederWake, INFINITE);
      if (stopFeeder) return;
      seekTarget = std::exchange(pendingSeek, -1);
    }
    if (seekTarget >= 0) {
      seekDecoder(seekTarget);
      continue;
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

void Channel::seekDecoder(std::int64_t frame) {
  std::lock_guard decoding(decoderMutex);
  decoder->seek(frame);
  lengthFrames = decoder->lengthFrames();
  sourcePosition = decoder->source().position();
  const std::int64_t landed = decoder->positionFrames();
  std::lock_guard lock(ringMutex);
  // Where a damaged file let it land, if not where asked (and no newer seek
  // came): the position says so.
  if (landed != frame && pendingSeek < 0 && ringStart == epochIndex && ringEnd == epochIndex) {
    epochFrame = landed;
    heardFrame = landed;
  }
}

bool Channel::wantsFeeding() const {
  return !decodedToEnd && ringCapacity - (ringEnd - ringStart) >= ringCapacity / kRingSeconds;
}

// On the calling thread, so that the output thread never allocates for a
// channel: room for a block's source frames at the highest speed.
void Channel::prepareMixing(int outputRate) {
  const std::size_t block = static_cast<std::size_t>(outputRate) * kBlockMilliseconds / 1000;
  const std::size_t frames = block * kMaxRateRatio + 4;
  mixScratch.assign(frames * 2, 0);
  if (stretch) stretch->reserve(frames);
  resampler.reserve(frames);
  // Opened now for the file's own rate on this output, the usual case.
  resampler.configure(rate, outputRate);
  voiceFilter.configure(rate, channels);
  filterFeed.assign(frames * 2, 0);
}

// The decoder is the feeder's: the calling thread (often the window's) only
// drops what was decoded ahead and notes the new place, which the position
// reads at once, and the feeder seeks the decoder before it decodes again.
// So a seek never waits for a chunk being decoded, or for a download.
void Channel::seekTo(std::int64_t frame) {
  {
    std::lock_guard lock(ringMutex);
    ++serial;
    ++positionSerial;
    ringStart = ringEnd;
    epochIndex = ringEnd;
    epochFrame = frame;
    heardFrame = frame;
    decodedToEnd = false;
    pendingSeek = frame;
  }
  wakeFeeder();
}

void Channel::holdPosition() {
  std::lock_guard lock(ringMutex);
  ++positionSerial;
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
