/*
 * Turns SRT, WebVTT and timestamped-text drafts into transcript text with time markers. linesOf
 * splits the input, clockAt parses times, and plainCueText strips cue markup. TranscriptBuilder
 * collects markers and lines into CR LF paragraphs and counts the cues. readSubtitles works block
 * by block between blank lines, while readTimestampedText takes each line on its own. readDraft
 * chooses between the two by kind.
 */
#include "editor/draft_reader.h"

#include <cctype>
#include <vector>

#include "audio/playback_rules.h"
#include "platform/text_codec.h"

namespace zelvo::editor {
namespace {

// ASCII digits only, whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Space and tab only; the ideographic space is handled in trimmed.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The ASCII blanks and CR are stripped before the ideographic spaces.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  // An ideographic space at either end is no text either.
  while (text.starts_with("\xE3\x80\x80")) text.remove_prefix(3);
  while (text.ends_with("\xE3\x80\x80")) text.remove_suffix(3);
  return text;
}

// A byte-order mark is dropped. CR, LF and CR LF each end a line, and a final line end adds no
// empty line: "a\r\nb\n" gives {"a", "b"}, "a\n\nb" gives {"a", "", "b"}, and empty text gives no
// lines.
std::vector<std::string_view> linesOf(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // CR LF is skipped as one end; a CR that is the last byte moves on by one.
    const std::size_t next = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    text.remove_prefix(next);
  }
  return lines;
}

// Digits at `at`, at most `most` of them; the count read.
int digitsAt(std::string_view text, std::size_t at, int most, long long& value) {
  // value is reset even when no digit is read. At most 9 digits are read, so value cannot overflow
  // a long long.
  int count = 0;
  value = 0;
  while (at + count < text.size() && count < most && isDigit(text[at + count])) {
    value = value * 10 + (text[at + count] - '0');
    ++count;
  }
  return count;
}

// A clock time at `at`: [h...:]mm:ss with an optional fraction after "."
// or ","; its seconds, and `at` moved past it. Minutes and seconds of a
// time with hours are two digits below 60.
std::optional<double> clockAt(std::string_view text, std::size_t& at) {
  // The first part takes up to 9 digits and each later part exactly two, with at most three parts.
  // "01:02:03,500" gives parts 1, 2, 3 and 3723.5 seconds; "75:30" gives 4530; "5" and "1:2" give
  // nothing.
  std::vector<long long> parts;
  std::size_t i = at;
  for (;;) {
    long long value = 0;
    const int count = digitsAt(text, i, parts.empty() ? 9 : 2, value);
    if (count == 0 || (!parts.empty() && count != 2)) return std::nullopt;
    parts.push_back(value);
    i += count;
    // Stops after the third part, so in "01:02:03:04" the ":04" is left for the caller.
    if (parts.size() == 3 || i >= text.size() || text[i] != ':') break;
    ++i;
  }
  if (parts.size() < 2) return std::nullopt;
  if (parts.back() >= 60 || (parts.size() == 3 && parts[1] >= 60)) return std::nullopt;
  double seconds = parts.size() == 3 ? static_cast<double>(parts[0] * 3600 + parts[1] * 60 + parts[2])
                                     : static_cast<double>(parts[0] * 60 + parts[1]);
  // The fraction needs a digit after its mark and is scaled by its own length: ",5" and ",500" add
  // 0.5, ",05" adds 0.05. A bare "." is left unread.
  if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && isDigit(text[i + 1])) {
    long long fraction = 0;
    const int count = digitsAt(text, i + 1, 3, fraction);
    double scale = 1;
    for (int k = 0; k < count; ++k) scale *= 10;
    seconds += static_cast<double>(fraction) / scale;
    i += 1 + count;
    while (i < text.size() && isDigit(text[i])) ++i;  // finer than milliseconds
  }
  // `at` moves only when a time was read.
  at = i;
  return seconds;
}

