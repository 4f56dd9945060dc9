// Starts a Windows program as a person would and watches what it does:
// its windows, its files, its exit. Used by the end-to-end scenarios and the
// start-up benchmark.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/handles.h"

namespace zelvo::test {

// Paths handed over from the Linux side ("/work/...") as Wine sees them.
std::filesystem::path hostPath(const std::string& unixOrWindowsPath);
// A folder of the build tree named by an environment variable of CTest.
std::filesystem::path buildPath(const char* variable, const std::string& relative);
// The folder holding Zelvo.exe and its plug-ins: the build tree's dist/, or
// the one ZELVO_PROGRAM_DIR names (the benchmarks run the stripped package,
// as a user would).
std::filesystem::path programDir();

class ProgramDriver {
 public:
  ProgramDriver() = default;
  ~ProgramDriver();  // ends the program if it still runs
  ProgramDriver(const ProgramDriver&) = delete;
  ProgramDriver& operator=(const ProgramDriver&) = delete;

  // Starts the program in `workDir` and waits until its UI thread is first
  // idle; returns the time that took, or nothing when it did not start.
  std::optional<std::chrono::microseconds> launch(const std::filesystem::path& exe,
                                                  const std::filesystem::path& workDir,
                                                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // The first visible top-level window of the program with this class (and
  // this title, when one is given). The default wait allows for a slow first
  // start of a loaded machine.
  HWND waitForWindow(const wchar_t* windowClass, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                     const wchar_t* title = nullptr) const;
  // Clicks a button of the program's skinned message box titled `title`,
  // counting from the right (0 = the rightmost, the focused one: "否" of
  // 是/否, "取消" of 是/否/取消). True once the box has gone; false when no
  // such box showed up or it stayed.
  bool answerMessageBox(const wchar_t* title, int buttonFromRight,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
  // Types `file` into the name field of the program's file dialog titled
  // `title` and presses its OK button; an empty `file` presses Cancel.
  // True once the dialog has gone; false when no such dialog showed up or
  // it stayed.
  bool answerFileDialog(const wchar_t* title, const std::wstring& file,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // The same after choosing the `type`-th entry (from 1) of the dialog's
  // type list.
  bool answerFileDialogAs(const wchar_t* title, const std::wstring& file, int type,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // Exit code once the program has ended within the timeout.
  std::optional<DWORD> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  bool running() const;
  DWORD processId() const { return processId_; }

 private:
  platform::ScopedHandle process_;
  DWORD processId_ = 0;
};

// Wine loads no audio driver for a program of this file name: to it the
// machine has no sound device. Returns the name.
std::wstring switchSoundOffFor(const std::wstring& exeName);

std::wstring windowText(HWND hwnd);
std::wstring windowClassName(HWND hwnd);

}  // namespace zelvo::test
