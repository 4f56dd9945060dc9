// The program's keys: the 31 global hotkeys, the user's own bindings and the
// hold-to-play key (a pedal's), registered on the editor pane, which
// receives WM_HOTKEY and hands it here. Each key becomes its command through
// one table (key_commands.h for the 31, kExtraBindings for the others) and
// goes to the command sink; Alt+O asks for the recording first. These are the program's keys, not the editor's:
// they play, seek and save while the main window is in front too.
// UI thread only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/command.h"
#include "editor/editor_settings.h"
#include "editor/hotkey_registration.h"
#include "editor/hotkey_table.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo::editor {

struct GlobalKeyParts {
  // Tab and Shift on or off, read at each key.
  const EditorSettings* settings = nullptr;
  core::CommandSink send;
  // "选择要打开的音频文件" for Alt+O; nothing when cancelled.
  std::function<std::optional<std::filesystem::path>()> chooseAudioFile;
};

class GlobalKeys {
 public:
  void setParts(GlobalKeyParts parts) { parts_ = std::move(parts); }
  void setCommandSink(core::CommandSink send) { parts_.send = std::move(send); }
  // GetAsyncKeyState unless replaced.
  void setKeyStateReader(KeyStateReader reader) { keyState_ = std::move(reader); }

  // Binds the keys as options.ini's "key." lines say (the rest default):
  // registered again at once when they are held.
  void bindAsOptionsSay(const std::vector<std::pair<std::string, std::string>>& keyLines);

  HotkeyRegistration& registration() { return registration_; }
  const HotkeyRegistration& registration() const { return registration_; }

  // The window that receives the keys; `target` null lets them go.
  void attach(HWND target);
  void detach();
  // A WM_HOTKEY on the target.
  void dispatchHotkey(int id);

 private:
  bool send(const core::Command& command) const { return parts_.send && parts_.send(command); }
  // Sends a key's command; Alt+O's with the recording the user chose.
  void run(core::Command command);
  // The hold-to-play key: its first notification starts playback and a
  // step of the animation clock looks for its release (a hotkey says
  // nothing when let go).
  void startHoldToPlay();
  bool holdStillDown();

  HWND target_ = nullptr;
  GlobalKeyParts parts_;
  KeyStateReader keyState_ = [](int key) { return GetAsyncKeyState(key); };
  HotkeyRegistration registration_;
  toolkit::AnimationTicket holdWatch_;
};

}  // namespace zelvo::editor
