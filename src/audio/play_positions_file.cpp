#include "audio/play_positions_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>
#include <utility>

namespace zelvo::history {
namespace {

constexpr std::string_view kSeparator = "；";

bool parseLine(std::string_view line, PlayPosition& out) {
  const auto first = line.find(kSeparator);
  if (first == std::string_view::npos) return false;
  const auto second = line.find(kSeparator, first + kSeparator.size());
  if (second == std::string_view::npos) return false;
  const std::string_view number = line.substr(0, first);
  const std::string_view kind = line.substr(first + kSeparator.size(), second - first - kSeparator.size());
  const std::string_view text = line.substr(second + kSeparator.size());
  long long milliseconds = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), milliseconds);
  if (error != std::errc{} || end != number.data() + number.size() || milliseconds < 0) return false;
  if (kind != "0" && kind != "1") return false;
  if (text.empty() || text.find('\0') != std::string_view::npos) return false;
  out = {std::string(text), kind == "1" ? 1 : 0, milliseconds};
  return true;
}

}  // namespace

std::vector<PlayPosition> parsePlayPositions(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<PlayPosition> lines;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    PlayPosition position;
    if (parseLine(line, position)) lines.push_back(std::move(position));
  }
  // A recording named twice keeps its later line, in that line's place, as
  // remembering each line in turn would; found from the end in one pass, so
  // that a file of many lines does not take time by its square.
  std::vector<PlayPosition> positions;
  std::set<std::pair<std::string, int>> named;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    if (named.emplace(line->text, line->kind).second) positions.push_back(std::move(*line));
  std::reverse(positions.begin(), positions.end());
  return positions;
}

std::string serialisePlayPositions(const std::vector<PlayPosition>& positions) {
  std::string out;
  for (const PlayPosition& position : positions) {
    // A line end inside a name would split the line; such a recording is
    // not remembered rather than written broken.
    if (position.text.find_first_of("\r\n") != std::string::npos || position.text.empty()) continue;
    out += std::to_string(std::max(0LL, position.milliseconds));
    out += kSeparator;
    out += position.kind == 1 ? "1" : "0";
    out += kSeparator;
    out += position.text;
    out += "\r\n";
  }
  return out;
}

void rememberPlayPosition(std::vector<PlayPosition>& positions, PlayPosition position, std::size_t limit) {
  std::erase_if(positions, [&](const PlayPosition& p) { return p.text == position.text && p.kind == position.kind; });
  positions.push_back(std::move(position));
  if (positions.size() > limit) positions.erase(positions.begin(), positions.end() - static_cast<std::ptrdiff_t>(limit));
}

const PlayPosition* findPlayPosition(const std::vector<PlayPosition>& positions, std::string_view text, int kind) {
  for (const PlayPosition& p : positions)
    if (p.text == text && p.kind == kind) return &p;
  return nullptr;
}

}  // namespace zelvo::history
