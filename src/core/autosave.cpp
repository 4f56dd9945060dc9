#include "core/autosave.h"

#include <ctime>
#include <algorithm>
#include <memory>
#include <optional>

#include "core/rtf_slices.h"
#include "platform/files.h"
#include "platform/ui_thread.h"

namespace zelvo {
namespace {

using Clock = AutosaveSchedule::Clock;

// Often enough to meet the schedule within a fraction of its quiet time.
constexpr unsigned kStepMilliseconds = 250;
// One slice per timer tick: input and painting come first between ticks.
constexpr unsigned kSliceMilliseconds = 1;
// Changes while slicing that start the slices over before the whole
// transcript is taken at once.
constexpr int kMostRestarts = 3;
// How long the slices wait for a selection, a composition or a drag to end
// before the whole transcript is taken at once.
constexpr std::chrono::seconds kLongestWait{2};
// What one slice should cost the UI thread; the slice length follows the
// time the slices before took (Wine's writer is several times slower than
// Windows' own). About a third of a slice's time goes to moving the
// selection there and back, so slices much shorter cost more in all.
constexpr std::chrono::microseconds kSliceBudget{5000};
constexpr long kShortestSlice = 2048, kLongestSlice = 1 << 20;

std::chrono::microseconds since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

}  // namespace

Autosave::Autosave(RecoveryFolder& folder, transcript::Transcript& editor, editor::DocumentState& document,
                   AutosaveHost host)
    : folder_(folder),
      editor_(editor),
      document_(document),
      host_(std::move(host)),
      worker_([](platform::UiTask task) { return platform::postToUiThread(std::move(task)); }) {
  if (!host_.writeFile) host_.writeFile = files::replaceAll;
}

Autosave::~Autosave() { ticker_.cancel(); }

void Autosave::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) return;
  ticker_.cancel();
  schedule_.clear();
  removeCopy();
}

void Autosave::contentChanged() {
  ++changes_;
  if (!enabled_ || !folder_.isOpen()) return;
  schedule_.changed(Clock::now());
  if (!ticker_.running()) ticker_ = toolkit::animateEvery(kStepMilliseconds, [this] { return step(); });
}

void Autosave::copyAdopted() {
  copyExists_ = true;
  if (enabled_ && !ticker_.running()) ticker_ = toolkit::animateEvery(kStepMilliseconds, [this] { return step(); });
}

void Autosave::discard() {
  ticker_.cancel();
  schedule_.clear();
  removeCopy();
}

bool Autosave::step() {
  if (!enabled_) return false;
  // Saved, opened or emptied: the transcript on disk (or none) is the
  // user's, and a copy would offer back what they chose to leave.
  if (!document_.documentModified) {
    schedule_.clear();
    if (copyExists_ || writing_) removeCopy();
    return false;
  }
  const Clock::time_point now = Clock::now();
  if (!writing_ && schedule_.due(now)) startWrite(now);
  return schedule_.pending() || writing_ || copyExists_;
}

bool Autosave::writeNow() {
  if (writing_ || !folder_.isOpen()) return false;
  startWrite(Clock::now());
  return true;
}

std::string Autosave::snapshotRtf() {
  // The copy keeps the formatting whatever the document is saved as.
  const transcript::ContentFormat format = editor_.contentFormat();
  editor_.setContentFormat(transcript::ContentFormat::Rtf);
  std::string rtf = editor_.content();
  editor_.setContentFormat(format);
  return rtf;
}

std::shared_ptr<RecoveryCopy> Autosave::copyHeader() const {
  auto copy = std::make_shared<RecoveryCopy>();
  copy->documentPath = document_.documentPath;
  copy->writtenAt = static_cast<std::int64_t>(std::time(nullptr));
  if (host_.recordingPlace) {
    const RecordingPlace place = host_.recordingPlace();
    copy->recording = place.recording;
    copy->recordingKind = place.kind;
    copy->positionSeconds = place.seconds;
  }
  return copy;
}

bool Autosave::canSlice() const {
  // Streaming a slice moves the selection there and back: only a caret
  // comes back as it was, and neither a composition nor a mouse drag may
  // see it move.
  return editor_.settled();
}

void Autosave::startWrite(Clock::time_point now) {
  writing_ = true;
  slices_ = Slices{};
  if (fixedSliceLength_ > 0) sliceLength_ = fixedSliceLength_;
  if (!slicesJoin_ || editor_.length() <= sliceLength_) {
    writeWhole(now, std::chrono::microseconds{0});
    return;
  }
  restartSlices(now);
  slicer_ = toolkit::animateEvery(kSliceMilliseconds, [this] { return stepSlices(); });
  if (!slicer_.running()) writeWhole(now, std::chrono::microseconds{0});
}

