// The live count on the main window: how many characters the transcript
// has (the rule in editor/transcript_count.h) and how far its markers
// reach into the recording. An edit only notes the time: the count is
// taken once typing has paused for a moment, so a keystroke costs the same
// in a 10 MB transcript as in a short one, and the count still follows
// every edit. UI thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "editor/transcript_count.h"
#include "toolkit/core/animation_clock.h"
#include "transcript/transcript.h"

namespace zelvo::core {

class LiveCount {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPause{300};

  // `shown` hears each new summary (empty for an empty transcript).
  LiveCount(const transcript::Transcript& edit, std::function<void(const std::string&)> shown);

  // The transcript changed: counted again once edits pause.
  void contentChanged();
  // The recording's length as the length label shows it ("" for none).
  void lengthChanged(const std::string& lengthText);
  // Counts now (the pause is over, or a test asks).
  void countNow();

 private:
  bool step();
  void count();
  void show();

  const transcript::Transcript& edit_;
  std::function<void(const std::string&)> shown_;
  editor::TranscriptCount count_;
  std::string lengthText_;
  std::string summary_;
  Clock::time_point due_{};
  toolkit::AnimationTicket ticker_;
};

}  // namespace zelvo::core
