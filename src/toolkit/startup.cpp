/*
 * Completes the toolkit's start-up: runs the core's, gives the core the pictures' double-size
 * lookup, and installs skinned caption parts unless some exist.
 */
#include "toolkit/startup.h"

#include <memory>

#include "pictures.h"
#include "toolkit/controls/skinned_caption_parts.h"
#include "toolkit/core/caption_parts.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {

void startToolkit(int gdiplusVersion) {
  startToolkitCore(gdiplusVersion);
  globals().atTwiceTheSize = &pictures::atTwiceTheSize;
  if (!captionParts()) setCaptionParts(std::make_unique<SkinnedCaptionParts>());
}

}  // namespace zelvo::toolkit
