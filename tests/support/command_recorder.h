// A stand-in for the program core in the editor's tests: it writes down the
// name of each command a key, a button or a click sends ("togglePlayPause",
// "stepSpeed up", "find next"), and runs the transcript's own commands
// (inserts, formats, edits) on the transcript it is given, as the core does,
// with a fixed position label.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/command.h"
#include "editor/editor_settings.h"
#include "editor/snippet.h"
#include "transcript/transcript.h"

namespace zelvo::test {

// The name a command is written down as.
std::string nameOf(const core::Command& command);

// What a view of the editor is given to send its commands and events.
struct ViewSinks {
  core::CommandSink send;
  std::function<void()> gotFocus;
  std::function<std::optional<std::filesystem::path>()> chooseAudioFile;
};

class CommandRecorder {
 public:
  explicit CommandRecorder(std::string positionText) : positionText_(std::move(positionText)) {}
  CommandRecorder(const CommandRecorder&) = delete;
  CommandRecorder& operator=(const CommandRecorder&) = delete;

  // What the transcript's commands act on; until then they are written
  // down like the others.
  void attach(transcript::Transcript& transcript, const editor::EditorSettings& settings);
  void setSnippets(const std::array<editor::Snippet, editor::kSnippetCount>& snippets) { snippets_ = snippets; }
  // Opens the date picker, as the core's windows do (Ctrl+T).
  void onDatePicker(std::function<void()> open) { datePicker_ = std::move(open); }
  // What the position label shows, for the markers.
  void setPositionText(std::string text) { positionText_ = std::move(text); }

  // Where the commands go; the recorder must outlive whatever sends them.
  core::CommandSink sink();
  ViewSinks sinks() { return {sink(), gotFocus(), chooseAudioFile()}; }
  // The transcript got the focus: written down as "editorGotFocus".
  std::function<void()> gotFocus();
  // The open dialog: answers "chosen.wav".
  std::function<std::optional<std::filesystem::path>()> chooseAudioFile();

  const std::vector<std::string>& calls() const { return calls_; }
  // The calls so far, forgotten here.
  std::vector<std::string> take();

 private:
  // Runs a transcript command; false for any other.
  bool runOnTranscript(const core::Command& command);

  std::string positionText_;
  transcript::Transcript* transcript_ = nullptr;
  const editor::EditorSettings* settings_ = nullptr;
  std::array<editor::Snippet, editor::kSnippetCount> snippets_{};
  std::function<void()> datePicker_;
  std::vector<std::string> calls_;
};

}  // namespace zelvo::test
