// Linux programs run from a test under Wine (a word processor, FFmpeg):
// Wine starts a Unix program named by its path but gives no handle to wait
// on, so the command runs in a shell that writes its exit code to a file,
// and the test polls for that file.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace zelvo::test {

// A Windows path as the Linux side names it; empty when Wine does not say.
std::string unixPath(const std::filesystem::path& windowsPath);
// One word for the shell, whatever it holds.
std::string shellWord(const std::string& text);
// Runs `command` with /bin/sh; its exit code, or nothing when it could not
// be started or did not end within the timeout. Its output goes to `log`.
std::optional<int> runUnixCommand(const std::string& command, const std::filesystem::path& log,
                                  std::chrono::seconds timeout = std::chrono::seconds(120));
// True when the Linux program is installed (found on the PATH).
bool unixProgramExists(const std::string& name);

}  // namespace zelvo::test
