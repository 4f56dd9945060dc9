/*
 * Writes and reads the byte layout of a recovery copy. composeRecoveryCopy first makes sure the
 * text is RTF. It then puts a group of "name:hex;" fields right after "{\rtf1", holding the run's
 * details plus the length and checksum of the RTF without that group. readRecoveryCopy checks the
 * layout back in order: prefix, group, field syntax, version, numbers, then length and checksum.
 * Only after all of these pass does it fill the copy. Any failure returns the default Damaged
 * state with a default copy.
 */
#include "core/recovery_copy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>

namespace zelvo {
namespace {

constexpr std::string_view kRtfStart = "{\\rtf1";
constexpr std::string_view kGroupStart = "{\\*\\zelvorecovery ";
// Longer than any header this program writes with a path of 32767
// characters; a copy whose group runs on further is not one of ours.
constexpr std::size_t kLongestGroup = 1 << 20;

// Hashes both parts as one stream, so the RTF with the group cut out is checked without being
// rebuilt.
std::uint64_t checksum(std::string_view a, std::string_view b) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::string_view part : {a, b})
    for (unsigned char c : part) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Only lowercase letters are accepted, matching what hex writes; an uppercase digit makes the
// field unreadable.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An odd length or any character that is not a hex digit gives nothing, which fails the whole
// group.
std::optional<std::string> unhex(std::string_view text) {
  if (text.size() % 2) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

template <typename Number>
std::optional<Number> number(const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "name:hex;name:hex;..." into its fields; nothing when the form is broken.
std::optional<std::map<std::string, std::string>> fields(std::string_view group) {
  std::map<std::string, std::string> out;
  while (!group.empty()) {
    const auto colon = group.find(':'), semicolon = group.find(';');
    // A name without a ":" before the next ";", or a group whose last field lacks its ";", makes
    // the whole form broken.
    if (colon == std::string_view::npos || semicolon == std::string_view::npos || colon > semicolon)
      return std::nullopt;
    std::optional<std::string> value = unhex(group.substr(colon + 1, semicolon - colon - 1));
    if (!value) return std::nullopt;
    out[std::string(group.substr(0, colon))] = std::move(*value);
    group.remove_prefix(semicolon + 1);
  }
  return out;
}

std::string plainTextAsRtf(std::string_view text) {
  std::string out = "{\\rtf1\\ansi\\ansicpg65001 ";
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    // A newline becomes "\par" and is still copied after it.
    if (c == '\n') out += "\\par";
    out += c;
  }
  return out + "}";
}

}  // namespace

std::string composeRecoveryCopy(const RecoveryCopy& copy) {
  const std::string wrapped = std::string_view(copy.rtf).starts_with(kRtfStart) ? std::string{} : plainTextAsRtf(copy.rtf);
  const std::string_view rtf = wrapped.empty() ? std::string_view(copy.rtf) : std::string_view(wrapped);
  // The group goes between "{\rtf1" and the rest, so the copy still begins as RTF.
  const std::string_view head = rtf.substr(0, kRtfStart.size()), rest = rtf.substr(kRtfStart.size());
  const auto field = [](std::string_view name, const std::string& value) {
    return std::string(name) + ":" + hex(value) + ";";
  };
  // A negative position becomes 0, and seconds are rounded to whole milliseconds: 2.5 becomes
  // 2500.
  const auto milliseconds = static_cast<long long>(std::llround(std::max(0.0, copy.positionSeconds) * 1000));
  std::string out;
  out.reserve(rtf.size() + 256 + copy.documentPath.size() * 2 + copy.recording.size() * 2);
  out += head;
  out += kGroupStart;
  out += field("version", std::to_string(copy.version));
  out += field("written", std::to_string(copy.writtenAt));
  out += field("document", copy.documentPath);
  out += field("recording", copy.recording);
  out += field("kind", std::to_string(copy.recordingKind));
  out += field("position_ms", std::to_string(milliseconds));
  // The length and checksum cover the RTF only, not the group, so the reader can check them after
  // cutting the group out.
  out += field("length", std::to_string(rtf.size()));
  out += field("checksum", std::to_string(checksum(head, rest)));
  // Hex fields never hold "}", so the reader's first "}" after the group start closes the group.
  out += "}";
  out += rest;
  return out;
}

RecoveryCopyRead readRecoveryCopy(std::string_view bytes) {
  RecoveryCopyRead read;
  if (bytes.empty()) {
    read.state = RecoveryCopyState::Empty;
    return read;
  }
  if (!bytes.starts_with(kRtfStart) || !bytes.substr(kRtfStart.size()).starts_with(kGroupStart)) return read;
  const std::size_t groupStart = kRtfStart.size() + kGroupStart.size();
  const std::size_t groupEnd = bytes.find('}', groupStart);
  // Without a "}" within kLongestGroup bytes of the group start, the bytes are not taken as a
  // copy.
  if (groupEnd == std::string_view::npos || groupEnd - groupStart > kLongestGroup) return read;
  const auto parsed = fields(bytes.substr(groupStart, groupEnd - groupStart));
  if (!parsed) return read;
  const auto get = [&](const char* name) {
    const auto found = parsed->find(name);
    return found == parsed->end() ? std::string{} : found->second;
  };
  const std::optional<int> version = number<int>(get("version"));
  if (!version || *version < 1) return read;
  // This is checked before the other numbers and the checksum, so a newer layout is reported as
  // such instead of as Damaged.
  if (*version > RecoveryCopy::kVersion) {
    read.state = RecoveryCopyState::FutureVersion;
    return read;
  }
  const std::string_view head = bytes.substr(0, kRtfStart.size()), rest = bytes.substr(groupEnd + 1);
  const auto written = number<std::int64_t>(get("written"));
  const auto kind = number<int>(get("kind"));
  const auto milliseconds = number<long long>(get("position_ms"));
  const auto length = number<std::uint64_t>(get("length"));
  const auto sum = number<std::uint64_t>(get("checksum"));
  if (!written || !kind || !milliseconds || !length || !sum) return read;
  // A copy cut short fails on the length; a copy changed in place fails on the checksum unless the
  // hashes happen to match.
  if (*length != head.size() + rest.size() || *sum != checksum(head, rest)) return read;

  RecoveryCopy& copy = read.copy;
  copy.version = *version;
  copy.writtenAt = *written;
  copy.documentPath = get("document");
  copy.recording = get("recording");
  // Any kind other than 1 is read as a local file.
  copy.recordingKind = *kind == 1 ? 1 : 0;
  copy.positionSeconds = *milliseconds > 0 ? static_cast<double>(*milliseconds) / 1000 : 0;
  copy.rtf.reserve(head.size() + rest.size());
  copy.rtf.append(head).append(rest);
  read.state = RecoveryCopyState::Ready;
  return read;
}

std::string localTimeText(std::int64_t secondsSince1970) {
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
#ifdef _WIN32
  // A time the platform cannot convert gives an empty string instead of a date.
  if (localtime_s(&local, &time) != 0) return "";
#else
  if (!localtime_r(&time, &local)) return "";
#endif
  char text[32] = "";
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace zelvo
