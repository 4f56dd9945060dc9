// The update and presence check without the network: reading the version
// file, deciding whether it offers a newer version, and reading the
// messaging service's presence answers. The caller fetches (with a size cap)
// and shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo::online {

inline constexpr std::string_view kProgramVersion = "6.1";

// A version file larger than this is not read at all.
inline constexpr std::size_t kMaxVersionFileBytes = 1 << 20;
// Fields beyond these sizes are dropped rather than shown or opened.
inline constexpr std::size_t kMaxVersionBytes = 64;
inline constexpr std::size_t kMaxLinkBytes = 2048;
inline constexpr std::size_t kMaxDescriptionLineBytes = 1000;
inline constexpr std::size_t kMaxDescriptionLines = 50;

struct VersionInfo {
  std::string version;       // "@1/Ver", without surrounding blanks
  std::string description;   // each child of "@1/Doc" in order, each followed by CR LF
  // "@1/Link/", opened when the offer is accepted, and "@1/Link1/", the
  // settings window's download button: empty unless http or https.
  std::string offerLink;
  std::string downloadLink;
};

// The version file's fields, all UTF-8; none when the bytes are no XML, too
// large, or have no readable "@1/Ver". The file may be GBK or UTF-8.
std::optional<VersionInfo> parseVersionFile(std::string_view bytes);

// Versions compare as numbers, part by part ("6.10" is newer than "6.9",
// "6.1.0" is "6.1"); a text that is not a version ("", "v7", "6..1") is
// never newer.
bool isNewerVersion(std::string_view offered, std::string_view current = kProgramVersion);

// A version this program may show as the latest: ours or a newer one. An
// older number or a text that is no version is not shown at all.
bool isCurrentOrNewer(std::string_view offered, std::string_view current = kProgramVersion);

// The offer box.
std::string offerText(const VersionInfo& info);
inline constexpr const char* kOfferTitle = "发现新版本";

// The two requests for an account's presence, after the endpoint's address.
std::string statusPicturePath(std::string_view account);
std::string presencePath(std::string_view account);

// On line when the status picture is byte for byte the on-line picture, or
// else when the presence text says "online[0]=1;". Anything else, a failed
// request (empty answer) included, counts as off line.
bool accountOnline(std::string_view statusPicture, std::string_view onlinePicture, std::string_view presenceText);

// The tooltip of customer-service button 1 or 2 while its account is off line.
std::string offlineTooltip(int service);

}  // namespace zelvo::online
