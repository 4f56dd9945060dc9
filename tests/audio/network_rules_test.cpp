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
