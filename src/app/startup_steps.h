// Where start-up spends its time. Each step notes the moment it ended,
// counted from the process's creation (so the loading of the libraries
// before main is the first step). The notes go to the file named by the
// ZELVO_STARTUP_STEPS variable, which the start-up benchmark sets; without
// it nothing is kept or written.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zelvo {

class StartupSteps {
 public:
  StartupSteps();
  void mark(const char* step);
  // Once, when the program is up: "step milliseconds" lines.
  void write();

 private:
  std::wstring path_;
  std::vector<std::pair<const char*, double>> steps_;
};

}  // namespace zelvo
