// One row of the settings window's options page: a check box, or a choice
// among texts. No <windows.h>: the application describes its options with it.
#pragma once

#include <string>
#include <vector>

namespace zelvo::settings {

struct OptionRow {
  std::string label;
  std::vector<std::string> choices;  // empty: a check box, value 0 or 1; else the value is the chosen index
  int value = 0;
};

}  // namespace zelvo::settings
