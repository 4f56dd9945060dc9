// The font families installed on this system, for the settings window's
// font lists.
#pragma once

#include <string>
#include <vector>

namespace zelvo::settings {

// Family names (UTF-8) in the order the system lists them, each once.
std::vector<std::string> installedFontFamilies();

}  // namespace zelvo::settings
