// The options of options.ini as rows of the settings window's page " 选项 ":
// one row per option, in this order. Adding an option to Options means one
// row here, in optionRows and in applyOptionRows.
#pragma once

#include <vector>

#include "core/options_file.h"
#include "editor/key_bindings.h"
#include "settings/option_row.h"

namespace zelvo {

std::vector<settings::OptionRow> optionRows(const Options& options);
// Values in the order of optionRows; missing or out-of-range values leave
// their option as it was.
void applyOptionRows(Options& options, const std::vector<int>& values);

// The key lines for the file after the keys page saved `bindings`: what
// differs from the defaults, after the lines of `previous` whose names this
// version does not know (a newer version's bindings survive).
std::vector<std::pair<std::string, std::string>> keyBindingLines(
    const std::vector<std::pair<std::string, std::string>>& previous, const editor::KeyBindings& bindings);

}  // namespace zelvo
