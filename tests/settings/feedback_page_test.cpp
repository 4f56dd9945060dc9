// The settings window's feedback page in this process under Wine, sending
// to the tests' own server on 127.0.0.1: the checks of the three fields, the
// form body as the guest book reads it, the answers, the submit button while
// a post is on its way, and closing the window during one.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/settings_store.h"
#include "platform/text_codec.h"
#include "platform/ui_thread.h"
#include "settings/settings_window.h"
#include "support/http_test_server.h"
#include "support/message_pump.h"
#include "support/wait.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/startup.h"

using namespace zelvo;
using namespace zelvo::settings;
using namespace zelvo::test;
using namespace std::chrono_literals;

namespace {

// The page's own messages, compared word for word with what the page reports.
constexpr char kFieldsMissing[] = "昵称、QQ、留言这几条是必须的哟";
constexpr char kBadQq[] = "QQ号别乱填哟，返回";
constexpr char kShort[] = "留言至少得5个汉字哟";
constexpr char kSent[] = "发送成功！";
constexpr char kFailed[] = "发送失败，请重试！";

// A form body as the guest book reads it: fields split at "&" and "=",
// each value percent-decoded from GBK.
std::map<std::string, std::string> decodeForm(const std::string& body) {
  std::map<std::string, std::string> fields;
  std::size_t at = 0;
  // Using <= rather than < means the field after the last "&" is read, and an empty body still
  // gives one empty field; end + 1 then passes the end and stops the loop.
  while (at <= body.size()) {
    const std::size_t end = std::min(body.find('&', at), body.size());
    const std::string pair = body.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    std::string value;
    // A pair with no "=" gets an empty value and keeps the whole pair as its name.
    const std::string raw = equals == std::string::npos ? "" : pair.substr(equals + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%' && i + 2 < raw.size()) {
        value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        value += raw[i] == '+' ? ' ' : raw[i];
      }
    }
    // Only values are percent-decoded and turned from GBK into UTF-8; names are used as they
    // stand.
    fields[pair.substr(0, equals)] = text::gbkToUtf8(value);
    at = end + 1;
  }
  return fields;
}

class FeedbackPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The toolkit and the UI task queue start before any window opens, and TearDown stops the
    // queue only after the window is closed and its messages pumped.
    toolkit::startToolkit();
    ASSERT_TRUE(platform::startUiTaskQueue());
    server.route("/book/", {.body = "<html>ok</html>"});
  }
  void TearDown() override {
    window.close();
    pumpMessages();
    platform::stopUiTaskQueue();
  }
  void open(const std::string& guestBook) {
    // Closing first lets one test open the page several times, each time with empty fields and a
    // new guest book address.
    window.close();
    SettingsWindowContext c;
    c.settings = &settings;
    c.fontFamilies = {"宋体"};
    c.showCommand = SW_HIDE;
    c.guestBook = guestBook;
    // Messages are collected rather than shown, so submit can return the last one.
    c.showFeedbackMessage = [this](const std::string& text) { messages.push_back(text); };
    ASSERT_NE(window.open(nullptr, std::move(c)), nullptr);
    pumpMessages();
  }
  void type(int id, const std::string& text) { SetWindowTextW(window.control(id), text::widen(text).c_str()); }
  void fill(const std::string& nickname, const std::string& qq, const std::string& message) {
    type(kIdNickname, nickname);
    type(kIdQq, qq);
    type(kIdMessage, message);
  }
  // Clicks submit and waits for the page's message.
  std::string submit() {
    // Clearing first makes the returned message belong to this click alone; "(none)" means nothing
    // came within 60 seconds.
    messages.clear();
    SendMessageW(window.control(kIdSubmit), BM_CLICK, 0, 0);
    pumpUntil([&] { return !messages.empty(); }, 60s);
    return messages.empty() ? "(none)" : messages.back();
  }
  bool submitEnabled() const { return IsWindowEnabled(window.control(kIdSubmit)) != FALSE; }

  HttpTestServer server;
  AppSettings settings;
  SettingsWindow window;
  std::vector<std::string> messages;
};

