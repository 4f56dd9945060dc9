/*
 * Converts text between UTF-8, UTF-16, GBK and Windows code pages. decodeUtf8 reads one code
 * point, turning each malformed byte into U+FFFD and moving one byte on. The conversions from
 * UTF-8 decode through it, so bad input yields replacement characters instead of errors. On
 * Windows the GBK and code-page paths use MultiByteToWideChar and WideCharToMultiByte; elsewhere
 * they run iconv through convert(), whose callback picks each replacement and how many bytes to
 * skip.
 */
#include "platform/text_codec.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace zelvo::text {
namespace {

// Symbol fonts' code page (CP_SYMBOL).
constexpr unsigned kSymbolCodePage = 42;

// Continuation bytes are 10xxxxxx: 0x80 to 0xBF.
constexpr bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the sequence a byte starts; 0 for a byte that starts none
// (a continuation byte, F8..FF).
constexpr int leadLength(unsigned char lead) {
  // Example: 0xE4 & 0xF0 is 0xE0, so it leads three bytes; 0xF8 matches no mask and gives 0.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// True when the sequence of `length` bytes at `pos` is whole: its lead
// followed by continuation bytes.
bool continuationsFollow(std::string_view s, std::size_t pos, int length) {
  // A sequence cut off by the end of the text counts as broken.
  if (pos + length > s.size()) return false;
  for (int i = 1; i < length; ++i)
    if (!isContinuation(static_cast<unsigned char>(s[pos + i]))) return false;
  return true;
}

// Decodes one code point at `pos`, advancing it; malformed input yields
// U+FFFD and advances by exactly one byte so nothing after it is lost.
char32_t decodeUtf8(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  const int length = leadLength(lead);
  if (length == 1) {
    ++pos;
    return lead;
  }
  if (length == 0 || !continuationsFollow(s, pos, length)) {
    ++pos;
    return kReplacement;
  }
  // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  // Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  char32_t cp = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
  constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};  // below: an overlong form
  // Overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and surrogates are
  // refused like broken bytes, again advancing one byte.
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return cp;
}

// cp must be at most 0x10FFFF; each caller here passes a decoded code point, a UTF-16 unit or a
// combined pair.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The same text with every malformed sequence replaced, so that the
// platform converters below only ever see valid UTF-8.
[[maybe_unused]] std::string sanitizedUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) appendUtf8(out, decodeUtf8(s, pos));
  return out;
}

[[maybe_unused]] std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  constexpr std::string_view kEncodedReplacement = "\xEF\xBF\xBD";
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t at = pos;
    // A U+FFFD result is a fault only when the bytes were not themselves an encoded U+FFFD. EF BF
    // BD decodes to it and is valid, while a lone 0xFF decodes to it too and is not.
    if (decodeUtf8(bytes, pos) == kReplacement && bytes.substr(at, kEncodedReplacement.size()) != kEncodedReplacement)
      return false;
  }
  return true;
}

bool hasUtf8Shape(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    const int length = leadLength(lead);
    // C0 and C1 start only overlong forms of ASCII, never text.
    if (length == 0 || lead == 0xC0 || lead == 0xC1 || !continuationsFollow(bytes, pos, length)) return false;
    pos += length;
  }
  return true;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = decodeUtf8(utf8, pos);
    // Example: U+1F600 less 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF
    // = 0x200 gives DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // A BMP unit needs at most three bytes and a pair four for two units, so three per unit covers
  // the worst case.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

#ifdef _WIN32

std::wstring widen(std::string_view utf8) {
  const std::u16string u16 = utf8ToUtf16(utf8);
  return std::wstring(u16.begin(), u16.end());
}

std::string narrow(std::wstring_view wide) {
  return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

namespace {
constexpr UINT kGbk = 936;

bool decodesAsGbk(const char* bytes, int count, wchar_t* out, int& produced) {
  // MB_ERR_INVALID_CHARS makes an undecodable sequence return 0 instead of a default character;
  // out holds at most two units.
  produced = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, count, out, 2);
  return produced > 0;
}
}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
  if (gbk.empty()) return {};
  // Fast path: the whole text is valid.
  const int whole = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), int(gbk.size()), nullptr, 0);
  if (whole > 0) {
    std::wstring wide(whole, L'\0');
    MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), int(gbk.size()), wide.data(), whole);
    return narrow(wide);
  }
  // Slow path: character by character, replacing what does not decode.
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  for (std::size_t pos = 0; pos < gbk.size();) {
    const auto lead = static_cast<unsigned char>(gbk[pos]);
    if (lead < 0x80) {
      out += char(lead);
      ++pos;
      continue;
    }
    wchar_t w[2];
    int produced = 0;
    // A lead of 0x80 and up is first tried as a two-byte pair, which must give exactly one
    // character; a pair that fails falls back to the byte alone.
    if (pos + 1 < gbk.size() && decodesAsGbk(gbk.data() + pos, 2, w, produced) && produced == 1) {
      out += narrow(std::wstring_view(w, 1));
      pos += 2;
    } else if (decodesAsGbk(gbk.data() + pos, 1, w, produced) && produced == 1 && w[0] != 0xFFFD) {
      out += narrow(std::wstring_view(w, 1));  // the single-byte 0x80 (euro sign)
      ++pos;
    } else {
      appendUtf8(out, kReplacement);
      ++pos;
    }
  }
  return out;
}

