// What the start-up update check found, as the settings window shows it:
// empty until a check has read the version file.
#pragma once

#include <string>

namespace zelvo::online {

struct UpdateDetails {
  std::string latestVersion;      // "标签_最新版本"; empty when none was read
  std::string updateDescription;  // the update page's details, lines ending in CR LF
  std::string downloadAddress;    // the download button's address; empty: the button opens nothing
};

}  // namespace zelvo::online
