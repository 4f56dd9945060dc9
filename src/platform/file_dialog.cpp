#include "platform/file_dialog.h"

#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>

#include <cwchar>

#include "platform/handles.h"
#include "platform/modal.h"

namespace zelvo::platform {

namespace {

using DialogFunction = BOOL(WINAPI*)(OPENFILENAMEW*);

struct CommonDialogs {
  ScopedModule module;
  DialogFunction open = nullptr;
  DialogFunction save = nullptr;
};

// Loaded once, on the first call, and kept until the program ends.
const CommonDialogs& commonDialogs() {
  static const CommonDialogs dialogs = [] {
    CommonDialogs loaded;
    loaded.module.reset(LoadLibraryW(L"comdlg32.dll"));
    if (loaded.module) {
      loaded.open = reinterpret_cast<DialogFunction>(
          reinterpret_cast<void*>(GetProcAddress(loaded.module.get(), "GetOpenFileNameW")));
      loaded.save = reinterpret_cast<DialogFunction>(
          reinterpret_cast<void*>(GetProcAddress(loaded.module.get(), "GetSaveFileNameW")));
    }
    return loaded;
  }();
  return dialogs;
}

// "name\0pattern\0...\0\0", the dialog's form.
std::wstring filterText(const std::vector<FileFilter>& filters) {
  std::wstring text;
  for (const FileFilter& filter : filters) {
    text += filter.name;
    text += L'\0';
    text += filter.pattern;
    text += L'\0';
  }
  text += L'\0';
  return text;
}

constexpr DWORD kNameCharacters = 32768;

bool runningUnderWine() {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// Wine's dialog copies the name it is given into buffers of MAX_PATH
// characters and crashes on a longer one, where Windows answers that the
// name does not fit. Under Wine the name field takes no more than those
// buffers hold. (A hook makes Windows show its older dialog, so Windows
// goes without.)
// The name field: edt1, or the edit of (or named as) the combo box cmb13.
BOOL CALLBACK limitIfNameField(HWND child, LPARAM) {
  wchar_t kind[16] = L"";
  GetClassNameW(child, kind, 16);
  if (_wcsicmp(kind, L"Edit") != 0) return TRUE;
  const int id = GetDlgCtrlID(child), parentId = GetDlgCtrlID(GetParent(child));
  if (id == edt1 || id == cmb13 || parentId == cmb13) SendMessageW(child, EM_LIMITTEXT, MAX_PATH - 1, 0);
  return TRUE;
}

UINT_PTR CALLBACK limitNameField(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
    EnumChildWindows(GetParent(hook), limitIfNameField, 0);
  return 0;
}

std::filesystem::path knownFolder(int which) {
  wchar_t path[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, which, nullptr, 0, path)) || !path[0]) return {};
  return std::filesystem::path(path);
}

}  // namespace

std::optional<ChosenFile> chooseFile(HWND owner, const FileChoice& choice) {
  const DialogFunction show = choice.save ? commonDialogs().save : commonDialogs().open;
  if (!show) return std::nullopt;
  std::wstring file(kNameCharacters, L'\0');
  const std::wstring filters = filterText(choice.filters);
  const std::wstring folder = choice.initialFolder.wstring();
  // The whole program waits for the dialog, the editor pane over the main
  // window included; the dialog is owned by whichever of the program's
  // windows is in front, so that it comes up above all of them.
  ModalScope modal;
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = modal.frontWindow() ? modal.frontWindow() : owner;
  dialog.lpstrFilter = choice.filters.empty() ? nullptr : filters.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kNameCharacters;
  dialog.lpstrTitle = choice.title.empty() ? nullptr : choice.title.c_str();
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = choice.defaultExtension.empty() ? nullptr : choice.defaultExtension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                 (choice.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (runningUnderWine()) {
    dialog.Flags |= OFN_ENABLEHOOK;
    dialog.lpfnHook = limitNameField;
  }
  // A name longer than the buffer makes the dialog answer FALSE, as a
  // cancel does (FNERR_BUFFERTOOSMALL): nothing is chosen.
  const BOOL chosen = show(&dialog);
  modal.release();
  if (!chosen) return std::nullopt;
  file.resize(wcsnlen(file.c_str(), file.size()));
  if (file.empty()) return std::nullopt;
  return ChosenFile{std::filesystem::path(file), static_cast<int>(dialog.nFilterIndex)};
}

std::filesystem::path desktopFolder() { return knownFolder(CSIDL_DESKTOPDIRECTORY); }

std::filesystem::path localAppDataFolder() { return knownFolder(CSIDL_LOCAL_APPDATA); }

}  // namespace zelvo::platform