// "00:00:01,000 --> 00:00:04,000 settings": the start.
std::optional<double> cueStart(std::string_view line) {
  // The start time must fill all of the text before the arrow. After the arrow, a clock need only
  // begin the text, so cue settings may follow. Only the start is returned.
  const std::size_t arrow = line.find("-->");
  if (arrow == std::string_view::npos) return std::nullopt;
  const std::string_view start = trimmed(line.substr(0, arrow));
  std::size_t at = 0;
  const std::optional<double> seconds = clockAt(start, at);
  if (!seconds || at != start.size()) return std::nullopt;
  std::string_view end = trimmed(line.substr(arrow + 3));
  std::size_t endAt = 0;
  if (!clockAt(end, endAt)) return std::nullopt;
  return seconds;
}

// Known names map to their characters, "lrm" and "rlm" to nothing, and a numeric reference to its
// character. A bad number gives an empty string, and an unknown name is kept as "&name;". For
// example, "#x1F600" becomes the UTF-16 pair D83D DE00 before conversion.
std::string entity(std::string_view name) {
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "nbsp") return " ";
  if (name == "quot") return "\"";
  if (name == "apos") return "'";
  if (name == "lrm" || name == "rlm") return "";
  if (name.size() > 1 && name[0] == '#') {
    unsigned long code = 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    for (std::size_t i = hex ? 2 : 1; i < name.size(); ++i) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
      const int digit = isDigit(c) ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      // Stopping once code passes 0x10FFFF keeps the next multiplication within 32 bits.
      if (digit < 0 || code > 0x10FFFF) return {};
      code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    // Zero, values beyond Unicode and surrogates are dropped; "#x" with no digits ends here with
    // code 0.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return text::utf16ToUtf8(code >= 0x10000 ? std::u16string{static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
                                                              static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))}
                                             : std::u16string(1, static_cast<char16_t>(code)));
  }
  return "&" + std::string(name) + ";";
}

// The next place of a character in a line, searched for from places that
// only move forward: what was found is remembered, so that a line of many
// "<" and no ">" is not searched to its end once for each of them.
class NextOf {
 public:
  NextOf(std::string_view line, char c) : line_(line), c_(c) {}
  std::size_t from(std::size_t at) {
    // The search runs again only when nothing was searched yet or the remembered place lies before
    // `at`. A remembered npos stays npos, since no later start can find more: for "<<<<", one
    // search serves all four.
    if (!searched_ || (found_ != std::string_view::npos && found_ < at)) found_ = line_.find(c_, at);
    searched_ = true;
    return found_;
  }

 private:
  std::string_view line_;
  char c_;
  bool searched_ = false;
  std::size_t found_ = std::string_view::npos;
};

// A cue line without its markup. A voice tag names the speaker.
std::string plainCueText(std::string_view line, bool webVtt, std::string& speaker) {
  // Every tag is removed in both formats, and a '<' with no later '>' is kept. speaker is not
  // reset here: a voice tag on one line stays in the caller's variable for the cue's later lines.
  std::string out;
  NextOf tagEnd(line, '>'), blockEnd(line, '}'), entityEnd(line, ';');
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '<') {
      const std::size_t close = tagEnd.from(i);
      if (close == std::string_view::npos) {
        out += c;
        continue;
      }
      const std::string_view tag = line.substr(i + 1, close - i - 1);
      // "<v 主持人>" and "<v.loud 主持人>" both give the text after the first space, "主持人"; a closing
      // "</v>" does not match.
      if (webVtt && (tag.starts_with("v ") || tag.starts_with("v."))) {
        const std::size_t space = tag.find(' ');
        if (space != std::string_view::npos) speaker = std::string(trimmed(tag.substr(space + 1)));
      }
      i = close;
      continue;
    }
    if (c == '{' && !webVtt && i + 1 < line.size() && line[i + 1] == '\\') {
      // An override block such as {\an8} or {\pos(10,20)}: short, no spaces.
      const std::size_t close = blockEnd.from(i);
      // An override block is removed only when its '}' lies within 64 bytes and nothing between
      // contains a blank; otherwise its characters are kept as text.
      if (close != std::string_view::npos && close - i <= 64 &&
          line.substr(i, close - i).find_first_of(" \t") == std::string_view::npos) {
        i = close;
        continue;
      }
    }
    if (c == '&' && webVtt) {
      const std::size_t semicolon = entityEnd.from(i);
      // Only a ';' within 10 bytes counts, so "&amp;" (4 apart) is replaced and a stray '&' in
      // prose is kept.
      if (semicolon != std::string_view::npos && semicolon - i <= 10) {
        out += entity(line.substr(i + 1, semicolon - i - 1));
        i = semicolon;
        continue;
      }
    }
    out += c;
  }
  // Trimmed after removal, so tags at either end leave no blanks.
  return std::string(trimmed(out));
}

