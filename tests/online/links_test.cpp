// Opening addresses under Wine with a recorder registered as the browser:
// what arrives is the address as the one argument; a refused address starts
// nothing. No real browser starts.
#include <gtest/gtest.h>

#include "online/link_launcher.h"
#include "recording_browser.h"
#include "support/wait.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

using Starts = std::vector<std::vector<std::string>>;

bool waitForStarts(const RecordingBrowser& browser, size_t count) {
  return waitUntil([&] { return browser.starts().size() >= count; }, std::chrono::seconds(20));
}

const char* const kRefused[] = {
    "C:\\windows\\system32\\notepad.exe",
    "notepad.exe",
    "file:///C:/windows/system32/notepad.exe",
    "javascript:alert(1)",
    "tencent://message/?uin=1",
    "http://127.0.0.1:9/\" C:\\windows\\system32\\notepad.exe \"",
    "",
};

}  // namespace

TEST(Links, TheBrowserGetsTheAddressAsItsOnlyArgument) {
  RecordingBrowser browser(L"--its-own-argument");
  ASSERT_TRUE(browser.registered());
  EXPECT_EQ(online::defaultBrowserPath(), browser.program().wstring())
      << "the quoted program of the registered command";
  const std::string address = "http://127.0.0.1:9/help/?a=1&b=二 c";
  ASSERT_TRUE(online::openInBrowser(address));
  ASSERT_TRUE(waitForStarts(browser, 1));
  EXPECT_EQ(browser.starts(), (Starts{{address}})) << "the command's own arguments are not used";
}

TEST(Links, TheShellHandsTheAddressToTheRegisteredHandler) {
  RecordingBrowser browser;
  ASSERT_TRUE(browser.registered());
  const std::string address = "https://127.0.0.1:9/shop/?x=1";
  ASSERT_TRUE(online::openWithShell(address));
  ASSERT_TRUE(waitForStarts(browser, 1));
  EXPECT_EQ(browser.starts(), (Starts{{address}}));
}

TEST(Links, ARefusedAddressLaunchesNothing) {
  RecordingBrowser browser;
  ASSERT_TRUE(browser.registered());
  for (const char* address : kRefused) {
    EXPECT_FALSE(online::openWithShell(address)) << address;
    EXPECT_FALSE(online::openInBrowser(address)) << address;
  }
  // A start that is allowed, after all of them: had any refused one started
  // something, it would be on the record before this one.
  const std::string allowed = "http://127.0.0.1:9/after";
  ASSERT_TRUE(online::openInBrowser(allowed));
  ASSERT_TRUE(waitForStarts(browser, 1));
  EXPECT_EQ(browser.starts(), (Starts{{allowed}}));
}
