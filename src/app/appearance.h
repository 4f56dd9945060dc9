// The main window's look: the skin and opacity it starts with, and the
// palette window its palette caption button opens.
#pragma once

#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "settings/skin_file.h"
#include "toolkit/core/host_window.h"

namespace zelvo {

// skin.jpg beside the program when it holds a picture the window can show,
// with that picture decoded; else empty (the solid colour). Any thread.
settings::StartupSkin startupSkin(const std::filesystem::path& home);
// The stored opacity made usable: never an invisible window.
void settleOpacity(AppState& state);
// Shows "调色板" modally over the main window; returns once it is closed
// and its colour and opacity are in data.xml.
void showPaletteWindow(AppState& state, toolkit::HostWindow& mainHost, HWND mainWindow,
                       const std::filesystem::path& home);

}  // namespace zelvo
