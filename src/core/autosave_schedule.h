// When the transcript's recovery copy is due: a few seconds after typing
// pauses, and once the first change that no copy holds yet is 30 seconds
// old, at the next short gap between keys, so that a user who never pauses
// long still has a recent copy. Taking the copy streams the editor's RTF
// out a slice at a time between messages, and a key between two slices
// starts them over, so it waits for such a gap rather than falling between
// two keys; only after two minutes without any gap does it go ahead anyway.
// Times are the caller's clock. Portable.
#pragma once

#include <chrono>
#include <optional>

namespace zelvo {

class AutosaveSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuiet{2000};
  static constexpr std::chrono::milliseconds kLongest{30000};
  static constexpr std::chrono::milliseconds kTypingGap{500};
  static constexpr std::chrono::milliseconds kLongestEver{120000};

  // The transcript changed at `now`.
  void changed(Clock::time_point now);
  // A copy of everything up to `now` was taken.
  void taken(Clock::time_point now);
  // Taking a copy failed; everything since the last good copy is still due.
  void failed(Clock::time_point now);

  // Nothing is due any more (the transcript was saved or emptied).
  void clear() { firstUnsaved_.reset(); }
  // Changes that no copy holds yet.
  bool pending() const { return firstUnsaved_.has_value(); }
  bool due(Clock::time_point now) const;

 private:
  std::optional<Clock::time_point> firstUnsaved_;
  Clock::time_point lastChange_{};
};

}  // namespace zelvo
