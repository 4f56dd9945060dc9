/*
 * Keeps the one installed CaptionParts in a function-local static, so setting a new one destroys
 * the previous object.
 */
#include "toolkit/core/caption_parts.h"

namespace zelvo::toolkit {

namespace {
std::unique_ptr<CaptionParts>& installed() {
  static std::unique_ptr<CaptionParts> parts;
  return parts;
}
}  // namespace

void setCaptionParts(std::unique_ptr<CaptionParts> parts) { installed() = std::move(parts); }

const CaptionParts* captionParts() { return installed().get(); }

}  // namespace zelvo::toolkit
