// What the program core asks of the windows: the questions only a person
// can answer (file dialogs, message boxes) and the windows a command opens.
// The program's main window provides it; tests answer with a script.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "editor/documents.h"

namespace zelvo::core {

class CoreWindows {
 public:
  virtual ~CoreWindows() = default;

  // The document dialogs ("请输入欲打开文档的文件名:", "另存为") with the type
  // chosen in their lists; nothing when cancelled.
  virtual std::optional<editor::DocumentChoice> chooseOpenDocumentPath() = 0;
  virtual std::optional<editor::DocumentChoice> chooseSaveDocumentPath() = 0;
  // The skinned message box over the main window: (text, title, button
  // set, icon) -> its result.
  virtual int showMessageBox(const std::string& text, const std::string& title, int buttons, int icon) = 0;
  // The find window (not modal), its search field holding `text`; the
  // replacement field takes the focus when `replace` is set.
  virtual void showFindWindow(bool replace, const std::string& text) = 0;
  // The date picker over the transcript (Ctrl+T).
  virtual void openDatePicker() = 0;
  // The windows the caption buttons open, modal over the main window.
  virtual void showSettingsWindow() = 0;
  virtual void showPaletteWindow() = 0;
};

}  // namespace zelvo::core
