// Reads RTF as its tokens: group braces, control words with their
// parameters, control symbols, "\'hh" bytes, "\binN" data and the literal
// bytes of text, each with where it lies in the source, so that a caller
// can copy the source around the tokens it changes. Line ends in the source
// mean nothing in RTF and are passed over. Damaged input (a backslash at the
// very end, a "\bin" longer than what is left) ends the tokens early; it
// never reads past the source. Portable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo::editor {

struct RtfToken {
  enum class Kind { Open, Close, Word, Symbol, Hex, Text, Binary, End };
  Kind kind = Kind::End;
  std::size_t begin = 0, end = 0;  // the token's bytes (a word's delimiting space included)
  std::string_view name;           // Word: its letters; Symbol: its one character
  bool hasParameter = false;
  long parameter = 0;
  unsigned char byte = 0;  // Hex: the value; Text: the byte
};

class RtfTokenizer {
 public:
  explicit RtfTokenizer(std::string_view rtf) : rtf_(rtf) {}

  RtfToken next();
  std::string_view source() const { return rtf_; }

 private:
  RtfToken controlAt(std::size_t at);

  std::string_view rtf_;
  std::size_t at_ = 0;
};

// The document's first paragraphs as a document of their own: the source up
// to the end of the first top-level paragraph that ends at or past `bytes`,
// with the brace that closes the document. None when no such paragraph
// ends (a short document, or damaged RTF).
std::optional<std::string> rtfOpening(std::string_view rtf, std::size_t bytes);

}  // namespace zelvo::editor
