/*
 * Waits for `done`, then starts a 1 ms animation that ends itself on its fifth step, and pumps
 * until that animation stops.
 */
#include "support/pump_past.h"

#include "support/message_pump.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo::test {

bool pumpPast(const std::function<bool()>& done) {
  if (!pumpUntil(done)) return false;
  int steps = 0;
  toolkit::AnimationTicket witness = toolkit::animateEvery(1, [&] { return ++steps < 5; });
  return pumpUntil([&] { return !witness.running(); });
}

}  // namespace zelvo::test
