/*
 * Reads the version file and judges versions and presence answers without any network access.
 * parseVersionFile converts the bytes to UTF-8 and parses them with pugixml. It then takes the
 * version, the description lines and two links from the root element, cutting or dropping each
 * field at its cap. isNewerVersion and isCurrentOrNewer compare through versionParts and
 * compareNumbers; the remaining functions build request paths and the texts the host shows.
 */
#include "online/update_rules.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/text_codec.h"
#include "platform/web_address.h"

namespace zelvo::online {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// True only for an opening "<?xml ... ?>" whose lower-cased text holds a quoted utf-8, in either
// quote style.
bool declaresUtf8(std::string_view bytes) {
  const auto end = bytes.find("?>");
  if (!bytes.starts_with("<?xml") || end == std::string_view::npos) return false;
  std::string declaration(bytes.substr(0, end));
  for (char& c : declaration) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return declaration.find("\"utf-8\"") != std::string::npos || declaration.find("'utf-8'") != std::string::npos;
}

std::string asUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (declaresUtf8(bytes)) return std::string(bytes);
  // Anything else, including a file with no declaration, is read as GBK.
  return text::gbkToUtf8(bytes);
}

std::string textOf(const pugi::xml_node& node) {
  std::string text;
  for (const auto& child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return text;
}

// The first `limit` bytes of UTF-8 text, never ending inside a character.
std::string cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// The file arrives over plain HTTP: a path, a program or any other scheme
// in it must never reach the shell.
std::string linkOf(const pugi::xml_node& node) {
  const std::string link(trimmed(textOf(node)));
  return link.size() <= kMaxLinkBytes && web::isWebAddress(link) ? link : std::string();
}

// "6.1.0" as its numbers, leading zeros gone; none when it is not a version.
std::optional<std::vector<std::string_view>> versionParts(std::string_view text) {
  text = trimmed(text);
  std::vector<std::string_view> parts;
  while (true) {
    const auto dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    // An empty part rejects "", "6." and "6..1"; a non-digit rejects "v7".
    if (part.empty()) return std::nullopt;
    for (char c : part)
      if (c < '0' || c > '9') return std::nullopt;
    while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
    parts.push_back(part);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  while (parts.size() > 1 && parts.back() == "0") parts.pop_back();
  return parts;
}

// Compares two numbers written without leading zeros, of any length.
int compareNumbers(std::string_view a, std::string_view b) {
  // Without leading zeros the longer number is the larger, so "10" beats "9" on length alone.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace

std::optional<VersionInfo> parseVersionFile(std::string_view bytes) {
  if (bytes.size() > kMaxVersionFileBytes) return std::nullopt;
  const std::string utf8 = asUtf8(bytes);
  pugi::xml_document document;
  if (!document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
  const pugi::xml_node root = document.document_element();
  const pugi::xml_node ver = root.child("Ver");
  if (!ver) return std::nullopt;
  VersionInfo info;
  info.version = std::string(trimmed(textOf(ver)));
  // An over-long version rejects the whole file, while over-long lines and links are only cut or
  // emptied.
  if (info.version.size() > kMaxVersionBytes) return std::nullopt;
  std::size_t lines = 0;
  for (const auto& child : root.child("Doc").children()) {
    if (child.type() != pugi::node_element) continue;
    // Only element children count as lines; the 51st and later are ignored, and a missing Doc
    // gives an empty description.
    if (++lines > kMaxDescriptionLines) break;
    info.description += cut(textOf(child), kMaxDescriptionLineBytes);
    info.description += "\r\n";
  }
  info.offerLink = linkOf(root.child("Link"));
  info.downloadLink = linkOf(root.child("Link1"));
  return info;
}

bool isNewerVersion(std::string_view offered, std::string_view current) {
  const auto a = versionParts(offered);
  const auto b = versionParts(current);
  if (!a || !b) return false;
  // The shorter version is padded with zero parts: "6.10" against "6.9" stops at 10 over 9 and
  // answers true.
  for (std::size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
    const std::string_view x = i < a->size() ? (*a)[i] : "0";
    const std::string_view y = i < b->size() ? (*b)[i] : "0";
    if (const int order = compareNumbers(x, y)) return order > 0;
  }
  return false;
}

bool isCurrentOrNewer(std::string_view offered, std::string_view current) {
  // The offered version is accepted unless the current one is newer: "6.1" against "6.1" is true,
  // "6.0" against "6.1" is false.
  return versionParts(offered) && versionParts(current) && !isNewerVersion(current, offered);
}

std::string offerText(const VersionInfo& info) {
  return "Ver：" + info.version + "\r\n\r\n" + info.description + "   是否查看详情？";
}

std::string statusPicturePath(std::string_view account) { return "pa?p=1:" + std::string(account) + ":17"; }

std::string presencePath(std::string_view account) { return "getonline?Type=1&" + std::string(account) + ":"; }

bool accountOnline(std::string_view statusPicture, std::string_view onlinePicture, std::string_view presenceText) {
  // An empty reference picture never matches, so an empty status answer cannot count as on line.
  if (!onlinePicture.empty() && statusPicture == onlinePicture) return true;
  return trimmed(presenceText) == "online[0]=1;";
}

std::string offlineTooltip(int service) {
  // Any service other than 2 gets the text of button 1.
  return std::string("Zelvo打字团队\r\n客服0") + (service == 2 ? "2" : "1") + ":（离线）";
}

}  // namespace zelvo::online
