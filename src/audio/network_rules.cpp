/*
 * Text and number rules behind a network open, with no I/O: planOpen turns typed or history text
 * into the address to open, marking a share link for resolution and keeping the typed text as its
 * display; downloadLinkFromSharePage cuts the download link out of a fetched share page's body;
 * enoughToPlay decides when buffering has gone far enough to start playing.
 */
#include "audio/network_rules.h"

namespace zelvo::network {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Replacing `\\/` by "/" again and again until none is left leaves, before
// each slash, the run of backslashes that was there less as many pairs as it
// holds; one pass does the same in linear time.
std::string withSlashesUnescaped(std::string_view link) {
  std::string out;
  out.reserve(link.size());
  for (char c : link) {
    if (c == '/')
      while (out.size() >= 2 && out.ends_with("\\\\")) out.resize(out.size() - 2);
    out += c;
  }
  return out;
}

}  // namespace

bool isPercentEncoded(std::string_view text) { return text.find("http%3A%2F%2F") != std::string_view::npos; }

bool isShareLink(std::string_view text) { return text.find(kSharePrefix) != std::string_view::npos; }

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must exist and be valid; otherwise the percent sign is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      const int byte = hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]);
      // %00 is kept as its three characters, so no NUL byte enters the result.
      if (byte != 0) {
        out += static_cast<char>(byte);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string downloadLinkFromSharePage(std::string_view page) {
  constexpr std::string_view kStart = R"(dlink\":\")";
  constexpr std::string_view kEnd = R"(\")";
  const auto start = page.find(kStart);
  if (start == std::string_view::npos) return {};
  const std::string_view rest = page.substr(start + kStart.size());
  const auto end = rest.find(kEnd);
  if (end == std::string_view::npos) return {};
  // The first `\\/\\/` becoming "//" is part of the same rule.
  return withSlashesUnescaped(rest.substr(0, end));
}

OpenPlan planOpen(std::string_view text, int kind) {
  OpenPlan plan;
  if (kind == 0) {
    plan.address = std::string(text);
    return plan;
  }
  plan.address = isPercentEncoded(text) ? percentDecode(text) : std::string(text);
  if (isShareLink(plan.address)) {
    plan.resolveShareLink = true;
    plan.display = std::string(text);
  }
  return plan;
}

bool enoughToPlay(std::int64_t buffered, std::int64_t total, double fileBytesPerSecond) {
  if (buffered <= 0) return false;
  if (total > 0 && buffered >= total) return true;
  // With, say, 16 000 file bytes per second, the buffer must hold 16 000 × kPlayAheadSeconds
  // bytes; with no rate, kPlayAheadBytes decides.
  if (fileBytesPerSecond > 0) return static_cast<double>(buffered) >= fileBytesPerSecond * kPlayAheadSeconds;
  return buffered >= kPlayAheadBytes;
}

}  // namespace zelvo::network
