// The real Zelvo.exe in a folder of its own, with the audio library beside it
// and a generated recording ready to open, and the ways the player scenarios
// talk to it: the main window's inspect questions, clicks on its windowless
// buttons, the open dialog.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/main_window_ids.h"
#include "program_driver.h"
#include "temp_dir.h"

namespace zelvo::test {

// The stream states the inspect question kInspectStreamState answers
// (the audio library's activity states).
enum StreamState : int { kNoStream = -1, kStopped = 0, kPlaying = 1, kStalled = 2, kPaused = 3 };

// Polls `done` every 20 ms until it holds or the timeout passes.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

class PlayerSession {
 public:
  // `recordingName` is the name the recording gets in the program's folder;
  // by default a Chinese one with a space, as recordings here are named.
  explicit PlayerSession(const std::wstring& recordingName = L"会议录音 第1段.wav");

  // Starts the program and waits for its main window.
  bool start();
  // Opens the recording as a user does: the open-audio button, then the
  // open dialog; true once the stream plays.
  bool openRecording();

  LRESULT inspect(InspectQuery what, LPARAM arg = 0) const;
  StreamState streamState() const { return static_cast<StreamState>(inspect(kInspectStreamState)); }
  int positionSeconds() const { return static_cast<int>(inspect(kInspectPositionSeconds)); }
  // Moves the pointer over the middle of a main-window button and clicks it,
  // by messages to the main window (the buttons have no windows of their own).
  void clickButton(int button) const;
  // Where a click on the button lands: the toolbar buttons (0-13) are
  // 45 x 45; for the others a 16 x 16 box at their top left, which lies
  // inside each of them (the smallest, button 14, is that size).
  RECT buttonRect(int button) const;

  HWND mainWindow() const { return main_; }
  // The program's editor window and the rich-edit control inside it.
  HWND editorWindow() const;
  HWND transcript() const;
  // The transcript's text (WM_GETTEXT across the processes).
  std::wstring transcriptText() const;

  const std::filesystem::path& folder() const { return dir_.path(); }
  std::filesystem::path recording() const { return dir_.path() / recordingName_; }
  ProgramDriver& program() { return program_; }

 private:
  TempDir dir_;
  std::wstring recordingName_;
  ProgramDriver program_;
  HWND main_ = nullptr;
};

}  // namespace zelvo::test
