// The bytes of 播放位置.txt, beside 播放历史.txt (whose format stays as it
// is): where each recording was last paused or closed. One recording per
// line, "seconds；kind；what to play", the most recently used last, UTF-8,
// CR LF. The position is in milliseconds so that it survives round trips
// exactly. Reading is forgiving: a line that does not parse is skipped, a
// recording named twice keeps its later line. Portable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvo::history {

struct PlayPosition {
  std::string text;  // the recording as the history names it (column 2)
  int kind = 0;      // 0 local file, 1 network address
  long long milliseconds = 0;
};

std::vector<PlayPosition> parsePlayPositions(std::string_view fileBytes);
std::string serialisePlayPositions(const std::vector<PlayPosition>& positions);

// Puts `position` last (most recently used), replacing the recording's
// earlier entry; keeps at most `limit` entries, dropping the oldest.
void rememberPlayPosition(std::vector<PlayPosition>& positions, PlayPosition position, std::size_t limit);
// The recording's entry, or null.
const PlayPosition* findPlayPosition(const std::vector<PlayPosition>& positions, std::string_view text, int kind);

}  // namespace zelvo::history
