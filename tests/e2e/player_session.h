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
#include "support/main_window_driver.h"
#include "support/wait.h"
#include "temp_dir.h"

namespace zelvo::test {

// The stream states the inspect question kInspectStreamState answers
// (the audio library's activity states).
enum StreamState : int { kNoStream = -1, kStopped = 0, kPlaying = 1, kStalled = 2, kPaused = 3 };

class PlayerSession : public MainWindowDriver {
 public:
  // `recordingName` is the name the recording gets in the program's folder;
  // by default a Chinese one with a space, as recordings here are named.
  // `fixture` is the audio fixture it is a copy of: by default a minute of
  // tone.
  explicit PlayerSession(const std::wstring& recordingName = L"会议录音 第1段.wav",
                         const std::string& fixture = "player.wav");

  // Starts the program and waits for its main window. `exeName` other than
  // Zelvo.exe starts a copy of it under that name (Wine's settings for one
  // program go by its file name).
  bool start(const std::wstring& exeName = L"Zelvo.exe");
  // Opens the recording as a user does: the open-audio button, then the
  // open dialog; true once the stream plays.
  bool openRecording();
  // The same up to the dialog's answer; true once the dialog has gone.
  bool chooseRecording();

  StreamState streamState() const { return static_cast<StreamState>(inspect(kInspectStreamState)); }
  int positionSeconds() const { return static_cast<int>(inspect(kInspectPositionSeconds)); }
  // Waits until the playback tick has run `count` more times: the time the
  // program itself takes to show what the stream does.
  bool waitForTicks(int count) const;

  HWND mainWindow() const { return window(); }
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
};

}  // namespace zelvo::test
