// Several repaints that belong to one moment (a playback tick moving the
// seek bar, the position label and the waveform strip) handed to the screen
// together. A layered window's picture goes to the system with
// UpdateLayeredWindow, which costs much the same whatever part changed
// (under Wine the whole window is copied and scanned for transparent pixels
// each time): while a batch lives on the UI thread, each host window only
// notes the rectangles its controls changed, and hands them over once,
// united, when the outermost batch ends.
//
//   { toolkit::PresentBatch batch; seekBar.value(p); label.text(t); }
//
// The canvas and the layer are drawn at once as before; only the hand-over
// waits. Windows that are not layered copy to the screen as before.
// Nothing inside a batch may wait for the user (a message box, a dialog):
// a layered window opened there would not show until the batch ended.
#pragma once

namespace zelvo::toolkit {

class PresentBatch {
 public:
  PresentBatch();
  ~PresentBatch();
  PresentBatch(const PresentBatch&) = delete;
  PresentBatch& operator=(const PresentBatch&) = delete;
};

}  // namespace zelvo::toolkit
