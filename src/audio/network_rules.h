// The address rules of network audio: undoing percent-encoding, telling a
// share link of the netdisk service, and finding the download link in its
// share page. No network call here; the caller fetches.
#pragma once

#include <cstdint>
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

// What opening a text from the address box or the history comes to: the
// address to stream (or the share page to resolve first) and the text the
// history keeps. A percent-encoded text is decoded first; a share link is
// resolved, and the history keeps it as typed so that a replay resolves it
// again; any other address is kept as the address that was played (display
// empty). A local path (kind 0) is opened as it is.
struct OpenPlan {
  std::string address;          // what is streamed, or the share page
  bool resolveShareLink = false;
  std::string display;          // the history's text; empty: the address played
};
OpenPlan planOpen(std::string_view text, int kind);

// Enough of a network stream has arrived to start playing without running
// dry at once: the whole file, or at least a second of it at the file's
// average rate, or, with that rate unknown, 64 KiB. Negative counts are
// unknown.
inline constexpr double kPlayAheadSeconds = 1.0;
inline constexpr std::int64_t kPlayAheadBytes = 64 * 1024;
bool enoughToPlay(std::int64_t buffered, std::int64_t total, double fileBytesPerSecond);

}  // namespace zelvo::network
