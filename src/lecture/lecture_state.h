// What lecture mode keeps for the whole run. The application owns the
// record; the player may end lecture mode when the recording ends. UI thread
// only.
#pragma once

#include <thread>

namespace zelvo::lecture {

struct LectureState {
  bool lectureModeOn = false;
  std::jthread followerThread;      // the follower, while lecture mode runs
  int backgroundRepaintCount = 0;  // full renders of the main window so far
};

}  // namespace zelvo::lecture
