// The start-up update and presence check against the tests' own server on
// 127.0.0.1: what the version file offers and fills in, which links may be
// opened, how presence is decided, bad answers, and a stop while a request
// hangs.
#include "online/update_check.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "online/update_rules.h"
#include "pictures.h"
#include "platform/text_codec.h"
#include "platform/ui_thread.h"
#include "support/http_test_server.h"
#include "support/message_pump.h"
#include "support/wait.h"

using namespace zelvo;
using namespace zelvo::online;
using namespace zelvo::test;
using namespace std::chrono_literals;

namespace {

// One askOffer call as received: the dialog text and its title.
struct Offer {
  std::string text, title;
};

// Builds the served version file in GBK to match its gb2312 declaration. The links point at the
// loopback address and are only recorded by openLink, never fetched.
std::string versionFile(const std::string& ver, const std::string& link = "http://127.0.0.1:9/new/") {
  return text::utf8ToGbk("<?xml version=\"1.0\" encoding=\"gb2312\"?><ZVL><Ver>" + ver +
                         "</Ver><Doc><a>修复了若干问题</a><b>新增讲课模式</b></Doc><Link>" + link +
                         "</Link><Link1>http://127.0.0.1:9/download/</Link1></ZVL>");
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::startUiTaskQueue()); }
  void TearDown() override {
    // The check is destroyed before the task queue is stopped. Within a test, emplace in runCheck
    // replaces any check left from the previous case.
    check.reset();
    platform::stopUiTaskQueue();
  }

  UpdateCheckAddresses addresses(int port) const {
    const std::string root = "http://127.0.0.1:" + std::to_string(port);
    return {root + "/zvl_ly_ver.xml", root + "/zvl_ly_counter.htm", root + "/status/", root + "/presence/"};
  }
  // Services are numbered from 1, so service 1 maps to kSupportAccounts[0], under the same
  // /status/ root that addresses() hands to the check.
  std::string statusPath(int service) const { return "/status/" + statusPicturePath(kSupportAccounts[service - 1]); }
  std::string presencePath(int service) const {
    return "/presence/" + online::presencePath(kSupportAccounts[service - 1]);
  }
  // Starts the check against `port` and runs the test's messages until it
  // has ended.
  bool runCheck(int port) {
    UpdateCheckHost host;
    // Every host callback only records into the fixture, so the test inspects the calls after the
    // run.
    host.showDetails = [this](const UpdateDetails& d) { details.push_back(d); };
    host.askOffer = [this](const std::string& text, const std::string& title) {
      offers.push_back({text, title});
      return answerYes;
    };
    host.openLink = [this](const std::string& address) { opened.push_back(address); };
    host.showOffline = [this](int service) { offline.push_back(service); };
    host.finished = [this] { finished = true; };
    check.emplace(std::move(host), addresses(port));
    check->start();
    // Returns false when finished has not been set within 60 seconds, which the callers turn into
    // a failed assertion.
    return pumpUntil([this] { return finished; }, 60s);
  }

  HttpTestServer server;
  std::optional<UpdateCheck> check;
  // What askOffer answers for the current case; true is the answer that leads to the offer link
  // being opened.
  bool answerYes = false;
  std::vector<UpdateDetails> details;
  std::vector<Offer> offers;
  std::vector<std::string> opened;
  std::vector<int> offline;
  // Set by the host's finished callback. It must be cleared before each run because pumpUntil
  // stops as soon as it is true.
  bool finished = false;
};