class TranscriptBuilder {
 public:
  // Each cue starts a paragraph with its marker; its first non-empty line joins that paragraph,
  // and each later line starts a new one. A cue at 65 s with lines "a", "b" gives "【01:05】a\r\nb".
  void startCue(double seconds) {
    ++cues_;
    startParagraph();
    text_ += timeMarkerOf(seconds);
    fresh_ = true;
  }
  // A line of the current cue (or of none, before the first).
  void addLine(const std::string& line) {
    // Empty lines are skipped, so they never make empty paragraphs.
    if (line.empty()) return;
    if (!fresh_) startParagraph();
    text_ += line;
    fresh_ = false;
  }
  // Moves the text out: a builder gives one draft.
  Draft finish() { return {std::move(text_), cues_}; }

 private:
  void startParagraph() {
    if (!text_.empty()) text_ += "\r\n";
  }
  std::string text_;
  int cues_ = 0;
  bool fresh_ = false;  // the paragraph holds the cue's marker alone so far
};

Draft readSubtitles(std::string_view utf8, bool webVtt) {
  const std::vector<std::string_view> lines = linesOf(utf8);
  TranscriptBuilder transcript;
  std::size_t i = 0;
  // The header block is skipped only when the first line begins with WEBVTT.
  if (webVtt && i < lines.size() && trimmed(lines[i]).starts_with("WEBVTT")) {
    while (i < lines.size() && !trimmed(lines[i]).empty()) ++i;  // the header block
  }
  while (i < lines.size()) {
    // One block: up to the next empty line.
    std::size_t end = i;
    while (end < lines.size() && !trimmed(lines[end]).empty()) ++end;
    const std::string_view first = trimmed(lines[i]);
    // NOTE, STYLE and REGION blocks are dropped only in WebVTT.
    const bool skipped = webVtt && (first.starts_with("NOTE") || first == "STYLE" || first == "REGION");
    std::size_t timing = i;
    while (timing < end && !cueStart(lines[timing])) ++timing;
    if (!skipped && timing < end) {
      transcript.startCue(*cueStart(lines[timing]));
      std::string speaker;
      bool firstLine = true;
      for (std::size_t k = timing + 1; k < end; ++k) {
        std::string line = plainCueText(trimmed(lines[k]), webVtt, speaker);
        // The speaker label goes on the first non-empty line only, and is not added when the line
        // already begins with the name.
        if (firstLine && !speaker.empty() && !line.starts_with(speaker)) line = speaker + "：" + line;
        if (!line.empty()) firstLine = false;
        transcript.addLine(line);
      }
    } else if (!skipped) {
      // A block with no time is kept as text: nothing of the file is lost.
      std::string unused;
      for (std::size_t k = i; k < end; ++k) transcript.addLine(plainCueText(trimmed(lines[k]), webVtt, unused));
    }
    // Runs of blank lines between blocks are skipped.
    i = end;
    while (i < lines.size() && trimmed(lines[i]).empty()) ++i;
  }
  return transcript.finish();
}

