// The main window's view: its toolkit host, 25 image buttons, the position
// and length labels, the message line, the seek bar, the history list, the
// address box, the logo and the busy animation; their places and pictures,
// how they follow a resize, the fading message line and the tips. Clicks
// become commands for the program core; what the core says changed is
// shown here (CoreObserver), and the questions it asks are put to the user
// here (CoreWindows). It owns no service.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/find_window_view.h"
#include "app/main_window_ids.h"
#include "app/tips.h"
#include "core/core.h"
#include "core/core_observer.h"
#include "core/core_windows.h"
#include "editor/editor_window.h"
#include "toolkit/controls/edit_box.h"
#include "toolkit/controls/frame_animation.h"
#include "toolkit/controls/image_button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/progress_bar.h"
#include "toolkit/controls/waveform_strip.h"
#include "toolkit/core/animation_clock.h"
#include "toolkit/core/host_window.h"

namespace zelvo {

class MainWindowControls final : public core::CoreObserver, public core::CoreWindows {
 public:
  MainWindowControls(AppState& state, editor::EditorWindow& editor);
  ~MainWindowControls() override;
  MainWindowControls(const MainWindowControls&) = delete;
  MainWindowControls& operator=(const MainWindowControls&) = delete;

  // The pictures createSeekBar and createControls decode, in that order.
  static std::vector<std::string_view> startupPictures();
  toolkit::HostWindow& host() { return host_; }
  // The core the controls' commands go to; it is told of this view too.
  // Null detaches (before the core goes).
  void connect(core::Core* core);
  // The seek bar comes first, then every other control over it; the
  // callbacks once they all exist.
  void createSeekBar(HWND hwnd);
  void createControls(HWND hwnd);
  void installCallbacks();

  void dispatchMainCommand(HWND hwnd, int controlId, toolkit::Control* control, int kind);
  void relayoutMainWindow();
  // Shows or hides the waveform strip between the player and the editor.
  // The main window grows or shrinks by its band (unless maximised), and
  // everything below the band moves with it, so the player's and the lower
  // area's controls keep their places relative to each other and the
  // editor keeps its size. Start-up calls it before the controls exist.
  void showWaveform(HWND hwnd, bool shown);
  int waveformBand() const { return waveformShown_ ? kWaveformBand : 0; }
  void flashMessage(const std::string& text);
  // Tip 1, as start-up shows it; the next open shows tip 2.
  void showFirstTip();
  // Customer-service button 1 (18) or 2 (19): its account is off line.
  void showSupportOffline(int service);
  // A double-click on the history list plays that row again without adding
  // it anew; with no row under the pointer nothing happens.
  void onHistoryDoubleClick(int row);
  // A question another process asks the main window (main_window_ids.h),
  // answered by the probe's table from what this view shows; the
  // program adds what only it knows.
  LRESULT inspect(WPARAM what, LPARAM arg, bool updateCheckDone);

  toolkit::ImageButton& button(int n) { return buttons_[n]; }
  toolkit::Label& positionLabel() { return positionLabel_; }
  toolkit::Label& messageLine() { return messageLine_; }
  toolkit::ProgressBar& seekBar() { return seekBar_; }
  toolkit::EditBox& addressBox() { return addressBox_; }
  toolkit::ListBox& historyList() { return historyList_; }
  toolkit::WaveformStrip& waveform() { return waveform_; }

