/*
 * Builds an EditorCommands table whose hooks each append a fixed name to calls_. The hooks that
 * take an argument choose between two names, and positionText answers the text given at
 * construction. The hooks capture this, so the recorder must outlive the editor holding them.
 */
#include "support/editor_command_recorder.h"

#include <utility>

namespace zelvo::test {

editor::EditorCommands EditorCommandRecorder::commands() {
  editor::EditorCommands c;
  // The name is a string literal pointer, copied into a string only when the hook runs.
  auto record = [this](const char* name) { return [this, name] { calls_.emplace_back(name); }; };
  c.togglePlayPause = record("togglePlayPause");
  c.seekBackward = record("seekBackward");
  c.seekForward = record("seekForward");
  // Any positive direction counts as up, so stepSpeed(0) is written "stepSpeed down".
  c.stepSpeed = [this](int direction) { calls_.emplace_back(direction > 0 ? "stepSpeed up" : "stepSpeed down"); };
  c.openAudioFile = record("openAudioFile");
  c.newDocument = record("newDocument");
  c.openDocument = record("openDocument");
  c.saveDocument = record("saveDocument");
  c.saveDocumentAs = record("saveDocumentAs");
  c.editorGotFocus = record("editorGotFocus");
  c.toggleVoiceCleanup = record("toggleVoiceCleanup");
  c.jumpToPhrase = [this](bool next) { calls_.emplace_back(next ? "next phrase" : "previous phrase"); };
  c.showFindWindow = [this](bool replace) { calls_.emplace_back(replace ? "replace" : "find"); };
  c.findAgain = [this](bool forward) { calls_.emplace_back(forward ? "find next" : "find previous"); };
  c.positionText = [this] { return positionText_; };
  return c;
}

std::vector<std::string> EditorCommandRecorder::take() { return std::exchange(calls_, {}); }

}  // namespace zelvo::test
