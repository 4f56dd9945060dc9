// What the program reads of an HTTP answer. The client itself has no parser
// of its own (WinINet reads the status line and the headers); what comes
// back is read here: a redirect's target, the update check's version file
// and presence answers, and a share page's download link. The first byte
// picks the reader, the rest is the answer.
#include <algorithm>

#include "audio/network_rules.h"
#include "fuzz_input.h"
#include "online/update_rules.h"
#include "platform/web_address.h"

using namespace zelvo;

namespace {

bool holdsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

void readVersionFile(std::string_view bytes) {
  const std::optional<online::VersionInfo> info = online::parseVersionFile(bytes);
  if (!info) return;
  FUZZ_PROMISE(info->version.size() <= online::kMaxVersionBytes);
  for (const std::string* link : {&info->offerLink, &info->downloadLink})
    FUZZ_PROMISE(link->empty() || (link->size() <= online::kMaxLinkBytes && web::isWebAddress(*link)));
  (void)online::isNewerVersion(info->version);
  (void)online::isCurrentOrNewer(info->version);
  (void)online::offerText(*info);
}

void readSharePage(std::string_view page) {
  const std::string link = network::downloadLinkFromSharePage(page);
  const network::OpenPlan plan = network::planOpen(link, 1);
  (void)network::planOpen(page, 1);
  (void)plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  switch (input.byte() % 4) {
    case 0: readVersionFile(input.rest()); break;
    case 1: {
      const std::string_view picture = input.upTo('\0'), onlinePicture = input.upTo('\0');
      (void)online::accountOnline(picture, onlinePicture, input.rest());
      break;
    }
    case 2: readSharePage(input.rest()); break;
    default:
      // A redirect's target is fetched only when it is a web address.
      if (web::isWebAddress(input.rest())) FUZZ_PROMISE(!holdsControlCharacter(input.rest()));
      break;
  }
  return 0;
}
