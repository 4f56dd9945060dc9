/*
 * A single-line text box drawn on the host's canvas. An EditText holds the characters, caret and
 * selection. The box keeps pixel offsets of every character boundary, built from cached
 * per-character widths, and uses them to place the caret, map clicks to boundaries, scroll
 * horizontally and draw only the visible run. Typed characters and edit keys arrive as WM_CHAR and
 * end in afterEdit, which lays out, scrolls to the caret, copies the selection and repaints. The
 * caret is drawn outside the canvas, on the window DC or the layer, blinks on the control timer,
 * and is erased by copying the canvas back over it.
 */
#include "toolkit/controls/edit_box.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/text_codec.h"
#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {
namespace {

constexpr int kFormatFlags = 2048 + 4096;  // measure trailing spaces, no wrapping
// Translucent blue filled under the selected characters before the text is drawn on top.
constexpr Argb kSelectionColour = argb(155, 0, 136, 255);
constexpr Argb kLayeredCaretColour = argb(254, 0, 0, 0);
constexpr float kFallbackWidth = 7.0f;  // no canvas to measure on yet

// GetKeyState's high bit reports whether Shift was down when the message being handled was queued.
bool shiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

std::wstring wideOf(std::u32string_view characters) { return text::widen(EditText::encode(characters)); }

// Puts UTF-8 text on the clipboard as CF_UNICODETEXT, including its terminating null. Once
// SetClipboardData succeeds the clipboard owns the block; otherwise it is freed here. An opened
// clipboard is always closed.
bool writeClipboard(HWND owner, const std::string& utf8) {
  const std::wstring wide = text::widen(utf8);
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  bool written = false;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t))) {
    if (void* p = GlobalLock(block)) {
      std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, static_cast<wchar_t*>(p));
      GlobalUnlock(block);
      written = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    if (!written) GlobalFree(block);
  }
  CloseClipboard();
  return written;
}

