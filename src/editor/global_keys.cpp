#include "editor/global_keys.h"

#include "editor/key_commands.h"

namespace zelvo::editor {
namespace {

constexpr unsigned kHoldPollMilliseconds = 30;

}  // namespace

void GlobalKeys::attach(HWND target) {
  target_ = target;
  registration_.attach(target);
}

void GlobalKeys::detach() {
  // The registrations die with the window; nothing may use them later.
  holdWatch_.cancel();
  registration_.detach();
  target_ = nullptr;
}

void GlobalKeys::bindAsOptionsSay(const std::vector<std::pair<std::string, std::string>>& keyLines) {
  KeyBindings bindings;
  bindings.applyChanges(keyLines);
  registration_.rebind(std::move(bindings));
}

void GlobalKeys::dispatchHotkey(int id) {
  // A box, a modal window or a file dialog of the program is open: the
  // keys wait for it like the rest of the program.
  if (target_ && !IsWindowEnabled(target_)) return;
  const HotkeyState& hotkeys = registration_.state();
  if (id != 0 && id == hotkeys.holdToPlayId) return startHoldToPlay();
  for (std::size_t i = 0; id != 0 && i < kExtraBindingCount; ++i)
    if (hotkeys.extraIds[i] == id) return run(kExtraBindings[i].command());
  const HotkeyOptions options{parts_.settings && parts_.settings->tabHotkeyEnabled,
                              parts_.settings && parts_.settings->shiftHotkeyEnabled};
  if (const auto action = resolveHotkey(hotkeys.hotkeyIds, id, options, keyState_)) {
    if (std::optional<core::Command> command = commandOf(*action)) run(std::move(*command));
    return;
  }
  // Tab stays registered while its option is off; the key the hotkey took
  // is typed into the transcript, as it would be without the hotkey.
  for (int i = 0; i < kHotkeyTotal; ++i)
    if (hotkeys.hotkeyIds[i] == id && kHotkeyTable[i].command == HotkeyCommand::TabPlayPause && !options.tabEnabled)
      send(core::command::TypeText{"\t"});
}

void GlobalKeys::run(core::Command command) {
  if (auto* open = std::get_if<core::command::OpenAudioFile>(&command)) {
    const std::optional<std::filesystem::path> chosen =
        parts_.chooseAudioFile ? parts_.chooseAudioFile() : std::nullopt;
    if (!chosen) return;
    open->path = *chosen;
  }
  send(command);
}

void GlobalKeys::startHoldToPlay() {
  // The key repeats while held: only its first notification counts.
  if (registration_.state().holdingToPlay) return;
  registration_.setHoldingToPlay(true);
  send(core::command::HoldToPlay{true});
  holdWatch_ = toolkit::animateEvery(kHoldPollMilliseconds, [this] { return holdStillDown(); });
}

bool GlobalKeys::holdStillDown() {
  const HotkeyState& hotkeys = registration_.state();
  const unsigned key = hotkeys.bindings.chord(kHoldToPlaySlot).virtualKey;
  if (hotkeys.holdingToPlay && key != 0 && keyState_ && (keyState_(static_cast<int>(key)) & 0x8000)) return true;
  if (!hotkeys.holdingToPlay) return false;
  registration_.setHoldingToPlay(false);
  send(core::command::HoldToPlay{false});
  return false;
}

}  // namespace zelvo::editor
