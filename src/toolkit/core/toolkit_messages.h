// The numbers the toolkit and its controls talk in: control kinds, the
// toolkit's own messages to controls and hosts, and the reasons a paint
// message gives. Portable (no <windows.h>), so that the input router
// builds and is tested natively; the values are the Windows ones.
#pragma once

#include <cstdint>

namespace zelvo::toolkit {

// Control kinds with a meaning to the host.
enum ControlKind : int {
  kKindCaptionButton = 1,
  kKindTextButton = 2,
  kKindLabel = 3,
  kKindPicture = 4,
  kKindImageButton = 6,
  kKindListBox = 8,
  kKindEditBox = 9,
  kKindProgressBar = 12,
  kKindScrollBarOrTabStrip = 13,
  kKindFrameAnimation = 444660,
};

// Toolkit messages to controls and to host windows.
enum ToolkitMessage : unsigned {
  kMsgDestroy = 2,
  kMsgPaint = 15,
  kMsgTimer = 275,
  kMsgClick = 444660,
  kMsgHidden = 444662,
  kMsgShown = 444663,
  kMsgCtrlTab = 444664,
  kMsgSetAccessKey = 10240,
  kMsgSkinImage = 10241,
  kMsgBackgroundColour = 10242,
};

// lParam of a paint message.
enum PaintReason : std::intptr_t {
  kPaintRepaint = -1,
  kPaintResizeEdge = 0,
  kPaintHoverEnded = 1,
  kPaintFocusLost = 2,
};

}  // namespace zelvo::toolkit