void Autosave::restartSlices(Clock::time_point now) {
  slices_.parts.clear();
  slices_.next = 0;
  slices_.length = editor_.length();
  slices_.changes = changes_;
  slices_.takenAt = now;
  editor_.clearModifiedFlag();
}

bool Autosave::stepSlices() {
  const Clock::time_point started = Clock::now();
  const auto account = [&] {
    const auto spent = since(started);
    slices_.total += spent;
    slices_.longest = std::max(slices_.longest, spent);
  };
  // Saved or emptied meanwhile: no copy is wanted any more.
  if (!document_.documentModified) {
    slices_.parts.clear();
    writing_ = false;
    return false;
  }
  // Any change since the first slice: the slices would not make one document.
  if (slices_.changes != changes_ || editor_.modifiedFlag() || editor_.length() != slices_.length) {
    if (++slices_.restarts > kMostRestarts) {
      writeWhole(Clock::now(), slices_.total);
      return false;
    }
    restartSlices(Clock::now());
  }
  // A selection or a drag may end soon; the snapshot waits for it a while.
  if (!canSlice()) {
    if (Clock::now() - slices_.takenAt < kLongestWait) return true;
    writeWhole(Clock::now(), slices_.total);
    return false;
  }
  const long start = slices_.next;
  const long end = editor_.nextParagraphStart(start + sliceLength_);
  const bool last = end >= slices_.length;
  slices_.parts.push_back(editor_.rangeRtf(start, last ? -1 : end));
  slices_.next = end;
  account();
  if (fixedSliceLength_ <= 0 && end > start) {
    const double perPosition = static_cast<double>(since(started).count()) / static_cast<double>(end - start);
    const double fits = static_cast<double>(kSliceBudget.count()) / std::max(perPosition, 1e-6);
    sliceLength_ = std::clamp(static_cast<long>(fits), kShortestSlice, kLongestSlice);
  }
  if (!last) return true;
  lastSnapshot_ = slices_.total;
  lastLongest_ = slices_.longest;
  lastSlices_ = static_cast<int>(slices_.parts.size());
  startWorker(copyHeader(), std::move(slices_.parts), slices_.takenAt);
  slices_.parts.clear();
  return false;
}

void Autosave::writeWhole(Clock::time_point now, std::chrono::microseconds spent) {
  slicer_.cancel();
  slices_.parts.clear();
  const Clock::time_point started = Clock::now();
  std::vector<std::string> whole;
  whole.push_back(snapshotRtf());
  const auto stretch = since(started);
  lastSnapshot_ = spent + stretch;
  lastLongest_ = std::max(slices_.longest, stretch);
  lastSlices_ = 1;
  startWorker(copyHeader(), std::move(whole), now);
}

void Autosave::startWorker(std::shared_ptr<RecoveryCopy> copy, std::vector<std::string> slices, Clock::time_point takenAt) {
  auto parts = std::make_shared<std::vector<std::string>>(std::move(slices));
  worker_.start([this, copy, parts, takenAt, path = folder_.copyPath(), write = host_.writeFile](platform::WorkerJob& job) {
    std::optional<std::string> rtf = joinRtfSlices(*parts);
    if (!rtf) {
      // A form the join does not know: nothing is written, and the next
      // snapshot is taken whole.
      job.post([this] {
        slicesJoin_ = false;
        writing_ = false;
      });
      return;
    }
    copy->rtf = std::move(*rtf);
    parts->clear();
    const bool ok = write(path, composeRecoveryCopy(*copy));
    job.post([this, ok, takenAt] { finishWrite(ok, takenAt); });
  });
}

void Autosave::finishWrite(bool ok, Clock::time_point takenAt) {
  writing_ = false;
  if (ok) {
    ++written_;
    copyExists_ = true;
    failureShown_ = false;
    schedule_.taken(takenAt);
    return;
  }
  ++failed_;
  // The previous copy stays as it was; the text is still in the editor.
  schedule_.failed(Clock::now());
  if (!failureShown_ && host_.notice) host_.notice("自动保存失败（磁盘已满或无法写入），请尽快保存文档！");
  failureShown_ = true;
}

void Autosave::removeCopy() {
  // A write still running finishes first, and its result is dropped.
  slicer_.cancel();
  slices_.parts.clear();
  worker_.stop();
  writing_ = false;
  folder_.removeCopy();
  copyExists_ = false;
}

}  // namespace zelvo
