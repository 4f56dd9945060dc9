// Zelvo-win64-setup.exe as a user or an office meets it: a silent per-user
// install, the program started from its Start-menu shortcut and ended, an
// upgrade over the user's files, and the uninstaller, which keeps those
// files unless told otherwise and refuses to run while the program does.
// Each test starts and ends with no install in the prefix.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/files.h"
#include "program_driver.h"
#include "support/wait.h"

using namespace zelvo;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelvo";
constexpr wchar_t kShortcutName[] = L"Zelvo录音整理工具.lnk";
constexpr DWORD kExitProgramRunning = 3, kExitNotWritable = 4;

fs::path knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  fs::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
  CoTaskMemFree(path);
  return result;
}

fs::path installFolder() { return knownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Zelvo"; }
fs::path startMenuShortcut() { return knownFolder(FOLDERID_Programs) / kShortcutName; }
fs::path desktopShortcut() { return knownFolder(FOLDERID_Desktop) / kShortcutName; }

std::optional<std::wstring> uninstallValue(const wchar_t* name) {
  wchar_t value[1024] = L"";
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

// Where a shortcut leads, as the shell resolves it.
fs::path shortcutTarget(const fs::path& link) {
  IShellLinkW* shell = nullptr;
  fs::path target;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shell))))
    return target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = L"";
    if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) && SUCCEEDED(shell->GetPath(path, MAX_PATH, nullptr, 0)))
      target = path;
    file->Release();
  }
  shell->Release();
  return target;
}

// Every file under `folder`, relative to it ("plugins/bass.dll").
std::set<std::wstring> filesUnder(const fs::path& folder) {
  std::set<std::wstring> names;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) names.insert(it->path().lexically_relative(folder).generic_wstring());
  return names;
}

std::wstring quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

// A program started with this command line, its exit code awaited.
class Process {
 public:
  explicit Process(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
      return;
    CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    id_ = info.dwProcessId;
  }
  bool started() const { return process_.get() != nullptr; }
  DWORD id() const { return id_; }
  std::optional<DWORD> exitCode(std::chrono::milliseconds timeout = 120s) const {
    if (!started() || WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
  }

 private:
  platform::ScopedHandle process_;
  DWORD id_ = 0;
};

// A visible top-level dialog (#32770: a message box, the installer's own
// window) with its title and every Static text in it.
struct Dialog {
  HWND window = nullptr;
  std::wstring title, text;
};

BOOL CALLBACK collectStaticText(HWND child, LPARAM lParam) {
  if (test::windowClassName(child) == L"Static") reinterpret_cast<Dialog*>(lParam)->text += test::windowText(child);
  return TRUE;
}

struct DialogSearch {
  std::function<bool(const Dialog&)> wanted;
  Dialog found;
};

BOOL CALLBACK matchDialog(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  if (!IsWindowVisible(hwnd) || test::windowClassName(hwnd) != L"#32770") return TRUE;
  Dialog dialog{hwnd, test::windowText(hwnd), L""};
  EnumChildWindows(hwnd, collectStaticText, reinterpret_cast<LPARAM>(&dialog));
  if (!search->wanted(dialog)) return TRUE;
  search->found = dialog;
  return FALSE;
}

Dialog waitForDialog(std::function<bool(const Dialog&)> wanted) {
  DialogSearch search{std::move(wanted), {}};
  test::waitUntil([&] {
    EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found.window != nullptr;
  }, 60s, 100ms);
  return search.found;
}

void press(HWND dialog, int button) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    removeEverything();
    ASSERT_TRUE(fs::exists(setup)) << "build the installer target";
  }
  void TearDown() override {
    program.reset();  // ends the program if a failure left it running
    removeEverything();
    CoUninitialize();
  }
  // What a run before may have left, so that every test starts from none.
  static void removeEverything() {
    std::error_code ec;
    fs::remove_all(installFolder(), ec);
    fs::remove(startMenuShortcut(), ec);
    fs::remove(desktopShortcut(), ec);
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
  }

  std::optional<DWORD> install(const std::wstring& options = L"") {
    return Process(quoted(setup) + L" /S " + options).exitCode();
  }
  // The program as its Start-menu shortcut starts it.
  void startInstalled() {
    const fs::path exe = shortcutTarget(startMenuShortcut());
    ASSERT_EQ(fs::weakly_canonical(exe), fs::weakly_canonical(installFolder() / L"Zelvo.exe"));
    program.emplace();
    ASSERT_TRUE(program->launch(exe, installFolder()));
    ASSERT_NE(program->waitForWindow(L"Zelvo_MainWindow"), nullptr);
  }
  void endProgram() {
    PostMessageW(program->waitForWindow(L"Zelvo_MainWindow"), WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->answerMessageBox(L"退出", 1)) << "no \"确认退出吗？\" box";  // 是
    ASSERT_EQ(program->waitForExit(30s), std::optional<DWORD>(0));
    program.reset();
  }
  // The uninstaller as Windows' program list starts it. It runs on from a
  // copy of itself in the temporary folder; its last step removes the
  // uninstall entry, so that is what the wait watches.
  void uninstallAsWindowsDoes(const std::wstring& options) {
    const std::optional<std::wstring> command = uninstallValue(L"UninstallString");
    ASSERT_TRUE(command);
    ASSERT_TRUE(Process(*command + L" " + options).exitCode().has_value());
    ASSERT_TRUE(test::waitUntil([] { return !uninstallValue(L"DisplayName"); }, 120s, 100ms))
        << "the uninstaller did not finish";
  }
  // The uninstaller run in place, so that its own exit code tells.
  Process uninstallInPlace(const std::wstring& options) {
    return Process(quoted(installFolder() / L"uninstall.exe") + L" " + options + L" _?=" + installFolder().wstring());
  }
  void writeUserFile(const std::wstring& name, const std::string& bytes) {
    fs::create_directories((installFolder() / name).parent_path());
    ASSERT_TRUE(files::replaceAll(installFolder() / name, bytes));
  }

  const fs::path setup = test::buildPath("ZELVO_BINARY_DIR", "Zelvo-win64-setup.exe");
  std::optional<test::ProgramDriver> program;
};

