#include "toolkit/startup.h"

#include <memory>

#include "toolkit/controls/skinned_caption_parts.h"
#include "toolkit/core/caption_parts.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {

void startToolkit(int gdiplusVersion) {
  startToolkitCore(gdiplusVersion);
  if (!captionParts()) setCaptionParts(std::make_unique<SkinnedCaptionParts>());
}

}  // namespace zelvo::toolkit
