#include "online/link_rules.h"

#include "platform/web_address.h"

namespace zelvo::online {

bool isLaunchableAddress(std::string_view address) {
  return web::isWebAddress(address) && address.find('"') == std::string_view::npos;
}

std::optional<std::string> quotedArgument(std::string_view address) {
  if (!isLaunchableAddress(address)) return std::nullopt;
  // A backslash before the closing quote would escape it; a web address
  // that ends in one keeps it, doubled.
  std::string argument = "\"";
  argument += address;
  if (!address.empty() && address.back() == '\\') argument += '\\';
  argument += '"';
  return argument;
}

std::string browserFromCommand(std::string_view command, std::string_view fallback) {
  const auto open = command.find('"');
  if (open != std::string_view::npos) {
    const auto close = command.find('"', open + 1);
    return std::string(command.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
  }
  if (command.empty()) return std::string(fallback);
  return std::string(command);
}

}  // namespace zelvo::online
