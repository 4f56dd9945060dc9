/*
 * Reads lecture markers from UTF-8 transcript text and decides what the follower shows.
 * findMarkers first recounts the text in the editor's units, with each CR LF folded into one unit,
 * so a marker's position matches what the rich-edit control reports. It counts lines as it goes.
 * markerLines splits the UTF-8 text into lines the same way and pairs each timed marker with its
 * line. LectureFollower keeps the index of the marker it waits for, and each advance only moves it
 * forward.
 */
#include "lecture/lecture_rules.h"

#include <cmath>

#include "platform/text_codec.h"

namespace zelvo::lecture {
namespace {

// The transcript in the editor's counting: CR LF is one line end.
std::u16string editorUnits(std::string_view utf8) {
  // Dropping the LF of every CR LF makes the pair count once. For example, "a\r\nb" becomes a, CR,
  // b, so "b" is at position 2.
  const std::u16string units = text::utf8ToUtf16(utf8);
  std::u16string editor;
  editor.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i)
    if (!(units[i] == u'\n' && i > 0 && units[i - 1] == u'\r')) editor += units[i];
  return editor;
}

// A colon at index 1 means a one-digit minute, so "5:30" becomes "05:30". "12:00", or a text with
// no colon, comes back unchanged.
std::string normalisedClock(std::string text) {
  if (text.find(':') == 1) return "0" + text;
  return text;
}

}  // namespace

std::vector<Marker> findMarkers(std::string_view utf8Text) {
  const std::u16string editor = editorUnits(utf8Text);
  std::vector<Marker> markers;
  std::size_t counted = 0;
  int line = 0;
  for (transcript::TimeMarker& found : transcript::markersIn(editor, transcript::lectureMarkerAt)) {
    // `counted` carries over between markers, so the text is scanned once in all; this needs the
    // markers in increasing start order. After editorUnits, each CR or LF is exactly one line end.
    for (; counted < found.start; ++counted) line += editor[counted] == u'\r' || editor[counted] == u'\n';
    markers.push_back({normalisedClock(std::move(found.text)), found.seconds, found.start, line});
  }
  return markers;
}

std::vector<MarkerLine> markerLines(std::string_view utf8Text) {
  // The lines as findMarkers counts them: ending at CR, LF or CR LF.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < utf8Text.size(); ++i) {
    if (utf8Text[i] != '\r' && utf8Text[i] != '\n') continue;
    lines.push_back(utf8Text.substr(start, i - start));
    // A CR directly followed by LF is one line end and is skipped as a pair. A text ending in a
    // line end leaves a final empty line, as findMarkers counts it.
    if (utf8Text[i] == '\r' && i + 1 < utf8Text.size() && utf8Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(utf8Text.substr(start));
  std::vector<MarkerLine> out;
  for (Marker& marker : findMarkers(utf8Text)) {
    if (!marker.seconds) continue;
    const auto line = static_cast<std::size_t>(marker.line);
    // A marker line past the split lines gets an empty line text rather than an out-of-range read.
    out.push_back({*marker.seconds, std::move(marker.text), line < lines.size() ? std::string(lines[line]) : std::string()});
  }
  return out;
}

std::string followMessage(std::string_view nextMarkerText, std::string_view positionText) {
  std::string message(11, ' ');
  message += "当前为讲课模式： 下个时间标记 【";
  message += nextMarkerText;
  message += "】【";
  message += positionText;
  message += "】";
  return message;
}

LectureFollower::LectureFollower(std::vector<Marker> markers) : markers_(std::move(markers)) {}

FollowStep LectureFollower::advance(double positionSeconds) {
  FollowStep step;
  while (next_ < markers_.size()) {
    const Marker& marker = markers_[next_];
    // A marker without seconds is always reached. A NaN position reaches no timed marker, so the
    // look stops at the first timed one.
    const bool reached = !marker.seconds || (std::isfinite(positionSeconds) &&
                                              positionSeconds >= static_cast<double>(*marker.seconds));
    if (!reached) break;
    step.topLine = marker.line;
    step.passed = next_;
    ++next_;
  }
  // `next` stays empty once every marker is passed; finished() is then true.
  if (next_ < markers_.size()) step.next = next_;
  return step;
}

}  // namespace zelvo::lecture
