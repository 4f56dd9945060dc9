// The process-wide state of one run. It groups the records each subsystem
// works on (playback, lecture mode, the editor pane, the hotkeys, the
// document, the settings) with what the application itself keeps (the main
// window, its toolkit host, the audio player, the tips). The Program owns it
// and hands each subsystem only its own record. Only the UI thread reads or
// writes it; workers post their changes (platform/ui_thread.h).
#pragma once

#include <windows.h>

#include <string>

#include "app/options_file.h"
#include "app/settings_store.h"
#include "app/tips.h"
#include "audio/audio_player.h"
#include "audio/playback_state.h"
#include "editor/editor_state.h"
#include "lecture/lecture_state.h"
#include "online/update_details.h"
#include "toolkit/core/host_window.h"

namespace zelvo {

// The settings values themselves are the AppSettings base: the editor's part
// of them is the editor::EditorSettings inside it.
struct AppState : AppSettings {
  HWND mainWindowHandle = nullptr;
  toolkit::HostWindow mainHost;    // the toolkit host of the main window
  audio::AudioPlayer audioPlayer;  // the one wrapper around the audio library

  audio::PlaybackState playback;
  lecture::LectureState lecture;

  // The main window.
  int tipIndex = 1;
  Tips tips;
  bool closing = false;  // the user confirmed the exit prompt

  editor::EditorState editor;
  editor::HotkeyState hotkeys;

  SettingsStore settings;  // data.xml in memory
  online::UpdateDetails update;  // what the update check found, for the settings window
  Options options;         // options.ini beside it: what data.xml has no place for

  editor::DocumentState document;
};

}  // namespace zelvo
