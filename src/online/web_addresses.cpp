#include "online/web_addresses.h"

#include <cstdlib>
#include <string>

namespace zelvo::online {
namespace {

#ifdef ZELVO_LOOPBACK_ADDRESSES
// Port 9 (discard) on loopback: nothing listens there in a test run. A test
// that serves these addresses itself names its server's port in
// ZELVO_LOOPBACK_PORT; only this build reads it.
int loopbackPort() {
  // Unset, non-numeric or out-of-range values fall back to 9: "8080" gives 8080, while "abc"
  // parses as 0 and "70000" is too large, both giving 9.
  const char* text = std::getenv("ZELVO_LOOPBACK_PORT");
  const long port = text ? std::strtol(text, nullptr, 10) : 0;
  return port > 0 && port < 65536 ? static_cast<int>(port) : 9;
}

struct Texts {
  std::string site;
  std::string help, shop, chat1, chat2, offers, search, replies, versionFile, counter, statusPicture, presence,
      guestBook;

  explicit Texts(const std::string& root)
      : site(root + "/"),
        help(root + "/help/"),
        shop(root + "/shop/"),
        chat1(root + "/chat/?service=1"),
        chat2(root + "/chat/?service=2"),
        offers(root + "/offers/"),
        search(root + "/search/"),
        replies(root + "/book/index.asp"),
        versionFile(root + "/zvl_ly_ver.xml"),
        counter(root + "/zvl_ly_counter.htm"),
        statusPicture(root + "/messenger/status/"),
        presence(root + "/messenger/presence/"),
        guestBook(root + "/book/?Action=add") {}
};

WebAddresses makeAddresses() {
  // Static because WebAddresses holds only string_views: these strings must outlive every caller,
  // and the port is read from the environment only at this first call.
  static const Texts t("http://127.0.0.1:" + std::to_string(loopbackPort()));
  return {.vendorSite = t.site,
          .helpPage = t.help,
          .shopPage = t.shop,
          .supportChat1 = t.chat1,
          .supportChat2 = t.chat2,
          .offersPage = t.offers,
          .searchPage = t.search,
          .guestBookReplies = t.replies,
          .versionFile = t.versionFile,
          .counterPage = t.counter,
          .statusPictureService = t.statusPicture,
          .presenceService = t.presence,
          .guestBook = t.guestBook};
}
#else
WebAddresses makeAddresses() {
  return {.vendorSite = "http://www.zelvo.invalid/",
          .helpPage = "http://www.zelvo.invalid/help/",
          .shopPage = "http://shop.zelvo.invalid/",
          .supportChat1 = "http://chat.zelvo.invalid/?service=1",
          .supportChat2 = "http://chat.zelvo.invalid/?service=2",
          .offersPage = "http://offers.portal.invalid/",
          .searchPage = "http://search.portal.invalid/",
          .guestBookReplies = "http://www.zelvo.invalid/book/index.asp",
          .versionFile = "http://www.zelvo.invalid/zvl_ly_ver.xml",
          .counterPage = "http://www.zelvo.invalid/zvl_ly_counter.htm",
          .statusPictureService = "http://status.messenger.invalid/",
          .presenceService = "http://presence.messenger.invalid/",
          .guestBook = "http://www.zelvo.invalid/book/?Action=add"};
}
#endif

}  // namespace

const WebAddresses& webAddresses() {
  // Built on the first call under the language's thread-safe initialisation of local statics, so
  // later calls from any thread share it.
  static const WebAddresses addresses = makeAddresses();
  return addresses;
}

}  // namespace zelvo::online