TEST_F(Installer, InstallsPerUserRunsUpgradesOverTheUsersFilesAndUninstallsKeepingThem) {
  ASSERT_EQ(install(), std::optional<DWORD>(0));
  const fs::path folder = installFolder();
  const std::set<std::wstring> programFiles = filesUnder(folder);
  for (const wchar_t* file : {L"Zelvo.exe", L"uninstall.exe", L"plugins/bass.dll", L"plugins/bassflac.dll"})
    EXPECT_TRUE(programFiles.contains(file)) << fs::path(file);
  // A program run in the build's folder leaves settings and recovery copies
  // there; shipped, they would overwrite the user's own at an upgrade.
  for (const std::wstring& file : programFiles)
    EXPECT_TRUE(file.ends_with(L".exe") || file.ends_with(L".dll")) << fs::path(file) << " is not the program's";
  EXPECT_TRUE(fs::exists(startMenuShortcut()));
  EXPECT_TRUE(fs::exists(desktopShortcut()));
  EXPECT_EQ(uninstallValue(L"InstallLocation"), std::optional<std::wstring>(folder.wstring()));
  EXPECT_EQ(uninstallValue(L"DisplayName"), std::optional<std::wstring>(L"Zelvo录音整理工具6.1"));

  startInstalled();
  endProgram();
  // What the program wrote, and what a user's use leaves beside it.
  writeUserFile(L"skin.jpg", "a picture the user chose");
  writeUserFile(L"播放历史.txt", "C:\\录音\\访谈.mp3\r\n");
  writeUserFile(L"recovery/zelvo-copy.rtf", "{\\rtf1 unsaved}");
  writeUserFile(L"data.xml", "<data><mark>kept over the upgrade</mark></data>");
  const auto dataBefore = files::readAll(folder / L"data.xml");

  ASSERT_EQ(install(L"/NODESKTOP"), std::optional<DWORD>(0));  // the upgrade
  EXPECT_EQ(files::readAll(folder / L"data.xml"), dataBefore);
  EXPECT_EQ(files::readAll(folder / L"skin.jpg"), std::optional<std::string>("a picture the user chose"));
  std::set<std::wstring> userFiles;
  for (const std::wstring& file : filesUnder(folder))
    if (!programFiles.contains(file)) userFiles.insert(file);
  for (const std::wstring& file : userFiles)
    EXPECT_TRUE(file == L"data.xml" || file == L"options.ini" || file == L"skin.jpg" || file.starts_with(L"播放") ||
                file.starts_with(L"recovery/"))
        << fs::path(file) << " is neither the program's nor the user's";

  uninstallAsWindowsDoes(L"/S");
  EXPECT_EQ(filesUnder(folder), userFiles) << "silently, the user's files stay and only they";
  EXPECT_FALSE(fs::exists(startMenuShortcut()));
  EXPECT_FALSE(fs::exists(desktopShortcut()));

  ASSERT_EQ(install(L"/NODESKTOP"), std::optional<DWORD>(0));
  EXPECT_FALSE(fs::exists(desktopShortcut()));
  EXPECT_EQ(files::readAll(folder / L"data.xml"), dataBefore) << "a new install finds the kept settings";
  uninstallAsWindowsDoes(L"/S /DELETESETTINGS");
  EXPECT_FALSE(fs::exists(folder)) << "told to, nothing is left";
  EXPECT_FALSE(fs::exists(startMenuShortcut()));
}

