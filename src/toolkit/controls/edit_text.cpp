/*
 * Keeps the edit box's text as UTF-32 characters and converts only at the edges: setText and
 * text() go through UTF-16 to and from UTF-8, so caret and anchor indices count whole characters,
 * surrogate pairs included. Every edit first removes an existing selection with eraseSelection and
 * then leaves caret and anchor equal, so no selection survives an insert or a delete. Byte limits
 * are summed per character with byteLengthOf: one byte below 0x80, and otherwise the GBK length
 * that text::gbkLength reports for that character on its own.
 */
#include "toolkit/controls/edit_text.h"

#include <algorithm>

#include "platform/text_codec.h"

namespace zelvo::toolkit {

std::u32string EditText::decode(std::string_view utf8) {
  const std::u16string units = text::utf8ToUtf16(utf8);
  std::u32string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // A high surrogate followed by a low one becomes one code point; a half without its partner
    // passes through unchanged as a character of its own.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      out += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      out += unit;
    }
  }
  return out;
}

std::string EditText::encode(std::u32string_view characters) {
  std::u16string units;
  units.reserve(characters.size());
  for (char32_t c : characters) {
    // Code points from 0x10000 up are split back into a pair: 0x1F600 minus 0x10000 is 0xF600,
    // whose upper ten bits give 0xD83D and lower ten bits give 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (c >> 10));
      units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return text::utf16ToUtf8(units);
}

void EditText::setText(std::string_view utf8) {
  characters_ = decode(utf8);
  caret_ = anchor_ = 0;
}

std::string EditText::text() const { return encode(characters_); }

std::string EditText::selectedText() const {
  return encode(std::u32string_view(characters_).substr(selectionStart(), selectionEnd() - selectionStart()));
}

void EditText::moveTo(int index, bool extend) {
  caret_ = std::clamp(index, 0, size());
  if (!extend) anchor_ = caret_;
}

void EditText::selectAll() {
  anchor_ = 0;
  caret_ = size();
}

bool EditText::accepts(int mode, char32_t c) {
  if (mode == kEditReadOnly) return false;
  if (c < 0x20 || c == 0x7F) return false;
  if (mode == kEditDigits) return c >= '0' && c <= '9';
  if (mode == kEditNumber) return (c >= '0' && c <= '9') || c == '.';
  if (c >= 0x80 && mode != kEditNormal && mode != kEditPassword) return false;
  // Lone surrogate halves are not characters.
  return !(c >= 0xD800 && c <= 0xDFFF);
}

int EditText::byteLengthOf(char32_t c) {
  if (c < 0x80) return 1;
  return static_cast<int>(text::gbkLength(encode(std::u32string_view(&c, 1))));
}

int EditText::byteLength() const {
  int bytes = 0;
  for (char32_t c : characters_) bytes += byteLengthOf(c);
  return bytes;
}

int EditText::twoByteCount() const {
  int count = 0;
  for (char32_t c : characters_) count += byteLengthOf(c) == 2;
  return count;
}

void EditText::eraseSelection() {
  if (!hasSelection()) return;
  const int start = selectionStart();
  characters_.erase(start, selectionEnd() - start);
  caret_ = anchor_ = start;
}

int EditText::insert(std::u32string_view text, int maximumBytes) {
  eraseSelection();
  std::size_t count = text.size();
  if (maximumBytes > 0) {
    // Room is measured after the selection is gone, so replaced text frees its bytes. With a limit
    // of 10, 8 bytes present and "ab" followed by a two-byte character, room goes 2, 1, 0 and the
    // loop stops before the third, so 2 are inserted. It stops at the first character that does
    // not fit, even if later ones would.
    int room = maximumBytes - byteLength();
    count = 0;
    while (count < text.size() && byteLengthOf(text[count]) <= room) room -= byteLengthOf(text[count++]);
  }
  characters_.insert(static_cast<std::size_t>(caret_), text.substr(0, count));
  caret_ += static_cast<int>(count);
  anchor_ = caret_;
  return static_cast<int>(count);
}

bool EditText::deleteBackward() {
  if (hasSelection()) {
    eraseSelection();
    return true;
  }
  if (caret_ == 0) return false;
  characters_.erase(static_cast<std::size_t>(caret_ - 1), 1);
  anchor_ = --caret_;
  return true;
}

bool EditText::deleteForward() {
  if (hasSelection()) {
    eraseSelection();
    return true;
  }
  if (caret_ >= size()) return false;
  characters_.erase(static_cast<std::size_t>(caret_), 1);
  anchor_ = caret_;
  return true;
}

}  // namespace zelvo::toolkit
