// Stand-in playback and document commands for the editor: each hook writes
// its name down when it runs, the position label answers a fixed text.
#pragma once

#include <string>
#include <vector>

#include "editor/editor_commands.h"

namespace zelvo::test {

class EditorCommandRecorder {
 public:
  explicit EditorCommandRecorder(std::string positionText) : positionText_(std::move(positionText)) {}
  EditorCommandRecorder(const EditorCommandRecorder&) = delete;
  EditorCommandRecorder& operator=(const EditorCommandRecorder&) = delete;

  // The hooks, writing into this recorder: it must outlive the editor.
  // Speed steps are written "stepSpeed up" and "stepSpeed down".
  editor::EditorCommands commands();
  const std::vector<std::string>& calls() const { return calls_; }
  // The calls so far, forgotten here.
  std::vector<std::string> take();

 private:
  std::string positionText_;
  std::vector<std::string> calls_;
};

}  // namespace zelvo::test
