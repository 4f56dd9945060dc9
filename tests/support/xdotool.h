// Typing and pointing as a person would, through xdotool on the X server
// that Wine draws on (Wine runs Unix programs named by their path).
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace zelvo::test {

// Starts `xdotool <arguments>`; false when it could not be started. It runs
// on its own: wait for what the keys do, not for the program.
bool xdotool(const std::string& arguments);
// The same, and waits until xdotool has ended (its keys have gone to the X
// server); false when it could not be started or did not end in time.
bool xdotoolAndWait(const std::string& arguments, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Moves the pointer over the middle of `window`, clicks there and gives
// its top-level window the X keyboard focus, as a window manager would.
bool pointAndClick(HWND window);
// The window with the keyboard focus in the thread that owns `window`:
// keys typed before the focus has arrived go to whatever had it before.
HWND focusOf(HWND window);

}  // namespace zelvo::test
