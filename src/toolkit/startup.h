// Starting the toolkit as a whole: the core's start-up (GDI+, the system
// version, the default font, the caption sprite, the window class
// "Zelvo_UIHost") and then the skinned caption pieces every host is given.
// Run once on the UI thread before the first window; a second call does
// nothing.
#pragma once

namespace zelvo::toolkit {

void startToolkit(int gdiplusVersion = 1);

}  // namespace zelvo::toolkit
