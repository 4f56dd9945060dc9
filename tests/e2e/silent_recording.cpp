/*
 * Builds the WAV header as a string of raw fields, writes it, then moves the end of the file to
 * header plus sample bytes.
 */
#include "silent_recording.h"

#include <windows.h>

#include <string>

#include "platform/handles.h"

namespace zelvo::test {

bool writeSilentRecording(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t seconds) {
  // Two bytes per mono 16-bit sample: 8000 Hz for 60 s gives 960000 data bytes.
  const std::uint32_t bytes = rate * 2 * seconds;
  const platform::ScopedHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  // The fmt fields are PCM (1), one channel, the rate, rate*2 bytes a second, 2-byte blocks and 16
  // bits.
  const std::string header = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
                             u32(rate * 2) + u16(2) + u16(16) + "data" + u32(bytes);
  DWORD written = 0;
  if (!WriteFile(file.get(), header.data(), static_cast<DWORD>(header.size()), &written, nullptr)) return false;
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(header.size()) + bytes;
  return SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
}

}  // namespace zelvo::test
