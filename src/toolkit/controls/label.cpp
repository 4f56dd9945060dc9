/*
 * Keeps a label's text and style and draws them when the host sends a paint message: an optional
 * border, an optional gradient fill, then the text inset two pixels from each edge. create fills
 * every unset option with a default before Control::create registers the control. The
 * optional-argument accessors store a value when one is given, redraw, and always return the
 * current value. handleMessage routes paint messages to paint and drops the label's own font on
 * destroy.
 */
#include "toolkit/controls/label.h"

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {
namespace {
// Unset gradient colours hold kNoColour; painting passes 0 in their place, an ARGB value whose
// alpha is zero, rather than the marker itself.
Argb orTransparent(Argb colour) { return colour == Label::kNoColour ? 0 : colour; }
}  // namespace

Label::~Label() = default;

int Label::create(HWND hostWindow, const std::string& text, int x, int y, int width, int height,
                  const LabelOptions& options) {
  text_ = text;
  textColour_ = options.textColour.value_or(argb(230, 0, 0, 0));
  // -1 means no fill: paint skips fillGradient for it.
  gradientMode_ = options.gradientMode.value_or(-1);
  gradientColour1_ = options.gradientColour1.value_or(kNoColour);
  gradientColour2_ = options.gradientColour2.value_or(kNoColour);
  alignment_ = options.alignment.value_or(3);
  formatFlags_ = options.formatFlags.value_or(4096);
  trimming_ = options.trimming.value_or(0);
  hotkeyPrefix_ = options.hotkeyPrefix.value_or(0);
  textEffect_ = options.textEffect.value_or(0);
  border_ = options.border.value_or(0);
  ownFont_ = makeControlFont(options.fontName, options.fontSize, options.fontStyle);
  const int visible = options.visible.value_or(1);
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindLabel, visible, 0);
  // The id is returned even when nothing is drawn; a hidden or unregistered label is not redrawn.
  if (visible && isCreated()) redraw();
  return controlId();
}

GpFont* Label::font() const { return fontOrDefault(ownFont_); }

std::string Label::text(std::optional<std::string> newText) {
  if (newText) {
    text_ = std::move(*newText);
    redraw();
  }
  return text_;
}

void Label::setTextColour(Argb colour) {
  textColour_ = colour;
  redraw();
}

int Label::automaticContrast(std::optional<int> on) {
  // Only stored: it takes effect at the next paint.
  if (on) automaticContrast_ = *on;
  return automaticContrast_;
}

Argb Label::gradientColour1(std::optional<Argb> colour) {
  if (colour) {
    gradientColour1_ = *colour;
    redraw();
  }
  return gradientColour1_;
}

Argb Label::gradientColour2(std::optional<Argb> colour) {
  if (colour) {
    gradientColour2_ = *colour;
    redraw();
  }
  return gradientColour2_;
}

int Label::gradientMode(std::optional<int> mode) {
  if (mode) {
    gradientMode_ = *mode;
    redraw();
  }
  return gradientMode_;
}

void Label::paint(int windowNumber, int position, int direct) {
  const RectF rect = bounds();
  beginControlPaint(windowNumber, position, rect, 0, direct);
  GpGraphics* graphics = canvasGraphics(windowNumber);
  if (border_ != 0) drawBorder(graphics, rect, border_);
  if (gradientMode_ != -1)
    fillGradient(graphics, rect, orTransparent(gradientColour1_), orTransparent(gradientColour2_), gradientMode_);
  if (!text_.empty()) {
    // Two pixels in on every side: a 100 by 30 label draws its text in 96 by 26.
    const RectF inner = makeRectF(rect.x + 2, rect.y + 2, rect.width - 4, rect.height - 4);
    if (automaticContrast_) {
      // The chosen white or black keeps the current alpha and is written back to textColour_, so
      // it stays after contrast is switched off until setTextColour is called.
      const int alpha = static_cast<int>(textColour_ >> 24);
      textColour_ = isDarkBackground(windowNumber, inner) ? argb(alpha, 255, 255, 255) : argb(alpha, 0, 0, 0);
    }
    drawControlText(inner, graphics, text_, font(), textColour_, alignment_, trimming_, hotkeyPrefix_, formatFlags_,
                    textEffect_);
  }
  endControlPaint(windowNumber, position, rect, 0, direct, direct == 1 ? 1 : 0, 0);
}

int Label::handleMessage(Control*, HWND, UINT message, WPARAM, LPARAM, int windowNumber, int position, int direct) {
  if (message == kMsgDestroy) {
    ownFont_.reset();  // the shared default font stays for the other controls
  } else if (message == kMsgPaint) {
    paint(windowNumber, position, direct);
  }
  return 0;
}

}  // namespace zelvo::toolkit
