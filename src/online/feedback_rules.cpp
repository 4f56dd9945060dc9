/*
 * Checks the feedback fields, encodes the form body and judges the answer's status.
 * feedbackProblem returns the first refusing message in its fixed order, and feedbackBody runs
 * each value through formEncodeGbk.
 */
#include "online/feedback_rules.h"

#include "platform/text_codec.h"

namespace zelvo::online {
namespace {

bool qqAtLeast10000(std::string_view qq) {
  while (!qq.empty() && (qq.front() == ' ' || qq.front() == '\t')) qq.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < qq.size() && qq[digits] >= '0' && qq[digits] <= '9') ++digits;
  std::string_view number = qq.substr(0, digits);
  while (!number.empty() && number.front() == '0') number.remove_prefix(1);
  // The digits are compared as text after stripping leading zeros, so no overflow is possible.
  // More than five digits is at least 100000, and exactly five compares against "10000" in lexical
  // order. "00123" leaves "123" and is refused; "abc" leaves nothing and is refused.
  return number.size() > 5 || (number.size() == 5 && number >= "10000");
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

}  // namespace

std::optional<std::string> feedbackProblem(std::string_view nickname, std::string_view qq, std::string_view message) {
  if (nickname.empty() || qq.empty() || message.empty()) return kFieldsMissingText;
  if (!qqAtLeast10000(qq)) return kBadQqText;
  // The length is in GBK bytes, not characters.
  if (text::gbkLength(message) < 10) return kShortMessageText;
  return std::nullopt;
}

std::string formEncodeGbk(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text::utf8ToGbk(utf8)) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      // High nibble first, then low, so byte 0xD6 becomes "%D6".
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string feedbackBody(std::string_view nickname, std::string_view message, std::string_view qq,
                         std::string_view mail) {
  return "Books_Name=" + formEncodeGbk(nickname) + "&Books_Info=" + formEncodeGbk(message) +
         "&Books_Qq=" + formEncodeGbk(qq) + "&Books_Mail=" + formEncodeGbk(mail);
}

bool feedbackAccepted(int httpStatus) { return httpStatus >= 200 && httpStatus < 300; }

}  // namespace zelvo::online
