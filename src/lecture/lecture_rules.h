// Lecture mode without the window: the transcript's markers as lecture mode
// reads them (the lecture rule of transcript/time_markers.h) with the lines
// they stand on, and deciding, from the playback position, which marker's
// line belongs at the top of the editor and which marker the message line
// names next.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transcript/time_markers.h"

namespace zelvo::lecture {

// The position label's clock text reads as a marker's does.
using transcript::clockSeconds;

struct Marker {
  // The text between the brackets as UTF-8, a one-digit minute written with
  // its leading zero ("5:30" becomes "05:30").
  std::string text;
  // The time the marker names in seconds, or none when its text is not a
  // clock time (such a marker counts as passed at once).
  std::optional<long long> seconds;
  // Where the marker's opening bracket is, in the editor's counting: one per
  // UTF-16 unit, one per line end (CR, LF or CR LF). A rich-edit control
  // gives the (wrapped) line of this position.
  std::size_t position = 0;
  // The 0-based line of the opening bracket, lines ending at CR, LF or CR LF.
  int line = 0;
};

// Every marker of a UTF-8 transcript, in document order.
std::vector<Marker> findMarkers(std::string_view utf8Text);

// A marker that names a time, with the text of the line it stands in: the
// waveform's ticks and what they show.
struct MarkerLine {
  long long seconds = 0;
  std::string marker;  // as findMarkers gives its text
  std::string line;    // UTF-8, without its line end
  bool operator==(const MarkerLine&) const = default;
};

// The markers of a transcript that name a time, in document order.
std::vector<MarkerLine> markerLines(std::string_view utf8Text);

// The message line while the follower waits for `nextMarker`, the position
// shown as the position label shows it.
std::string followMessage(std::string_view nextMarkerText, std::string_view positionText);

// The message boxes of lecture mode.
inline constexpr const char* kNoAudioText = "请首先打开一个音频文件播放，再开启讲课模式！";
inline constexpr const char* kNoMarkerText = "未搜索到任何合法的时间标记【XX:XX】";
inline constexpr const char* kBoxTitle = "提示";

// What the follower does at one look at the playback position.
struct FollowStep {
  // The line to bring to the top, when at least one marker was passed by
  // this look (the last one passed wins).
  std::optional<int> topLine;
  // The marker whose line that is, as an index into the markers.
  std::optional<std::size_t> passed;
  // The marker now waited for, as an index into the markers; none once the
  // last marker has been passed.
  std::optional<std::size_t> next;
};

// Follows the markers in document order: each look passes every marker
// whose time is reached (or which names no time) up to the first one still
// ahead. A follower started in the middle of a recording therefore passes
// all earlier markers at its first look and lands on the last of them.
class LectureFollower {
 public:
  explicit LectureFollower(std::vector<Marker> markers);

  FollowStep advance(double positionSeconds);
  bool finished() const { return next_ >= markers_.size(); }
  const std::vector<Marker>& markers() const { return markers_; }
  // The marker waited for; only while not finished.
  const Marker& nextMarker() const { return markers_[next_]; }

 private:
  std::vector<Marker> markers_;
  std::size_t next_ = 0;
};

}  // namespace zelvo::lecture