// Uninstalled by hand: the uninstaller asks before it deletes the user's
// files, and the answer is what happens.
TEST_F(Installer, UninstallerAsksWhetherToDeleteTheUsersFiles) {
  struct Case {
    int answer;
    bool kept;
  };
  for (const Case c : {Case{IDNO, true}, Case{IDYES, false}}) {
    SCOPED_TRACE(c.answer == IDYES ? "是" : "否");
    ASSERT_EQ(install(), std::optional<DWORD>(0));
    writeUserFile(L"data.xml", "<data/>");
    writeUserFile(L"recovery/zelvo-copy.rtf", "{\\rtf1 unsaved}");
    const std::optional<std::wstring> command = uninstallValue(L"UninstallString");
    ASSERT_TRUE(command);
    Process started(*command);
    const Dialog confirm = waitForDialog([](const Dialog& d) {
      return d.title.starts_with(L"Zelvo录音整理工具6.1") && d.text.find(L"同时删除") == std::wstring::npos;
    });
    ASSERT_NE(confirm.window, nullptr) << "no uninstaller window";
    press(confirm.window, IDOK);  // 卸载
    const Dialog question = waitForDialog([](const Dialog& d) { return d.text.find(L"同时删除") != std::wstring::npos; });
    ASSERT_NE(question.window, nullptr) << "it did not ask";
    press(question.window, c.answer);
    ASSERT_TRUE(test::waitUntil([] { return !uninstallValue(L"DisplayName"); }, 120s, 100ms)) << "it did not finish";
    ASSERT_TRUE(test::waitUntil([&] { return !IsWindow(confirm.window); }, 60s, 100ms)) << "it did not close";
    const std::set<std::wstring> left = c.kept ? std::set<std::wstring>{L"data.xml", L"recovery/zelvo-copy.rtf"}
                                               : std::set<std::wstring>{};
    EXPECT_EQ(filesUnder(installFolder()), left);
    removeEverything();
  }
}

// A folder nothing can be written in (here one in Linux's /proc, which
// even the superuser cannot add to): the program would lose its settings
// there at every start, so the installer refuses it, in silence with its
// own exit code, and leaves nothing behind.
TEST_F(Installer, RefusesAFolderItCannotWriteAndLeavesNothing) {
  EXPECT_EQ(install(L"/D=Z:\\proc\\zelvo-install"), std::optional<DWORD>(kExitNotWritable));
  EXPECT_FALSE(uninstallValue(L"DisplayName"));
  EXPECT_FALSE(fs::exists(startMenuShortcut()));
  EXPECT_FALSE(fs::exists(desktopShortcut()));
  EXPECT_FALSE(fs::exists(installFolder()));
}

// While the program runs, its files are in use and it would write its
// settings back after they went: the installer and the uninstaller leave
// everything as it is and say why, or in silence give their own exit code.
TEST_F(Installer, RefusesToInstallOrUninstallWhileTheProgramRuns) {
  ASSERT_EQ(install(), std::optional<DWORD>(0));
  startInstalled();
  const std::set<std::wstring> before = filesUnder(installFolder());

  EXPECT_EQ(install(), std::optional<DWORD>(kExitProgramRunning));
  EXPECT_EQ(uninstallInPlace(L"/S").exitCode(), std::optional<DWORD>(kExitProgramRunning));

  Process asked = uninstallInPlace(L"");
  const Dialog box = waitForDialog([](const Dialog& d) { return d.text.find(L"正在运行") != std::wstring::npos; });
  ASSERT_NE(box.window, nullptr) << "the uninstaller said nothing";
  press(box.window, IDOK);
  EXPECT_EQ(asked.exitCode(), std::optional<DWORD>(kExitProgramRunning));

  EXPECT_EQ(filesUnder(installFolder()), before);
  EXPECT_TRUE(uninstallValue(L"UninstallString").has_value());
  EXPECT_TRUE(program->running());
  endProgram();
}

}  // namespace
