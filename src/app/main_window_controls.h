// The main window's controls: 25 image buttons, the position and length
// labels, the message line and the seek bar, their places and pictures, the
// commands they run, how they follow a resize, the fading message line and
// the tips. It is the playback controller's view of the window.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/main_window_ids.h"
#include "audio/network_audio.h"
#include "audio/play_history.h"
#include "audio/play_positions.h"
#include "audio/playback_controller.h"
#include "audio/player_view.h"
#include "editor/editor_window.h"
#include "lecture/lecture_mode.h"
#include "toolkit/controls/edit_box.h"
#include "toolkit/controls/frame_animation.h"
#include "toolkit/controls/image_button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/progress_bar.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo {

class MainWindowControls final : public audio::PlayerView {
 public:
  MainWindowControls(AppState& state, editor::EditorWindow& editor);
  ~MainWindowControls() override;

  // The pictures createSeekBar and createControls decode, in that order.
  static std::vector<std::string_view> startupPictures();
  // The seek bar comes first, then every other control over it; the
  // callbacks once they all exist.
  void createSeekBar(HWND hwnd);
  void createControls(HWND hwnd);
  // The toolkit callbacks of the main window and the seek bar.
  void installCallbacks();

  void dispatchMainCommand(HWND hwnd, int controlId, toolkit::Control* control, int kind);
  void relayoutMainWindow();
  void collapseEditor();
  void expandEditor();
  void flashMessage(const std::string& text);
  // Customer-service button 1 (18) or 2 (19): its account is off line.
  void showSupportOffline(int service);
  void showSettingsWindow();
  // Options saved from the settings window take effect in the running
  // program through this (autosave is the program's own).
  void setOptionsChangedCallback(std::function<void(const Options&)> callback) {
    optionsChanged_ = std::move(callback);
  }
  void onPlaybackTick();
  LRESULT inspect(WPARAM what, LPARAM arg);

  audio::PlaybackController& controller() { return controller_; }
  audio::PlayHistory& history() { return history_; }
  audio::PlayPositions& positions() { return positions_; }
  // A double-click on the history list plays that row again without adding
  // it anew; with no row under the pointer nothing happens.
  void onHistoryDoubleClick(int row);
  toolkit::ImageButton& button(int n) { return buttons_[n]; }
  toolkit::Label& positionLabel() { return positionLabel_; }
  toolkit::Label& messageLine() { return messageLine_; }
  toolkit::ProgressBar& seekBar() { return seekBar_; }
  toolkit::EditBox& addressBox() { return addressBox_; }
  audio::NetworkAudio& networkAudio() { return network_; }
  lecture::LectureMode& lectureMode() { return lecture_; }

  // PlayerView.
  void showPlayIcons() override;
  void showPauseIcons() override;
  void showSpeedIcons(int speedStep) override;
  void showNotice(const std::string& text) override { flashMessage(text); }
  void setPositionText(const std::string& text) override;
  void setLengthText(const std::string& text) override;
  void setSeekValue(float percent) override;
  void setSeekSecondaryValue(float percent) override;
  void setTickInterval(int milliseconds) override;
  void setCaption(const std::string& caption) override;
  void showNextTip() override;
  void showLectureModeOff() override;
  void restartLectureFollower() override;
  std::optional<std::string> chooseAudioFile() override;
  void addHistoryEntry(const std::string& text, int kind) override;
  void rememberPosition(const std::string& text, int kind, double seconds) override;
  std::optional<double> resumePosition(const std::string& text, int kind) override;

 private:
  void runEditorCommand(int button);
  // Step 1 to 50 of the message line's fade dims it; the one after empties
  // it. False once it is empty.
  bool fadeMessageLine(int step);
  lecture::LectureHost lectureHost();
  // The follower's text on the message line: it stays, without a fade.
  void showLectureMessage(const std::string& text);
  void showLectureButton(bool active);
  // The busy animation beside the address box while an address opens.
  void showBusyAnimation(bool shown);

  AppState& state_;
  editor::EditorWindow& editor_;
  audio::PlaybackController controller_;
  HWND hwnd_ = nullptr;
  std::array<toolkit::ImageButton, kMainButtonCount> buttons_;
  toolkit::Label positionLabel_;
  toolkit::Label lengthLabel_;
  toolkit::Label messageLine_;
  toolkit::ProgressBar seekBar_;
  toolkit::PictureBox logo_;
  audio::PlayHistory history_;
  toolkit::EditBox addressBox_;
  toolkit::FrameAnimation busyAnimation_;
  // The last busy animation's frames and time on screen, for the benchmark.
  ULONGLONG busySince_ = 0;
  int lastBusyFrames_ = 0;
  int lastBusyMilliseconds_ = 0;
  audio::PlayPositions positions_;
  std::function<void(const Options&)> optionsChanged_;
  bool pauseIconsShown_ = false;
  bool lectureButtonActive_ = false;
  std::array<bool, 2> supportOffline_{};
  int ticks_ = 0;

  // The message line's fade: a newer message ends the older fade, so it
  // never empties the line under the new text.
  toolkit::AnimationTicket fade_;
  lecture::LectureMode lecture_;
  // Last: its threads end before anything they report to goes.
  audio::NetworkAudio network_;
};

}  // namespace zelvo
