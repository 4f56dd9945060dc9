/*
 * Draws a button from up to three pictures: the normal one is decoded at creation, while the hover
 * and pressed pictures are kept as bytes and decoded only when first shown. Mouse messages feed
 * click_, and only a change of its look repaints with the matching picture; a plain repaint always
 * shows the normal picture. The fade value chosen by paint is used when the next paint begins and
 * by the timer's fade steps.
 */
#include "toolkit/controls/image_button.h"

#include "toolkit/controls/control_paint.h"
#include "toolkit/core/host_window.h"

namespace zelvo::toolkit {

ImageButton::~ImageButton() = default;

void ImageButton::LazyPicture::set(std::optional<std::string_view> bytes) {
  clear();
  // Without bytes, picture() hands back the normal picture instead.
  if (bytes) bytes_.emplace(*bytes);
}

const ImageObject& ImageButton::LazyPicture::picture(const ImageObject& normal) const {
  if (!bytes_) return normal;
  // Decoding is attempted once: after a failed load the empty decoded picture is returned rather
  // than the normal one, until set or clear resets tried_.
  if (!tried_) {
    tried_ = true;
    decoded_.loadFromBytes(*bytes_);
  }
  return decoded_;
}

void ImageButton::LazyPicture::clear() {
  bytes_.reset();
  decoded_.clear();
  tried_ = false;
}

int ImageButton::create(HWND hostWindow, int x, int y, int width, int height, std::string_view normal,
                        std::optional<std::string_view> hover, std::optional<std::string_view> pressed,
                        std::optional<int> stretch, std::optional<int> visible) {
  normal_.loadFromBytes(normal);
  hover_.set(hover);
  pressed_.set(pressed);
  stretch_ = stretch.value_or(0);
  // Focusable: a press captures the mouse instead of moving the window.
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindImageButton,
                  visible.value_or(1), 1);
  if (visible.value_or(1) && isCreated()) redraw();
  return controlId();
}

void ImageButton::setImages(std::optional<std::string_view> normal, std::optional<std::string_view> hover,
                            std::optional<std::string_view> pressed) {
  if (normal) normal_.loadFromBytes(*normal);
  // An absent argument leaves the current picture untouched and a present one replaces it, so this
  // call cannot remove a hover or pressed picture.
  if (hover) hover_.set(hover);
  if (pressed) pressed_.set(pressed);
  redraw();
}

void ImageButton::paint(ClickLook look, int windowNumber, int position, int direct) {
  const RectF rect = bounds();
  beginControlPaint(windowNumber, position, rect, fadeAlpha_, direct);
  const ImageObject* picture = &normal_;
  int fadeStart = 102;
  if (look == ClickLook::kHover) {
    picture = &hover_.picture(normal_);
  } else if (look == ClickLook::kPressed) {
    picture = &pressed_.picture(normal_);
    fadeStart = 153;
  }
  // The fade for this look is stored after beginControlPaint has used the previous value, so it
  // takes effect for the timer's fade steps and the following paint.
  fadeAlpha_ = fadeStart;
  if (GpImage* image = picture->imageHandleAt(canvasScale(windowNumber))) {
    GpGraphics* graphics = canvasGraphics(windowNumber);
    // In the picture's own size in client pixels, whichever picture draws.
    if (stretch_ == 0)
      drawImageAt(graphics, image, rect.x, rect.y, static_cast<float>(picture->width()),
                  static_cast<float>(picture->height()), false);
    else
      drawImageStretched(graphics, image, rect, {}, false);
  }
  endControlPaint(windowNumber, position, rect, 0, direct, 0, 0);
}

int ImageButton::handleMessage(Control*, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                               int position, int direct) {
  switch (message) {
    case kMsgDestroy:
      normal_.clear();
      hover_.clear();
      pressed_.clear();
      return 0;
    case kMsgTimer:
      fadeInStep(hwnd, wParam, windowNumber, bounds(), fadeAlpha_);
      return 0;
    case kMsgPaint:
      // Every paint shows the normal picture (a disabled button too).
      pointerRepainted(click_, lParam, disabled() != 0);
      paint(ClickLook::kNormal, windowNumber, position, direct);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Only a change of look repaints: a run of moves costs nothing, and a
      // disabled button keeps its picture.
      if (click_.update(pointerInput(message, lParam, bounds(), disabled() != 0)))
        paint(click_.state().look, windowNumber, position, direct);
      return 0;
    default:
      return 0;  // the click message among them: the host reports clicks
  }
}

}  // namespace zelvo::toolkit
