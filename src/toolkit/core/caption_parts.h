// The concrete controls a host's caption is made of (its caption buttons
// and the icon picture) belong to the control layer above the core. The
// host asks for them through this interface; the toolkit's start-up
// (toolkit/startup.h) puts the skinned ones in place. Until then a host is
// attached without caption buttons and icon.
#pragma once

#include <windows.h>

#include <memory>

#include "toolkit/core/caption_control.h"
#include "toolkit/core/geometry.h"

namespace zelvo::toolkit {

class CaptionParts {
 public:
  virtual ~CaptionParts() = default;
  // A caption button for `place.flag`, created on the host window at the
  // place given; null when it could not be made.
  virtual std::unique_ptr<CaptionControl> makeButton(HWND hostWindow, const CaptionButtonPlace& place) const = 0;
  // The 16 x 16 icon control at (x, y), without a picture (the host draws
  // the icon onto its background; the control only takes the clicks).
  virtual std::unique_ptr<Control> makeIcon(HWND hostWindow, int x, int y) const = 0;
};

// Process-wide, UI thread; replaces what was set before.
void setCaptionParts(std::unique_ptr<CaptionParts> parts);
// Null until set.
const CaptionParts* captionParts();

}  // namespace zelvo::toolkit
