// One behaviour for everything the user presses with the mouse: buttons,
// the seek bar's thumb, and later list items, scroll-bar arrows and thumbs,
// tabs and the edit box. The host routes the mouse (hit test, capture,
// click message); a control feeds what it hears into its ClickBehaviour and
// paints from the state that comes out: it never decides on its own whether
// it is hovered or held. Portable, so it is tested with synthetic events.
//
// State table (look in brackets; "inside" = the pointer is over the control):
//
//   state        event                     next state    reports
//   idle         move inside               hover         look changed
//   hover        move inside               hover         nothing: a run of moves repaints once
//   idle, hover  move outside, leave       idle          look changed (if it was hover)
//   idle, hover  press inside              held          look changed
//   idle, hover  press outside             unchanged     nothing: the press belongs to another control
//   held         move inside or outside    held          dragged; hovered follows the pointer;
//                                                        the look stays (held, hovered = arrow repeat)
//   held         release inside            released      clicked
//   held         release outside           released      no click
//   held         capture lost              idle          no click; look changed
//   released     move inside               hover         look changed
//   released     leave, move outside       idle          look changed
//   idle, hover  release (no press here)   as a move     no click
//   any          repaint                   unchanged     the look is normal until the next change
//   any          any event while disabled  unchanged     nothing
//
// Looks: idle = normal, hover = hover, held and released = pressed (the
// pressed picture stays after the release until the pointer moves again).
#pragma once

namespace zelvo::toolkit {

enum class PointerEvent { kMove, kPress, kRelease, kLeave, kCaptureLost };

struct PointerInput {
  PointerEvent event = PointerEvent::kMove;
  bool inside = false;    // the pointer is over the control
  bool disabled = false;  // the control's disabled flag
};

enum class ClickLook { kNormal, kHover, kPressed };

struct ClickState {
  bool hovered = false;  // the pointer is over the control (also while held)
  bool held = false;     // pressed here and not yet released
  bool clicked = false;  // this event was a release inside after a press here
  bool dragged = false;  // this event moved the pointer while held
  ClickLook look = ClickLook::kNormal;
};

class ClickBehaviour {
 public:
  // Feeds one event; true when the look changed and the control repaints.
  bool update(const PointerInput& input);
  // The control painted its normal look for another reason (first paint,
  // new pictures, hover ended): the next event that calls for another look
  // repaints.
  void repainted() { state_.look = ClickLook::kNormal; }
  const ClickState& state() const { return state_; }

 private:
  enum class Phase { kIdle, kHover, kHeld, kReleased };
  void enterPhase(Phase phase, ClickLook look, bool& changed);
  Phase phase_ = Phase::kIdle;
  ClickState state_;
};

}  // namespace zelvo::toolkit
