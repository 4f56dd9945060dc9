// 播放位置.txt: any bytes as the file; the positions read are written and
// read again.
#include <set>

#include "audio/play_positions_file.h"
#include "fuzz_input.h"

using namespace zelvo::history;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<PlayPosition> positions =
      parsePlayPositions(std::string_view(reinterpret_cast<const char*>(data), size));
  // Each (text, kind) pair read so far; emplace reports false on a repeat, so a recording read
  // twice breaks the promise below.
  std::set<std::pair<std::string, int>> recordings;
  std::vector<PlayPosition> writable;
  for (const PlayPosition& p : positions) {
    FUZZ_PROMISE(p.milliseconds >= 0 && (p.kind == 0 || p.kind == 1) && !p.text.empty());
    FUZZ_PROMISE(recordings.emplace(p.text, p.kind).second);  // each recording once
    // Only positions whose text holds no carriage return are expected back after the round trip;
    // `again` is compared with these, in order.
    if (p.text.find('\r') == std::string::npos) writable.push_back(p);
  }
  // All positions are written, `writable` included.
  const std::vector<PlayPosition> again = parsePlayPositions(serialisePlayPositions(positions));
  FUZZ_PROMISE(again.size() == writable.size());
  for (std::size_t i = 0; i < again.size(); ++i)
    FUZZ_PROMISE(again[i].text == writable[i].text && again[i].kind == writable[i].kind &&
                 again[i].milliseconds == writable[i].milliseconds);
  return 0;
}
