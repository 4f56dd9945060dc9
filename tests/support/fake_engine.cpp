/*
 * Simulates an audio engine in memory. A recording registered by path or address becomes a stream
 * with its own position, state, rate, tempo and effect settings, keyed by handles counted up from
 * 1. Time moves only through advance, which moves each playing stream on by the seconds given
 * times its speed and stops it at its length. Each public member takes mutex_, so tests and the
 * code under test may call from different threads. find and add expect that lock to be held
 * already.
 */
#include "support/fake_engine.h"

#include <algorithm>
#include <cmath>

namespace zelvo::test {

using audio::StreamHandle;
using audio::StreamState;

void FakeEngine::addFile(const std::filesystem::path& file, Recording recording) {
  std::lock_guard lock(mutex_);
  files_[file] = recording;
}

void FakeEngine::removeFile(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  files_.erase(file);
}

void FakeEngine::addAddress(const std::string& address, Recording recording) {
  std::lock_guard lock(mutex_);
  addresses_[address] = recording;
}

void FakeEngine::onAddressOpen(std::function<void(const std::string&)> hook) {
  std::lock_guard lock(mutex_);
  addressHook_ = std::move(hook);
}

void FakeEngine::advance(double seconds) {
  std::lock_guard lock(mutex_);
  for (auto& [handle, stream] : streams_) {
    if (stream.state != StreamState::Playing) continue;
    // A stream set to 88200 Hz on a 44100 Hz recording, at tempo 1.5, has speed 3. advance(2) then
    // moves it 6 seconds.
    const double speed = stream.rate / stream.recording.rate * stream.tempo;
    stream.position += seconds * speed;
    // Clamps to the length and stops the stream, but leaves it in streams_, so its handle stays
    // valid.
    if (stream.position >= stream.recording.seconds) {
      stream.position = stream.recording.seconds;
      stream.state = StreamState::Stopped;
    }
  }
}

int FakeEngine::streamsOpen() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(streams_.size());
}

int FakeEngine::streamsCreated() const {
  std::lock_guard lock(mutex_);
  return created_;
}

bool FakeEngine::isOpen(StreamHandle stream) const {
  std::lock_guard lock(mutex_);
  return streams_.count(stream) != 0;
}

std::filesystem::path FakeEngine::lastFileOpened() const {
  std::lock_guard lock(mutex_);
  return lastFile_;
}

FakeEngine::Stream* FakeEngine::find(StreamHandle stream) {
  // With failEverything_ set, no stream is found, so every call that goes through find fails.
  if (failEverything_) return nullptr;
  const auto found = streams_.find(stream);
  return found == streams_.end() ? nullptr : &found->second;
}

StreamHandle FakeEngine::add(const Recording& recording) {
  // Handles start at 1, which leaves 0 free as the failure answer of the create calls.
  const StreamHandle handle = next_++;
  Stream stream;
  stream.recording = recording;
  // The rate starts equal to the recording's, so a new stream plays at speed 1 times its tempo.
  stream.rate = recording.rate;
  streams_[handle] = stream;
  // created_ counts every stream ever made. streams_.size() drops the freed ones.
  ++created_;
  return handle;
}

bool FakeEngine::init() {
  std::lock_guard lock(mutex_);
  return !failStart_ && !failEverything_;
}

int FakeEngine::loadDecoderPlugins(const std::filesystem::path&) {
  std::lock_guard lock(mutex_);
  return failEverything_ ? 0 : 9;
}

StreamHandle FakeEngine::createFileStream(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  // Recorded before any check, so a failed open still shows which file was asked for.
  lastFile_ = file;
  if (failEverything_) return 0;
  const auto found = files_.find(file);
  return found == files_.end() ? 0 : add(found->second);
}

StreamHandle FakeEngine::createAddressStream(const std::string& address) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lock(mutex_);
    // The hook is copied under the lock and run without it. A hook that blocks or calls back into
    // the engine then does not hold up other callers or deadlock.
    hook = addressHook_;
  }
  if (hook) hook(address);
  std::lock_guard lock(mutex_);
  // Checked only after the hook has run.
  if (failEverything_) return 0;
  const auto found = addresses_.find(address);
  return found == addresses_.end() ? 0 : add(found->second);
}

void FakeEngine::freeStream(StreamHandle stream) {
  std::lock_guard lock(mutex_);
  streams_.erase(stream);
}

