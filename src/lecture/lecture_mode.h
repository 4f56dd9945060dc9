// Lecture mode in the window: button 16 switches it, and while it is on a
// follower brings the line of each time marker to the top of the editor as
// playback reaches the marker's time, and names the next marker on the
// message line. A seek with the seek bar and every full repaint of the main
// window (resize, skin, colour) restart the follower three seconds later,
// since the lines may have moved under it.
//
// Everything runs on the UI thread: the follower is a step every 500 ms on
// the animation clock and the pause before a restart is a one-shot step on
// it, so the window keeps answering while it waits and no other thread ever
// touches the editor, the message line, the button or the state. Stopping
// the follower is cancelling its ticket, between two steps. At most one
// follower and one pending restart exist at any time: starting either ends
// the one before.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lecture/lecture_rules.h"
#include "lecture/lecture_state.h"
#include "toolkit/core/animation_clock.h"
#include "transcript/transcript.h"

namespace zelvo::lecture {

// What lecture mode reads and changes outside the editor.
struct LectureHost {
  // A recording is open.
  std::function<bool()> streamOpen;
  // The playback position as the position label shows it (mm:ss).
  std::function<std::string()> positionText;
  // The seek bar's thumb is held down.
  std::function<bool()> seekDragging;
  // Writes the message line.
  std::function<void(const std::string&)> showMessage;
  // Button 16's pictures: the active set while the mode is on.
  std::function<void(bool active)> showButtonActive;
  // The skinned message box with an OK button and the warning icon.
  std::function<void(const std::string& text, const std::string& title)> notice;
};

class LectureMode {
 public:
  static constexpr unsigned kPollMilliseconds = 500;
  static constexpr unsigned kRestartMilliseconds = 3000;

  LectureMode(LectureState& state, transcript::Transcript& editor, LectureHost host);
  LectureMode(const LectureMode&) = delete;
  LectureMode& operator=(const LectureMode&) = delete;

  // Button 16.
  void toggleLectureMode();
  // A seek by the seek bar, or its thumb released: the follower stops now
  // and a new one starts three seconds later, unless the mode has ended or
  // the thumb is held again by then. Restarts asked for during the pause
  // fold into one, three seconds after the last.
  void restartLectureFollower();
  // The main window has repainted its background.
  void onBackgroundRepainted();
  // The recording ended and the player switched the mode off.
  void onLectureModeEnded();

  bool followerRunning() const { return followTicket_.running(); }
  bool restartPending() const { return restartTicket_.running(); }

 private:
  // Reads the transcript's markers and follows them; false (mode off, with
  // the message box) when there are none.
  bool startFollower();
  bool followStep();
  void stopFollowing();
  void switchOff();

  LectureState& state_;
  transcript::Transcript& editor_;
  LectureHost host_;
  std::optional<LectureFollower> follower_;
  toolkit::AnimationTicket followTicket_;
  toolkit::AnimationTicket restartTicket_;
};

}  // namespace zelvo::lecture
