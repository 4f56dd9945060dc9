/*
 * Accepts only http or https addresses. The whole text must hold no control byte, and the host
 * part must be present, with no space or backslash and no leading ':' or '@'.
 */
#include "platform/web_address.h"

#include <cctype>

namespace zelvo::web {
namespace {

// Only the text's bytes are lowered, so the prefix must already be lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool isWebAddress(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  std::string_view rest;
  if (startsWithNoCase(text, "http://"))
    rest = text.substr(7);
  else if (startsWithNoCase(text, "https://"))
    rest = text.substr(8);
  else
    return false;
  // The host: up to the path, query or fragment; not empty, no space.
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.empty() || host.find(' ') != std::string_view::npos || host.find('\\') != std::string_view::npos) return false;
  if (host.front() == ':' || host.front() == '@') return false;
  return true;
}

}  // namespace zelvo::web
