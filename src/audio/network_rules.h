// The address rules of network audio: undoing percent-encoding, telling a
// share link of the netdisk service, and finding the download link in its
// share page. No network call here; the caller fetches.
#pragma once

#include <string>
#include <string_view>

namespace zelvo::network {

// The netdisk service's host name followed by "/share".
inline constexpr std::string_view kSharePrefix = "pan.baidu.com/share";

// The text holds "http%3A%2F%2F" (case as written): an address copied in its
// percent-encoded form, decoded before it is used.
bool isPercentEncoded(std::string_view text);
bool isShareLink(std::string_view text);

// Each "%" followed by two hexadecimal digits (either case) becomes that
// byte; the bytes are kept as they are (an encoded UTF-8 name stays UTF-8).
// A "%" without two hexadecimal digits after it is copied as it is, and so is
// "%00": a zero byte would cut the address short wherever it is passed on.
std::string percentDecode(std::string_view text);

// The download link of a share page: the text after the first `dlink\":\"`
// up to the next `\"`, its slashes unescaped (the first `\\/\\/` becomes
// "//", then every `\\/` becomes "/"). Empty when the page holds no such
// link.
std::string downloadLinkFromSharePage(std::string_view page);

}  // namespace zelvo::network
