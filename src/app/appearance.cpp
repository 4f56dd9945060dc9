/*
 * Gives the main window its start-up skin from the skin file beside the program, makes the stored
 * opacity usable, and runs the palette window modally over the main window.
 */
#include "app/appearance.h"

#include "settings/appearance_rules.h"
#include "settings/palette_window.h"
#include "settings/skin_file.h"

namespace zelvo {

settings::StartupSkin startupSkin(const std::filesystem::path& home) {
  return settings::loadSkinFileDecoded(home / settings::kSkinFileName);
}

void settleOpacity(AppState& state) { state.uiOpacityPercent = settings::usableOpacityPercent(state.uiOpacityPercent); }

void showPaletteWindow(AppState& state, toolkit::HostWindow& mainHost, HWND mainWindow,
                       const std::filesystem::path& home) {
  settings::PaletteContext context;
  // The palette edits colour and opacity through pointers into the state, which outlives this
  // modal call.
  context.uiColor = &state.uiColor;
  context.uiOpacityPercent = &state.uiOpacityPercent;
  context.mainHost = &mainHost;
  context.skinFile = home / settings::kSkinFileName;
  // A failed save is not reported.
  context.saveAppearanceSettings = [&state] { (void)state.settings.saveAppearanceSettings(state); };
  settings::PaletteWindow palette(std::move(context));
  palette.showModal(mainWindow);
}

}  // namespace zelvo
