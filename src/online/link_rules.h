// What may be handed to the shell or the browser, and which program the
// browser's registered command names. No windows here: the launcher
// (link_launcher.h) asks these rules and then starts the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvo::online {

// An http or https address without a double quote: only those reach the
// shell or the browser. A path, an executable, another scheme, or a quote
// that could end the argument early are refused.
bool isLaunchableAddress(std::string_view address);

// The address quoted as one command-line argument; none when refused.
std::optional<std::string> quotedArgument(std::string_view address);

// The browser a registered "open" command names: the text between its first
// two double quotes when it has any (the command's own arguments are not
// used), else the fallback for an empty command, else the whole command.
std::string browserFromCommand(std::string_view command, std::string_view fallback);

}  // namespace zelvo::online