TEST_F(UpdateCheckTest, TheVersionFileOffersOnlyANewerVersionAndFillsThePageForOursOrNewer) {
  struct Case {
    const char* name;
    HttpRoute route;
    bool yes;
    bool offered;
    std::string shownVersion;  // empty: the page stays empty
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"ours", {.body = versionFile("6.1")}, true, false, "6.1", {}},
      {"newer, 否", {.body = versionFile("6.2")}, false, true, "6.2", {}},
      {"newer, 是", {.body = versionFile("6.2")}, true, true, "6.2", {"http://127.0.0.1:9/new/"}},
      {"older", {.body = versionFile("6.0")}, true, false, "", {}},
      {"broken XML", {.body = "<ZVL><Ver>6.2</Ver><Doc>"}, true, false, "", {}},
      {"404", {.status = 404, .body = versionFile("6.2")}, true, false, "", {}},
      {"a program to run", {.body = versionFile("6.2", "file:///C:/x.exe")}, true, true, "6.2", {}},
      {"a share", {.body = versionFile("6.2", "\\\\host\\x")}, true, true, "6.2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer site;
    site.route("/zvl_ly_ver.xml", c.route);
    // The fixture's records outlive the loop, so each case starts by clearing them.
    details.clear(), offers.clear(), opened.clear(), offline.clear(), finished = false;
    answerYes = c.yes;
    ASSERT_TRUE(runCheck(site.port()));
    // An empty shownVersion marks the older, broken and 404 cases, where showDetails must not be
    // called at all.
    if (c.shownVersion.empty()) {
      EXPECT_TRUE(details.empty());
    } else {
      ASSERT_EQ(details.size(), 1u);
      EXPECT_EQ(details[0].latestVersion, c.shownVersion);
      EXPECT_EQ(details[0].updateDescription, "修复了若干问题\r\n新增讲课模式\r\n");
      EXPECT_EQ(details[0].downloadAddress, "http://127.0.0.1:9/download/");
    }
    // Only a version above ours is offered. The file and share links are still offered, but as
    // non-web links they are never opened, so opened stays empty.
    ASSERT_EQ(offers.size(), c.offered ? 1u : 0u);
    if (c.offered) {
      EXPECT_EQ(offers[0].title, "发现新版本");
      EXPECT_EQ(offers[0].text, "Ver：6.2\r\n\r\n修复了若干问题\r\n新增讲课模式\r\n   是否查看详情？");
    }
    EXPECT_EQ(opened, c.opened);
    // Then presence (nobody answers here: both off line) and the counter.
    EXPECT_EQ(offline, (std::vector<int>{1, 2}));
    // The counter being the last request seen shows that it comes after the presence checks.
    EXPECT_EQ(site.requests().back().path, "/zvl_ly_counter.htm");
  }
  // Nobody listening at all.
  details.clear(), offers.clear(), offline.clear(), finished = false;
  // With nobody listening, the check must still finish, show nothing and report both services
  // offline.
  ASSERT_TRUE(runCheck(closedPort()));
  EXPECT_TRUE(details.empty());
  EXPECT_TRUE(offers.empty());
  EXPECT_EQ(offline, (std::vector<int>{1, 2}));
}

