#include "platform/file_dialog.h"

#include "platform/handles.h"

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

}  // namespace

BOOL getOpenFileName(OPENFILENAMEW* dialog) {
  const DialogFunction open = commonDialogs().open;
  return open ? open(dialog) : FALSE;
}

BOOL getSaveFileName(OPENFILENAMEW* dialog) {
  const DialogFunction save = commonDialogs().save;
  return save ? save(dialog) : FALSE;
}

}  // namespace zelvo::platform
