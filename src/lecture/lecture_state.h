// What lecture mode keeps for the whole run. The application owns the
// record; the player may end lecture mode when the recording ends. UI thread
// only.
#pragma once

namespace zelvo::lecture {

struct LectureState {
  bool lectureModeOn = false;
  int backgroundRepaintCount = 0;  // full renders of the main window so far
};

}  // namespace zelvo::lecture
