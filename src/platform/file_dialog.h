// The system's open and save dialogs, the one way the program asks for a
// file: every open and save goes through chooseFile. comdlg32 is loaded at
// the first dialog shown rather than with the program: under Wine it brings
// the print spooler, and the spooler the CUPS, Kerberos and TLS libraries;
// imported, they cost every start their loading and their pages (with the
// audio library's lazy bcrypt.dll, 4.4 MB of idle Zelvo.exe's resident
// memory under Wine 8), in a process that may play a whole session without
// a dialog. Also the folders the dialogs start in.
// UI thread only, as the dialogs are.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelvo::platform {

struct FileFilter {
  std::wstring name;     // "所有文件(*.*)"
  std::wstring pattern;  // "*.*", or several as "*.jpg;*.png"
};

struct FileChoice {
  bool save = false;  // the save dialog (asks before replacing a file)
  std::wstring title;
  std::vector<FileFilter> filters;
  // Where the dialog starts; empty: where the system last was.
  std::filesystem::path initialFolder;
  // Put after a name typed without one (save), without the dot.
  std::wstring defaultExtension;
};

struct ChosenFile {
  // As the system names it: UTF-16, whatever the code page holds.
  std::filesystem::path path;
  int filter = 1;  // the filter in force, from 1
};

// Shows the dialog and waits for it; the whole program is modal meanwhile.
// It is owned by the program's front window (the editor pane over the main
// window, say), or by `owner` when none is shown. Nothing when it was
// cancelled, when comdlg32 cannot be loaded, or when the name given does
// not fit (the dialog takes names up to 32 767 characters).
std::optional<ChosenFile> chooseFile(HWND owner, const FileChoice& choice);

// The user's desktop, and the user's local application data; empty when
// the system does not say.
std::filesystem::path desktopFolder();
std::filesystem::path localAppDataFolder();

}  // namespace zelvo::platform
