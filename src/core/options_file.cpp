/*
 * Reads and writes the options file as "key = value" lines. parseOptions starts from the defaults
 * and walks the text line by line. It hands each known key to a reader that changes the option
 * only for a value that reader accepts, and collects snippet, "key." and unknown lines in their
 * own fields. serialiseOptions writes every known key in a fixed order, writing an out-of-range
 * number as 0, then the key bindings and unknown lines it can write as a line. loadOptions and
 * saveOptions tie the two to options.ini in a folder.
 */
#include "core/options_file.h"

#include <cctype>
#include <optional>

#include "platform/files.h"

namespace zelvo {
namespace {

constexpr std::string_view kAutosave = "autosave";
constexpr std::string_view kResumeAtStart = "resume_at_start";
constexpr std::string_view kAutoRewindSeconds = "auto_rewind_seconds";
constexpr std::string_view kKeepPitch = "keep_pitch";
constexpr std::string_view kVoiceCleanup = "voice_cleanup";
constexpr std::string_view kBoostDb = "boost_db";
constexpr std::string_view kShowWaveform = "show_waveform";
constexpr std::string_view kKeyPrefix = "key.";
constexpr std::string_view kSnippetPrefix = "snippet.";
constexpr std::string_view kMarkerSuffix = ".marker";

// "snippet.3" or "snippet.3.marker": the snippet's index and which of its
// two lines; nothing for another key.
struct SnippetKey {
  std::size_t index = 0;
  bool marker = false;
};
std::optional<SnippetKey> snippetKey(std::string_view key) {
  if (!key.starts_with(kSnippetPrefix)) return std::nullopt;
  key.remove_prefix(kSnippetPrefix.size());
  SnippetKey parsed;
  if (key.ends_with(kMarkerSuffix)) {
    parsed.marker = true;
    key.remove_suffix(kMarkerSuffix.size());
  }
  // Only one digit from 1 to kSnippetCount is taken, so "snippet.0", "snippet.10" and "snippet.x"
  // are not snippet keys and fall through to the later branches.
  if (key.size() != 1 || key[0] < '1' || static_cast<std::size_t>(key[0] - '0') > Options::kSnippetCount)
    return std::nullopt;
  // Stored 0-based: "snippet.3" lands in snippets[2].
  parsed.index = static_cast<std::size_t>(key[0] - '1');
  return parsed;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Any other word leaves the flag as it was: its default, or the value from an earlier line with
// the same key.
void readFlag(std::string_view value, bool& flag) {
  const std::string v = lowered(value);
  if (v == "1" || v == "true" || v == "on" || v == "yes") flag = true;
  if (v == "0" || v == "false" || v == "off" || v == "no") flag = false;
}

void readSeconds(std::string_view value, int& seconds) {
  // Only one digit up to kMaxAutoRewindSeconds is accepted: "3" gives 3, while "7", "10" and "-1"
  // leave the value unchanged.
  if (value.size() != 1 || value[0] < '0' || value[0] - '0' > Options::kMaxAutoRewindSeconds) return;
  seconds = value[0] - '0';
}

void readDecibels(std::string_view value, int& decibels) {
  // One or two decimal digits no greater than kMaxBoostDb are accepted: "9" and "12" are taken,
  // while "13", "012" and "+5" are not.
  if (value.empty() || value.size() > 2) return;
  int read = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return;
    read = read * 10 + (c - '0');
  }
  if (read <= Options::kMaxBoostDb) decibels = read;
}

// A key or value that could break the file's lines is not kept.
bool isKeepable(std::string_view text) {
  for (char c : text)
    if (c == '\n' || c == '\r' || c == '\0') return false;
  return true;
}

}  // namespace

Options parseOptions(std::string_view bytes) {
  Options options;
  // A leading three-byte mark is dropped so that the first key on the first line still matches.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    const std::string_view line = trimmed(bytes.substr(0, end));
    bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
    const auto equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    // The line splits at its first "=": "a = b = c" gives key "a" and value "b = c", so a value
    // may hold "=" but a key never does.
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key == kAutosave)
      readFlag(value, options.autosave);
    else if (key == kResumeAtStart)
      readFlag(value, options.resumeAtStart);
    else if (key == kAutoRewindSeconds)
      readSeconds(value, options.autoRewindSeconds);
    else if (key == kKeepPitch)
      readFlag(value, options.keepPitch);
    else if (key == kVoiceCleanup)
      readFlag(value, options.voiceCleanup);
    else if (key == kBoostDb)
      readDecibels(value, options.boostDb);
    else if (key == kShowWaveform)
      readFlag(value, options.showWaveform);
    else if (const auto snippet = snippetKey(key); snippet && snippet->marker)
      readFlag(value, options.snippets[snippet->index].withMarker);
    else if (snippet && isKeepable(value))
      options.snippets[snippet->index].text = std::string(value);
    else if (key.starts_with(kKeyPrefix) && key.size() > kKeyPrefix.size() && isKeepable(key) && isKeepable(value))
      options.keyBindings.emplace_back(key.substr(kKeyPrefix.size()), value);
    else if (!key.empty() && isKeepable(key) && isKeepable(value))
      options.unknown.emplace_back(key, value);
  }
  return options;
}

