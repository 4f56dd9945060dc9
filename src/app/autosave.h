// Autosave of the transcript: while it has unsaved changes, a recovery copy
// (RTF with the document's path, the recording and its position) is written
// a few seconds after typing pauses and at least every 30 seconds. The UI
// thread only takes the snapshot (the editor's RTF); composing and writing
// the copy run on a worker, atomically, so that a copy is always either the
// previous one or the new one whole. A successful save, an emptied
// transcript and a confirmed exit remove the copy. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/autosave_schedule.h"
#include "app/recovery_copy.h"
#include "app/recovery_folder.h"
#include "editor/editor_state.h"
#include "editor/rich_edit.h"
#include "platform/worker.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo {

// What else goes into a copy besides the transcript: the recording the
// player has open and where it is.
struct RecordingPlace {
  std::string recording;  // empty when nothing is open
  int kind = 0;
  double seconds = 0;
};

struct AutosaveHost {
  std::function<RecordingPlace()> recordingPlace;
  // A short notice on the message line (a failed write, once per run of failures).
  std::function<void(const std::string&)> notice;
  // Writes a whole file atomically (files::replaceAll); tests put a failing one here.
  std::function<bool(const std::filesystem::path&, std::string_view)> writeFile;
};

class Autosave {
 public:
  Autosave(RecoveryFolder& folder, editor::RichEdit& editor, editor::DocumentState& document, AutosaveHost host);
  ~Autosave();
  Autosave(const Autosave&) = delete;
  Autosave& operator=(const Autosave&) = delete;

  // Autosave off: no copies are written, and this run's copy goes.
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  // The transcript changed (the editor's change notification).
  void contentChanged();
  // Writes nothing more and removes this run's copy: a confirmed exit.
  void discard();
  // This run's copy exists already: a recovered copy was moved into its place.
  void copyAdopted();

  // The time the last snapshot took on the UI thread, and how many copies
  // were written and failed (for the benchmark and the tests).
  std::chrono::microseconds lastSnapshotTime() const { return lastSnapshot_; }
  int copiesWritten() const { return written_; }
  int copiesFailed() const { return failed_; }
  // Takes a snapshot and starts writing it now, whatever the schedule says
  // (the benchmark); false when a write is still running.
  bool writeNow();

 private:
  bool step();
  void startWrite(AutosaveSchedule::Clock::time_point now);
  void finishWrite(bool ok, AutosaveSchedule::Clock::time_point takenAt);
  void removeCopy();
  std::string snapshotRtf();

  RecoveryFolder& folder_;
  editor::RichEdit& editor_;
  editor::DocumentState& document_;
  AutosaveHost host_;
  AutosaveSchedule schedule_;
  platform::Worker worker_;
  toolkit::AnimationTicket ticker_;
  bool enabled_ = true;
  bool writing_ = false;
  bool copyExists_ = false;
  bool failureShown_ = false;
  int written_ = 0, failed_ = 0;
  std::chrono::microseconds lastSnapshot_{0};
};

}  // namespace zelvo
