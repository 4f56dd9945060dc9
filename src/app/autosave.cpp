#include "app/autosave.h"

#include <ctime>
#include <memory>

#include "platform/files.h"
#include "platform/ui_thread.h"

namespace zelvo {
namespace {

using Clock = AutosaveSchedule::Clock;

// Often enough to meet the schedule within a fraction of its quiet time.
constexpr unsigned kStepMilliseconds = 250;

}  // namespace

Autosave::Autosave(RecoveryFolder& folder, editor::RichEdit& editor, editor::DocumentState& document,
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
  const editor::ContentFormat format = editor_.contentFormat();
  editor_.setContentFormat(editor::ContentFormat::Rtf);
  std::string rtf = editor_.content();
  editor_.setContentFormat(format);
  return rtf;
}

void Autosave::startWrite(Clock::time_point now) {
  const Clock::time_point started = Clock::now();
  auto copy = std::make_shared<RecoveryCopy>();
  copy->rtf = snapshotRtf();
  copy->documentPath = document_.documentPath;
  copy->writtenAt = static_cast<std::int64_t>(std::time(nullptr));
  if (host_.recordingPlace) {
    const RecordingPlace place = host_.recordingPlace();
    copy->recording = place.recording;
    copy->recordingKind = place.kind;
    copy->positionSeconds = place.seconds;
  }
  writing_ = true;
  worker_.start([this, copy, now, path = folder_.copyPath(), write = host_.writeFile](platform::WorkerJob& job) {
    const bool ok = write(path, composeRecoveryCopy(*copy));
    job.post([this, ok, now] { finishWrite(ok, now); });
  });
  lastSnapshot_ = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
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
  worker_.stop();
  writing_ = false;
  folder_.removeCopy();
  copyExists_ = false;
}

}  // namespace zelvo
