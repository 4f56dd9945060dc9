// The waveform's cache: a recording's levels (level_meter.h) kept in a small
// file of their own in the user's local application data, so that opening
// the recording again draws its waveform at once instead of decoding it
// again. A file belongs to one recording by its path, size and time of last
// change; anything else (another recording, a changed file, a damaged or
// foreign file) is not used and the levels are read afresh.
//
// The file, all numbers little-endian:
//   "ZWFPEAKS"               8 bytes
//   version                  u32, 1
//   levels per second        u32, 100
//   recording size           u64, bytes
//   recording time           i64, the file system's ticks of its last change
//   outcome                  u8, 0 read to its end, 1 decoding stopped early
//   path length, path        u32, then that many bytes of UTF-8
//   level count, levels      u64, then one byte per level
//   checksum                 u64, FNV-1a of every byte before it
// Portable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::audio {

struct PeakCacheKey {
  std::string path;  // UTF-8, as the recording was opened
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const PeakCacheKey&) const = default;
};

enum class PeakOutcome : std::uint8_t { ReadToEnd = 0, StoppedEarly = 1 };

struct PeakCacheEntry {
  PeakCacheKey key;
  PeakOutcome outcome = PeakOutcome::ReadToEnd;
  std::vector<std::uint8_t> levels;
};

// Longer than any recording anyone transcribes (a week of levels); a count
// above it marks a damaged file.
inline constexpr std::uint64_t kMostCachedLevels = 100ull * 3600 * 24 * 7;

std::string serialisePeakCache(const PeakCacheEntry& entry);
// Nothing for bytes that are not a whole, undamaged cache file.
std::optional<PeakCacheEntry> parsePeakCache(std::string_view bytes);

// The key of a recording on disk: its size and time now; nothing when it
// cannot be read (gone, a folder).
std::optional<PeakCacheKey> peakCacheKeyOf(const std::filesystem::path& recording);
// The cache file's name for a recording: a hash of its path, so the file
// of one recording is found again and replaced when the recording changes.
std::string peakCacheFileName(const PeakCacheKey& key);

}  // namespace zelvo::audio
