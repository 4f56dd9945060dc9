// Stands in for the web browser in tests: appends one line to the file
// named by ZELVO_RECORDER_LOG for each start, with the number of its
// arguments and then each argument, separated by TABs (UTF-8). Nothing else.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  wchar_t log[MAX_PATH] = L"";
  if (GetEnvironmentVariableW(L"ZELVO_RECORDER_LOG", log, MAX_PATH) == 0) return 1;
  std::wstring line = std::to_wstring(argc - 1);
  for (int i = 1; i < argc; ++i) line += std::wstring(L"\t") + argv[i];
  line += L"\n";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), bytes, nullptr, nullptr);
  HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
