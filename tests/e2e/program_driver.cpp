#include "program_driver.h"

#include <cstdlib>
#include <functional>

#include "support/main_window_driver.h"
#include "support/wait.h"

namespace zelvo::test {

std::filesystem::path hostPath(const std::string& path) {
  std::wstring wide(path.begin(), path.end());
  if (!wide.empty() && wide.front() == L'/') {
    for (wchar_t& c : wide)
      if (c == L'/') c = L'\\';
    wide = L"Z:" + wide;
  }
  return std::filesystem::path(wide);
}

std::filesystem::path buildPath(const char* variable, const std::string& relative) {
  const char* value = std::getenv(variable);
  return hostPath(value ? value : ".") / relative;
}

std::filesystem::path programDir() {
  const char* value = std::getenv("ZELVO_PROGRAM_DIR");
  return value && *value ? hostPath(value) : buildPath("ZELVO_BINARY_DIR", "dist");
}

ProgramDriver::~ProgramDriver() {
  if (running()) {
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), 5000);
  }
}

std::optional<std::chrono::microseconds> ProgramDriver::launch(const std::filesystem::path& exe,
                                                               const std::filesystem::path& workDir,
                                                               std::chrono::milliseconds timeout) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
  const auto started = std::chrono::steady_clock::now();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(),
                      &startup, &info))
    return std::nullopt;
  CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  processId_ = info.dwProcessId;
  if (WaitForInputIdle(process_.get(), static_cast<DWORD>(timeout.count())) != 0) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
}

namespace {
struct WindowSearch {
  DWORD processId;
  const wchar_t* windowClass;
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK matchWindow(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == search->processId && IsWindowVisible(hwnd) && windowClassName(hwnd) == search->windowClass &&
      (!search->title || windowText(hwnd) == search->title)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND ProgramDriver::waitForWindow(const wchar_t* windowClass, std::chrono::milliseconds timeout,
                                  const wchar_t* title) const {
  WindowSearch search{processId_, windowClass, title, nullptr};
  waitUntil(
      [&] {
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeout);
  return search.found;
}

namespace {

// The box's buttons are 70 x 24 with their right edges 13, 88 and 163 px
// (15, 95, 175 once a long text widened the box) left of the box's right
// edge and their bottoms 12 px above its bottom; these points are inside a
// button in either layout.
POINT messageBoxButtonCentre(HWND box, int buttonFromRight) {
  RECT client{};
  GetClientRect(box, &client);
  constexpr int kFromRight[] = {48, 125, 200};
  return {client.right - kFromRight[buttonFromRight], client.bottom - 24};
}

bool gone(HWND window) { return !IsWindow(window) || !IsWindowVisible(window); }

// Runs `answer` until `window` has gone, again each `retry` while it stays:
// a window that has only just shown up may not take the first one yet.
bool answerUntilGone(HWND window, const std::function<void()>& answer, std::chrono::milliseconds timeout,
                     std::chrono::milliseconds retry) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    answer();
    if (waitUntil([&] { return gone(window); }, retry)) return true;
  }
  return gone(window);
}

BOOL CALLBACK findFileNameField(HWND child, LPARAM lParam) {
  auto* found = reinterpret_cast<HWND*>(lParam);
  if (windowClassName(child) != L"Edit" || !IsWindowVisible(child)) return TRUE;
  // edt1, or the edit inside the name combo box cmb13 of newer dialogs.
  const int id = GetDlgCtrlID(child);
  const int parentId = GetDlgCtrlID(GetParent(child));
  if (id == 0x480 || parentId == 0x47C || !*found) *found = child;
  return id == 0x480 || parentId == 0x47C ? FALSE : TRUE;
}

}  // namespace

bool ProgramDriver::answerMessageBox(const wchar_t* title, int buttonFromRight,
                                     std::chrono::milliseconds timeout) const {
  if (buttonFromRight < 0 || buttonFromRight > 2) return false;
  HWND box = waitForWindow(L"Zelvo_UIHost", timeout, title);
  if (!box) return false;
  // A box that has only just shown up may not take the click yet; a second
  // one, once it has gone, goes nowhere.
  return answerUntilGone(
      box, [&] { postClick(box, messageBoxButtonCentre(box, buttonFromRight)); }, timeout, std::chrono::seconds(2));
}

bool ProgramDriver::answerFileDialog(const wchar_t* title, const std::wstring& file,
                                     std::chrono::milliseconds timeout) const {
  HWND dialog = waitForWindow(L"#32770", timeout, title);
  if (!dialog) return false;
  // The dialog fills its name field while it starts: the name goes in once
  // the field and the OK button are there, and again if it did not take.
  HWND field = nullptr;
  const bool ready = waitUntil(
      [&] {
        EnumChildWindows(dialog, findFileNameField, reinterpret_cast<LPARAM>(&field));
        const HWND ok = GetDlgItem(dialog, IDOK);
        return field && ok && IsWindowVisible(field) && IsWindowEnabled(ok);
      },
      timeout);
  if (!ready) return false;
  const WORD button = file.empty() ? IDCANCEL : IDOK;
  return answerUntilGone(
      dialog,
      [&] {
        if (!IsWindowEnabled(dialog)) return;  // a question of its own is open
        if (!file.empty()) {
          DWORD_PTR ignored = 0;
          SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()), SMTO_ABORTIFHUNG, 5000,
                              &ignored);
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
      },
      timeout, std::chrono::seconds(3));
}

bool ProgramDriver::answerFileDialogAs(const wchar_t* title, const std::wstring& file, int type,
                                       std::chrono::milliseconds timeout) const {
  HWND dialog = waitForWindow(L"#32770", timeout, title);
  if (!dialog) return false;
  constexpr int kTypeList = 0x470;  // cmb1
  HWND list = nullptr;
  if (!waitUntil([&] { return (list = GetDlgItem(dialog, kTypeList)) && IsWindowVisible(list); }, timeout)) return false;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(list, CB_SETCURSEL, static_cast<WPARAM>(type - 1), 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  // The dialog hears of the choice as of one made with the mouse: it takes
  // the type when the choice ends.
  for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
    SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(kTypeList, code), reinterpret_cast<LPARAM>(list),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
  return answerFileDialog(title, file, timeout);
}

std::optional<DWORD> ProgramDriver::waitForExit(std::chrono::milliseconds timeout) const {
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

bool ProgramDriver::running() const {
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::wstring windowText(HWND hwnd) {
  std::wstring text(GetWindowTextLengthW(hwnd) + 1, L'\0');
  text.resize(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())));
  return text;
}

std::wstring windowClassName(HWND hwnd) {
  wchar_t name[256];
  const int length = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, length > 0 ? length : 0);
}

std::wstring switchSoundOffFor(const std::wstring& exeName) {
  const std::wstring key = L"Software\\Wine\\AppDefaults\\" + exeName + L"\\DllOverrides";
  for (const wchar_t* driver : {L"winepulse.drv", L"winealsa.drv", L"wineoss.drv", L"winecoreaudio.drv"}) {
    const wchar_t disabled[] = L"disabled";
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), driver, REG_SZ, disabled, sizeof disabled);
  }
  return exeName;
}

}  // namespace zelvo::test