TEST_F(UpdateCheckTest, PresenceIsTheExactStatusPictureOrElseTheExactPresenceText) {
  const std::string online(pictures::kOnlineStatus);
  // The size and GIF header are checked so that the exact-match cases below compare a whole
  // picture.
  ASSERT_EQ(online.size(), 1297u);
  ASSERT_TRUE(online.starts_with("GIF89a"));
  std::string almost = online;
  // Flipping one bit keeps the length, so only a byte-for-byte comparison can tell it from the
  // on-line picture.
  almost[700] ^= 1;
  struct Case {
    const char* name;
    std::optional<std::string> picture, presence;  // none: 404
    bool online;
  };
  const Case cases[] = {
      {"the on-line picture", online, std::nullopt, true},
      {"another picture, presence on", almost, "online[0]=1;", true},
      {"no picture, presence on", std::nullopt, "online[0]=1;", true},
      {"another picture, presence off", almost, "online[0]=0;", false},
      {"a longer picture", online + "x", "online[0]=2;", false},
      {"both failing", std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer site;
    // Account 1 as the case says; account 2 never answers anything useful.
    if (c.picture) site.route(statusPath(1), {.contentType = "image/gif", .body = *c.picture});
    if (c.presence) site.route(presencePath(1), {.body = *c.presence});
    offline.clear(), finished = false;
    ASSERT_TRUE(runCheck(site.port()));
    // Account 2 has no routes and is offline in every case. Account 1 joins the list only when it
    // is judged offline.
    EXPECT_EQ(offline, (c.online ? std::vector<int>{2} : std::vector<int>{1, 2}));
    const auto seen = site.requests();
    const bool askedPresence = std::any_of(seen.begin(), seen.end(), [&](const SeenRequest& r) { return r.path == presencePath(1); });
    // A matching picture settles it without the second request.
    EXPECT_EQ(askedPresence, c.picture != online);
  }
}

TEST_F(UpdateCheckTest, BadVersionFilesChangeNothingAndOpenNothing) {
  std::mt19937 random(19);
  // One MiB of bytes from a fixed seed, so a failure reproduces.
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string manyLines = "<ZVL><Ver>6.2</Ver><Doc>";
  // Ten thousand one-character children, more lines than the description keeps.
  for (int n = 0; n < 10000; ++n) manyLines += "<l" + std::to_string(n) + ">行</l" + std::to_string(n) + ">";
  manyLines = text::utf8ToGbk(manyLines + "</Doc><Link>http://127.0.0.1:9/new/</Link></ZVL>");
  struct Case {
    const char* name;
    std::string body;
    bool offered;
  };
  // The 50 MB body is more than the parser accepts. The 1000-character Ver is rejected for its
  // length even though it is all digits.
  const Case cases[] = {
      {"50 MB", std::string(50u << 20, '<'), false},
      {"random bytes", noise, false},
      {"10 000 lines", manyLines, true},
      {"a Ver of 1000 characters", "<ZVL><Ver>" + std::string(1000, '9') + "</Ver></ZVL>", false},
  };
  answerYes = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer site;
    site.route("/zvl_ly_ver.xml", {.body = c.body});
    details.clear(), offers.clear(), opened.clear(), finished = false;
    ASSERT_TRUE(runCheck(site.port()));
    ASSERT_EQ(offers.size(), c.offered ? 1u : 0u);
    if (c.offered) {
      // The description keeps its first lines only.
      ASSERT_EQ(details.size(), 1u);
      // After parsing, lines are UTF-8, so each kept line is 5 bytes (3 for 行 plus CR LF). The
      // total is kMaxDescriptionLines times 5.
      EXPECT_EQ(details[0].updateDescription.size(), kMaxDescriptionLines * std::string("行\r\n").size());
      EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:9/new/"});
    } else {
      EXPECT_TRUE(details.empty());
      EXPECT_TRUE(opened.empty());
    }
  }
}

TEST_F(UpdateCheckTest, AStopEndsAHangingRequestAtOnceAndDropsWhatIsLeft) {
  // The version file comes late; then, with no status picture, the presence
  // endpoint never answers.
  server.route(presencePath(1), {.mode = HttpRoute::Mode::silent});
  // The 15-second delay keeps the version request outstanding during the first round.
  server.route("/zvl_ly_ver.xml", {.body = versionFile("6.2"), .delay = 15s});
  for (const char* waitingFor : {"/zvl_ly_ver.xml", "/presence/"}) {
    SCOPED_TRACE(waitingFor);
    // In the second round the version file answers 404 at once. The check then finds no status
    // picture for account 1 and waits on the silent presence endpoint.
    if (std::string(waitingFor) == "/presence/") server.route("/zvl_ly_ver.xml", {.status = 404});
    offers.clear(), offline.clear(), finished = false;
    // The shared server keeps the previous round's requests, so only requests after this index
    // count.
    const std::size_t before = server.requests().size();
    UpdateCheckHost host;
    host.askOffer = [this](const std::string& text, const std::string& title) {
      offers.push_back({text, title});
      return false;
    };
    host.showOffline = [this](int service) { offline.push_back(service); };
    check.emplace(std::move(host), addresses(server.port()));
    check->start();
    // Waits until the newest request is the one expected to hang, so that stop() is called while
    // it is outstanding.
    ASSERT_TRUE(waitUntil([&] {
      const auto seen = server.requests();
      return seen.size() > before && seen.back().path.starts_with(waitingFor);
    }, 20s));
    // Stopped as at exit: the call returns as soon as the worker has seen
    // the stop, long before any time-out (a hang fails the whole test).
    const auto started = std::chrono::steady_clock::now();
    check->stop();
    // The time is only printed; this test asserts no bound on it.
    std::printf("stop while waiting for %s took %lld ms\n", waitingFor,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started).count()));
    // Delivers anything the check queued before the stop; none of it may reach the host callbacks.
    pumpMessages();
    EXPECT_TRUE(offers.empty());
    EXPECT_TRUE(offline.empty());
    EXPECT_FALSE(finished);
  }
}

}  // namespace
