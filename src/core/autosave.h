// Autosave of the transcript: while it has unsaved changes, a recovery copy
// (RTF with the document's path, the recording and its position) is written
// a few seconds after typing pauses and at least every 30 seconds. The UI
// thread only takes the snapshot (the editor's RTF); joining, composing and
// writing the copy run on a worker, atomically, so that a copy is always
// either the previous one or the new one whole. A successful save, an
// emptied transcript and a confirmed exit remove the copy. UI thread only.
//
// A long transcript is streamed out a slice of paragraphs at a time, one
// slice per timer tick, so that the UI thread never stops for long (the
// control's RTF writer needs some 70 ms per megabyte under Wine). The
// slices only make one document if it did not change while they were
// taken: any change (the editor's change notification, or the control's
// modification flag, which formatting sets without one) starts the slices
// over; after a few such starts, when a slice cannot be taken safely for a
// while (a selection, an input method composing, the mouse held down), or
// when the slices do not join, the whole transcript is taken in one piece.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/autosave_schedule.h"
#include "core/recovery_copy.h"
#include "core/recovery_folder.h"
#include "editor/editor_state.h"
#include "platform/worker.h"
#include "transcript/transcript.h"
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
  Autosave(RecoveryFolder& folder, transcript::Transcript& editor, editor::DocumentState& document, AutosaveHost host);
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

  // The time the last snapshot took on the UI thread in all, its longest
  // single stretch, its number of slices, and how many copies were written
  // and failed (for the benchmark and the tests).
  std::chrono::microseconds lastSnapshotTime() const { return lastSnapshot_; }
  std::chrono::microseconds lastLongestStretch() const { return lastLongest_; }
  int lastSliceCount() const { return lastSlices_; }
  // Slices of the snapshot being taken so far (the tests change the
  // transcript between two).
  int slicesTaken() const { return static_cast<int>(slices_.parts.size()); }
  // Positions per slice, instead of as many as the last slices suggest fit
  // in a few milliseconds (the tests make slices small).
  void setSliceLength(long positions) { fixedSliceLength_ = positions; }
  int copiesWritten() const { return written_; }
  int copiesFailed() const { return failed_; }
  // Starts taking a snapshot now (slice by slice for a long transcript)
  // and writing it, whatever the schedule says (the benchmark); false when
  // a write is still running.
  bool writeNow();

 private:
  struct Slices {
    std::vector<std::string> parts;
    long next = 0;     // where the next slice starts
    long length = 0;   // of the transcript when the slices started
    std::uint64_t changes = 0;
    int restarts = 0;
    AutosaveSchedule::Clock::time_point takenAt{};
    std::chrono::microseconds total{0}, longest{0};
  };

  bool step();
  void startWrite(AutosaveSchedule::Clock::time_point now);
  bool canSlice() const;
  void restartSlices(AutosaveSchedule::Clock::time_point now);
  bool stepSlices();
  void writeWhole(AutosaveSchedule::Clock::time_point now, std::chrono::microseconds spent);
  void startWorker(std::shared_ptr<RecoveryCopy> copy, std::vector<std::string> slices,
                   AutosaveSchedule::Clock::time_point takenAt);
  std::shared_ptr<RecoveryCopy> copyHeader() const;
  void finishWrite(bool ok, AutosaveSchedule::Clock::time_point takenAt);
  void removeCopy();
  std::string snapshotRtf();

  RecoveryFolder& folder_;
  transcript::Transcript& editor_;
  editor::DocumentState& document_;
  AutosaveHost host_;
  AutosaveSchedule schedule_;
  platform::Worker worker_;
  toolkit::AnimationTicket ticker_;
  toolkit::AnimationTicket slicer_;
  Slices slices_;
  long sliceLength_ = 8192;      // learnt from the time the slices took
  long fixedSliceLength_ = 0;    // 0: learnt
  std::uint64_t changes_ = 0;
  bool slicesJoin_ = true;  // false once slices failed to join: whole snapshots from then on
  bool enabled_ = true;
  bool writing_ = false;
  bool copyExists_ = false;
  bool failureShown_ = false;
  int written_ = 0, failed_ = 0;
  std::chrono::microseconds lastSnapshot_{0}, lastLongest_{0};
  int lastSlices_ = 0;
};

}  // namespace zelvo
