// Machine drafts as transcripts. Speech-recognition services and subtitle
// tools hand out SRT, WebVTT, or text whose lines begin with a time
// ("[00:01:02]", "00:01:02"); correcting such a draft is much of the work.
// Each cue becomes a paragraph that begins with its time marker 【mm:ss】
// (as the position label writes a time: minutes in full from 100 on), so
// lecture mode and a click on a marker work on the draft at once. A cue's
// further lines become the paragraphs after it, up to the next marker (the
// control reads a line break inside a paragraph back as a space). Cues keep
// the order of the file, also when they overlap or go back in time. Markup
// goes: SRT's <i>, <b>, <font> and {\an8}, WebVTT's classes, inline times
// and entities; a WebVTT voice (<v 主持人>) becomes the label "主持人：".
// Portable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvo::editor {

enum class DraftKind { Srt, WebVtt, TimestampedText };

struct Draft {
  std::string text;  // paragraphs separated by CR LF
  int cues = 0;      // markers made; 0 when the file held no time at all
};

Draft readDraft(std::string_view utf8, DraftKind kind);

// SRT or WebVTT by a path's extension (.srt, .vtt, any case); none for any
// other name.
std::optional<DraftKind> subtitleKindOfName(std::string_view path);

// A time of the recording as a marker: "【01:05】", "【125:03】".
std::string timeMarkerOf(double seconds);

}  // namespace zelvo::editor
