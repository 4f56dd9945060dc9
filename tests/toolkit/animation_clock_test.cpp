// The animation clock under a real message loop: steps run until they say
// stop, tickets end their animation however they go, and a step may end,
// replace or start animations, or pump messages, while it runs.
#include "toolkit/core/animation_clock.h"

#include "host_fixture.h"
#include "support/pump_past.h"

namespace zelvo::test {
namespace {

class Clock : public ::testing::Test {
 protected:
  void SetUp() override { baseline = runningAnimationCount(); }
  void TearDown() override { EXPECT_EQ(runningAnimationCount(), baseline) << "an animation was left running"; }
  int baseline = 0;
};

TEST_F(Clock, StepRunsUntilItReturnsFalse) {
  int calls = 0;
  AnimationTicket ticket = animateEvery(5, [&] { return ++calls < 3; });
  EXPECT_TRUE(ticket.running());
  EXPECT_EQ(calls, 0) << "the first step comes after one interval, not at once";
  ASSERT_TRUE(pumpPast([&] { return !ticket.running(); }));
  EXPECT_EQ(calls, 3);
  ticket.cancel();  // ended already: nothing happens
}

TEST_F(Clock, EveryWayOfLettingGoEndsTheAnimation) {
  int calls = 0;
  auto counting = [&] {
    ++calls;
    return true;
  };
  {
    AnimationTicket scoped = animateEvery(1, counting);
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
  }
  AnimationTicket first = animateEvery(1, counting);
  AnimationTicket moved = std::move(first);
  EXPECT_FALSE(first.running());
  EXPECT_TRUE(moved.running());
  first.cancel();  // the moved-from ticket owns nothing
  EXPECT_TRUE(moved.running());
  moved = animateEvery(1, counting);  // reassigning ends the old one
  EXPECT_EQ(runningAnimationCount(), baseline + 1);
  moved.cancel();
  EXPECT_FALSE(moved.running());
  calls = 0;
  ASSERT_TRUE(pumpPast([] { return true; }));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(animateEvery(1, {}).running());
}

TEST_F(Clock, StepMayEndOrReplaceItsOwnAnimation) {
  // Ends itself by cancelling, with a captured value still used afterwards.
  AnimationTicket self;
  int calls = 0;
  std::string alive = "still here";
  self = animateEvery(1, [&, alive] {
    ++calls;
    self.cancel();
    return !alive.empty();  // the step's own state outlives the cancel
  });
  ASSERT_TRUE(pumpPast([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(self.running());

  // A frame animation with a new delay per frame replaces its ticket.
  std::vector<int> frames;
  AnimationTicket frame;
  std::function<void(int)> schedule = [&](int n) {
    frame = animateEvery(static_cast<unsigned>(1 + n), [&, n] {
      frames.push_back(n);
      if (n < 3) schedule(n + 1);
      return n >= 3 ? false : true;  // the replaced animation's answer no longer counts
    });
  };
  schedule(0);
  ASSERT_TRUE(pumpPast([&] { return !frame.running(); }));
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Clock, StepMayStartAndEndOthers) {
  int otherCalls = 0;
  AnimationTicket other;
  AnimationTicket starter = animateEvery(1, [&] {
    other = animateEvery(1, [&] { return ++otherCalls < 2; });
    return false;
  });
  ASSERT_TRUE(pumpPast([&] { return otherCalls == 2; }));
  EXPECT_FALSE(starter.running());
  EXPECT_FALSE(other.running());

  int victimCalls = 0;
  AnimationTicket victim = animateEvery(1000000, [&] { return ++victimCalls > 0; });
  AnimationTicket killer = animateEvery(1, [&] {
    victim.cancel();
    return false;
  });
  ASSERT_TRUE(pumpPast([&] { return !killer.running(); }));
  EXPECT_FALSE(victim.running());
  EXPECT_EQ(victimCalls, 0);
}

TEST_F(Clock, StepThatPumpsMessagesIsNotEnteredAgain) {
  int depth = 0, deepest = 0, calls = 0;
  AnimationTicket ticket = animateEvery(1, [&] {
    ++calls;
    ++depth;
    deepest = std::max(deepest, depth);
    // As a modal box would: pump long enough for several more ticks.
    int inner = 0;
    AnimationTicket nested = animateEvery(1, [&] { return ++inner < 5; });
    pumpUntil([&] { return !nested.running(); });
    --depth;
    return calls < 2;
  });
  ASSERT_TRUE(pumpPast([&] { return !ticket.running(); }));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace zelvo::test
