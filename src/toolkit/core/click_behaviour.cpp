#include "toolkit/core/click_behaviour.h"

namespace zelvo::toolkit {

void ClickBehaviour::enterPhase(Phase phase, ClickLook look, bool& changed) {
  phase_ = phase;
  changed = state_.look != look;
  state_.look = look;
  state_.held = phase == Phase::kHeld;
}

bool ClickBehaviour::update(const PointerInput& input) {
  state_.clicked = false;
  state_.dragged = false;
  if (input.disabled) return false;
  bool changed = false;
  const bool inside = input.inside && input.event != PointerEvent::kLeave && input.event != PointerEvent::kCaptureLost;

  if (phase_ == Phase::kHeld) {
    switch (input.event) {
      case PointerEvent::kMove:
        // The look stays what it is while held, even after a repaint: the
        // pressed picture does not come back until the release.
        state_.hovered = inside;
        state_.dragged = true;
        return false;
      case PointerEvent::kRelease:
        state_.hovered = inside;
        state_.clicked = inside;
        enterPhase(Phase::kReleased, ClickLook::kPressed, changed);
        return changed;
      case PointerEvent::kCaptureLost:
        state_.hovered = false;
        enterPhase(Phase::kIdle, ClickLook::kNormal, changed);
        return changed;
      case PointerEvent::kPress:
      case PointerEvent::kLeave:
        // A second press or a leave report while held changes nothing: the
        // capture still sends every move and the release here.
        return false;
    }
  }

  state_.hovered = inside;
  if (input.event == PointerEvent::kPress) {
    if (inside) enterPhase(Phase::kHeld, ClickLook::kPressed, changed);
    return changed;
  }
  // Moves, stray releases, leaves and capture reports outside a press.
  if (inside)
    enterPhase(Phase::kHover, ClickLook::kHover, changed);
  else
    enterPhase(Phase::kIdle, ClickLook::kNormal, changed);
  return changed;
}

}  // namespace zelvo::toolkit
