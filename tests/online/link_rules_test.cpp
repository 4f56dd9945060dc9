// What reaches the shell or the browser, and which browser a registered
// command names.
#include <gtest/gtest.h>

#include <string>

#include "online/link_rules.h"
#include "online/web_addresses.h"

using namespace zelvo::online;

// An address is launchable only as http or https (in any case) with something after "://", and
// with no space before it, no quote and no line end in it.
TEST(LinkRules, OnlyWebAddressesAreLaunched) {
  struct Case {
    const char* address;
    bool launched;
  };
  const Case cases[] = {
      {"http://127.0.0.1:9/shop/", true},
      {"HTTPS://example.invalid/a?b=1&c=%20", true},
      {"http://example.invalid/a b", true},  // quoted, a space stays inside the argument
      {"", false},
      {"C:\\Windows\\system32\\calc.exe", false},
      {"calc.exe", false},
      {"file:///C:/Windows/system32/calc.exe", false},
      {"javascript:alert(1)", false},
      {"tencent://message/?uin=1", false},
      {"mailto:a@example.invalid", false},
      {"\\\\server\\share\\x.exe", false},
      {"http://", false},
      {"http://example.invalid/\" --new-window \"file:///C:/", false},
      {"http://example.invalid/\r\ncalc", false},
      {" http://example.invalid/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isLaunchableAddress(c.address), c.launched) << c.address;
    // quotedArgument gives a value exactly when the address is launchable, so nothing refused can
    // reach a command line.
    EXPECT_EQ(quotedArgument(c.address).has_value(), c.launched) << c.address;
  }
}

TEST(LinkRules, TheArgumentIsTheAddressInQuotes) {
  EXPECT_EQ(quotedArgument("http://a.invalid/x y"), "\"http://a.invalid/x y\"");
  // A trailing backslash must not escape the closing quote.
  EXPECT_EQ(quotedArgument("http://a.invalid/x\\"), "\"http://a.invalid/x\\\\\"");
}

// A quoted command yields the program inside the quotes; an unquoted one is returned whole; an
// empty one yields the fallback; an empty pair of quotes yields an empty path, not the fallback.
TEST(LinkRules, BrowserFromTheRegisteredCommand) {
  const std::string fallback = "C:\\Program Files\\Internet Explorer\\iexplore.exe";
  struct Case {
    const char* command;
    const char* browser;
  };
  const Case cases[] = {
      {"\"C:\\B\\browser.exe\" -osint -url \"%1\"", "C:\\B\\browser.exe"},
      {"\"C:\\B\\browser.exe\"", "C:\\B\\browser.exe"},
      {"C:\\B\\browser.exe %1", "C:\\B\\browser.exe %1"},  // not a file: the caller falls back
      {"C:\\B\\browser.exe", "C:\\B\\browser.exe"},
      {"", fallback.c_str()},
      {"\"C:\\B\\unclosed.exe", "C:\\B\\unclosed.exe"},
      {"\"\"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(browserFromCommand(c.command, fallback), c.browser) << c.command;
}

// Every outside address must pass the launch check and name only the loopback host or a ".invalid"
// name, so no test reaches a real site.
TEST(LinkRules, EveryOutsideAddressIsLaunchableAndStaysOnThisMachineOrAReservedName) {
  const WebAddresses& a = webAddresses();
  for (std::string_view address : {a.vendorSite, a.helpPage, a.shopPage, a.supportChat1, a.supportChat2,
                                   a.offersPage, a.searchPage, a.guestBookReplies, a.versionFile, a.counterPage,
                                   a.statusPictureService, a.presenceService, a.guestBook}) {
    EXPECT_TRUE(isLaunchableAddress(address)) << address;
    EXPECT_TRUE(address.find("://127.0.0.1") != std::string_view::npos || address.find(".invalid/") != std::string_view::npos)
        << address;
  }
}
