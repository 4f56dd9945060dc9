// Conversions between the program's internal UTF-8 and the two encodings it
// meets at its boundaries: UTF-16 (Win32 calls) and GBK, code page 936 (files,
// network bodies, byte-counting rules).
//
// Bad input has a fixed result and never cuts the rest of the text short:
// - invalid UTF-8 bytes and lone UTF-16 surrogates decode as U+FFFD, one per
//   offending byte or unit;
// - bytes that are not GBK decode as U+FFFD, one per offending byte;
// - characters that GBK cannot represent encode as '?'.
#pragma once

#include <string>
#include <string_view>

namespace zelvo::text {

inline constexpr char32_t kReplacement = U'\uFFFD';

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// True when the bytes are well-formed UTF-8; stops at the first fault.
bool isValidUtf8(std::string_view bytes);
// True when every byte from 0x80 on stands in a sequence of UTF-8's shape, a
// lead byte C2..F7 and its continuation bytes, even one that decodes to no
// character (an overlong form, an encoded surrogate, as some tools write
// them): the guess at a file's encoding, looser than isValidUtf8.
bool hasUtf8Shape(std::string_view bytes);
std::string utf8ToGbk(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);

// Bytes of a Windows code page (936, 1252, 932...) as UTF-16, the way the
// system's converter reads them: a byte that is no character of the page
// decodes as U+FFFD. Code page 42 (symbol fonts) maps byte b to U+F000 + b.
// An unknown code page reads as 1252.
std::u16string decodeCodePage(unsigned codePage, std::string_view bytes);

// Length in bytes of the text once encoded as GBK, the unit in which the
// program's length rules count (a Chinese character counts 2).
std::size_t gbkLength(std::string_view utf8);

#ifdef _WIN32
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
#endif

}  // namespace zelvo::text
