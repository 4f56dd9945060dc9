#include "audio/peak_reader.h"

#include <algorithm>
#include <atomic>
#include <stop_token>
#include <system_error>

#include "audio/level_meter.h"
#include "audio/playback_guard.h"
#include "platform/files.h"

namespace zelvo::audio {
namespace {

using Clock = std::chrono::steady_clock;

// The decode stream of one reading, freed once: when the reading ends, or
// as soon as a stop is asked for (from the UI thread, while the worker may
// be waiting in a read of it: freeing ends that wait).
class DecodeStream {
 public:
  DecodeStream(AudioEngine& engine, StreamHandle stream, std::stop_token stop)
      : engine_(engine), stream_(stream), onStop_(std::move(stop), [this] { release(); }) {}
  ~DecodeStream() { release(); }
  DecodeStream(const DecodeStream&) = delete;
  DecodeStream& operator=(const DecodeStream&) = delete;
  StreamHandle handle() const { return stream_; }

 private:
  void release() {
    if (!freed_.exchange(true)) engine_.freeStream(stream_);
  }
  AudioEngine& engine_;
  const StreamHandle stream_;
  std::atomic<bool> freed_{false};
  std::stop_callback<std::function<void()>> onStop_;
};

std::size_t expectedLevels(std::optional<double> length) {
  return length && *length > 0 ? levelIndexAt(*length) : 0;
}

// The oldest cache files go once there are more than `keep`.
void pruneCacheFolder(const std::filesystem::path& folder, std::size_t keep) {
  std::error_code error;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() != ".zwf") continue;
    std::error_code timeError;
    const auto time = it->last_write_time(timeError);
    if (!timeError) files.emplace_back(time, it->path());
  }
  if (files.size() <= keep) return;
  std::sort(files.begin(), files.end());
  for (std::size_t i = 0; i + keep < files.size(); ++i) std::filesystem::remove(files[i].second, error);
}

}  // namespace

PeakReader::PeakReader(AudioEngine& engine, std::filesystem::path cacheFolder, platform::UiPoster post, PeakHost host)
    : engine_(engine), cacheFolder_(std::move(cacheFolder)), host_(std::move(host)), worker_(std::move(post)) {}

PeakReader::~PeakReader() { worker_.stop(); }

void PeakReader::open(const AudioSource& source, StreamHandle playing, std::optional<double> lengthSeconds) {
  worker_.stop();
  levels_.clear();
  levels_.shrink_to_fit();
  histogram_.clear();
  length_ = lengthSeconds;
  fromCache_ = false;
  timeToLevels_.reset();
  openedAt_ = Clock::now();
  setState(PeakState::Reading);
  const Request request{source, playing, lengthSeconds};
  worker_.start([this, request](platform::WorkerJob& job) { read(job, request); });
}

void PeakReader::close() {
  worker_.stop();
  levels_.clear();
  levels_.shrink_to_fit();
  histogram_.clear();
  length_.reset();
  setState(PeakState::None);
}

void PeakReader::setState(PeakState state) {
  state_ = state;
  if (host_.stateChanged) host_.stateChanged(state);
}

void PeakReader::receive(Piece piece) {
  if (!piece.levels.empty()) {
    // Pieces come in order; one that does not follow on is no piece of this reading.
    if (piece.from != levels_.size()) return;
    levels_.insert(levels_.end(), piece.levels.begin(), piece.levels.end());
    histogram_.add(piece.levels);
    if (host_.levelsArrived) host_.levelsArrived(piece.from, piece.levels.size());
  }
  if (!piece.end) return;
  fromCache_ = piece.cached;
  if (*piece.end != PeakState::Unreadable)
    timeToLevels_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - openedAt_);
  setState(*piece.end);
}

bool PeakReader::readCache(platform::WorkerJob& job, const PeakCacheKey& key) {
  if (cacheFolder_.empty()) return false;
  const std::optional<std::string> bytes = files::readAll(cacheFolder_ / peakCacheFileName(key));
  if (!bytes) return false;
  std::optional<PeakCacheEntry> entry = parsePeakCache(*bytes);
  if (!entry || entry->key != key) return false;
  const PeakState end = entry->outcome == PeakOutcome::ReadToEnd ? PeakState::ReadToEnd : PeakState::StoppedEarly;
  job.post([this, piece = Piece{0, std::move(entry->levels), end, true}]() mutable { receive(std::move(piece)); });
  return true;
}

