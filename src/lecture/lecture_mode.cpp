#include "lecture/lecture_mode.h"

#include <cmath>
#include <limits>
#include <utility>

namespace zelvo::lecture {
namespace {

// The position label's text as seconds; not a number while it shows no
// clock (no stream, the recording just ended), so that no timed marker
// counts as reached.
double positionSeconds(const std::string& text) {
  const std::optional<long long> seconds = clockSeconds(text);
  return seconds ? static_cast<double>(*seconds) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

LectureMode::LectureMode(LectureState& state, transcript::Transcript& editor, LectureHost host)
    : state_(state), editor_(editor), host_(std::move(host)) {}

void LectureMode::toggleLectureMode() {
  if (!host_.streamOpen()) {
    host_.showButtonActive(false);
    host_.notice(kNoAudioText, kBoxTitle);
    return;
  }
  if (state_.lectureModeOn) {
    switchOff();
    return;
  }
  state_.lectureModeOn = true;
  host_.showButtonActive(true);
  startFollower();
}

void LectureMode::restartLectureFollower() {
  if (!state_.lectureModeOn) return;
  stopFollowing();
  restartTicket_ = toolkit::animateEvery(kRestartMilliseconds, [this] {
    if (state_.lectureModeOn && !host_.seekDragging()) startFollower();
    return false;
  });
}

void LectureMode::onBackgroundRepainted() {
  ++state_.backgroundRepaintCount;
  restartLectureFollower();
}

void LectureMode::onLectureModeEnded() {
  stopFollowing();
  restartTicket_.cancel();
}

bool LectureMode::startFollower() {
  stopFollowing();
  std::vector<Marker> markers = findMarkers(editor_.positionText());
  if (markers.empty()) {
    // Everything is settled before the box runs its own message loop.
    switchOff();
    host_.notice(kNoMarkerText, kBoxTitle);
    return false;
  }
  follower_.emplace(std::move(markers));
  // The first look is at once: a follower started in the middle of the
  // recording lands on the last marker passed without waiting.
  if (followStep()) followTicket_ = toolkit::animateEvery(kPollMilliseconds, [this] { return followStep(); });
  return true;
}

// One look at the position: every marker reached since the last look is
// passed, the last one's line goes to the top, and the message line names
// the marker waited for. False once there is nothing more to do.
bool LectureMode::followStep() {
  if (!follower_ || !state_.lectureModeOn || host_.seekDragging()) {
    // Held: the thumb's release (or the next repaint) starts a new one.
    follower_.reset();
    return false;
  }
  const std::string position = host_.positionText();
  const FollowStep step = follower_->advance(positionSeconds(position));
  if (step.passed) {
    // The marker's own place in the editor, so a wrapped paragraph or a
    // second copy of the same marker text still finds its line. The
    // transcript may have changed since it was read; the control then
    // gives its nearest line.
    const Marker& marker = follower_->markers()[*step.passed];
    const int line = editor_.lineOfPosition(static_cast<long>(marker.position));
    editor_.scrollLines(line - editor_.firstVisibleLine());
  }
  if (!step.next) {
    follower_.reset();
    return false;
  }
  host_.showMessage(followMessage(follower_->markers()[*step.next].text, position));
  return true;
}

void LectureMode::stopFollowing() {
  followTicket_.cancel();
  follower_.reset();
}

void LectureMode::switchOff() {
  state_.lectureModeOn = false;
  stopFollowing();
  restartTicket_.cancel();
  host_.showButtonActive(false);
}

}  // namespace zelvo::lecture