// Reads no more than the block's size in characters, so text without a terminator is not read past
// its allocation. An empty result means no text or no clipboard access.
std::string readClipboard(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(block))) {
      const SIZE_T capacity = GlobalSize(block) / sizeof(wchar_t);
      text = text::narrow(std::wstring_view(p, wcsnlen(p, capacity)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

EditBox::~EditBox() = default;

int EditBox::create(HWND hostWindow, const std::string& text, int x, int y, int width, int height,
                    const EditBoxOptions& options) {
  // Defaults: normal mode, a '*' mask, dark translucent text on a translucent white fill, and
  // border 1. Only the first character of the password string is kept, and an empty one becomes
  // '*'.
  inputMode_ = options.inputMode.value_or(kEditNormal);
  const std::u32string password = EditText::decode(options.passwordCharacter.value_or("*"));
  passwordCharacter_ = password.empty() ? U"*" : password.substr(0, 1);
  textColour_ = options.textColour.value_or(argb(230, 0, 0, 0));
  background_ = options.backgroundColour.value_or(argb(160, 255, 255, 255));
  border_ = options.border.value_or(1);
  ownFont_ = makeControlFont(options.fontName, options.fontSize, options.fontStyle);
  // No trimming, left alignment and no hotkey prefix, so per-character widths add up to the line
  // as drawn, spaces included.
  format_.create();
  format_.setFormatFlags(kFormatFlags);
  format_.setTrimming(0);
  format_.setAlignment(0);
  format_.setHotkeyPrefix(0);
  edit_.setText(text);
  scroll_ = 0;
  const int visible = options.visible.value_or(1);
  Control::create(hostWindow, makeRectF(float(x), float(y), float(width), float(height)), kKindEditBox, visible,
                  /*focusable=*/1, /*cursor=*/32513);
  // layout measures on the window's canvas through windowNumber(), so it runs after registration.
  layout(windowNumber());
  if (visible && isCreated()) redraw();
  return controlId();
}

GpFont* EditBox::font() const { return fontOrDefault(ownFont_); }

// The text area is the bounds shrunk by 2 pixels on each side: bounds (10, 10, 100, 24) give (12,
// 12, 96, 20).
RectF EditBox::inner() const {
  const RectF rect = bounds();
  return makeRectF(rect.x + 2, rect.y + 2, rect.width - 4, rect.height - 4);
}

std::string EditBox::displayText() const {
  if (inputMode_ != kEditPassword) return edit_.text();
  std::u32string shown;
  for (int i = 0; i < edit_.size(); ++i) shown += passwordCharacter_;
  return EditText::encode(shown);
}

// Widths are cached per character. In password mode every character measures as the mask. Without
// a canvas or font, 7 is returned and not cached, so a later call measures for real.
float EditBox::widthOf(int windowNumber, char32_t c) {
  if (inputMode_ == kEditPassword) c = passwordCharacter_[0];
  if (const auto it = widths_.find(c); it != widths_.end()) return it->second;
  GpGraphics* graphics = canvasGraphics(windowNumber);
  RectF measured;
  if (!graphics || !font() ||
      !measureString(graphics, EditText::encode(std::u32string_view(&c, 1)), font(), makeRectF(0, 0, 10000, 1000),
                     format_.handle(), measured))
    return kFallbackWidth;
  widths_[c] = measured.width;
  return measured.width;
}

// offsets_[i] is the x of the boundary before character i, measured from the text start. It has
// size()+1 entries, the last being the full width: widths 5, 7 and 6 give 0, 5, 12, 18. Several
// methods remeasure when that count no longer matches the text.
void EditBox::measure(int windowNumber) {
  const std::u32string& characters = edit_.characters();
  offsets_.assign(characters.size() + 1, 0.0f);
  float x = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    x += widthOf(windowNumber, characters[i]);
    offsets_[i + 1] = x;
  }
}

void EditBox::layout(int windowNumber) {
  twoByteCount_ = edit_.twoByteCount();
  measure(windowNumber);
  // One height for every text, so the line does not jump as it is typed.
  RectF measured;
  GpGraphics* graphics = canvasGraphics(windowNumber);
  // The height is measured on a fixed sample mixing Latin and CJK glyphs. If measuring fails, the
  // last height is kept, or 12 on first use.
  if (graphics && font() && measureString(graphics, "Ag中", font(), makeRectF(0, 0, 10000, 1000), format_.handle(), measured))
    textHeight_ = measured.height;
  else if (textHeight_ == 0)
    textHeight_ = 12;
  const RectF in = inner();
  // Centres the line vertically: an inner height of 20 and a text height of 14 give textTop_ =
  // in.y + 3.5.
  textTop_ = in.y + (in.height - textHeight_ + 1) / 2;
}

float EditBox::caretX() const {
  // The caret index is clamped into offsets_, so a table built before an edit is not read past its
  // end. scroll_ is zero or negative and shifts the text left.
  const int caret = std::clamp(edit_.caret(), 0, static_cast<int>(offsets_.size()) - 1);
  return inner().x + scroll_ + (offsets_.empty() ? 0 : offsets_[caret]);
}

// Moves scroll_ just enough to bring the caret into the inner box, then clamps it. Example: inner
// width 100 and text width 250 give a lowest value of 100 - 1 - 250 = -151. Text narrower than the
// box always scrolls 0.
void EditBox::scrollToCaret() {
  if (offsets_.empty()) return;
  const RectF in = inner();
  const float right = in.x + in.width - 1;
  const float x = caretX();
  if (x > right) scroll_ -= x - right;
  if (x < in.x) scroll_ += in.x - x;
  // Never empty space after the end while the text is wider than the box.
  const float lowest = std::min(0.0f, in.width - 1 - offsets_.back());
  scroll_ = std::clamp(scroll_, lowest, 0.0f);
}

// Remeasures when offsets_ is out of step, then moves the caret with the selection extended from
// its anchor, as Shift does in keyInput.
void EditBox::caretBefore(int windowNumber, int index) {
  if (offsets_.size() != static_cast<std::size_t>(edit_.size()) + 1) measure(windowNumber);
  edit_.moveTo(index, true);
}

void EditBox::caretAfter(int windowNumber, int index) { caretBefore(windowNumber, index + 1); }

// Example with offsets 0, 5, 12, 18: along 7 finds 12 at index 2, but 7 - 5 < 12 - 7, so the
// result is 1. Along 10 stays at 2. Along 30 runs past the end and gives 3, the end of the text.
int EditBox::caretIndexAtCursor(int windowNumber, float x) {
  if (offsets_.size() != static_cast<std::size_t>(edit_.size()) + 1) measure(windowNumber);
  const float along = x - inner().x - scroll_;
  // The boundary nearest to the pointer: past a character's middle counts
  // as after it.
  const auto after = std::lower_bound(offsets_.begin(), offsets_.end(), along);
  int index = static_cast<int>(after - offsets_.begin());
  if (index > 0 && (index == static_cast<int>(offsets_.size()) || along - offsets_[index - 1] < offsets_[index] - along))
    --index;
  index = std::clamp(index, 0, edit_.size());
  // An index at the end goes through caretAfter of the last character, which lands on the same
  // boundary, size().
  if (index >= edit_.size() && edit_.size() > 0)
    caretAfter(windowNumber, edit_.size() - 1);
  else
    caretBefore(windowNumber, index);
  return index;
}

// Built from the offsets of the selection's start and end. It reaches 2 pixels above the text and
// 1 below it. It is refused while offsets_ is stale, so no index runs past the table.
bool EditBox::selectionRectangle(int, RectF& out) const {
  if (!edit_.hasSelection() || offsets_.size() != static_cast<std::size_t>(edit_.size()) + 1) return false;
  const float start = offsets_[edit_.selectionStart()], end = offsets_[edit_.selectionEnd()];
  out = makeRectF(inner().x + start + scroll_, textTop_ - 2, end - start, textHeight_ + 3);
  return true;
}

// Draws the fill, border and paint callback, then the selection and visible text clipped to the
// inner box. It presents at once (presentNow 1), so an edit box never fades in, and it passes
// alpha 0 to beginControlPaint.
void EditBox::paint(int windowNumber, int position, int direct) {
  const RectF rect = bounds();
  beginControlPaint(windowNumber, position, rect, 0, direct);
  GpGraphics* graphics = canvasGraphics(windowNumber);
  if (!graphics) return;
  if (background_ != 0) fillRectangle(graphics, makeRectF(rect.x, rect.y, rect.width + 1, rect.height + 1), background_);
  if (border_ != 0) drawBorder(graphics, rect, border_);
  if (paintCallback_) paintCallback_(windowNumber, position);
  if (offsets_.size() != static_cast<std::size_t>(edit_.size()) + 1) measure(windowNumber);
  const RectF in = inner();
  {
    ClipScope clip(graphics);
    clip.narrowTo(in);
    RectF selection;
    if (selectionRectangle(windowNumber, selection)) fillRectangle(graphics, selection, kSelectionColour);
    // Only what is in view: from the first character that ends right of the
    // box's left edge to the first that starts past its right edge.
    const auto first = std::upper_bound(offsets_.begin(), offsets_.end(), -scroll_);
    const auto last = std::upper_bound(offsets_.begin(), offsets_.end(), in.width - scroll_);
    const int from = std::max(0, static_cast<int>(first - offsets_.begin()) - 1);
    const int to = std::min(edit_.size(), static_cast<int>(last - offsets_.begin()));
    if (to > from && font()) {
      std::u32string shown = edit_.characters().substr(from, to - from);
      if (inputMode_ == kEditPassword) shown.assign(shown.size(), passwordCharacter_[0]);
      const std::wstring wide = wideOf(shown);
      BrushPtr brush = makeBrush(textColour_);
      // The layout box starts at the first drawn character's offset and is 20 pixels wider than
      // the measured run. The clip set above still limits the drawing to the inner box.
      const Gdiplus::RectF area(in.x + scroll_ + offsets_[from], textTop_, offsets_[to] - offsets_[from] + 20,
                                textHeight_ + 2);
      gp::GdipDrawString(graphics, wide.c_str(), static_cast<INT>(wide.size()), font(), &area, format_.handle(),
                         brush.get());
    }
  }
  endControlPaint(windowNumber, position, rect, 0, direct, 1, 0);
  if (direct == 1) {
    // The paint covered the caret; put it back while it is in its shown half.
    caretDrawn_ = false;
    if (caretOn_ && (blinkCounter_ & 1)) drawCaret(windowNumber, true);
  }
}

// On a plain window the caret is a GDI line on the window DC; on a layered window it is a GDI+
// line on the layer, which is then pushed out. Hiding it copies the canvas column back, one pixel
// taller. That works because the caret never reaches the canvas. When the caret is inactive or
// scrolled out of view the method returns early and caretDrawn_ keeps its value.
void EditBox::drawCaret(int windowNumber, bool shown) {
  WindowRecord* record = windowRecord(windowNumber);
  if (!record || !record->host || !caretActive_) return;
  const RectF in = inner();
  const float x = caretX();
  if (x < in.x || x > in.x + in.width) return;
  const int column = static_cast<int>(x), top = static_cast<int>(textTop_), height = static_cast<int>(textHeight_);
  if (shown) {
    if (!record->layered()) {
      // The caret is one device pixel wide at every scale, as the system's.
      const PixelRect line = record->canvas.device({column, top, 1, height});
      HGDIOBJ old = SelectObject(record->windowDc, GetStockObject(BLACK_PEN));
      MoveToEx(record->windowDc, line.x, line.y, nullptr);
      LineTo(record->windowDc, line.x, line.y + line.height);
      SelectObject(record->windowDc, old);
    } else {
      drawLine(record->layer.graphics(), kLayeredCaretColour, x, textTop_, x, textTop_ + textHeight_ - 2);
      gp::GdipFlush(record->layer.graphics(), Gdiplus::FlushIntentionSync);
      HostWindow::updateLayered(record->hwnd, record->layer.dc(), record->host->clientWidth(),
                                record->host->clientHeight());
    }
  } else if (caretDrawn_) {
    gp::GdipFlush(record->canvas.graphics(), Gdiplus::FlushIntentionSync);
    HDC target = record->layered() ? record->layer.dc() : record->windowDc;
    const PixelRect line = record->canvas.device({column, top, 1, height + 1});
    BitBlt(target, line.x, line.y, line.width, line.height, record->canvas.dc(), line.x, line.y, SRCCOPY);
    if (record->layered())
      HostWindow::updateLayered(record->hwnd, record->layer.dc(), record->host->clientWidth(),
                                record->host->clientHeight());
  }
  caretDrawn_ = shown;
}

void EditBox::startBlinking(int windowNumber, int position) {
  // The blink runs on the control timer keyed by window and position, every kBlinkMilliseconds.
  caretOn_ = 1;
  if (const ControlRecord* entry = controlRecord(windowNumber, position))
    startControlTimer(entry->hostWindow, controlTimerId(windowNumber, position), kBlinkMilliseconds);
}

void EditBox::stopBlinking(int windowNumber, int position) {
  // A drawn caret is erased before the timer stops, so no line is left on screen. The counter
  // returns to 0, so the first tick after a restart makes it 1 and shows the caret.
  if (caretDrawn_) drawCaret(windowNumber, false);
  caretDrawn_ = false;
  blinkCounter_ = 0;
  caretOn_ = 0;
  stopControlTimer(windowNumber, position);
}

// Every edit path ends here. layout refreshes the offsets and height that scrollToCaret and paint
// read, and selected_ mirrors the new selection.
void EditBox::afterEdit(int windowNumber, int position, int direct) {
  layout(windowNumber);
  scrollToCaret();
  selected_ = edit_.selectedText();
  paint(windowNumber, position, direct);
}

void EditBox::insertText(int windowNumber, int position, int direct, std::u32string_view text) {
  edit_.insert(text, maximumLength_);
  afterEdit(windowNumber, position, direct);
}

void EditBox::deleteSelectionOrCharacter(int windowNumber, int position, int direct, bool forward) {
  // Repaints only when EditText reports that the delete changed something.
  if (forward ? edit_.deleteForward() : edit_.deleteBackward()) afterEdit(windowNumber, position, direct);
}

void EditBox::moveCaret(int windowNumber, int position, int direct, bool forward) {
  edit_.moveBy(forward ? 1 : -1, false);
  afterEdit(windowNumber, position, direct);
}

// Gives 1 when there is no limit (zero or negative) or the byte length is within it.
int EditBox::enforceMaximumLength() const { return maximumLength_ <= 0 || edit_.byteLength() <= maximumLength_ ? 1 : 0; }

void EditBox::copySelection() {
  // Never copies in password mode, so the masked text does not reach the clipboard.
  if (inputMode_ == kEditPassword || !edit_.hasSelection()) return;
  writeClipboard(hostWindowHandle(), edit_.selectedText());
}

void EditBox::paste(int windowNumber, int position, int direct) {
  // What typing each character would let through, as one edit.
  std::u32string accepted;
  for (char32_t c : EditText::decode(readClipboard(hostWindowHandle())))
    if (EditText::accepts(inputMode_, c)) accepted += c;
  // Characters the mode would refuse when typed are dropped. With a selection, insert runs even
  // when nothing is left to paste.
  if (!accepted.empty() || edit_.hasSelection()) insertText(windowNumber, position, direct, accepted);
}

// lParam kEditKey marks navigation and command codes, where 'A', 'C', 'V' and 'X' stand for select
// all, copy, paste and cut. Any other lParam means wParam is a typed character.
void EditBox::keyInput(int windowNumber, int position, WPARAM code, LPARAM lParam, int direct) {
  if (lParam == kEditKey) {
    const bool shift = shiftDown();
    switch (code) {
      // With Shift held, these moves extend the selection from its anchor instead of collapsing
      // it.
      case VK_END: edit_.moveTo(edit_.size(), shift); break;
      case VK_HOME: edit_.moveTo(0, shift); break;
      case VK_LEFT: edit_.moveBy(-1, shift); break;
      case VK_RIGHT: edit_.moveBy(1, shift); break;
      case VK_DELETE:
        if (inputMode_ != kEditReadOnly) deleteSelectionOrCharacter(windowNumber, position, direct, true);
        return;
      case 'A': edit_.selectAll(); break;
      case 'C': copySelection(); return;
      case 'V':
        if (inputMode_ != kEditReadOnly) paste(windowNumber, position, direct);
        return;
      case 'X':
        // Cut needs a writable, unmasked box with a selection. It copies first, then deletes the
        // selection.
        if (inputMode_ == kEditReadOnly || inputMode_ == kEditPassword || !edit_.hasSelection()) return;
        copySelection();
        deleteSelectionOrCharacter(windowNumber, position, direct);
        return;
      default: return;
    }
    afterEdit(windowNumber, position, direct);
    return;
  }
  if (inputMode_ == kEditReadOnly) return;
  if (code == VK_BACK) {
    deleteSelectionOrCharacter(windowNumber, position, direct);
    return;
  }
  // Only the low 16 bits count. A high surrogate waits for its partner, and a low one joins it
  // into one code point: D83D then DE00 give 0x1F600. A low surrogate with no waiting half is
  // dropped.
  char32_t c = static_cast<char32_t>(code & 0xFFFF);
  if (c >= 0xD800 && c <= 0xDBFF) {
    pendingHalf_ = static_cast<char16_t>(c);
    return;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (pendingHalf_ == 0) return;
    c = 0x10000 + ((static_cast<char32_t>(pendingHalf_) - 0xD800) << 10) + (c - 0xDC00);
  }
  // Any completed character clears the waiting half, so a high surrogate followed by anything else
  // is lost.
  pendingHalf_ = 0;
  if (!EditText::accepts(inputMode_, c)) return;
  insertText(windowNumber, position, direct, std::u32string_view(&c, 1));
}

void EditBox::onMouse(UINT message, WPARAM, LPARAM lParam, int windowNumber, int position, int direct) {
  // wasHeld is read before the update, so a drag or release is handled only when the button was
  // already down on this box.
  const bool wasHeld = click_.state().held;
  click_.update(pointerInput(message, lParam, bounds(), disabled() != 0));
  const float x = static_cast<float>(GET_X_LPARAM(lParam));
  switch (message) {
    case WM_MOUSEMOVE:
      // Moves with the button up end here. A drag hides the caret and deactivates it, so the blink
      // ticks draw nothing until release, and moves the selection end.
      if (!wasHeld || !click_.state().held) return;
      // Dragging selects; the caret waits until the button is let go.
      drawCaret(windowNumber, false);
      caretActive_ = 0;
      caretIndexAtCursor(windowNumber, x);
      scrollToCaret();
      selected_ = edit_.selectedText();
      paint(windowNumber, position, direct);
      return;
    case WM_LBUTTONDOWN:
      // WM_LBUTTONDBLCLK sets doubleClick_, which makes the next handled release select
      // everything; a press clears it.
      doubleClick_ = 0;
      drawCaret(windowNumber, false);
      // caretIndexAtCursor already moved the caret with the selection extended. Moving again with
      // false collapses it, which sets the anchor for a drag.
      edit_.moveTo(caretIndexAtCursor(windowNumber, x), false);
      caretActive_ = 1;
      // A count of 1 is the shown half, so the caret appears right after the repaint covers the
      // old one, and the first tick hides it.
      blinkCounter_ = 1;
      paint(windowNumber, position, direct);
      drawCaret(windowNumber, true);
      startBlinking(windowNumber, position);
      return;
    case WM_LBUTTONUP:
      if (!wasHeld) return;
      if (doubleClick_) {
        doubleClick_ = 0;
        edit_.selectAll();
      } else {
        caretIndexAtCursor(windowNumber, x);
      }
      caretActive_ = 1;
      scrollToCaret();
      selected_ = edit_.selectedText();
      paint(windowNumber, position, direct);
      return;
    default: return;
  }
}

int EditBox::handleMessage(Control*, HWND, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber, int position,
                           int direct) {
  switch (message) {
    case kMsgDestroy:
      // Stops the timer and erases the caret before releasing the font and clearing the text and
      // caches.
      stopBlinking(windowNumber, position);
      ownFont_.reset();
      edit_.setText("");
      selected_.clear();
      offsets_.clear();
      widths_.clear();
      return 0;
    case WM_CHAR:
      keyInput(windowNumber, position, wParam, lParam, direct);
      return 0;
    case kMsgTimer:
      // Each tick flips the caret: odd counts show it and even ones erase it. Losing focus or
      // becoming disabled stops the blink and erases the caret.
      if (!hasFocus() || disabled()) {
        stopBlinking(windowNumber, position);
      } else {
        ++blinkCounter_;
        drawCaret(windowNumber, (blinkCounter_ & 1) != 0);
        caretOn_ = 1;
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      doubleClick_ = 1;
      return 0;
    case WM_RBUTTONDOWN: return 0;
    case kMsgPaint:
      // Only a repaint or a focus-lost paint redraws the box; other paint reasons, such as a hover
      // ending, leave it as it is. Caret handling follows for direct paints only.
      if (lParam == kPaintRepaint || lParam == kPaintFocusLost) paint(windowNumber, position, direct);
      if (direct != 1) return 0;
      if (lParam == kPaintFocusLost) {
        stopBlinking(windowNumber, position);
        caretActive_ = 0;
      } else if (hasFocus() && !caretOn_) {
        caretActive_ = 1;
        blinkCounter_ = 1;
        drawCaret(windowNumber, true);
        startBlinking(windowNumber, position);
      }
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (disabled()) return 0;
      // A move repeating the last handled mouse message while the button is up is skipped, so
      // hovering does not rerun the click logic on every pixel.
      if (message == WM_MOUSEMOVE && static_cast<UINT>(lastMessage_) == message && !click_.state().held) return 0;
      onMouse(message, wParam, lParam, windowNumber, position, direct);
      lastMessage_ = static_cast<int>(message);
      return 0;
    default: return 0;
  }
}

std::string EditBox::text(std::optional<std::string> newText) {
  // Setting text clears the scroll, the waiting surrogate half and the selection copy, then lays
  // out and redraws. The current text is returned either way.
  if (newText) {
    edit_.setText(*newText);
    pendingHalf_ = 0;
    scroll_ = 0;
    selected_.clear();
    layout(windowNumber());
    redraw();
  }
  return edit_.text();
}

void EditBox::setTextColour(Argb colour) {
  textColour_ = colour;
  redraw();
}

int EditBox::inputMode(std::optional<int> mode) {
  if (mode) {
    // The width cache is cleared because password mode measures the mask instead of each
    // character. The new offsets are measured at once.
    inputMode_ = *mode;
    widths_.clear();
    measure(windowNumber());
  }
  return inputMode_;
}

int EditBox::maximumLength(std::optional<int> bytes) {
  // Only stores the limit. Text already longer is kept, and enforceMaximumLength reports 0 for it.
  if (bytes) maximumLength_ = *bytes;
  return maximumLength_;
}

}  // namespace zelvo::toolkit