void PeakReader::writeCache(const PeakCacheEntry& entry) const {
  if (cacheFolder_.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(cacheFolder_, error);
  if (error) return;  // no cache, nothing else changes
  if (files::replaceAll(cacheFolder_ / peakCacheFileName(entry.key), serialisePeakCache(entry)))
    pruneCacheFolder(cacheFolder_, kMostCacheFiles);
}

void PeakReader::read(platform::WorkerJob& job, const Request& request) {
  const bool local = request.source.kind == SourceKind::LocalFile;
  const std::optional<PeakCacheKey> key = local ? peakCacheKeyOf(request.source.file) : std::nullopt;
  if (key && readCache(job, *key)) return;
  const StreamHandle handle =
      local ? engine_.createDecodeStream(request.source.file) : engine_.createDecodeTwin(request.playing);
  Piece last;
  if (handle == 0) {
    last.end = PeakState::Unreadable;
  } else {
    std::vector<std::uint8_t> all;
    {
      // The stream goes before the last piece does: whoever sees the
      // reading end sees its stream gone too.
      const DecodeStream stream(engine_, handle, job.stopToken());
      last = decode(job, handle, request.playing, local ? &all : nullptr);
    }
    if (job.stopRequested()) return;
    const std::size_t read = last.from + last.levels.size();
    const auto tolerance = static_cast<std::size_t>(kEndToleranceSeconds * kLevelsPerSecond);
    if (last.end == PeakState::ReadToEnd && read + tolerance < expectedLevels(request.length))
      last.end = PeakState::StoppedEarly;
    if (key && last.end != PeakState::Unreadable) {
      // A recording written to while it was read: its levels may mix two
      // versions, so they are shown but not kept.
      if (peakCacheKeyOf(request.source.file) != key) {
        last.end = PeakState::ChangedWhileRead;
      } else {
        const PeakOutcome outcome = last.end == PeakState::ReadToEnd ? PeakOutcome::ReadToEnd : PeakOutcome::StoppedEarly;
        writeCache({*key, outcome, std::move(all)});
      }
    }
  }
  job.post([this, piece = std::move(last)]() mutable { receive(std::move(piece)); });
}

PeakReader::Piece PeakReader::decode(platform::WorkerJob& job, StreamHandle handle, StreamHandle playing,
                                     std::vector<std::uint8_t>* all) {
  const std::optional<SampleFormat> format = engine_.sampleFormat(handle);
  if (!format || format->rate <= 0 || format->channels <= 0) return {0, {}, PeakState::Unreadable};
  LevelMeter meter(format->rate, format->channels);
  PlaybackGuard guard(engine_, playing, format->rate);
  // A read of a download waits until its block is decoded: small blocks
  // keep what arrived from waiting behind what has not.
  const std::size_t blockFrames = all ? kBlockFrames : kFollowBlockFrames;
  std::vector<std::int16_t> block(blockFrames * static_cast<std::size_t>(format->channels));
  Piece piece;  // the levels not yet handed over
  auto lastPost = Clock::now();
  while (!job.stopRequested()) {
    const std::optional<std::size_t> got = engine_.readSamples(handle, block.data(), blockFrames);
    if (!got || *got == 0) break;
    meter.add(block.data(), *got, piece.levels);
    // Playback first: while it falls behind, the reading pauses.
    if (const auto pause = guard.afterBlock(Clock::now()); pause.count() > 0 && !job.waitFor(pause)) break;
    // A short read has caught up with what there is: the next may wait.
    const bool caughtUp = *got < blockFrames;
    if ((!caughtUp && Clock::now() - lastPost < kPostEvery) || piece.levels.empty()) continue;
    if (all) all->insert(all->end(), piece.levels.begin(), piece.levels.end());
    const std::size_t next = piece.from + piece.levels.size();
    job.post([this, done = std::move(piece)]() mutable { receive(std::move(done)); });
    piece = Piece{next, {}, std::nullopt, false};
    lastPost = Clock::now();
  }
  meter.finish(piece.levels);
  if (all) all->insert(all->end(), piece.levels.begin(), piece.levels.end());
  piece.end = PeakState::ReadToEnd;  // or short of the end: the caller compares with the length
  return piece;
}

}  // namespace zelvo::audio
