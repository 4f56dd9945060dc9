// The HTTP client against the tests' own server on 127.0.0.1: answers with
// their status, a POST's form body, the size cap, the time-out, a stop, a
// closed port, redirects and their bound, and addresses that are never
// fetched.
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/http_test_server.h"
#include "support/wait.h"

using namespace zelvo;
using namespace zelvo::test;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Each test gets its own server, so its request list and connection counts start empty.
class HttpClient : public ::testing::Test {
 protected:
  HttpTestServer server;
};

}  // namespace

TEST_F(HttpClient, GetReturnsTheBodyAndTheStatus) {
  server.route("/page", {.body = "hello 会议"});
  // The query string reaches the server unchanged as part of the path.
  const http::Response ok = http::send({.url = server.url("/page?x=1")});
  EXPECT_EQ(ok.failure, http::Failure::none);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello 会议");
  EXPECT_TRUE(ok.succeeded());
  EXPECT_EQ(http::getBody(server.url("/page")), "hello 会议");
  ASSERT_FALSE(server.requests().empty());
  EXPECT_EQ(server.requests().front().method, "GET");
  EXPECT_EQ(server.requests().front().path, "/page?x=1");

  // A 404 is an answer with its status, and getBody has nothing of it.
  const http::Response missing = http::send({.url = server.url("/missing")});
  EXPECT_EQ(missing.failure, http::Failure::none);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.succeeded());
  // getBody gives an empty string for an answer that did not succeed.
  EXPECT_EQ(http::getBody(server.url("/missing")), "");
}

TEST_F(HttpClient, PostSendsTheFormBody) {
  server.route("/feedback", {.status = 201, .body = "thanks"});
  const http::Response answer = http::postForm(server.url("/feedback"), "name=a%20b&text=x");
  EXPECT_EQ(answer.status, 201);
  EXPECT_EQ(answer.body, "thanks");
  const std::vector<SeenRequest> seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "name=a%20b&text=x");
}

TEST_F(HttpClient, AnEndlessBodyIsCutAtTheCap) {
  server.route("/endless", {.mode = HttpRoute::Mode::endless});
  // The endless route never ends its body. The client stops at exactly bodyCap bytes and flags the
  // response as truncated rather than failing.
  const http::Response cut = http::send({.url = server.url("/endless"), .bodyCap = 300000});
  EXPECT_EQ(cut.failure, http::Failure::none);
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.body.size(), 300000u);
  // The server's side of it ends too.
  EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, 20s));
}

TEST_F(HttpClient, ServerThatNeverAnswersTimesOutAndAStopEndsTheWaitAtOnce) {
  server.route("/silent", {.mode = HttpRoute::Mode::silent});
  auto started = Clock::now();
  // 1.5 seconds of silence yields timedOut. The 10-second bound catches a time-out that was not
  // applied.
  const http::Response late = http::send({.url = server.url("/silent"), .timeout = 1500ms});
  EXPECT_EQ(late.failure, http::Failure::timedOut);
  EXPECT_LT(Clock::now() - started, 10s);

  std::stop_source stop;
  std::thread stopper([&] {
    // The first request used one connection, so a second one means the stopped request is now
    // waiting on the server when the stop is sent.
    waitUntil([&] { return server.connectionCount() >= 2; }, 10s);
    stop.request_stop();
  });
  started = Clock::now();
  const http::Response stopped = http::send({.url = server.url("/silent"), .timeout = 60s}, stop.get_token());
  stopper.join();
  EXPECT_EQ(stopped.failure, http::Failure::stopped);
  // With a 60-second time-out, finishing within 20 seconds shows the stop ended the wait.
  EXPECT_LT(Clock::now() - started, 20s);
}

TEST_F(HttpClient, RedirectsAreFollowedAFewTimesAndOnlyToWebAddresses) {
  // A relative Location is resolved against the server's own address.
  server.route("/moved", {.status = 302, .headers = "Location: /target\r\n"});
  server.route("/target", {.body = "arrived"});
  server.route("/loop", {.status = 302, .headers = "Location: " + server.url("/loop") + "\r\n"});
  server.route("/to-file", {.status = 301, .headers = "Location: file:///C:/x.exe\r\n"});
  server.route("/post-moved", {.status = 303, .headers = "Location: /target\r\n"});

  const http::Response moved = http::send({.url = server.url("/moved")});
  EXPECT_TRUE(moved.succeeded());
  EXPECT_EQ(moved.body, "arrived");

  const http::Response loop = http::send({.url = server.url("/loop"), .timeout = 60s});
  EXPECT_EQ(loop.failure, http::Failure::tooManyRedirects);
  EXPECT_FALSE(loop.succeeded());
  const auto loops = server.requests();
  // Counts the first request plus one per followed redirect, so a bound of N gives N + 1 requests
  // to /loop before tooManyRedirects.
  EXPECT_EQ(std::count_if(loops.begin(), loops.end(), [](const SeenRequest& r) { return r.path == "/loop"; }),
            http::kMaxRedirects + 1);

  // A redirect to a file address is refused as a bad address rather than followed.
  EXPECT_EQ(http::send({.url = server.url("/to-file")}).failure, http::Failure::badAddress);

  // A form answered with "see other" goes on as a plain GET.
  const http::Response posted = http::postForm(server.url("/post-moved"), "a=1");
  // After a 303 the form is not sent again: the last request is a GET to the target.
  EXPECT_TRUE(posted.succeeded());
  const SeenRequest last = server.requests().back();
  EXPECT_EQ(last.method, "GET");
  EXPECT_EQ(last.path, "/target");
}

TEST_F(HttpClient, NothingIsFetchedFromWhatIsNotAWebAddress) {
  const std::string refused[] = {
      "", "ftp://127.0.0.1/x", "file:///c:/windows/win.ini", "C:\\windows\\win.ini", "http://",
      "请输入网络音频地址", "http://127.0.0.1:" + std::to_string(server.port()) + "/a\r\nX-Injected: 1",
  };
  // Each is refused before connecting: another scheme, local paths, an address without a host,
  // plain text, and an address carrying CR LF that would add a header line.
  for (const std::string& url : refused) EXPECT_EQ(http::send({.url = url}).failure, http::Failure::badAddress) << url;
  // PUT is not among the accepted methods.
  EXPECT_EQ(http::send({.method = "PUT", .url = server.url("/x")}).failure, http::Failure::badAddress);
  // No connection at all shows every refusal happened before connecting.
  EXPECT_EQ(server.connectionCount(), 0);
  // Nobody listening.
  const http::Response closed = http::send({.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/a.mp3"});
  EXPECT_EQ(closed.failure, http::Failure::cannotConnect);
  // A failed connection leaves the status at 0.
  EXPECT_EQ(closed.status, 0);
}
