/*
 * Reads and writes whole files by path, with Windows calls on Windows and the standard streams
 * elsewhere. replaceAll writes the bytes to a sibling temporary file and moves it over the target
 * only once the whole write has succeeded, so a failed write leaves the target untouched. Windows
 * paths beyond the plain length limit are first put in long-path form. UTF-8 text converts to and
 * from paths through char8_t strings.
 */
#include "platform/files.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zelvo::files {

std::filesystem::path fromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string toUtf8(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

std::filesystem::path longPathForm(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring& text = path.native();
  // Paths under 248 characters (MAX_PATH - 12), relative ones and ones already prefixed come back
  // unchanged.
  if (text.size() < MAX_PATH - 12 || text.starts_with(L"\\\\?\\")) return path;
  // Slashes become backslashes because the prefix turns off Windows' own path normalisation: a
  // 300-character C:/games/... becomes \\?\C:\games\...
  if (text.size() > 2 && text[1] == L':' && (text[2] == L'\\' || text[2] == L'/'))
    return std::filesystem::path(L"\\\\?\\" + std::filesystem::path(text).make_preferred().native());
  // A UNC path \\server\share\x becomes \\?\UNC\server\share\x.
  if (text.starts_with(L"\\\\")) return std::filesystem::path(L"\\\\?\\UNC\\" + text.substr(2));
#endif
  return path;
}

#ifdef _WIN32

namespace {

bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  // No sharing and CREATE_ALWAYS: the temporary is truncated or created, and nobody else can open
  // it while it is written.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    // WriteFile takes a DWORD count, so the bytes go in 16 MiB pieces; a short or failed write
    // ends the loop.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
    DWORD written = 0;
    ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  // Flushed before closing so the data is on disk before the move; a failed flush or close also
  // fails the write.
  ok = FlushFileBuffers(file) && ok;
  return CloseHandle(file) && ok;
}

// A read-only target is the user's word that it must not change. Windows
// refuses to move over it; Wine running as root would not, so ask first.
bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeQuietly(const std::filesystem::path& path) { DeleteFileW(path.c_str()); }

}  // namespace

std::optional<std::string> readAll(const std::filesystem::path& given) {
  const std::filesystem::path path = longPathForm(given);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> bytes;
  LARGE_INTEGER size{};
  // Only disk files are read; a pipe or device gives none.
  if (GetFileSizeEx(file, &size) && GetFileType(file) == FILE_TYPE_DISK) {
    std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < data.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 24));
      DWORD got = 0;
      // A read that returns nothing, as when the file shrank after its size was taken, fails the
      // whole read; an empty file gives an empty string.
      ok = ReadFile(file, data.data() + done, chunk, &got, nullptr) && got > 0;
      done += got;
    }
    if (ok) bytes = std::move(data);
  }
  CloseHandle(file);
  return bytes;
}

bool canOpenForWriting(const std::filesystem::path& given) {
  const std::filesystem::path path = longPathForm(given);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

#else

namespace {

bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

void removeQuietly(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

std::optional<std::string> readAll(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  if (size < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0, std::ios::beg);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // An empty file gives an empty string even if the zero-byte read flagged the stream.
  if (!in && !bytes.empty()) return std::nullopt;
  return bytes;
}

bool canOpenForWriting(const std::filesystem::path& path) {
  using std::filesystem::perms;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  // A file with no write permission for anyone counts as read-only, as the read-only attribute
  // does on Windows.
  if (!ec && std::filesystem::exists(status) &&
      (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
    return false;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  return static_cast<bool>(out);
}

#endif

bool replaceAll(const std::filesystem::path& given, std::string_view bytes) {
  const std::filesystem::path path = longPathForm(given);
  std::filesystem::path temporary = path;
  // The temporary sits beside the target, "save.dat" giving "save.dat.zelvo-tmp", so the final
  // move stays on one volume.
  temporary += ".zelvo-tmp";
  if (!writeWholeFile(temporary, bytes)) {
    removeQuietly(temporary);
    return false;
  }
  if (moveOver(temporary, path)) return true;
  removeQuietly(temporary);
  return false;
}

}  // namespace zelvo::files