bool FakeEngine::play(StreamHandle stream, bool restart) {
  std::lock_guard lock(mutex_);
  Stream* s = find(stream);
  // A missing stream or failPlay_ refuses play before the position or state changes.
  if (!s || failPlay_) return false;
  // An ended stream told to go on starts again, as the library's does.
  if (restart || s->position >= s->recording.seconds) s->position = 0;
  s->state = StreamState::Playing;
  return true;
}

bool FakeEngine::pause(StreamHandle stream) {
  std::lock_guard lock(mutex_);
  Stream* s = find(stream);
  // Only a playing or stalled stream can pause. Pausing a paused or stopped one answers false.
  if (!s || (s->state != StreamState::Playing && s->state != StreamState::Stalled)) return false;
  s->state = StreamState::Paused;
  return true;
}

StreamState FakeEngine::isActive(StreamHandle stream) {
  std::lock_guard lock(mutex_);
  const Stream* s = find(stream);
  // An unknown handle reads as stopped.
  return s ? s->state : StreamState::Stopped;
}

std::optional<double> FakeEngine::getPosition(StreamHandle stream) {
  std::lock_guard lock(mutex_);
  const Stream* s = find(stream);
  if (!s) return std::nullopt;
  return s->position;
}

std::optional<double> FakeEngine::getLength(StreamHandle stream) {
  std::lock_guard lock(mutex_);
  const Stream* s = find(stream);
  if (!s) return std::nullopt;
  return s->recording.seconds;
}

bool FakeEngine::setPosition(StreamHandle stream, double seconds) {
  std::lock_guard lock(mutex_);
  Stream* s = find(stream);
  // The negated comparison also rejects NaN. The end itself is refused, so seeking to 60 on a
  // 60-second recording fails.
  if (!s || !(seconds >= 0) || seconds >= s->recording.seconds) return false;
  s->position = seconds;
  return true;
}

std::optional<float> FakeEngine::sampleRate(StreamHandle stream) {
  std::lock_guard lock(mutex_);
  const Stream* s = find(stream);
  if (!s) return std::nullopt;
  return s->rate;
}

bool FakeEngine::setSampleRate(StreamHandle stream, float hertz) {
  std::lock_guard lock(mutex_);
  Stream* s = find(stream);
  // The negated comparison rejects NaN as well as zero and negative rates.
  if (!s || !(hertz > 0)) return false;
  s->rate = hertz;
  return true;
}

std::optional<float> FakeEngine::tempo(StreamHandle stream) {
  std::lock_guard lock(mutex_);
  const Stream* s = find(stream);
  // Without time stretch, the tempo is unknown rather than 1.
  if (!s || !timeStretch_) return std::nullopt;
  return s->tempo;
}

bool FakeEngine::setTempo(StreamHandle stream, float tempo) {
  std::lock_guard lock(mutex_);
  Stream* s = find(stream);
  // The bounds are inclusive, so both 0.25 and 4 are accepted.
  if (!s || !timeStretch_ || !(tempo >= 0.25f && tempo <= 4.0f)) return false;
  s->tempo = tempo;
  return true;
}

bool FakeEngine::setVoiceCleanup(StreamHandle stream, bool on) {
  std::lock_guard lock(mutex_);
  Stream* s = find(stream);
  // Turning the clean-up off is accepted even without the voice filter.
  if (!s || (on && !voiceFilter_)) return false;
  s->cleanup = on;
  return true;
}

bool FakeEngine::setBoost(StreamHandle stream, float decibels) {
  std::lock_guard lock(mutex_);
  Stream* s = find(stream);
  // A boost of 0 needs no filter, so clearing the boost works even when the filter is missing.
  if (!s || !(decibels >= 0 && decibels <= 12) || (decibels > 0 && !voiceFilter_)) return false;
  s->boost = decibels;
  return true;
}

std::optional<bool> FakeEngine::voiceCleanup(StreamHandle stream) const {
  std::lock_guard lock(mutex_);
  // Reads streams_ directly rather than through find, so test queries still see streams while
  // failEverything_ is set.
  const auto it = streams_.find(stream);
  if (it == streams_.end()) return std::nullopt;
  return it->second.cleanup;
}

std::optional<float> FakeEngine::boost(StreamHandle stream) const {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(stream);
  if (it == streams_.end()) return std::nullopt;
  return it->second.boost;
}

audio::DownloadProgress FakeEngine::download(StreamHandle stream) {
  std::lock_guard lock(mutex_);
  const Stream* s = find(stream);
  // A missing stream answers a default-constructed DownloadProgress.
  if (!s) return {};
  return s->recording.download;
}

}  // namespace zelvo::test