  // CoreObserver.
  void playingShown(bool pausePictures) override;
  void speedShown(int speedStep) override;
  void voiceFilterShown(bool cleanup, int boostDb) override;
  void positionShown(const std::string& text) override;
  void lengthShown(const std::string& text) override;
  void seekShown(float percent) override;
  void bufferedShown(float percent) override;
  void captionShown(const std::string& caption) override;
  void countShown(const std::string& summary) override;
  // The keys take the options' bindings (at start-up, before the editor
  // registers them, and after each save of the settings window).
  void optionsApplied(const Options& options) override;
  void tipDue() override;
  void noticeShown(const std::string& text) override { flashMessage(text); }
  void lectureMessageShown(const std::string& text) override;
  void lectureModeShown(bool on) override;
  void addressOpening(bool busy) override;
  void historyLoaded(const std::vector<history::HistoryRow>& rows) override;
  void historyRowAdded(const history::HistoryRow& row) override;
  void historyRowDeleted(int row) override;
  void historyCleared() override;
  void editorPaneShown(bool collapsed) override;
  void playbackPositionShown(double seconds) override;
  void waveformOpened(double lengthSeconds) override;
  void waveformLevels(std::span<const std::uint8_t> levels) override;
  void waveformRead(const std::string& note) override;
  void waveformClosed() override;
  void markersShown(const std::vector<lecture::MarkerLine>& markers) override;

  // CoreWindows.
  void openDatePicker() override;
  // "选择要打开的音频文件"; nothing when cancelled.
  std::optional<std::filesystem::path> chooseAudioFile();
  std::optional<editor::DocumentChoice> chooseOpenDocumentPath() override;
  std::optional<editor::DocumentChoice> chooseSaveDocumentPath() override;
  int showMessageBox(const std::string& text, const std::string& title, int buttons, int icon) override;
  void showFindWindow(bool replace, const std::string& text) override;
  void showSettingsWindow() override;
  void showPaletteWindow() override;
  editor::FindWindow& findWindow() { return findWindow_.window(); }

 private:
  // The command behind a button of the table; nothing for the others.
  std::optional<core::Command> buttonCommand(int button);
  bool execute(const core::Command& command);
  // Step 1 to 50 of the message line's fade dims it; the one after empties
  // it. False once it is empty.
  bool fadeMessageLine(int step);
  void showCaption();
  void createHistoryList(HWND hwnd);
  void createWaveform(HWND hwnd);
  // The controls under the band at their places for the band's height.
  void placeLowerControls();
  void appendHistoryRow(history::HistoryRow row);
  // Settings-window saves of options.ini hold at once in the program.
  bool saveOptionsFile(const Options& options);

  AppState& state_;
  editor::EditorWindow& editor_;
  core::Core* core_ = nullptr;
  toolkit::HostWindow host_;
  HWND hwnd_ = nullptr;
  std::array<toolkit::ImageButton, kMainButtonCount> buttons_;
  toolkit::Label positionLabel_;
  toolkit::Label lengthLabel_;
  toolkit::Label messageLine_;
  toolkit::Label voiceFilterLabel_;  // the clean-up and the boost, when on
  bool voiceCleanupShown_ = false;
  int boostShown_ = 0;
  toolkit::ProgressBar seekBar_;
  toolkit::PictureBox logo_;
  toolkit::ListBox historyList_;
  toolkit::EditBox addressBox_;
  toolkit::FrameAnimation busyAnimation_;
  toolkit::WaveformStrip waveform_;
  bool waveformShown_ = false;
  // When the strip was drawn with every level of the recording (the
  // benchmark's "to a drawn strip"); none before that.
  std::optional<std::chrono::steady_clock::time_point> waveformDrawnAt_;
  // The last busy animation's frames and time on screen, for the benchmark.
  ULONGLONG busySince_ = 0;
  int lastBusyFrames_ = 0;
  int lastBusyMilliseconds_ = 0;
  bool pauseIconsShown_ = false;
  bool lectureButtonActive_ = false;
  std::array<bool, 2> supportOffline_{};
  // The tips on the message line: which one shows next.
  int tipIndex_ = 1;
  Tips tips_ = defaultTips();

  // The message line's fade: a newer message ends the older fade, so it
  // never empties the line under the new text.
  toolkit::AnimationTicket fade_;
  FindWindowView findWindow_;
  // The caption the core last gave, and the live count shown after it.
  std::string caption_;
  bool captionKnown_ = false;
  std::string countSummary_;
};

}  // namespace zelvo
