// The animation clock: "call me every N ms until I say stop" for everything
// on the UI thread that moves over time (control fades, the whole-window
// fade, the caret, frame animations, message-line fades, window and editor
// animations). It runs on the calling thread's own timers, so no thread
// exists only to wait and the UI thread never sleeps: steps run from the
// message loop, between other messages, like any WM_TIMER.
//
//   AnimationTicket fade = animateEvery(80, [this] { return stepFade(); });
//
// A step returns true to be called again after the next interval, false to
// end. The ticket owns the animation: destroying, reassigning or cancelling
// it ends the animation, also from inside its own step (the step then
// finishes, and is never called again).
//
// Threads: animateEvery and every ticket operation belong to the thread that
// started the animation (the UI thread, which must run a message loop: the
// program's own, a modal dialog's or a test's pump). Steps run on that
// thread. Another thread hands work over with platform::postToUiThread.
#pragma once

#include <cstdint>
#include <functional>

namespace zelvo::toolkit {

// Called on each tick; false ends the animation.
using AnimationStep = std::function<bool()>;

// Move-only owner of one running animation; an empty ticket owns nothing.
class AnimationTicket {
 public:
  AnimationTicket() = default;
  ~AnimationTicket() { cancel(); }
  AnimationTicket(AnimationTicket&& other) noexcept : serial_(other.serial_) { other.serial_ = 0; }
  AnimationTicket& operator=(AnimationTicket&& other) noexcept;
  AnimationTicket(const AnimationTicket&) = delete;
  AnimationTicket& operator=(const AnimationTicket&) = delete;

  // Ends the animation; nothing when it has ended already.
  void cancel();
  // True until the step returned false or the ticket was cancelled.
  bool running() const;

 private:
  friend AnimationTicket animateEvery(unsigned milliseconds, AnimationStep step);
  explicit AnimationTicket(std::uint64_t serial) : serial_(serial) {}
  std::uint64_t serial_ = 0;  // never reused, so a stale ticket cannot end someone else's animation
};

// Calls `step` every `milliseconds` (at least 1; the first call after one
// interval) until it returns false or the ticket ends it. A step that is
// still running when its next tick comes (it pumped messages, say under a
// modal box) skips that tick. Returns an empty ticket when no timer could be
// had or the step is empty.
[[nodiscard]] AnimationTicket animateEvery(unsigned milliseconds, AnimationStep step);

// Animations of the calling thread that are still running (for tests and
// leak checks).
int runningAnimationCount();

}  // namespace zelvo::toolkit
