#include "audio/network_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/web_address.h"

using namespace zelvo::network;
using namespace std::string_literals;

TEST(NetworkRules, PercentDecode) {
  const std::pair<std::string, std::string> cases[] = {
      {"%41", "A"},
      {"%4", "%4"},
      {"a%", "a%"},
      {"%", "%"},
      {"%zz%4g%g4", "%zz%4g%g4"},
      {"a%00b", "a%00b"},
      {"%20", " "},
      {"%2F%2f", "//"},
      {"%E4%BC%9A%E8%AE%AE.mp3", "会议.mp3"},
      {"%%41", "%A"},
      {"%2541", "%41"},
      {"http%3A%2F%2F127.0.0.1%2Fa%20b.mp3", "http://127.0.0.1/a b.mp3"},
      {"%ff", "\xff"},
      {"", ""},
  };
  for (const auto& [text, decoded] : cases) EXPECT_EQ(percentDecode(text), decoded) << text;
  // The end of the text is the end: a "%" in the last two bytes is copied.
  const std::string buffer = "x%4Fyz";
  EXPECT_EQ(percentDecode(std::string_view(buffer).substr(0, 3)), "x%4");
}

TEST(NetworkRules, AddressTests) {
  EXPECT_TRUE(isPercentEncoded("a http%3A%2F%2Fb"));
  EXPECT_FALSE(isPercentEncoded("http%3a%2f%2fb"));
  EXPECT_TRUE(isShareLink("https://pan.baidu.com/share/link?shareid=1"));
  EXPECT_FALSE(isShareLink("https://pan.baidu.com/s/1abc"));
}

TEST(NetworkRules, DownloadLinkFromSharePage) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(x "dlink\":\"http:\\/\\/d.example\\/f\\/a.mp3?x=1\",\"y\")", "http://d.example/f/a.mp3?x=1"},
      // Only the first link counts.
      {R"(dlink\":\"http:\\/\\/a\" dlink\":\"http:\\/\\/b\")", "http://a"},
      // No slashes to undo.
      {R"(dlink\":\"plain\")", "plain"},
      // Longer runs of backslashes lose their pairs.
      {R"(dlink\":\"a\\\\/b\\\/c\")", "a/b\\/c"},
      // No link, or no end to it: nothing.
      {"", ""},
      {R"(dlink":"http://a")", ""},
      {R"(dlink\":\"http:\\/\\/never-ends)", ""},
      {R"(dlink\":\")", ""},
      {R"(dlink\":)", ""},
      {R"(dlink\":\"\")", ""},
  };
  for (const auto& [page, link] : cases) EXPECT_EQ(downloadLinkFromSharePage(page), link) << page;
}

TEST(WebAddress, OnlyHttpAndHttps) {
  const std::pair<std::string, bool> cases[] = {
      {"http://127.0.0.1/a.mp3", true},
      {"HTTPS://example.example/a b.mp3", true},
      {"http://h:8080", true},
      {"http://", false},
      {"http:///a", false},
      {"https://?x", false},
      {"file:///C:/x.exe", false},
      {"\\\\host\\x", false},
      {"C:\\a.mp3", false},
      {"ftp://h/a", false},
      {"javascript:alert(1)", false},
      {" http://h/a", false},
      {"http://h/a\r\nHost: x", false},
      {"http://h/a\0b"s, false},
      {"请输入网络音频地址", false},
      {"http:\\\\h\\a", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(zelvo::web::isWebAddress(text), ok) << text;
}

TEST(NetworkRules, PlanOpen) {
  struct Case {
    std::string text;
    int kind;
    std::string address;
    bool resolve;
    std::string display;
  } cases[] = {
      {"http://127.0.0.1:8000/a.mp3", 1, "http://127.0.0.1:8000/a.mp3", false, ""},
      // Decoded first; the history keeps the address that was played.
      {"x=http%3A%2F%2F127.0.0.1%2Fa%20b.mp3", 1, "x=http://127.0.0.1/a b.mp3", false, ""},
      // A share link is resolved and kept as typed, encoded or not.
      {"https://pan.baidu.com/share/link?shareid=1", 1, "https://pan.baidu.com/share/link?shareid=1", true,
       "https://pan.baidu.com/share/link?shareid=1"},
      {"http%3A%2F%2Fpan.baidu.com%2Fshare%2Flink%3Fa%3D1", 1, "http://pan.baidu.com/share/link?a=1", true,
       "http%3A%2F%2Fpan.baidu.com%2Fshare%2Flink%3Fa%3D1"},
      // A local path from the history opens as it is, whatever it holds.
      {"C:\\录音\\pan.baidu.com\\share\\a%20b.mp3", 0, "C:\\录音\\pan.baidu.com\\share\\a%20b.mp3", false, ""},
  };
  for (const Case& c : cases) {
    const OpenPlan plan = planOpen(c.text, c.kind);
    EXPECT_EQ(plan.address, c.address) << c.text;
    EXPECT_EQ(plan.resolveShareLink, c.resolve) << c.text;
    EXPECT_EQ(plan.display, c.display) << c.text;
  }
}

TEST(NetworkRules, EnoughToPlay) {
  struct Case {
    std::int64_t buffered, total;
    double rate;
    bool enough;
  } cases[] = {
      {0, 1000, 100, false},
      {-1, -1, 0, false},
      {1000, 1000, 1e9, true},     // all of it
      {16000, -1, 16000, true},    // a second at its rate
      {15999, -1, 16000, false},
      {65535, -1, 0, false},       // rate unknown: 64 KiB
      {65536, -1, 0, true},
      {65536, 10'000'000, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(enoughToPlay(c.buffered, c.total, c.rate), c.enough) << c.buffered << " " << c.total << " " << c.rate;
}
