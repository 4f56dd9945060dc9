/*
 * Writes and reads the waveform cache file. serialisePeakCache lays each field down little-endian
 * after the magic and ends with an FNV-1a hash of all bytes before it; parsePeakCache checks magic
 * and hash first, then reads the fields back in the same order. peakCacheKeyOf takes a recording's
 * size and last write time, and peakCacheFileName hashes only the path, so a changed recording
 * gets the same file name and its new entry replaces the old one.
 */
#include "audio/peak_cache_file.h"

#include <cstdio>
#include <system_error>

#include "audio/level_meter.h"
#include "platform/files.h"

namespace zelvo::audio {
namespace {

constexpr std::string_view kMagic = "ZWFPEAKS";
constexpr std::uint32_t kVersion = 1;
// 32 × 1024 × 3 = 98 304 bytes, enough for three bytes per UTF-16 unit, the most one unit takes in
// UTF-8; a longer path length marks the file as damaged.
constexpr std::uint32_t kMostPathBytes = 32 * 1024 * 3;  // 32 767 UTF-16 units as UTF-8

// 64-bit FNV-1a: each byte is XORed in, then the hash is multiplied by the FNV prime, wrapping
// modulo 2^64.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

template <typename T>
void put(std::string& out, T value) {
  // Lowest byte first, whatever the machine's byte order; a signed value goes through u64, so its
  // two's-complement bytes are kept.
  for (std::size_t i = 0; i < sizeof(T); ++i) out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

// Reads numbers and runs of bytes off the front of a file's bytes; once
// something is missing every later read fails too.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <typename T>
  bool get(T& value) {
    if (bytes_.size() < sizeof(T)) return false;
    std::uint64_t v = 0;
    // The inverse of put: byte i lands at bits 8i and up.
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[i])) << (8 * i);
    value = static_cast<T>(v);
    bytes_.remove_prefix(sizeof(T));
    return true;
  }
  bool take(std::size_t count, std::string_view& out) {
    if (bytes_.size() < count) return false;
    out = bytes_.substr(0, count);
    bytes_.remove_prefix(count);
    return true;
  }
  std::size_t left() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

}  // namespace

std::string serialisePeakCache(const PeakCacheEntry& entry) {
  std::string out(kMagic);
  put(out, kVersion);
  put(out, static_cast<std::uint32_t>(kLevelsPerSecond));
  put(out, entry.key.size);
  put(out, entry.key.modified);
  put(out, static_cast<std::uint8_t>(entry.outcome));
  put(out, static_cast<std::uint32_t>(entry.key.path.size()));
  out += entry.key.path;
  put(out, static_cast<std::uint64_t>(entry.levels.size()));
  out.append(reinterpret_cast<const char*>(entry.levels.data()), entry.levels.size());
  // Hashes everything written so far, the magic included.
  put(out, fnv1a(out));
  return out;
}

std::optional<PeakCacheEntry> parsePeakCache(std::string_view bytes) {
  constexpr std::size_t kChecksumBytes = 8;
  // The length check comes first, so the subtraction below cannot wrap for a short input.
  if (bytes.size() < kMagic.size() + kChecksumBytes || !bytes.starts_with(kMagic)) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
  std::uint64_t checksum = 0;
  Reader tail(bytes.substr(body.size()));
  if (!tail.get(checksum) || checksum != fnv1a(body)) return std::nullopt;

  Reader in(body.substr(kMagic.size()));
  std::uint32_t version = 0, perSecond = 0, pathBytes = 0;
  std::uint8_t outcome = 0;
  std::uint64_t count = 0;
  PeakCacheEntry entry;
  std::string_view path, levels;
  // The level count must equal exactly the bytes left, so a file with extra bytes after its levels
  // is refused too; an outcome above 1 is not a PeakOutcome.
  if (!in.get(version) || version != kVersion || !in.get(perSecond) || perSecond != kLevelsPerSecond ||
      !in.get(entry.key.size) || !in.get(entry.key.modified) || !in.get(outcome) || outcome > 1 ||
      !in.get(pathBytes) || pathBytes > kMostPathBytes || !in.take(pathBytes, path) || !in.get(count) ||
      count > kMostCachedLevels || count != in.left() || !in.take(static_cast<std::size_t>(count), levels))
    return std::nullopt;
  entry.outcome = static_cast<PeakOutcome>(outcome);
  entry.key.path = std::string(path);
  entry.levels.assign(levels.begin(), levels.end());
  return entry;
}

std::optional<PeakCacheKey> peakCacheKeyOf(const std::filesystem::path& recording) {
  std::error_code error;
  const auto size = std::filesystem::file_size(recording, error);
  if (error) return std::nullopt;
  const auto modified = std::filesystem::last_write_time(recording, error);
  if (error) return std::nullopt;
  return PeakCacheKey{files::toUtf8(recording), static_cast<std::uint64_t>(size),
                      static_cast<std::int64_t>(modified.time_since_epoch().count())};
}

std::string peakCacheFileName(const PeakCacheKey& key) {
  char name[32];
  // 16 zero-padded hex digits plus ".zwf" fit in 32 bytes; two paths with the same hash share one
  // file, and readCache's key comparison refuses the other's entry.
  std::snprintf(name, sizeof name, "%016llx.zwf", static_cast<unsigned long long>(fnv1a(key.path)));
  return name;
}

}  // namespace zelvo::audio
