// EditBox (kind 9): the toolkit's single-line text input, with a blinking
// caret, mouse and keyboard selection, the clipboard, horizontal scrolling
// that keeps the caret in view, a hint text and five input modes (normal,
// read-only, password, digits, number). The editing rules live in EditText;
// this class measures, draws and turns messages into edits.
//
// Keys: the host sends typed characters as WM_CHAR, and End, Home, Left,
// Right, Delete and Ctrl+A/C/V/X as WM_CHAR with lParam 10086 and the
// virtual-key code. WM_CHAR carries UTF-16 units (the host window is a
// Unicode window); a surrogate pair arrives in two messages.
//
// Caret x positions come from the widths of single characters, measured
// once per character and font and summed, so a long text (an address of
// 100 000 characters) costs no more to edit or paint than a short one: only
// the characters in view are drawn.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/controls/edit_text.h"
#include "toolkit/core/click_behaviour.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/control.h"
#include "toolkit/core/gdiplus_handles.h"
#include "toolkit/core/text_format.h"

namespace zelvo::toolkit {

struct EditBoxOptions {
  std::optional<int> inputMode;              // default 0, EditInputMode
  std::optional<std::string> passwordCharacter;  // default "*"
  std::optional<Argb> textColour;            // default black, alpha 230
  std::optional<Argb> backgroundColour;      // default white, alpha 160; 0 none
  std::optional<std::string> fontName;       // any of these three: a font of its own
  std::optional<float> fontSize;
  std::optional<int> fontStyle;
  std::optional<Argb> border;                // default 1 (sunken); 0 none; else a colour
  std::optional<int> visible;                // default 1
};

// Called during every paint with (window number, control position).
using EditPaintCallback = std::function<void(int, int)>;

class EditBox : public Control {
 public:
  static constexpr LPARAM kEditKey = 10086;
  static constexpr unsigned kBlinkMilliseconds = 500;

  ~EditBox() override;

  // Own operations in table order.
  int handleMessage(Control* handle, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                    int position, int direct) override;
  void paint(int windowNumber, int position, int direct);
  // The character boundary nearest to client x; also moves the caret there
  // (the anchor stays).
  int caretIndexAtCursor(int windowNumber, float x);
  // Rectangle of the selected text in client pixels; false when nothing is
  // selected.
  bool selectionRectangle(int windowNumber, RectF& out) const;
  void layout(int windowNumber);
  void drawCaret(int windowNumber, bool shown);
  void scrollToCaret();
  void caretBefore(int windowNumber, int index);
  void caretAfter(int windowNumber, int index);
  void keyInput(int windowNumber, int position, WPARAM code, LPARAM lParam, int direct);
  void deleteSelectionOrCharacter(int windowNumber, int position, int direct, bool forward = false);
  void insertText(int windowNumber, int position, int direct, std::u32string_view text);
  void moveCaret(int windowNumber, int position, int direct, bool forward);
  // 1 when the text is within the maximum length.
  int enforceMaximumLength() const;
  int create(HWND hostWindow, const std::string& text, int x, int y, int width, int height,
             const EditBoxOptions& options = {});
  std::string text(std::optional<std::string> newText = std::nullopt);
  void setTextColour(Argb colour);
  int inputMode(std::optional<int> mode = std::nullopt);
  int maximumLength(std::optional<int> bytes = std::nullopt);
  std::string selectedText() const { return selected_; }
  void setPaintCallback(EditPaintCallback callback) { paintCallback_ = std::move(callback); }

  // For tests and the program's inspection.
  const EditText& editText() const { return edit_; }
  float scrollOffset() const { return scroll_; }
  float caretX() const;
  bool caretShown() const { return caretDrawn_; }
  std::string displayText() const;

 private:
  GpFont* font() const;
  RectF inner() const;
  float widthOf(int windowNumber, char32_t c);
  // Caret x of every boundary, relative to the text's start.
  void measure(int windowNumber);
  void afterEdit(int windowNumber, int position, int direct);
  void startBlinking(int windowNumber, int position);
  void stopBlinking(int windowNumber, int position);
  void copySelection();
  void paste(int windowNumber, int position, int direct);
  void onMouse(UINT message, WPARAM wParam, LPARAM lParam, int windowNumber, int position, int direct);

  int lastMessage_ = 0;
  FontPtr ownFont_;
  Argb background_ = argb(160, 255, 255, 255);
  Argb border_ = 1;
  int inputMode_ = kEditNormal;
  std::u32string passwordCharacter_ = U"*";
  int maximumLength_ = 0;
  TextFormat format_;
  float textTop_ = 0;
  float textHeight_ = 0;
  EditText edit_;
  int twoByteCount_ = 0;
  Argb textColour_ = argb(230, 0, 0, 0);
  float scroll_ = 0;
  std::string selected_;
  int blinkCounter_ = 0;
  int doubleClick_ = 0;
  int caretActive_ = 0;  // the caret may be drawn
  int caretOn_ = 0;
  bool caretDrawn_ = false;
  EditPaintCallback paintCallback_;
  ClickBehaviour click_;
  char16_t pendingHalf_ = 0;  // first half of a surrogate pair
  std::vector<float> offsets_;  // size + 1 entries
  std::unordered_map<char32_t, float> widths_;
};

}  // namespace zelvo::toolkit
