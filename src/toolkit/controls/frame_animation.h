// FrameAnimation (kind 444660): a list of separate pictures played in a
// loop in the control's rectangle, one frame per tick of the control's timer
// (80 ms, on the animation clock). The network-audio code shows one as a
// busy indicator while it opens an address. The host never presses it: a
// click on it acts like a click on the window background.
//
// Timing: the first repaint draws frame 1 and leaves presenting to the
// control's fade, which starts the control timer when the host fades
// repaints; each tick then draws the next frame and presents it at once,
// and the timer keeps running for as long as the control lives. With the
// host's fade setting off only the first frame shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/colour.h"
#include "toolkit/core/control.h"
#include "toolkit/core/image_object.h"

namespace zelvo::toolkit {

class FrameAnimation : public Control {
 public:
  ~FrameAnimation() override;

  // Own operations in table order.
  int handleMessage(Control* handle, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                    int position, int direct) override;
  // Copies the frames (encoded pictures); redraws when visible (default 1).
  int create(HWND hostWindow, int x, int y, int width, int height, const std::vector<std::string>& frames,
             std::optional<Argb> border = std::nullopt, std::optional<int> visible = std::nullopt);
  // 0 redraws; 1 ends the control timer (the frame shown stays).
  void stop(int stop);
  void drawFrame(int presentNow, int windowNumber, int position, int direct);

  // 1-based number of the frame drawn next; the number of frames.
  int currentFrame() const { return currentFrame_; }
  int frameCount() const { return frameCount_; }
  // Frames drawn since creation (for measuring the cadence).
  int framesDrawn() const { return framesDrawn_; }

 private:
  std::vector<std::string> frames_;
  ImageObject frameImage_;
  Argb border_ = 0;
  int currentFrame_ = 0;
  int frameCount_ = 0;
  int framesDrawn_ = 0;
};

}  // namespace zelvo::toolkit
