#include "core/autosave_schedule.h"

namespace zelvo {

void AutosaveSchedule::changed(Clock::time_point now) {
  if (!firstUnsaved_) firstUnsaved_ = now;
  lastChange_ = now;
}

void AutosaveSchedule::taken(Clock::time_point now) {
  // A change made after the snapshot keeps its own place in the schedule.
  if (lastChange_ > now) {
    firstUnsaved_ = lastChange_;
    return;
  }
  firstUnsaved_.reset();
}

void AutosaveSchedule::failed(Clock::time_point now) {
  // Tried again once the quiet time has passed anew, not at once: a full
  // disk stays full for a while.
  firstUnsaved_ = now;
  if (lastChange_ < now) lastChange_ = now;
}

bool AutosaveSchedule::due(Clock::time_point now) const {
  if (!firstUnsaved_) return false;
  const auto quiet = now - lastChange_, waited = now - *firstUnsaved_;
  return quiet >= kQuiet || (waited >= kLongest && quiet >= kTypingGap) || waited >= kLongestEver;
}

}  // namespace zelvo
