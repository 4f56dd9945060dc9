#include "online/web_addresses.h"

namespace zelvo::online {
namespace {

#ifdef ZELVO_LOOPBACK_ADDRESSES
// Port 9 (discard) on loopback: nothing listens there in a test run.
constexpr WebAddresses kAddresses{
    .vendorSite = "http://127.0.0.1:9/",
    .helpPage = "http://127.0.0.1:9/help/",
    .shopPage = "http://127.0.0.1:9/shop/",
    .supportChat1 = "http://127.0.0.1:9/chat/?service=1",
    .supportChat2 = "http://127.0.0.1:9/chat/?service=2",
    .offersPage = "http://127.0.0.1:9/offers/",
    .searchPage = "http://127.0.0.1:9/search/",
    .guestBookReplies = "http://127.0.0.1:9/book/index.asp",
};
#else
constexpr WebAddresses kAddresses{
    .vendorSite = "http://www.zelvo.invalid/",
    .helpPage = "http://www.zelvo.invalid/help/",
    .shopPage = "http://shop.zelvo.invalid/",
    .supportChat1 = "http://chat.zelvo.invalid/?service=1",
    .supportChat2 = "http://chat.zelvo.invalid/?service=2",
    .offersPage = "http://offers.portal.invalid/",
    .searchPage = "http://search.portal.invalid/",
    .guestBookReplies = "http://www.zelvo.invalid/book/index.asp",
};
#endif

}  // namespace

const WebAddresses& webAddresses() { return kAddresses; }

}  // namespace zelvo::online
