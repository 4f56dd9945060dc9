#include "editor/editor_layout.h"

#include <algorithm>
#include <cmath>

namespace zelvo::editor {

namespace {

int scaled(int length, float scale) {
  return scale == 1.0f ? length : static_cast<int>(std::lround(static_cast<float>(length) * scale));
}

}  // namespace

Box movedEditor(const Box& main, const Box& editor, int band, float scale) {
  return {main.left + scaled(kEditorOffsetX, scale), main.top + scaled(kEditorOffsetY + band, scale), editor.width,
          editor.height};
}

EditorPlacement relaidEditor(const Box& main, int band, float scale) {
  const int width = std::max(0, main.width - scaled(20, scale));
  const int height = std::max(0, main.height - scaled(130 + band, scale));
  return {{main.left + scaled(kEditorOffsetX, scale), main.top + scaled(kEditorOffsetY + band, scale), width, height},
          std::max(0, width - scaled(10, scale)), std::max(0, height - scaled(10, scale))};
}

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
