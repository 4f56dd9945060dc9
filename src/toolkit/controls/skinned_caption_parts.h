// The caption pieces a host is given: CaptionButtons drawn from the caption
// sprite and a PictureBox for the icon.
#pragma once

#include "toolkit/core/caption_parts.h"

namespace zelvo::toolkit {

class SkinnedCaptionParts : public CaptionParts {
 public:
  std::unique_ptr<CaptionControl> makeButton(HWND hostWindow, const CaptionButtonPlace& place) const override;
  std::unique_ptr<Control> makeIcon(HWND hostWindow, int x, int y) const override;
};

}  // namespace zelvo::toolkit
