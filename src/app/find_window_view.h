// The find window as a view of the program core: its buttons become the
// core's find and replace commands, and what the core reports of a search
// shows on its status line. Closing it hands the keyboard back to the
// transcript. UI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "core/core.h"
#include "core/core_observer.h"
#include "editor/editor_window.h"
#include "editor/find_window.h"

namespace zelvo {

class FindWindowView final : public core::CoreObserver {
 public:
  explicit FindWindowView(editor::EditorWindow& editor);
  ~FindWindowView() override;
  FindWindowView(const FindWindowView&) = delete;
  FindWindowView& operator=(const FindWindowView&) = delete;

  // The core the buttons' commands go to; null detaches.
  void connect(core::Core* core);
  void show(HWND owner, bool replace, const std::string& text);
  editor::FindWindow& window() { return window_; }

  void searchReported(const std::string& message) override { window_.setStatus(message); }

 private:
  static core::command::Search searchOf(const editor::SearchFields& fields);

  editor::EditorWindow& editor_;
  core::Core* core_ = nullptr;
  editor::FindWindow window_;
};

}  // namespace zelvo
