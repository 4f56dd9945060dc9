// The animation clock of the host tree: the same tickets and steps as on
// Windows, kept in a list with their due times, run by runDueAnimations().
#include <algorithm>
#include <memory>
#include <vector>

#include "toolkit/core/animation_clock.h"
#include "toolkit/core/animation_loop.h"

namespace zelvo::toolkit {
namespace {

using Clock = std::chrono::steady_clock;

struct Animation {
  std::uint64_t serial = 0;
  std::chrono::milliseconds interval{1};
  Clock::time_point due;
  // Shared so that a step that ends its own animation keeps running to its end.
  std::shared_ptr<AnimationStep> step;
  bool inStep = false;
};

struct Registry {
  std::vector<Animation> animations;
  std::uint64_t lastSerial = 0;

  Animation* bySerial(std::uint64_t serial) {
    auto it = std::find_if(animations.begin(), animations.end(), [serial](const Animation& a) { return a.serial == serial; });
    return it == animations.end() ? nullptr : &*it;
  }
  void end(std::uint64_t serial) {
    std::erase_if(animations, [serial](const Animation& a) { return a.serial == serial; });
  }
};

// Never destroyed, as on Windows: tickets held by objects of static storage
// must still find it.
Registry& registry() {
  thread_local Registry* animations = new Registry;
  return *animations;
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
  Registry& animations = registry();
  const std::chrono::milliseconds interval{std::max(milliseconds, 1u)};
  animations.animations.push_back(
      {++animations.lastSerial, interval, Clock::now() + interval, std::make_shared<AnimationStep>(std::move(step))});
  return AnimationTicket(animations.lastSerial);
}

int runningAnimationCount() { return static_cast<int>(registry().animations.size()); }

void runDueAnimations() {
  Registry& animations = registry();
  std::vector<std::uint64_t> due;
  const Clock::time_point now = Clock::now();
  for (const Animation& animation : animations.animations)
    if (animation.due <= now && !animation.inStep) due.push_back(animation.serial);
  for (const std::uint64_t serial : due) {
    Animation* animation = animations.bySerial(serial);
    if (!animation) continue;  // an earlier step ended it
    const std::shared_ptr<AnimationStep> step = animation->step;
    animation->inStep = true;
    const bool again = (*step)();
    // The step may have started or ended animations: look this one up again.
    animation = animations.bySerial(serial);
    if (!animation) continue;
    animation->inStep = false;
    animation->due = Clock::now() + animation->interval;
    if (!again) animations.end(serial);
  }
}

std::chrono::milliseconds untilNextAnimation() {
  std::chrono::milliseconds wait = std::chrono::minutes(1);
  const Clock::time_point now = Clock::now();
  for (const Animation& animation : registry().animations)
    wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::max(animation.due - now, Clock::duration::zero())));
  return wait;
}

}  // namespace zelvo::toolkit
