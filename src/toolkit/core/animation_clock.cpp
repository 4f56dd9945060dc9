// Each animation is one thread timer (SetTimer without a window): the
// message loop that dispatches the thread's WM_TIMER calls onTick, which
// finds the animation by the system's timer id and runs its step.
#include "toolkit/core/animation_clock.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zelvo::toolkit {

namespace {

struct Animation {
  std::uint64_t serial = 0;
  UINT_PTR timer = 0;
  // Shared so that a step that ends its own animation keeps running to its
  // end: the registry's copy goes, the one on the stack stays.
  std::shared_ptr<AnimationStep> step;
  bool inStep = false;
};

class Registry {
 public:
  std::uint64_t add(UINT_PTR timer, AnimationStep step) {
    animations_.push_back({++lastSerial_, timer, std::make_shared<AnimationStep>(std::move(step)), false});
    return lastSerial_;
  }

  Animation* bySerial(std::uint64_t serial) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [serial](const Animation& a) { return a.serial == serial; });
    return it == animations_.end() ? nullptr : &*it;
  }

  Animation* byTimer(UINT_PTR timer) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [timer](const Animation& a) { return a.timer == timer; });
    return it == animations_.end() ? nullptr : &*it;
  }

  void end(std::uint64_t serial) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [serial](const Animation& a) { return a.serial == serial; });
    if (it == animations_.end()) return;
    KillTimer(nullptr, it->timer);
    animations_.erase(it);
  }

  int count() const { return static_cast<int>(animations_.size()); }

 private:
  std::vector<Animation> animations_;
  std::uint64_t lastSerial_ = 0;
};

// Never destroyed: objects with static storage that hold tickets (the
// program's windows) are destroyed after the thread's own locals would be,
// and their tickets must still find the registry. The thread's timers end
// with the thread.
Registry& registry() {
  thread_local Registry* animations = new Registry;
  return *animations;
}

void CALLBACK onTick(HWND, UINT, UINT_PTR timer, DWORD) {
  Registry& animations = registry();
  Animation* animation = animations.byTimer(timer);
  if (!animation) {
    // A tick that outlived its animation (or a timer the clock never made).
    KillTimer(nullptr, timer);
    return;
  }
  if (animation->inStep) return;
  const std::uint64_t serial = animation->serial;
  const std::shared_ptr<AnimationStep> step = animation->step;
  animation->inStep = true;
  const bool again = (*step)();
  // The step may have started or ended animations: look this one up again.
  animation = animations.bySerial(serial);
  if (!animation) return;
  animation->inStep = false;
  if (!again) animations.end(serial);
}

}  // namespace

AnimationTicket& AnimationTicket::operator=(AnimationTicket&& other) noexcept {
  if (this != &other) {
    cancel();
    serial_ = other.serial_;
    other.serial_ = 0;
  }
  return *this;
}

void AnimationTicket::cancel() {
  if (serial_ == 0) return;
  registry().end(serial_);
  serial_ = 0;
}

bool AnimationTicket::running() const { return serial_ != 0 && registry().bySerial(serial_) != nullptr; }

AnimationTicket animateEvery(unsigned milliseconds, AnimationStep step) {
  if (!step) return {};
  const UINT_PTR timer = SetTimer(nullptr, 0, std::max(milliseconds, 1u), &onTick);
  if (timer == 0) return {};
  return AnimationTicket(registry().add(timer, std::move(step)));
}

int runningAnimationCount() { return registry().count(); }

}  // namespace zelvo::toolkit
