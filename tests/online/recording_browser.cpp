/*
 * Points the machine's http and https open commands at the recorder program beside the running
 * test executable for as long as the object lives, then puts them back. The constructor saves each
 * key's default value before overwriting it. The destructor walks those saved entries to restore
 * or delete each value. starts() parses the log that the recorder appends to inside the object's
 * temporary folder. The log's path reaches the recorder through an environment variable set in
 * this process.
 */
#include "recording_browser.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zelvo::test {
namespace {

const wchar_t* const kCommandKeys[] = {L"Software\\Classes\\http\\shell\\open\\command",
                                       L"Software\\Classes\\https\\shell\\open\\command"};

// Reads the key's default value as a string. It returns false when the key or value is absent or
// not REG_SZ, which the constructor records as "did not exist".
bool readDefault(HKEY root, const std::wstring& key, std::wstring& value) {
  wchar_t buffer[2048];
  DWORD size = sizeof buffer;
  if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return false;
  value = buffer;
  return true;
}

// Creates the key if it is missing. The byte count includes the terminating null, so a
// 10-character command is written as 22 bytes.
bool writeDefault(HKEY root, const std::wstring& key, const std::wstring& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
    return false;
  const LSTATUS status = RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

// GetModuleFileNameW with no module gives the running executable's path, so the recorder is looked
// for in the test program's own folder.
std::filesystem::path moduleDirectory() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path();
}

}  // namespace

std::filesystem::path RecordingBrowser::program() const { return moduleDirectory() / L"zelvo_url_recorder.exe"; }

RecordingBrowser::RecordingBrowser(const std::wstring& ownArguments) {
  SetEnvironmentVariableW(L"ZELVO_RECORDER_LOG", (dir_.path() / L"starts.txt").c_str());
  // For ownArguments L"-x" this gives "<dir>\zelvo_url_recorder.exe" -x "%1". With no arguments,
  // no extra space comes before the quoted address.
  const std::wstring command = L"\"" + program().wstring() + L"\" " + ownArguments +
                               (ownArguments.empty() ? L"" : L" ") + L"\"%1\"";
  registered_ = true;
  // HKEY_CLASSES_ROOT shows the machine's classes; the prefix is ours.
  for (const wchar_t* key : kCommandKeys) {
    // Each key is saved before it is written, whether or not the write then succeeds, so the
    // destructor handles both keys.
    Saved saved{key};
    saved.existed = readDefault(HKEY_LOCAL_MACHINE, key, saved.value);
    saved_.push_back(saved);
    // The write is evaluated first, so the second key is still written after a failure.
    // registered_ stays true only if both writes succeeded.
    registered_ = writeDefault(HKEY_LOCAL_MACHINE, key, command) && registered_;
  }
}

RecordingBrowser::~RecordingBrowser() {
  for (const Saved& saved : saved_) {
    // A value that was absent before is deleted rather than left pointing at the recorder.
    if (saved.existed)
      writeDefault(HKEY_LOCAL_MACHINE, saved.key, saved.value);
    else
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, saved.key.c_str(), nullptr);
  }
  SetEnvironmentVariableW(L"ZELVO_RECORDER_LOG", nullptr);
}

std::vector<std::vector<std::string>> RecordingBrowser::starts() const {
  std::vector<std::vector<std::string>> result;
  std::ifstream in(dir_.path() / L"starts.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    std::getline(split, field, '\t');  // the count
    const int count = std::atoi(field.c_str());
    while (std::getline(split, field, '\t')) fields.push_back(field);
    // When the recorded count disagrees with the fields found, a marker field is added so a
    // comparison fails visibly. For example, an argument holding a TAB turns "1\ta\tb" into {a, b,
    // <count 1>}.
    if (static_cast<int>(fields.size()) != count) fields.push_back("<count " + std::to_string(count) + ">");
    result.push_back(fields);
  }
  return result;
}

}  // namespace zelvo::test
