/*
 * Lists the installed font families by enumerating every character set on the screen's device
 * context. The callback collects each face name once, using a set of wide names it shares with the
 * caller.
 */
#include "settings/font_families.h"

#include <windows.h>

#include <set>

#include "platform/text_codec.h"

namespace zelvo::settings {
namespace {

struct Collected {
  std::vector<std::string> names;
  std::set<std::wstring> seen;
};

int CALLBACK collectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* collected = reinterpret_cast<Collected*>(data);
  // One entry per family, whatever character sets it comes in.
  if (collected->seen.insert(font->lfFaceName).second) collected->names.push_back(text::narrow(font->lfFaceName));
  // Returning nonzero keeps the enumeration going.
  return 1;
}

}  // namespace

std::vector<std::string> installedFontFamilies() {
  Collected collected;
  HDC dc = GetDC(nullptr);
  // Without a screen DC the list is empty.
  if (!dc) return {};
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &query, collectFamily, reinterpret_cast<LPARAM>(&collected), 0);
  ReleaseDC(nullptr, dc);
  return std::move(collected.names);
}

}  // namespace zelvo::settings