// The time a line of timestamped text begins with, "[00:01:02]",
// "00:01:02", "(01:02.5)", a range "[00:01 - 00:04]" taken by its start;
// `rest` is the text after it.
std::optional<double> lineTime(std::string_view line, std::string_view& rest) {
  // An optional opening bracket from four pairs, then a clock. "[00:01:02] 你好" gives 62 with rest
  // "你好"; "(01:02.5)说" gives 62.5 with rest "说".
  std::size_t at = 0;
  std::string_view close;
  for (const auto& [open, shut] : {std::pair<std::string_view, std::string_view>{"[", "]"}, {"(", ")"},
                                   {"【", "】"}, {"〔", "〕"}}) {
    if (line.starts_with(open)) {
      at = open.size();
      close = shut;
      break;
    }
  }
  const std::optional<double> seconds = clockAt(line, at);
  if (!seconds) return std::nullopt;
  // The end of a range.
  std::size_t after = at;
  while (after < line.size() && isBlank(line[after])) ++after;
  for (std::string_view dash : {"-->", "-", "–", "~", "至"}) {
    if (line.substr(after).starts_with(dash)) {
      std::size_t endAt = after + dash.size();
      while (endAt < line.size() && isBlank(line[endAt])) ++endAt;
      // Without a clock after the dash, `at` stays put and the dash is later stripped as a
      // separator: "00:05 - 讲话" gives rest "讲话".
      if (clockAt(line, endAt)) at = endAt;
      break;
    }
  }
  if (!close.empty()) {
    // A bracket that is opened but not closed right after the time makes the line text.
    if (!line.substr(at).starts_with(close)) return std::nullopt;
    at += close.size();
  } else if (at < line.size() && !isBlank(line[at]) && !line.substr(at).starts_with("：") && line[at] != ']' &&
             line[at] != '-' && line[at] != '|') {
    return std::nullopt;  // "12:30am" is text, not a time
  }
  rest = trimmed(line.substr(at));
  // One separator at most is stripped: "00:01:02：内容" gives "内容".
  for (std::string_view separator : {"：", ":", "-", "|"}) {
    if (rest.starts_with(separator)) {
      rest = trimmed(rest.substr(separator.size()));
      break;
    }
  }
  return seconds;
}

// A line with a time starts a cue, and its rest becomes the cue's first line. Other lines,
// including those before the first time, are kept as paragraphs. cues is 0 when no line has a
// time.
Draft readTimestampedText(std::string_view utf8) {
  TranscriptBuilder transcript;
  for (const std::string_view raw : linesOf(utf8)) {
    const std::string_view line = trimmed(raw);
    std::string_view rest;
    if (const std::optional<double> seconds = lineTime(line, rest)) {
      transcript.startCue(*seconds);
      transcript.addLine(std::string(rest));
    } else {
      transcript.addLine(std::string(line));
    }
  }
  return transcript.finish();
}

}  // namespace

Draft readDraft(std::string_view utf8, DraftKind kind) {
  switch (kind) {
    case DraftKind::Srt: return readSubtitles(utf8, false);
    case DraftKind::WebVtt: return readSubtitles(utf8, true);
    case DraftKind::TimestampedText: return readTimestampedText(utf8);
  }
  // Reached only for a kind outside the enumerators.
  return {};
}

// The last four characters are lowercased, so "A.SRT" is SRT and ".vtt" alone is WebVTT; shorter
// paths give none.
std::optional<DraftKind> subtitleKindOfName(std::string_view path) {
  if (path.size() < 4) return std::nullopt;
  std::string last(path.substr(path.size() - 4));
  for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (last == ".srt") return DraftKind::Srt;
  if (last == ".vtt") return DraftKind::WebVtt;
  return std::nullopt;
}

// The 【】 brackets are among those lineTime accepts, so the transcript's own markers read back as
// timestamped text.
std::string timeMarkerOf(double seconds) { return "【" + playback::formatClock(seconds) + "】"; }

}  // namespace zelvo::editor
