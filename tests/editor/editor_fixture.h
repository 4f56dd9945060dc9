// A stand-in main window with the real EditorWindow over it, for the editor
// tests under Wine. The stand-in follows the main window's activation rules.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "editor/editor_settings.h"
#include "editor/editor_state.h"
#include "editor/editor_window.h"
#include "platform/handles.h"
#include "support/command_recorder.h"
#include "support/message_pump.h"

namespace zelvo::test {

// The records the program hands the editor, in one place for the tests.
struct EditorTestState : editor::DocumentState, editor::EditorSettings {
  bool closing = false;  // the stand-in's exit prompt was confirmed
};

class EditorFixture {
 public:
  // A managed owner (a window the X side treats as an application window)
  // gets the keyboard focus that typed keys need, but Wine then waits for a
  // window manager's word when it goes away (two seconds where none runs;
  // scripts/wm-state gives it on the tests' display); the tests that only
  // send messages use an unmanaged one.
  enum class Owner { Unmanaged, Managed };
  // Each change of the transcript marks state() modified, as the program
  // does, before what onTranscriptChanged() was given runs. Without sinks
  // of the test's own, the window's commands go to the fixture's recorder,
  // which runs the transcript's commands on this window's transcript.
  explicit EditorFixture(ViewSinks sinks = {}, editor::LocalClock clock = {}, Owner kind = Owner::Unmanaged);
  ~EditorFixture();

  HWND owner() const { return owner_.get(); }
  EditorTestState& state() { return *state_; }
  // The window's own records: its hotkeys and its pane.
  const editor::HotkeyState& hotkeys() const { return editor_->hotkeys().state(); }
  const editor::EditorState& pane() const { return editor_->pane(); }
  editor::EditorWindow& window() { return *editor_; }
  editor::RichEdit& text() { return editor_->richEdit(); }
  // Replaces the transcript with plain text and puts the caret at its end.
  void setText(const std::string& utf8);
  // Runs `changed` after each change of the transcript.
  void onTranscriptChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  // Sends a command where the window sends its own.
  bool send(const core::Command& command) {
    const core::CommandSink& sink = editor_->commandSink();
    return sink && sink(command);
  }
  CommandRecorder& recorder() { return recorder_; }

 private:
  static LRESULT CALLBACK ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CommandRecorder recorder_{""};
  std::unique_ptr<EditorTestState> state_;
  std::function<void()> changed_;
  std::unique_ptr<editor::EditorWindow> editor_;
  platform::ScopedWindow owner_;
};

}  // namespace zelvo::test