TEST_F(FeedbackPage, FieldsAreCheckedInOrderAndTheGuestBookDecidesByItsStatus) {
  server.route("/rejected/", {.status = 500, .body = "error"});
  server.route("/loop/", {.status = 302, .headers = "Location: /loop/?Action=add\r\n"});
  server.route("/moved/", {.status = 303, .headers = "Location: /book/\r\n"});
  server.route("/long/", {.mode = HttpRoute::Mode::endless});
  const std::string five = "五个汉字啊", ten = "abcdefghij";
  struct Case {
    const char* name;
    std::string nickname, qq, message;
    std::string path;  // where the form goes
    const char* answer;
    bool sent;
  };
  // The checks run in order: missing fields before the QQ number, the number before the message
  // length. 9999 and letters are refused while 10000 passes, and four Chinese characters are too
  // short while ten ASCII letters are enough.
  const Case cases[] = {
      {"no nickname", "", "12345", five, "/book/", kFieldsMissing, false},
      {"no QQ", "网友", "", five, "/book/", kFieldsMissing, false},
      {"no message", "网友", "12345", "", "/book/", kFieldsMissing, false},
      {"QQ 9999", "网友", "9999", five, "/book/", kBadQq, false},
      {"QQ of letters", "网友", "abc", five, "/book/", kBadQq, false},
      {"four characters", "网友", "10000", "四个汉字", "/book/", kShort, false},
      {"five characters, QQ 10000", "网友", "10000", five, "/book/", kSent, true},
      {"ten letters", "网友", "12345", ten, "/book/", kSent, true},
      {"refused", "网友", "12345", ten, "/rejected/", kFailed, true},
      {"see other", "网友", "12345", ten, "/moved/", kSent, true},
      {"a long answer", "网友", "12345", ten, "/long/", kSent, true},
      {"a redirect loop", "网友", "12345", ten, "/loop/", kFailed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(server.url(c.path + "?Action=add"));
    fill(c.nickname, c.qq, c.message);
    const std::size_t before = server.requests().size();
    EXPECT_EQ(submit(), c.answer);
    // A refusal by the checks must send nothing. A 500, a redirect loop or a refused connection
    // reaches or tries the server yet still reports failure, while a 303 to /book/ and an answer
    // that never ends both count as sent.
    EXPECT_EQ(server.requests().size() > before, c.sent);
    EXPECT_TRUE(submitEnabled());
  }
  // Nobody listening.
  open("http://127.0.0.1:" + std::to_string(closedPort()) + "/book/?Action=add");
  fill("网友", "12345", ten);
  EXPECT_EQ(submit(), kFailed);
}

TEST_F(FeedbackPage, TheBodyCarriesExactlyTheFieldsTypedAmpersandsAndEqualsSignsIncluded) {
  open(server.url("/book/?Action=add"));
  // The nickname stays the page's own "网友".
  const std::string message = "留言&Books_Qq=1&x==y 100% 好用\r\n第二行";
  type(kIdQq, "123456");
  type(kIdMessage, message);
  ASSERT_EQ(submit(), kSent);
  const SeenRequest posted = server.requests().back();
  EXPECT_EQ(posted.method, "POST");
  EXPECT_EQ(posted.path, "/book/?Action=add");
  const std::map<std::string, std::string> expected = {
      {"Books_Name", "网友"}, {"Books_Info", message}, {"Books_Qq", "123456"}, {"Books_Mail", "guest@zelvo.invalid"}};
  EXPECT_EQ(decodeForm(posted.body), expected);
  EXPECT_TRUE(posted.body.starts_with("Books_Name=")) << posted.body;
}

TEST_F(FeedbackPage, SubmitWaitsForThePostAndClosingTheWindowEndsItWithoutAMessage) {
  server.route("/slow/", {.body = "ok", .delay = 15s});
  open(server.url("/slow/?Action=add"));
  fill("网友", "12345", "abcdefghij");
  SendMessageW(window.control(kIdSubmit), BM_CLICK, 0, 0);
  // Disabled at once; the window goes on answering while the post waits.
  EXPECT_FALSE(submitEnabled());
  // The route waits 15 seconds before answering, so the post is still open for everything that
  // follows.
  ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1; }, 20s));
  type(kIdMessage, "still typing while it waits");
  pumpMessages();
  EXPECT_TRUE(window.isOpen());
  EXPECT_FALSE(submitEnabled());
  EXPECT_TRUE(messages.empty());

  const auto started = std::chrono::steady_clock::now();
  window.close();
  // The time to close is printed for reading, not checked.
  std::printf("closing during the post took %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - started).count()));
  pumpMessages();
  EXPECT_TRUE(messages.empty());
  // Closing the window during the post must neither report a message nor send the form a second
  // time.
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