std::string utf8ToGbk(std::string_view utf8) {
  if (utf8.empty()) return {};
  // Characters beyond the BMP have no GBK code; one '?' each, not one per
  // surrogate.
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = decodeUtf8(utf8, pos);
    // Malformed UTF-8 arrives here already as U+FFFD from the decoder.
    wide += cp >= 0x10000 ? L'?' : static_cast<wchar_t>(cp);
  }
  // The first call sizes the output and the second fills it; '?' stands in for characters GBK
  // lacks.
  const int size = WideCharToMultiByte(kGbk, 0, wide.data(), int(wide.size()), nullptr, 0, "?", nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(kGbk, 0, wide.data(), int(wide.size()), out.data(), size, "?", nullptr);
  return out;
}

std::u16string decodeCodePage(unsigned codePage, std::string_view bytes) {
  std::u16string out;
  if (bytes.empty()) return out;
  if (codePage == kSymbolCodePage) {
    // Each byte b becomes U+F000 | b, so 0x41 gives U+F041; no table is consulted.
    for (char c : bytes) out += static_cast<char16_t>(0xF000 | static_cast<unsigned char>(c));
    return out;
  }
  if (!IsValidCodePage(codePage)) codePage = 1252;
  const int size = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (size <= 0) return out;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), wide.data(), size);
  return std::u16string(wide.begin(), wide.end());
}

#else  // iconv in the host tree

namespace {
class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (valid()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

// Runs iconv over `in`; at every position it cannot convert, `onError`
// appends a replacement and says how many input bytes to skip.
template <typename OnError>
std::string convert(const char* to, const char* from, std::string_view in, OnError onError) {
  Iconv cd(to, from);
  std::string out;
  if (!cd.valid()) return out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buffer[4096];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    // iconv advances src and dst and counts down both lengths; the bytes converted so far are kept
    // even when it stops with an error.
    const std::size_t rc = iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    // E2BIG only means the 4096-byte buffer is full, so the loop goes round with an empty one. Any
    // other error (EILSEQ, EINVAL) leaves src at the byte that failed.
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // skip is clamped to what is left, so a lead near the end cannot step past the input.
      const std::size_t skip = std::min(srcLeft, onError(out, static_cast<unsigned char>(*src)));
      src += skip;
      srcLeft -= skip;
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}
}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
  return convert("UTF-8", "GBK", gbk, [](std::string& out, unsigned char) {
    appendUtf8(out, kReplacement);
    return std::size_t{1};
  });
}

std::string utf8ToGbk(std::string_view utf8) {
  const std::string clean = sanitizedUtf8(utf8);
  // Input is sanitized first, so iconv sees only valid UTF-8 and an error means a character GBK
  // lacks; skipping its whole sequence gives one '?' per character.
  return convert("GBK", "UTF-8", clean, [](std::string& out, unsigned char lead) {
    out += '?';
    return utf8SequenceLength(lead);
  });
}

std::u16string decodeCodePage(unsigned codePage, std::string_view bytes) {
  std::u16string out;
  if (codePage == kSymbolCodePage) {
    for (char c : bytes) out += static_cast<char16_t>(0xF000 | static_cast<unsigned char>(c));
    return out;
  }
  std::string name = "CP" + std::to_string(codePage);
  // An encoding iconv cannot open is read as CP1252, as on Windows.
  if (Iconv probe("UTF-16LE", name.c_str()); !probe.valid()) name = "CP1252";
  const std::string units = convert("UTF-16LE", name.c_str(), bytes, [](std::string& o, unsigned char) {
    o += "\xFD\xFF";  // U+FFFD, little-endian
    return std::size_t{1};
  });
  for (std::size_t i = 0; i + 1 < units.size(); i += 2)
    out += static_cast<char16_t>(static_cast<unsigned char>(units[i]) | static_cast<unsigned char>(units[i + 1]) << 8);
  return out;
}

#endif

// The number of bytes the text takes once encoded as GBK, found by converting it.
std::size_t gbkLength(std::string_view utf8) { return utf8ToGbk(utf8).size(); }

}  // namespace zelvo::text
