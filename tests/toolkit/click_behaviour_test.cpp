// The click behaviour's state table, one sequence of synthetic pointer
// events per case: what the control is told after each event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/click_behaviour.h"

using namespace zelvo::toolkit;

namespace {

// One event and what should come out of it. Flags: h hovered, H held,
// c clicked, d dragged, r repaint (look changed); look N, V (hover), P.
struct Step {
  PointerEvent event;
  bool inside;
  const char* expected;  // e.g. "hH.. r P"
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  bool disabled = false;
};

std::string describe(const ClickState& s, bool repaint) {
  std::string out;
  out += s.hovered ? 'h' : '.';
  out += s.held ? 'H' : '.';
  out += s.clicked ? 'c' : '.';
  out += s.dragged ? 'd' : '.';
  out += repaint ? " r " : " . ";
  out += s.look == ClickLook::kNormal ? 'N' : s.look == ClickLook::kHover ? 'V' : 'P';
  return out;
}

constexpr auto kMove = PointerEvent::kMove, kPress = PointerEvent::kPress, kRelease = PointerEvent::kRelease,
               kLeave = PointerEvent::kLeave, kLost = PointerEvent::kCaptureLost;

const std::vector<Case> kCases = {
    {"press and release inside",
     {{kMove, true, "h... r V"},
      {kMove, true, "h... . V"},  // a run of moves repaints once
      {kPress, true, "hH.. r P"},
      {kRelease, true, "h.c. . P"},  // pressed until the pointer moves again
      {kMove, true, "h... r V"}}},
    {"press inside, drag out and back, release outside",
     {{kMove, true, "h... r V"},
      {kPress, true, "hH.. r P"},
      {kMove, false, ".H.d . P"},  // held, not hovered: an arrow stops repeating
      {kMove, true, "hH.d . P"},
      {kMove, false, ".H.d . P"},
      {kRelease, false, ".... . P"},  // no click; pressed until the pointer comes back or leaves
      {kLeave, false, ".... r N"}}},
    {"press outside and release inside",
     {{kPress, false, ".... . N"},
      {kRelease, true, "h... r V"},  // a release without a press here is a move
      {kRelease, true, "h... . V"}}},
    {"capture lost while held",
     {{kMove, true, "h... r V"},
      {kPress, true, "hH.. r P"},
      {kLost, true, ".... r N"},
      {kRelease, true, "h... r V"},  // the release that follows clicks nothing
      {kPress, true, "hH.. r P"},   // and the control can be pressed again
      {kRelease, true, "h.c. . P"}}},
    {"leave while hovered, second press while held",
     {{kMove, true, "h... r V"},
      {kLeave, true, ".... r N"},
      {kPress, true, "hH.. r P"},
      {kPress, true, "hH.. . P"},
      {kLeave, false, "hH.. . P"},
      {kRelease, true, "h.c. . P"}}},
    {"disabled ignores everything",
     {{kMove, true, ".... . N"}, {kPress, true, ".... . N"}, {kRelease, true, ".... . N"}, {kLost, true, ".... . N"}},
     true},
};

TEST(ClickBehaviour, StateTable) {
  for (const Case& c : kCases) {
    ClickBehaviour behaviour;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      const bool repaint = behaviour.update({step.event, step.inside, c.disabled});
      EXPECT_EQ(describe(behaviour.state(), repaint), step.expected) << c.name << ", step " << i + 1;
    }
  }
}

TEST(ClickBehaviour, RepaintShowsNormalUntilTheNextChange) {
  ClickBehaviour behaviour;
  behaviour.update({kMove, true});
  behaviour.repainted();
  EXPECT_TRUE(behaviour.update({kMove, true})) << "hovered again after a repaint: show the hover look";
  behaviour.update({kPress, true});
  behaviour.repainted();
  // While held the look stays what the repaint made it; the release brings
  // the pressed look back.
  EXPECT_FALSE(behaviour.update({kMove, true}));
  EXPECT_EQ(behaviour.state().look, ClickLook::kNormal);
  EXPECT_TRUE(behaviour.update({kRelease, true}));
  EXPECT_TRUE(behaviour.state().clicked);
  EXPECT_EQ(behaviour.state().look, ClickLook::kPressed);
}

TEST(ClickBehaviour, DisablingWhileHeldFreezesThenReleaseStillEnds) {
  ClickBehaviour behaviour;
  behaviour.update({kPress, true});
  EXPECT_FALSE(behaviour.update({kRelease, true, true}));
  EXPECT_TRUE(behaviour.state().held);
  EXPECT_FALSE(behaviour.state().clicked);
  behaviour.update({kLost, false});
  EXPECT_FALSE(behaviour.state().held);
}

}  // namespace
