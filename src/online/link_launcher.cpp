/*
 * Hands web addresses to the Windows shell: either the address itself through ShellExecuteW, or
 * the browser program with the address as one quoted argument. The browser is read from the
 * default value of the HKEY_CLASSES_ROOT http open command and parsed by browserFromCommand. When
 * that names no existing file, it falls back to Internet Explorer under ProgramFiles.
 */
#include "online/link_launcher.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "online/link_rules.h"
#include "platform/text_codec.h"

namespace zelvo::online {
namespace {

constexpr wchar_t kBrowserCommandKey[] = L"http\\shell\\open\\command";

// The default value of the key as text; empty when missing or not text.
std::wstring registeredBrowserCommand() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kBrowserCommandKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  std::wstring command;
  DWORD type = 0, bytes = 0;
  // The first query passes no buffer and only learns the type and byte size. Only string types
  // holding at least one character go on.
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && bytes >= sizeof(wchar_t)) {
    // One extra zero unit, outside the byte size passed in, keeps the text terminated even if it
    // was stored without a terminator.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = bytes;
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS)
      command = buffer.data();
  }
  RegCloseKey(key);
  return command;
}

std::wstring internetExplorerPath() {
  wchar_t programFiles[MAX_PATH] = L"";
  const DWORD length = GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
  // 0 means the variable is unset, and MAX_PATH or more means it did not fit. Either way the path
  // starts at the backslash.
  std::wstring path = length > 0 && length < MAX_PATH ? programFiles : L"";
  return path + L"\\Internet Explorer\\iexplore.exe";
}

bool isExistingFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool openWithShell(std::string_view address) {
  if (!isLaunchableAddress(address)) return false;
  const std::wstring file = text::widen(address);
  // ShellExecuteW's result is ignored, so true only means the address was passed on.
  ShellExecuteW(nullptr, L"open", file.c_str(), L"", L"", SW_SHOWNORMAL);
  return true;
}

std::wstring defaultBrowserPath() {
  const std::wstring fallback = internetExplorerPath();
  const std::string command = text::narrow(registeredBrowserCommand());
  std::wstring browser = text::widen(browserFromCommand(command, text::narrow(fallback)));
  // A command naming a missing file, including an empty one whose fallback is this same path, ends
  // on the fallback.
  if (!isExistingFile(browser)) browser = fallback;
  return browser;
}

bool openInBrowser(std::string_view address) {
  const std::optional<std::string> argument = quotedArgument(address);
  // A refused address starts nothing, not even the registry lookup.
  if (!argument) return false;
  const std::wstring browser = defaultBrowserPath();
  const std::wstring parameters = text::widen(*argument);
  ShellExecuteW(nullptr, L"open", browser.c_str(), parameters.c_str(), L"", SW_SHOWNORMAL);
  return true;
}

}  // namespace zelvo::online
