// The waveform's cache file: any bytes as the file, and the same bytes with
// a checksum that matches them, so that the fields behind it are reached.
#include <string>

#include "audio/peak_cache_file.h"
#include "fuzz_input.h"

using namespace zelvo::audio;

namespace {

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return hash;
}

void readBack(std::string_view bytes) {
  // A cache read is the file it came from, byte for byte.
  if (const std::optional<PeakCacheEntry> entry = parsePeakCache(bytes)) {
    FUZZ_PROMISE(entry->levels.size() <= kMostCachedLevels);
    FUZZ_PROMISE(serialisePeakCache(*entry) == bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  readBack(bytes);
  std::string sealed(bytes);
  const std::uint64_t checksum = fnv1a(bytes);
  for (int i = 0; i < 8; ++i) sealed += static_cast<char>(checksum >> (8 * i) & 0xFF);
  readBack(sealed);
  return 0;
}
