// A long recording of silence for benchmarks: a mono 16-bit WAV header, then
// the file extended to its full size without writing the samples (zeros,
// sparse on disk), so hours cost nothing to make.
#pragma once

#include <cstdint>
#include <filesystem>

namespace zelvo::test {

bool writeSilentRecording(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t seconds);

}  // namespace zelvo::test
