/*
 * Computes the editor's boxes from the main window's box: where it sits, at the given scale and
 * below the given band, and the frames of its collapse.
 */
#include "editor/editor_layout.h"

#include <algorithm>

#include "toolkit/core/geometry.h"

namespace zelvo::editor {

using toolkit::deviceLength;

// The size is kept; the band is added to the vertical offset before scaling.
Box movedEditor(const Box& main, const Box& editor, int band, float scale) {
  return {main.left + deviceLength(kEditorOffsetX, scale), main.top + deviceLength(kEditorOffsetY + band, scale),
          editor.width, editor.height};
}

// Fills the main box less 20 across and less 130 plus the band down, clamped at 0. The two values
// after the box are each 10 smaller again.
EditorPlacement relaidEditor(const Box& main, int band, float scale) {
  const int width = std::max(0, main.width - deviceLength(20, scale));
  const int height = std::max(0, main.height - deviceLength(130 + band, scale));
  return {{main.left + deviceLength(kEditorOffsetX, scale), main.top + deviceLength(kEditorOffsetY + band, scale),
           width, height},
          std::max(0, width - deviceLength(10, scale)), std::max(0, height - deviceLength(10, scale))};
}

// Each frame is 32 narrower and 16 lower, with the bottom edge fixed, until the width is 40 or
// less; a zero box ends the frames. Width 100 gives 68, 36, then 0.
std::vector<Box> collapseFrames(const Box& editor) {
  std::vector<Box> frames;
  Box box = editor;
  const int bottom = editor.top + std::max(0, editor.height);
  while (box.width > 40) {
    box.width -= 32;
    // The bottom edge stays put; the height stops at 0.
    box.top = std::min(box.top + 16, bottom);
    box.height = bottom - box.top;
    frames.push_back(box);
  }
  box.width = 0;
  box.height = 0;
  frames.push_back(box);
  return frames;
}

}  // namespace zelvo::editor
