// The levels of the open recording (level_meter.h), read on a worker by
// decoding the recording a second time, without playing it, beside the
// stream that plays: a local file from its own decode stream, a network
// recording from the playing stream's download as it arrives. They reach the
// UI thread in pieces, about ten times a second, so the waveform fills in
// while they are read. A local recording's levels are kept in a cache file
// (peak_cache_file.h) and read from there the next time it opens, unless it
// changed meanwhile; a cache folder that cannot be written only means no
// cache. A recording that changes on disk while it is read is not cached.
//
// Threads: everything here on the UI thread; the worker only posts.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/audio_source.h"
#include "audio/peak_cache_file.h"
#include "audio/phrase_finder.h"
#include "platform/worker.h"

namespace zelvo::audio {

enum class PeakState {
  None,              // nothing open
  Reading,           // levels are still coming
  ReadToEnd,         // every level is there
  StoppedEarly,      // decoding stopped before the recording's end: the levels up to there
  ChangedWhileRead,  // the file changed on disk while it was read: the levels as read, not cached
  Unreadable,        // the recording could not be decoded a second time: no levels
};

struct PeakHost {
  // Levels [from, from + count) arrived; they are in levels() now.
  std::function<void(std::size_t from, std::size_t count)> levelsArrived;
  std::function<void(PeakState state)> stateChanged;
};

class PeakReader {
 public:
  // Frames decoded per read: about 1.5 s of CD audio from a file, 0.1 s
  // from a download.
  static constexpr std::size_t kBlockFrames = 65536;
  static constexpr std::size_t kFollowBlockFrames = 4096;
  static constexpr auto kPostEvery = std::chrono::milliseconds(100);
  // The cache keeps this many recordings; the oldest files go first.
  static constexpr std::size_t kMostCacheFiles = 200;
  // Read less than this short of the recording's length is read to its
  // end (a length from a header may be an estimate).
  static constexpr double kEndToleranceSeconds = 1.0;

  // An empty `cacheFolder` keeps no cache.
  PeakReader(AudioEngine& engine, std::filesystem::path cacheFolder, platform::UiPoster post, PeakHost host);
  ~PeakReader();
  PeakReader(const PeakReader&) = delete;
  PeakReader& operator=(const PeakReader&) = delete;

  // Starts on the recording just opened: `source` a local file, or a
  // network address whose stream `playing` downloads it; either way the
  // reading gives way to the playing of `playing` (playback_guard.h). `lengthSeconds`
  // is the stream's length, when it has one. Ends the reading of the one
  // before, whose levels go.
  void open(const AudioSource& source, StreamHandle playing, std::optional<double> lengthSeconds);
  // Nothing open any more.
  void close();

  std::span<const std::uint8_t> levels() const { return levels_; }
  const LevelHistogram& histogram() const { return histogram_; }
  PeakState state() const { return state_; }
  std::optional<double> lengthSeconds() const { return length_; }
  // Whether the levels came from the cache, and how long after open() they
  // were all there (nothing while reading).
  bool fromCache() const { return fromCache_; }
  std::optional<std::chrono::milliseconds> timeToLevels() const { return timeToLevels_; }
  std::chrono::steady_clock::time_point openedAt() const { return openedAt_; }

 private:
  struct Request {
    AudioSource source;
    StreamHandle playing = 0;
    std::optional<double> length;
  };
  // What the worker hands over: levels [from, ...) and, with the last
  // piece, how the reading ended.
  struct Piece {
    std::size_t from = 0;
    std::vector<std::uint8_t> levels;
    std::optional<PeakState> end;
    bool cached = false;
  };

  void read(platform::WorkerJob& job, const Request& request);
  // Reads the decode stream to its end, handing pieces over as it goes and
  // giving way to the playing of `playing`; the rest comes back as the last
  // piece. `all` also gets every level.
  Piece decode(platform::WorkerJob& job, StreamHandle handle, StreamHandle playing, std::vector<std::uint8_t>* all);
  bool readCache(platform::WorkerJob& job, const PeakCacheKey& key);
  void writeCache(const PeakCacheEntry& entry) const;
  void receive(Piece piece);
  void setState(PeakState state);

  AudioEngine& engine_;
  const std::filesystem::path cacheFolder_;
  PeakHost host_;
  std::vector<std::uint8_t> levels_;
  LevelHistogram histogram_;
  PeakState state_ = PeakState::None;
  std::optional<double> length_;
  bool fromCache_ = false;
  std::chrono::steady_clock::time_point openedAt_;
  std::optional<std::chrono::milliseconds> timeToLevels_;
  // Last: its job ends before anything it reads goes.
  platform::Worker worker_;
};

}  // namespace zelvo::audio
