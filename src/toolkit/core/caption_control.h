// A caption button as the host sees it: a control that stands for one of
// the style flags (close, maximise, minimise, the four free ones). The
// concrete class draws itself from the caption sprite and lives with the
// other controls; the host keeps its caption buttons through this face.
#pragma once

#include "toolkit/core/control.h"

namespace zelvo::toolkit {

class CaptionControl : public Control {
 public:
  // The style flag the button stands for (4, 8, 16, 32, 64, 128, 256).
  virtual int buttonKind() const = 0;
};

}  // namespace zelvo::toolkit
