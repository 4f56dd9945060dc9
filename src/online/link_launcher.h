// Opening web addresses: through the shell's "open" verb (whatever handles
// the address on this system), or in the default web browser started
// explicitly with the address as its one argument. Only http and https
// addresses are passed on (link_rules.h); anything else is refused
// silently. A failed start is silent too; the result only says whether the
// address was passed on, for tests. UI thread or any thread.
#pragma once

#include <string>
#include <string_view>

namespace zelvo::online {

bool openWithShell(std::string_view address);
bool openInBrowser(std::string_view address);

// The program openInBrowser would start: the default browser's path from
// the registry, or Internet Explorer under "ProgramFiles" when that names
// no existing file.
std::wstring defaultBrowserPath();

}  // namespace zelvo::online