std::string serialiseOptions(const Options& options) {
  const auto flag = [](bool on) { return on ? "1" : "0"; };
  std::string out = "# Zelvo options (data.xml holds the basic settings)\r\n";
  out += std::string(kAutosave) + " = " + flag(options.autosave) + "\r\n";
  out += std::string(kResumeAtStart) + " = " + flag(options.resumeAtStart) + "\r\n";
  int seconds = options.autoRewindSeconds;
  // An out-of-range value is written as 0, so the file never holds a number the reader would
  // ignore.
  if (seconds < 0 || seconds > Options::kMaxAutoRewindSeconds) seconds = 0;
  out += std::string(kAutoRewindSeconds) + " = " + std::to_string(seconds) + "\r\n";
  out += std::string(kKeepPitch) + " = " + flag(options.keepPitch) + "\r\n";
  out += std::string(kVoiceCleanup) + " = " + flag(options.voiceCleanup) + "\r\n";
  const int boost = options.boostDb >= 0 && options.boostDb <= Options::kMaxBoostDb ? options.boostDb : 0;
  out += std::string(kBoostDb) + " = " + std::to_string(boost) + "\r\n";
  out += std::string(kShowWaveform) + " = " + flag(options.showWaveform) + "\r\n";
  for (std::size_t i = 0; i < Options::kSnippetCount; ++i) {
    const Snippet& snippet = options.snippets[i];
    const std::string key = std::string(kSnippetPrefix) + std::to_string(i + 1);
    // A text holding a line break or NUL is written empty, which leaves that snippet doing nothing
    // when read back.
    out += key + " = " + (isKeepable(snippet.text) ? snippet.text : std::string{}) + "\r\n";
    out += key + std::string(kMarkerSuffix) + " = " + flag(snippet.withMarker) + "\r\n";
  }
  // A name holding "=" is left out, since the reader would split the line at that sign and read a
  // different binding.
  for (const auto& [name, chord] : options.keyBindings)
    if (isKeepable(name) && isKeepable(chord) && name.find('=') == std::string::npos && !name.empty())
      out += std::string(kKeyPrefix) + name + " = " + chord + "\r\n";
  for (const auto& [key, value] : options.unknown)
    if (isKeepable(key) && isKeepable(value) && key.find('=') == std::string::npos) out += key + " = " + value + "\r\n";
  return out;
}

Options loadOptions(const std::filesystem::path& directory) {
  const std::optional<std::string> bytes = files::readAll(directory / kOptionsFileName);
  // A file that cannot be read gives the defaults, just as an empty one does.
  return bytes ? parseOptions(*bytes) : Options{};
}

bool saveOptions(const std::filesystem::path& directory, const Options& options) {
  return files::replaceAll(directory / kOptionsFileName, serialiseOptions(options));
}

}  // namespace zelvo
