// Whether a text is an address the program may fetch, stream or hand to the
// browser: http or https only, never a path, a file: address or another
// scheme, and nothing that could break an HTTP request line.
#pragma once

#include <string_view>

namespace zelvo::web {

// "http://" or "https://" (in any case) followed by a host, with no control
// character anywhere (spaces are allowed: a decoded address may hold them).
bool isWebAddress(std::string_view text);

}  // namespace zelvo::web
