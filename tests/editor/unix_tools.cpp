/*
 * Runs Linux commands from tests under Wine. unixPath asks Wine's kernel32 export for a path's
 * Unix name. runUnixCommand writes a shell script that sends the command's output to a log and its
 * exit code to a done file, starts /bin/sh on it, and polls for that file until the timeout.
 * shellWord quotes the paths placed in the script, and unixProgramExists looks for a program
 * through the Z: drive.
 */
#include "unix_tools.h"

#include <windows.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/handles.h"
#include "support/wait.h"

namespace zelvo::test {

std::string unixPath(const std::filesystem::path& windowsPath) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  // The export is looked up once. Without it, as outside Wine, every path is empty and
  // runUnixCommand returns nullopt.
  static const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* name = toUnix(std::filesystem::absolute(windowsPath).wstring().c_str());
  if (!name) return {};
  std::string path(name);
  // The name comes on the process heap and must be freed with HeapFree after copying.
  HeapFree(GetProcessHeap(), 0, name);
  return path;
}

std::string shellWord(const std::string& text) {
  std::string word = "'";
  // Each quote becomes '\'' (close the quote, an escaped quote, reopen it), so it's becomes
  // 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::optional<int> runUnixCommand(const std::string& command, const std::filesystem::path& log,
                                  std::chrono::seconds timeout) {
  std::random_device random;
  // Two random numbers in the name keep scripts and done files of concurrent runs apart.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("zelvo-unix-" + std::to_string(random()) + std::to_string(random()));
  const std::filesystem::path script = base.string() + ".sh", done = base.string() + ".done";
  const std::string doneUnix = unixPath(done), logUnix = unixPath(log);
  if (doneUnix.empty() || logUnix.empty()) return std::nullopt;
  // Written whole before the code file appears: the test never reads half.
  const std::string body = "(" + command + ") >" + shellWord(logUnix) + " 2>&1\n" + "echo $? >" +
                           shellWord(doneUnix + ".part") + "\nmv " + shellWord(doneUnix + ".part") + " " +
                           shellWord(doneUnix) + "\n";
  if (!files::replaceAll(script, body)) return std::nullopt;
  // Wine starts /bin/sh as a Unix program from its path.
  std::wstring line = L"/bin/sh \"" + std::filesystem::path(unixPath(script)).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return std::nullopt;
  platform::ScopedHandle processHandle(process.hProcess);
  platform::ScopedHandle threadHandle(process.hThread);
  std::optional<int> code;
  // Polls every 100 ms, and an empty or missing file means not done yet. stoi reads the number
  // that echo wrote and stops at the newline.
  waitUntil(
      [&] {
        const std::optional<std::string> text = files::readAll(done);
        if (text && !text->empty()) code = std::stoi(*text);
        return code.has_value();
      },
      timeout, std::chrono::milliseconds(100));
  // The script and done file are removed whatever the outcome, and errors there are ignored.
  std::error_code ignored;
  std::filesystem::remove(script, ignored);
  std::filesystem::remove(done, ignored);
  return code;
}

bool unixProgramExists(const std::string& name) {
  // Only these three folders are checked, reached through Wine's Z: drive, which maps the Linux
  // root.
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    const std::filesystem::path path = files::fromUtf8(std::string("Z:") + folder + name);
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) return true;
  }
  return false;
}

}  // namespace zelvo::test
