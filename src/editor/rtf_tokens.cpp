/*
 * Splits RTF into tokens, one per call. next passes over line ends, hands a backslash to controlAt
 * and returns any other byte as an open brace, close brace or text byte. controlAt reads hex
 * bytes, symbols and words with their parameters, and skips \bin data. rtfOpening walks these
 * tokens, counting brace depth.
 */
#include "editor/rtf_tokens.h"

namespace zelvo::editor {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parameters beyond this are damage, not numbers; they are kept in range.
constexpr long kLargestParameter = 1L << 30;

}  // namespace

RtfToken RtfTokenizer::next() {
  while (at_ < rtf_.size() && (rtf_[at_] == '\r' || rtf_[at_] == '\n')) ++at_;
  RtfToken token;
  token.begin = at_;
  if (at_ >= rtf_.size()) {
    token.end = at_;
    return token;
  }
  const char c = rtf_[at_];
  if (c == '\\') return controlAt(at_);
  token.kind = c == '{' ? RtfToken::Kind::Open : c == '}' ? RtfToken::Kind::Close : RtfToken::Kind::Text;
  token.byte = static_cast<unsigned char>(c);
  token.end = ++at_;
  return token;
}

RtfToken RtfTokenizer::controlAt(std::size_t at) {
  RtfToken token;
  token.begin = at;
  std::size_t i = at + 1;
  if (i >= rtf_.size()) {
    at_ = rtf_.size();
    token.end = at_;
    return token;  // a lone backslash at the end: nothing more
  }
  if (!isLetter(rtf_[i])) {
    if (rtf_[i] == '\'') {
      // Both hex digits must be present; "\'4x" or a source cut short falls through to a
      // one-character symbol named by the quote.
      const int high = i + 1 < rtf_.size() ? hexValue(rtf_[i + 1]) : -1;
      const int low = i + 2 < rtf_.size() ? hexValue(rtf_[i + 2]) : -1;
      if (high >= 0 && low >= 0) {
        token.kind = RtfToken::Kind::Hex;
        token.byte = static_cast<unsigned char>(high * 16 + low);
        token.end = at_ = i + 3;
        return token;
      }
    }
    token.kind = RtfToken::Kind::Symbol;
    token.name = rtf_.substr(i, 1);
    token.end = at_ = i + 1;
    return token;
  }
  const std::size_t nameStart = i;
  while (i < rtf_.size() && isLetter(rtf_[i])) ++i;
  token.kind = RtfToken::Kind::Word;
  token.name = rtf_.substr(nameStart, i - nameStart);
  if (i < rtf_.size() && (rtf_[i] == '-' || isDigit(rtf_[i]))) {
    const bool negative = rtf_[i] == '-';
    if (negative) ++i;
    long value = 0;
    bool digits = false;
    while (i < rtf_.size() && isDigit(rtf_[i])) {
      // Once the value reaches 2^30, later digits are still consumed but no longer added. For
      // example, "\fs-24 " gives the name fs and the parameter -24, and the space ends the token.
      if (value < kLargestParameter) value = value * 10 + (rtf_[i] - '0');
      digits = true;
      ++i;
    }
    // A minus sign with no digits after it is consumed but leaves hasParameter false.
    token.hasParameter = digits;
    token.parameter = negative ? -value : value;
  }
  if (i < rtf_.size() && rtf_[i] == ' ') ++i;
  token.end = at_ = i;
  if (token.name == "bin" && token.hasParameter) {
    token.kind = RtfToken::Kind::Binary;
    const std::size_t left = rtf_.size() - token.end;
    const auto length = static_cast<std::size_t>(token.parameter < 0 ? 0 : token.parameter);
    // The data length is clamped to the bytes left, and a negative length counts as zero, so no
    // later token starts past the source.
    token.end = at_ = token.end + (length < left ? length : left);
  }
  return token;
}

std::optional<std::string> rtfOpening(std::string_view rtf, std::size_t bytes) {
  RtfTokenizer tokens(rtf);
  int depth = 0;
  for (RtfToken token = tokens.next(); token.kind != RtfToken::Kind::End; token = tokens.next()) {
    if (token.kind == RtfToken::Kind::Open) ++depth;
    if (token.kind == RtfToken::Kind::Close && --depth <= 0) break;
    // Depth 1 is directly inside the document group. With bytes at 100, a \par ending at byte 80
    // is passed over, and the cut falls after the next one ending at or past 100.
    if (depth == 1 && token.end >= bytes && token.kind == RtfToken::Kind::Word && token.name == "par")
      return std::string(rtf.substr(0, token.end)) + "}";
  }
  return std::nullopt;
}

}  // namespace zelvo::editor
