/*
 * Implements the push button. create stores the caption, text colour, effect, font and rounded
 * flag, registers the caption's access key with the host and draws. handleMessage then drives the
 * painting: each paint picks a row of the face table (hover or pressed from the shared
 * ClickBehaviour, otherwise restingFace's disabled, focused or normal), fills the face inside an
 * optional rounded clip, draws the two borders and the caption. Pointer messages repaint only when
 * the click look changes, and they set fadeAlpha_, which the timer then steps through fadeInStep.
 */
#include "toolkit/controls/text_button.h"

#include "platform/text_codec.h"
#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {

namespace {

constexpr Argb kWhite170 = argb(170, 255, 255, 255);
constexpr int kHoverFadeStart = 153;
constexpr int kFadeStart = 204;

// Per state: face fill, gradient top, gradient bottom, outer border, inner border.
constexpr TextButtonColours kFaces[] = {
    {argb(60, 96, 96, 96), argb(0, 0, 0, 0), argb(0, 0, 0, 0), argb(50, 0, 0, 0), argb(40, 255, 255, 255)},
    {kWhite170, argb(180, 255, 255, 255), argb(60, 0, 0, 0), argb(80, 0, 0, 0), argb(60, 255, 255, 255)},
    {kWhite170, argb(180, 255, 255, 255), argb(110, 0, 136, 255), argb(110, 0, 96, 192), argb(30, 255, 255, 255)},
    {kWhite170, argb(60, 0, 0, 0), argb(0, 255, 255, 255), argb(80, 0, 0, 0), argb(60, 255, 255, 255)},
    {kWhite170, argb(180, 255, 255, 255), argb(90, 0, 136, 255), argb(110, 0, 96, 192), argb(60, 255, 255, 255)},
};

}  // namespace

// The enum values kDisabled 0 through kFocused 4 index the five table rows in order.
const TextButtonColours& textButtonColours(TextButtonFace face) { return kFaces[static_cast<int>(face)]; }

// The loop stops one short of the end, so a trailing "&" has no letter after it and gives 0. For
// example, "Save && &Quit" skips the "&&" pair and returns the code of 'Q'.
int accessKeyOf(const std::string& caption) {
  const std::wstring wide = text::widen(caption);
  for (size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] != L'&') continue;
    // "&&" is how a caption shows a plain ampersand; registering "&" itself
    // would make Alt with an arrow key (the same code) click the button.
    if (wide[i + 1] == L'&') {
      ++i;
      continue;
    }
    // The UTF-16 code unit is returned with its case unchanged.
    return static_cast<int>(wide[i + 1]);
  }
  return 0;
}

TextButton::~TextButton() = default;

int TextButton::create(HWND hostWindow, const std::string& caption, int x, int y, int width, int height,
                       const TextButtonOptions& options) {
  caption_ = caption;
  textColour_ = options.textColour.value_or(argb(210, 0, 0, 0));
  textEffect_ = options.textEffect.value_or(0);
  ownFont_ = makeControlFont(options.fontName, options.fontSize, options.fontStyle);
  // An explicit value is reduced to 0 or 1. Without one, the button is square only when the host's
  // window record exists, has a host and that host's corner() is 0. A missing record or host gives
  // a rounded button.
  if (options.rounded) {
    rounded_ = *options.rounded != 0 ? 1 : 0;
  } else {
    const WindowRecord* window = toolkit::windowRecord(windowNumberOf(hostWindow));
    rounded_ = (window && window->host && window->host->corner() == 0) ? 0 : 1;
  }
  const int visible = options.visible.value_or(1);
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindTextButton, visible, 1);
  // registerAccessKey needs the id that Control::create assigns, so it comes after it. Passing
  // false means a caption without "&" sends nothing at creation.
  registerAccessKey(false);
  if (visible && isCreated()) redraw();
  return controlId();
}

std::string TextButton::text(std::optional<std::string> caption) {
  if (caption) {
    caption_ = std::move(*caption);
    // A new caption without "&" must not leave the old letter clicking it.
    registerAccessKey(true);
    redraw();
  }
  return caption_;
}

void TextButton::registerAccessKey(bool clearWhenNone) {
  const HWND hwnd = hostWindowHandle();
  if (!hwnd || controlId() == 0) return;
  const int key = accessKeyOf(caption_);
  if (key == 0 && !clearWhenNone) return;
  SendMessageW(hwnd, kMsgSetAccessKey, static_cast<WPARAM>(controlId()), static_cast<LPARAM>(key));
}

