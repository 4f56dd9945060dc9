/*
 * Builds the caption pieces a host asks for. A button is a CaptionButton created at the given
 * place with its flag, and the icon is a 16 by 16 PictureBox; the caller owns each through
 * unique_ptr.
 */
#include "toolkit/controls/skinned_caption_parts.h"

#include "toolkit/controls/caption_button.h"
#include "toolkit/controls/picture_box.h"

namespace zelvo::toolkit {

std::unique_ptr<CaptionControl> SkinnedCaptionParts::makeButton(HWND hostWindow, const CaptionButtonPlace& place) const {
  auto button = std::make_unique<CaptionButton>();
  button->create(hostWindow, place.x, place.y, place.width, place.height, place.flag);
  return button;
}

std::unique_ptr<Control> SkinnedCaptionParts::makeIcon(HWND hostWindow, int x, int y) const {
  auto icon = std::make_unique<PictureBox>();
  icon->create(hostWindow, x, y, 16, 16, {}, false, false);
  return icon;
}

}  // namespace zelvo::toolkit
