// What the whole program shares for one run: the settings of data.xml (the
// AppSettings values, and the store that reads and writes the file), the
// options of options.ini, and what the start-up update check found. Every
// service keeps its own record (the core's player, lecture mode and
// document, the editor's pane and hotkeys, the main window's tips), so this
// holds only what several windows read. The Program owns it. Only the UI
// thread reads or writes it; workers post their changes (platform/ui_thread.h).
#pragma once

#include "app/settings_store.h"
#include "core/options_file.h"
#include "online/update_details.h"

namespace zelvo {

// The settings values themselves are the AppSettings base: the editor's part
// of them is the editor::EditorSettings inside it.
struct AppState : AppSettings {
  SettingsStore settings;        // data.xml in memory
  Options options;               // options.ini beside it: what data.xml has no place for
  online::UpdateDetails update;  // what the update check found, for the settings window
};

}  // namespace zelvo
