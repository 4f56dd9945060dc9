// The program for one run: the main window (a plain top-level window of
// 680 x 440 at (50, 50) that the toolkit host draws on; taller by the
// waveform's band while the waveform is shown), the editor window
// over it, their controls and the services behind them. The entry point owns
// the one Program; its members are created in the order they are declared
// and destroyed in the reverse order, so nothing depends on the order in
// which static objects die.
#pragma once

#include <windows.h>

#include <future>
#include <optional>

#include "app/app_state.h"
#include "app/main_window_controls.h"
#include "app/startup_steps.h"
#include "audio/audio_player.h"
#include "audio/play_history_file.h"
#include "core/core.h"
#include "editor/editor_window.h"
#include "online/update_check.h"
#include "settings/skin_file.h"
#include "toolkit/core/pictures_ahead.h"

namespace zelvo {

inline constexpr wchar_t kMainWindowClass[] = L"Zelvo_MainWindow";
inline constexpr char kMainCaption[] = "Zelvo录音整理工具6.1";
inline constexpr int kMainLeft = 50, kMainTop = 50, kMainWidth = 680, kMainHeight = 440;

// COM (for the file dialogs, the clipboard and the rich-edit control) and the
// common controls (tooltips), for as long as any window exists.
class WindowSystem {
 public:
  WindowSystem();
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
};

// The queue through which workers hand their results to the UI thread;
// stopping it drops what is still queued.
class UiTaskQueue {
 public:
  UiTaskQueue();
  ~UiTaskQueue();
  UiTaskQueue(const UiTaskQueue&) = delete;
  UiTaskQueue& operator=(const UiTaskQueue&) = delete;
};

class Program {
 public:
  // Everything empty, then the toolkit's start-up.
  Program();
  // The main window first (if it still exists), then the members in reverse.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Creates the main window and runs the message loop until it is
  // destroyed; returns the process exit code.
  int run();

  // The main window's events.
  void onMainWindowCreated(HWND hwnd);
  void onMainWindowMoved(HWND hwnd);
  void onMainWindowActivated(HWND hwnd);
  void onMainWindowDeactivated(HWND hwnd);
  // True when the main window may close.
  bool onMainWindowCloseRequested(HWND hwnd);

 private:
  LRESULT handleMainWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Once per start: the version file, the customer-service accounts, the
  // counter, on a worker that reports to the main window.
  void startUpdateCheck(HWND hwnd);
  LRESULT inspect(WPARAM what, LPARAM arg);

  // First: its clock reads from the start of construction.
  StartupSteps startupSteps_;
  WindowSystem windowSystem_;
  AppState state_;
  editor::EditorWindow editor_;
  // The one audio engine: our audio library.
  audio::AudioPlayer audioPlayer_;
  MainWindowControls controls_;
  // The player's pictures, decoded while the editor is built; gone once the
  // controls have them.
  std::optional<toolkit::PicturesAhead> picturesAhead_;
  // skin.jpg, read and checked (which decodes it) meanwhile as well, and
  // the play history's rows.
  std::future<settings::StartupSkin> skinAhead_;
  std::future<std::optional<std::vector<history::HistoryRow>>> historyAhead_;
  // The services and every command; made once the options are read.
  std::optional<core::Core> core_;
  // The user confirmed the exit prompt.
  bool closing_ = false;
  // Ended when the main window goes; its results then run no more.
  std::optional<online::UpdateCheck> updateCheck_;
  bool updateCheckDone_ = false;
  // Last, so that it stops first: a result still queued for a control or a
  // record is dropped before that object goes.
  UiTaskQueue uiTasks_;
  HWND mainWindow_ = nullptr;
};

}  // namespace zelvo
