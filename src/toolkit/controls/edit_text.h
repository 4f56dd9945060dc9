// The text of a single-line edit box and what typing does to it: the
// characters, the caret and the selection anchor, the input modes, the
// maximum length in GBK bytes. Positions count characters (a Chinese
// character is one, though GBK stores it in two bytes). Portable, so the
// editing rules are tested natively; EditBox draws it and feeds it keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvo::toolkit {

enum EditInputMode : int {
  kEditNormal = 0,
  kEditReadOnly = 1,
  kEditPassword = 2,
  kEditDigits = 3,
  kEditNumber = 4,  // digits and "."
};

class EditText {
 public:
  // Replaces the text; caret, anchor at 0. Not held to the maximum length:
  // the program may set a longer hint.
  void setText(std::string_view utf8);
  std::string text() const;
  const std::u32string& characters() const { return characters_; }
  int size() const { return static_cast<int>(characters_.size()); }
  bool empty() const { return characters_.empty(); }

  int caret() const { return caret_; }
  int anchor() const { return anchor_; }
  int selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  int selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool hasSelection() const { return caret_ != anchor_; }
  std::string selectedText() const;

  // Moves the caret to `index` (clamped); `extend` keeps the anchor where it
  // is, so the selection grows or shrinks, else the selection collapses.
  void moveTo(int index, bool extend);
  void moveBy(int delta, bool extend) { moveTo(caret_ + delta, extend); }
  void selectAll();

  // Whether a typed character may enter the text in `mode`: printable
  // characters only (no control characters), digits only in the digit
  // modes, "." too in number mode, nothing in read-only mode and nothing
  // beyond ASCII in the digit modes.
  static bool accepts(int mode, char32_t c);
  // Replaces the selection by `text` (whatever `accepts` lets through is the
  // caller's business). With a maximum length (bytes, 0 = none) only the
  // leading characters that fit are inserted: a character never goes in
  // half, and what was there is never cut. The caret ends after what went
  // in. Returns the number of characters inserted.
  int insert(std::u32string_view text, int maximumBytes);
  // Backspace: the selection, else the character before the caret.
  bool deleteBackward();
  // Delete: the selection, else the character after the caret.
  bool deleteForward();

  // GBK bytes of the whole text, and of the characters that take two.
  int byteLength() const;
  int twoByteCount() const;
  static int byteLengthOf(char32_t c);

  static std::u32string decode(std::string_view utf8);
  static std::string encode(std::u32string_view characters);

 private:
  void eraseSelection();

  std::u32string characters_;
  int caret_ = 0;
  int anchor_ = 0;
};

}  // namespace zelvo::toolkit
