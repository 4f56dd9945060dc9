// Every outside address the program opens or talks to, in one place. The
// build the tests use (ZELVO_LOOPBACK_ADDRESSES, on by default) points them
// all at this machine, so no test sends anything off it; a release build
// (-DZELVO_LOOPBACK_ADDRESSES=OFF) uses made-up hosts under the reserved
// suffix ".invalid", which resolve nowhere. The loopback build takes the
// port from ZELVO_LOOPBACK_PORT when a test sets it (9, where nothing
// listens, otherwise), so that a test can serve them itself.
#pragma once

#include <string_view>

namespace zelvo::online {

struct WebAddresses {
  std::string_view vendorSite;     // the vendor's home page
  std::string_view helpPage;       // the settings window's "more help" button
  std::string_view shopPage;       // caption button 128 and button 17
  std::string_view supportChat1;   // button 18: a chat with the first customer-service account
  std::string_view supportChat2;   // button 19
  std::string_view offersPage;     // button 20: a shopping portal's special offers
  std::string_view searchPage;     // button 21: a web search home page
  std::string_view guestBookReplies;  // the feedback page's "view replies"
  // What the program fetches or sends itself.
  std::string_view versionFile;           // the update check's version file
  std::string_view counterPage;           // the visit counter, fetched once per start
  std::string_view statusPictureService;  // + "pa?p=1:<account>:17": an account's status picture
  std::string_view presenceService;       // + "getonline?Type=1&<account>:": its presence text
  std::string_view guestBook;             // the feedback form's POST
};

// The addresses of this build. Any thread.
const WebAddresses& webAddresses();

}  // namespace zelvo::online
