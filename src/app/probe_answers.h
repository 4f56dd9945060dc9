// The answers to the questions another process asks the main window
// (tests, benchmarks, automation; the codes are in main_window_ids.h). Each
// question is a row of one table: its code and a small function of what it
// reads. What it may read is handed over in MainWindowProbed, built by
// the main window's view for each question, so the view keeps no probe code
// and the probe no friendship with the view.
// UI thread only, as the controls it reads.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <optional>
#include <span>

#include "app/main_window_ids.h"

namespace zelvo {
namespace core {
class Core;
}
namespace toolkit {
class FrameAnimation;
class HostWindow;
class ImageButton;
class Label;
class ListBox;
class PictureBox;
class WaveformStrip;
}  // namespace toolkit

struct MainWindowProbed {
  // Null before the core is connected and after it is gone.
  core::Core* core = nullptr;
  toolkit::HostWindow& host;
  std::span<toolkit::ImageButton, kMainButtonCount> buttons;
  toolkit::Label& positionLabel;
  toolkit::Label& lengthLabel;
  toolkit::ListBox& historyList;
  toolkit::FrameAnimation& busyAnimation;
  toolkit::PictureBox& logo;
  toolkit::WaveformStrip& waveform;
  // What the view shows that its controls do not say.
  bool pauseIconsShown = false;
  bool lectureButtonActive = false;
  bool voiceCleanupShown = false;
  int boostShown = 0;
  int tipIndex = 1;
  std::array<bool, 2> supportOffline{};
  bool waveformShown = false;
  std::optional<std::chrono::steady_clock::time_point> waveformDrawnAt;
  int lastBusyFrames = 0;
  int lastBusyMilliseconds = 0;
  // The editor pane's and the program's parts.
  bool editorCollapsed = false;
  bool hotkeysRegistered = false;
  bool updateCheckDone = false;
};

// The answer to question `what` with its argument; -1 for a code no row has.
LRESULT answerProbe(const MainWindowProbed& seen, WPARAM what, LPARAM arg);

}  // namespace zelvo
