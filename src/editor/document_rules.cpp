#include "editor/document_rules.h"

#include <algorithm>
#include <cctype>

#include "platform/text_codec.h"

namespace zelvo::editor {
namespace {

bool hasNonAscii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A last odd byte is half a character: it reads as a replacement character,
// as a lone surrogate does.
std::u16string utf16FromBytes(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2 + 1);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    out += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  if (bytes.size() % 2 != 0) out += u'\uFFFD';
  return out;
}

// UTF-16 without a byte-order mark: text of Latin letters, digits and
// line ends has a zero in every other byte, on the same side throughout,
// which neither GBK nor UTF-8 text ever has. Chinese text alone has few
// zeros; its line ends still give it away (CR LF as 0D 00 0A 00).
enum class Utf16Order { None, Little, Big };

Utf16Order utf16OrderOf(std::string_view bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size() & ~std::size_t{1}, 1 << 16);
  if (n < 2) return Utf16Order::None;
  std::size_t evenZeros = 0, oddZeros = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    evenZeros += bytes[i] == '\0';
    oddZeros += bytes[i + 1] == '\0';
  }
  const std::size_t units = n / 2;
  if (oddZeros * 4 >= units && evenZeros * 20 <= units) return Utf16Order::Little;
  if (evenZeros * 4 >= units && oddZeros * 20 <= units) return Utf16Order::Big;
  const std::string_view head = bytes.substr(0, n);
  for (std::size_t at = head.find(std::string_view("\r\0\n\0", 4)); at != std::string_view::npos;
       at = head.find(std::string_view("\r\0\n\0", 4), at + 1))
    if (at % 2 == 0) return Utf16Order::Little;
  for (std::size_t at = head.find(std::string_view("\0\r\0\n", 4)); at != std::string_view::npos;
       at = head.find(std::string_view("\0\r\0\n", 4), at + 1))
    if (at % 2 == 0) return Utf16Order::Big;
  return Utf16Order::None;
}

}  // namespace

DocumentKind documentKind(std::string_view path) {
  if (path.size() < 3) return DocumentKind::None;
  std::string last(path.substr(path.size() - 3));
  for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (last == "txt") return DocumentKind::Text;
  if (last == "rtf") return DocumentKind::Rtf;
  return DocumentKind::None;
}

std::string decodeTextDocument(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return text::utf16ToUtf8(utf16FromBytes(bytes.substr(2), false));
  if (bytes.starts_with("\xFE\xFF")) return text::utf16ToUtf8(utf16FromBytes(bytes.substr(2), true));
  if (hasNonAscii(bytes) && text::hasUtf8Shape(bytes)) return std::string(bytes);
  // ASCII text holds no zero bytes: only UTF-16 does.
  if (const Utf16Order order = utf16OrderOf(bytes); order != Utf16Order::None)
    return text::utf16ToUtf8(utf16FromBytes(bytes, order == Utf16Order::Big));
  return text::gbkToUtf8(bytes);
}

std::string withCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string encodeTextDocument(std::string_view utf8) {
  const std::string text = withCrLf(utf8);
  std::string gbk = text::utf8ToGbk(text);
  // A '?' that was not in the text marks a character GBK could not hold
  // (0x3F is never part of a two-byte GBK character, so the count is exact).
  std::size_t asked = 0, got = 0;
  for (char c : text) asked += c == '?';
  for (char c : gbk) got += c == '?';
  // GBK bytes can also start like a UTF-8 mark ("锘"), be valid UTF-8
  // ("涓枃") or have the zeros of UTF-16 (a NUL in the text): such text is
  // saved in UTF-8 too, which reads back as it was.
  if (got == asked && decodeTextDocument(gbk) == text) return gbk;
  return "\xEF\xBB\xBF" + text;
}

std::string saveFailedBoxText(std::string_view path) {
  return "保存" + std::string(path) + "失败！\r\n可能该文件已被打开。";
}
std::string savedNotice(std::string_view path) { return "保存成功! " + std::string(path); }
std::string saveFailedNotice(std::string_view path) { return "保存失败! " + std::string(path); }
std::string openedNotice(std::string_view path) { return "打开成功! " + std::string(path); }
std::string draftImportedNotice(std::string_view path, int cues) {
  return "已导入草稿（" + std::to_string(cues) + " 段），保存时请另选文件名: " + std::string(path);
}
std::string draftWithoutTimesText(std::string_view path) {
  return "文件中没有找到任何时间（如 00:01:02,000 --> 00:01:05,000 或 [00:01:02]），未导入：\r\n" + std::string(path);
}
std::string draftUnreadableText(std::string_view path) { return "无法读取文件，未导入：\r\n" + std::string(path); }
std::string subtitlesExportedNotice(std::string_view path, int cues) {
  return "已导出字幕（" + std::to_string(cues) + " 条）: " + std::string(path);
}
std::string noSubtitlesText() {
  return "文稿中没有带时间的时间标记（如【01:05】），无法导出字幕。\r\n请在每段开头用 Ctrl+M 插入时间标记后再导出。";
}

}  // namespace zelvo::editor