GpFont* TextButton::font() const { return fontOrDefault(ownFont_); }

void TextButton::paint(TextButtonFace face, int windowNumber, int position, int direct) {
  const RectF rect = bounds();
  // Recorded so tests can read the face that was drawn last.
  face_ = face;
  const TextButtonColours& colours = textButtonColours(face);
  beginControlPaint(windowNumber, position, rect, fadeAlpha_, direct);
  if (GpGraphics* graphics = canvasGraphics(windowNumber)) {
    const RectF inner = makeRectF(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
    RectF caption = inner;
    // A pressed face shifts the caption one pixel right and down.
    if (face == TextButtonFace::kPressed) {
      caption.x += 1;
      caption.y += 1;
    }
    {
      // The scope closes at the brace, which restores the clip before the borders are drawn
      // outside the inner rounded path.
      ClipScope face(graphics);
      PathPtr clip;
      if (rounded_) {
        clip = roundedClipPath(inner, 3);
        face.narrowTo(clip.get());
      }
      // Both fills cover the whole rectangle; when rounded_ is set, the radius-3 path of the inner
      // rectangle trims their corners.
      fillRectangle(graphics, rect, colours.faceFill);
      fillGradient(graphics, rect, colours.gradientTop, colours.gradientBottom, 1);
    }
    // Ends before endControlPaint, which paints the controls above.
    ClipScope own(graphics);
    if (rounded_) {
      // The borders lie outside the inner clip.
      own.narrowTo(rect);
      roundRect(graphics, rect, 7, std::nullopt, colours.outerBorder);
      roundRect(graphics, inner, 6, std::nullopt, colours.innerBorder);
    } else {
      drawBorder(graphics, rect, colours.outerBorder);
      drawBorder(graphics, inner, colours.innerBorder);
    }
    // A disabled button uses fixed grey text whatever textColour_ is.
    const Argb colour = face == TextButtonFace::kDisabled ? argb(90, 0, 0, 0) : textColour_;
    drawControlText(caption, graphics, caption_, font(), colour, 4, 3, 1, 4096, textEffect_);
  }
  endControlPaint(windowNumber, position, rect, fadeAlpha_, direct, 0, 0);
}

TextButtonFace TextButton::restingFace(int windowNumber, int position) {
  // Disabled takes precedence over focus. Focus means the host's focused position equals this
  // control's position.
  if (disabled()) return TextButtonFace::kDisabled;
  const WindowRecord* window = toolkit::windowRecord(windowNumber);
  const bool focused = window && window->host && window->host->focusedPosition() == position;
  return focused ? TextButtonFace::kFocused : TextButtonFace::kNormal;
}

int TextButton::handleMessage(Control*, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                              int position, int direct) {
  switch (message) {
    case kMsgDestroy:
      ownFont_.reset();  // the shared default font stays for the other controls
      return 0;
    case kMsgTimer:
      fadeInStep(hwnd, wParam, windowNumber, bounds(), fadeAlpha_);
      return 0;
    case kMsgPaint:
      pointerRepainted(click_, lParam, disabled() != 0);
      // A full repaint always draws the resting face, whatever look click_ holds, and restarts the
      // fade from kFadeStart.
      fadeAlpha_ = kFadeStart;
      paint(restingFace(windowNumber, position), windowNumber, position, direct);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      // Only a change of look repaints; a disabled button ignores the mouse.
      if (!click_.update(pointerInput(message, lParam, bounds(), disabled() != 0))) return 0;
      const ClickLook look = click_.state().look;
      // Hover starts the fade counter at 153 and every other look starts it at 204. The timer then
      // steps fadeAlpha_ from that value.
      fadeAlpha_ = look == ClickLook::kHover ? kHoverFadeStart : kFadeStart;
      paint(look == ClickLook::kHover     ? TextButtonFace::kHover
            : look == ClickLook::kPressed ? TextButtonFace::kPressed
                                          : restingFace(windowNumber, position),
            windowNumber, position, direct);
      return 0;
    }
    default:
      return 0;  // the click message among them: the host reports clicks
  }
}

}  // namespace zelvo::toolkit
