/*
 * Places this run's recovery copy and finds the copies earlier runs left behind. open tries each
 * folder from recoveryFolders in order, creating it if needed, and settles on the first where the
 * lock file beside the run's copy can be taken. claimLeftCopies walks the same folders for other
 * copies whose lock can be taken, which means no running program holds them. Lock handles are
 * opened with delete-on-close, so a lock file lasts only while its handle is open. close removes
 * this run's copy before giving up its lock.
 */
#include "core/recovery_folder.h"


#include <algorithm>
#include <atomic>
#include <system_error>

#include "platform/file_dialog.h"
#include "platform/files.h"

namespace zelvo {
namespace {

constexpr wchar_t kCopyPrefix[] = L"autosave-";
constexpr wchar_t kCopyExtension[] = L".rtf";

// Held open without sharing: nobody else can open it while this handle
// lives, and a run that ended any way at all no longer holds it.
platform::ScopedHandle takeLock(const std::filesystem::path& lock) {
  // Share mode 0 makes any second open fail while this handle lives; OPEN_ALWAYS creates the file
  // when it is missing.
  return platform::ScopedHandle(CreateFileW(files::longPathForm(lock).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE,
                                            nullptr));
}

// Time and process make it unique among programs; the count among the
// folders one process opens (tests open several).
std::wstring runName() {
  static std::atomic<unsigned> opened{0};
  SYSTEMTIME now{};
  GetSystemTime(&now);
  wchar_t name[80] = L"";
  // The prefix, then the UTC date and time, the process id and this process's count; the date and
  // time parts are fixed in width, the last two are not.
  swprintf(name, std::size(name), L"%ls%04u%02u%02u-%02u%02u%02u-%lu-%u", kCopyPrefix, now.wYear, now.wMonth, now.wDay,
           now.wHour, now.wMinute, now.wSecond, static_cast<unsigned long>(GetCurrentProcessId()), ++opened);
  return name;
}

std::filesystem::path localRecoveryFolder() {
  const std::filesystem::path local = platform::localAppDataFolder();
  // Without a local application data folder, only the folder beside the executable is used.
  if (local.empty()) return {};
  return local / L"Zelvo" / L"recovery";
}

bool isCopyName(const std::filesystem::path& file) {
  const std::wstring name = file.filename().wstring();
  return name.starts_with(kCopyPrefix) && file.extension() == kCopyExtension;
}

bool lastWriteOf(const std::filesystem::path& file, FILETIME& time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(files::longPathForm(file).c_str(), GetFileExInfoStandard, &data)) return false;
  time = data.ftLastWriteTime;
  return true;
}

}  // namespace

std::vector<std::filesystem::path> recoveryFolders(const std::filesystem::path& executableDirectory) {
  std::vector<std::filesystem::path> folders{executableDirectory / L"recovery"};
  if (std::filesystem::path local = localRecoveryFolder(); !local.empty()) folders.push_back(local);
  return folders;
}

std::filesystem::path lockPathOf(const std::filesystem::path& copy) {
  std::filesystem::path lock = copy;
  return lock.replace_extension(L".lock");
}

std::filesystem::path keptAsidePath(const std::filesystem::path& folder, const std::string& timeText) {
  std::string stamp = timeText;
  std::replace(stamp.begin(), stamp.end(), ':', '.');  // no colons in file names
  const std::string base = "未恢复的文稿 " + stamp;
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + " (" + std::to_string(n) + ")";
    std::filesystem::path candidate = folder / files::fromUtf8(name + ".rtf");
    std::error_code ec;
    // A name whose existence check fails is treated as taken.
    if (!std::filesystem::exists(candidate, ec) && !ec) return candidate;
    // After 1000 names are taken, the tick count is appended to the base name instead.
    if (n > 1000) return folder / files::fromUtf8(base + " " + std::to_string(GetTickCount64()) + ".rtf");
  }
}

RecoveryFolder::~RecoveryFolder() = default;

bool RecoveryFolder::open(const std::filesystem::path& executableDirectory) {
  const std::wstring name = runName();
  folders_ = recoveryFolders(executableDirectory);
  for (const std::filesystem::path& folder : folders_) {
    std::error_code ec;
    // Creation errors are not acted on here; a folder that cannot be used fails when its lock is
    // taken.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path copy = folder / (name + kCopyExtension);
    platform::ScopedHandle lock = takeLock(lockPathOf(copy));
    // A folder where the lock cannot be taken is passed over for the next one.
    if (!lock) continue;
    folder_ = folder;
    copy_ = copy;
    lock_ = std::move(lock);
    return true;
  }
  return false;
}

std::vector<LeftCopy> RecoveryFolder::claimLeftCopies() const {
  std::vector<LeftCopy> left;
  for (const std::filesystem::path& folder : folders_) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::path file = it->path();
      // This run's own copy is never offered.
      if (!isCopyName(file) || file == copy_) continue;
      LeftCopy found{file, {}, takeLock(lockPathOf(file))};
      if (!found.lock) continue;  // its run is still going
      // A copy whose write time cannot be read is skipped.
      if (!lastWriteOf(file, found.lastWrite)) continue;
      left.push_back(std::move(found));
    }
  }
  // Newest first, by last write time.
  std::sort(left.begin(), left.end(), [](const LeftCopy& a, const LeftCopy& b) {
    return CompareFileTime(&a.lastWrite, &b.lastWrite) > 0;
  });
  return left;
}

void RecoveryFolder::removeCopy() const {
  if (!copy_.empty()) DeleteFileW(files::longPathForm(copy_).c_str());
}

void RecoveryFolder::close() {
  removeCopy();
  // Giving up the handle ends this run's claim on its lock file.
  lock_ = platform::ScopedHandle();
}

}  // namespace zelvo
