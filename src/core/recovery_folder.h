// Where recovery copies live and who owns each: a folder "recovery" beside
// the executable (or, when that cannot be written, one under the user's
// local application data), one copy per run named after the run, and beside
// it a lock file the run holds open without sharing for as long as it runs.
// A copy whose lock nobody holds was left by a run that did not end
// cleanly. So two programs running at once never write the same copy, and
// neither offers the other's live copy; the lock goes with the process,
// however it ends. UI thread only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace zelvo {

// A copy left by an earlier run, with its lock held by this run (so that a
// second program starting at the same time leaves it alone) until the copy
// has been dealt with.
struct LeftCopy {
  std::filesystem::path copy;
  FILETIME lastWrite{};
  platform::ScopedHandle lock;
};

class RecoveryFolder {
 public:
  RecoveryFolder() = default;
  ~RecoveryFolder();
  RecoveryFolder(const RecoveryFolder&) = delete;
  RecoveryFolder& operator=(const RecoveryFolder&) = delete;

  // Takes this run's place in the first folder that can be written; false
  // when none can (autosave then stays off for the run).
  bool open(const std::filesystem::path& executableDirectory);
  bool isOpen() const { return static_cast<bool>(lock_); }
  const std::filesystem::path& folder() const { return folder_; }
  // This run's copy.
  const std::filesystem::path& copyPath() const { return copy_; }

  // Copies of runs that ended without cleaning up, in every folder this
  // program uses, the most recently written first, each claimed.
  std::vector<LeftCopy> claimLeftCopies() const;

  // Removes this run's copy (after a save, or at a confirmed exit).
  void removeCopy() const;
  // Removes the copy and gives up the run's lock.
  void close();

 private:
  std::vector<std::filesystem::path> folders_;
  std::filesystem::path folder_;
  std::filesystem::path copy_;
  platform::ScopedHandle lock_;
};

// Folders in which copies may live, in order of preference.
std::vector<std::filesystem::path> recoveryFolders(const std::filesystem::path& executableDirectory);

// The lock file of a copy: same name, extension ".lock".
std::filesystem::path lockPathOf(const std::filesystem::path& copy);

// A free name "未恢复的文稿 <time>.rtf" (with " (2)" and so on when taken)
// in `folder` for a copy that is kept aside.
std::filesystem::path keptAsidePath(const std::filesystem::path& folder, const std::string& timeText);

}  // namespace zelvo
