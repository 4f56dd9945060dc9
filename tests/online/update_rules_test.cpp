/*
 * Checks the update rules on literal inputs with no network: version comparison against ours, and
 * parsing of a GBK or UTF-8 version file into version, description and links. It also covers
 * keeping only web links, the caps on file size, line count and field length, and the
 * status-picture and presence decision. Outputs are compared exactly, so the expected strings here
 * fix the formats the update check shows to the user.
 */
#include "online/update_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text_codec.h"

using namespace zelvo::online;

TEST(UpdateRules, NewerVersion) {
  // The cases fix ours as 6.1: 6.1 and 6.1.0 are not newer, but 6.1.1 is. Parts compare as
  // numbers, so 6.10 beats 6.1 and 06.01 equals it. Surrounding spaces and CR LF are ignored,
  // while letters, empty parts, signs or commas make a version not newer. Twenty digits, past any
  // 64-bit integer, still count as newer.
  const std::pair<const char*, bool> cases[] = {
      {"6.2", true},   {"6.1", false},   {"6.0", false},   {"", false},     {"6.10", true},
      {"7", true},     {"6.1.0", false}, {"6.1.1", true},  {"06.01", false}, {" 6.2\r\n", true},
      {"v7", false},   {"6..2", false},  {"6.2.", false},  {"-7", false},   {"6,2", false},
      {"99999999999999999999.0", true},
  };
  for (const auto& [offered, newer] : cases) EXPECT_EQ(isNewerVersion(offered), newer) << offered;
  // What the update page may show: ours or newer, never an older number.
  const std::pair<const char*, bool> shown[] = {{"6.1", true}, {"6.1.0", true}, {"6.2", true},
                                                {"6.0", false}, {"", false},     {"v7", false}};
  for (const auto& [offered, current] : shown) EXPECT_EQ(isCurrentOrNewer(offered), current) << offered;
  // Any length compares without overflow; the version file caps the length.
  EXPECT_TRUE(isNewerVersion(std::string(1000, '9')));
  EXPECT_FALSE(isNewerVersion("6.1", std::string(1000, '9')));
}

TEST(UpdateRules, ParseVersionFile) {
  // GBK with a CR LF after the declaration, as the site serves it.
  const std::string file = zelvo::text::utf8ToGbk(
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<ZVL><Ver>6.2</Ver>"
      "<Doc><a>修复了若干问题</a><b>新增讲课模式</b><a>第三行</a></Doc>"
      "<Link>http://site.example/new</Link><Link1>http://site.example/dl</Link1></ZVL>");
  const auto info = parseVersionFile(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, "6.2");
  // Every child is its own line, even when two share a name.
  EXPECT_EQ(info->description, "修复了若干问题\r\n新增讲课模式\r\n第三行\r\n");
  EXPECT_EQ(info->offerLink, "http://site.example/new");
  EXPECT_EQ(info->downloadLink, "http://site.example/dl");
  // The offer text is Ver：, the version, a blank line, the description (already ending in CR LF)
  // and then the question.
  EXPECT_EQ(offerText(*info), "Ver：6.2\r\n\r\n修复了若干问题\r\n新增讲课模式\r\n第三行\r\n   是否查看详情？");

  // A UTF-8 byte order mark is accepted, the root element's name does not matter, and absent links
  // come back empty.
  const auto utf8 = parseVersionFile("\xEF\xBB\xBF<r><Ver>6.1</Ver><Doc><x>说明</x></Doc></r>");
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->description, "说明\r\n");
  EXPECT_EQ(utf8->offerLink, "");
  EXPECT_EQ(utf8->downloadLink, "");
}

TEST(UpdateRules, OnlyWebLinksAreKept) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://site.example/a", "http://site.example/a"},
      {"https://site.example/a", "https://site.example/a"},
      {"file:///C:/x.exe", ""},
      {"\\\\host\\x", ""},
      {"C:\\Windows\\system32\\calc.exe", ""},
      {"mailto:a@b.example", ""},
      {"http://a/&#13;&#10;x", ""},
  };
  for (const auto& [link, kept] : cases) {
    // Link and Link1 pass through the same filter, which keeps only http and https. The character
    // references &#13;&#10; decode to CR LF, which also drops the link.
    const auto info = parseVersionFile("<r><Ver>6.2</Ver><Link>" + link + "</Link><Link1>" + link + "</Link1></r>");
    ASSERT_TRUE(info) << link;
    EXPECT_EQ(info->offerLink, kept) << link;
    EXPECT_EQ(info->downloadLink, kept) << link;
  }
}

TEST(UpdateRules, BadVersionFiles) {
  const std::string cases[] = {
      "",
      "<r><Ver>6.2",
      "not xml at all",
      "<r><Doc><a>x</a></Doc></r>",                  // no Ver
      "<r><Ver>" + std::string(1000, '7') + "</Ver></r>",  // a Ver of 1 000 characters
      std::string(kMaxVersionFileBytes + 1, ' '),
  };
  // Every bad input, including one byte over kMaxVersionFileBytes, yields no result.
  for (const auto& bytes : cases) EXPECT_FALSE(parseVersionFile(bytes)) << bytes.substr(0, 40);

  std::mt19937 random(11);
  // A hundred rounds of seeded random bytes after an open Ver. The result is ignored; each call
  // only has to return.
  for (int round = 0; round < 100; ++round) {
    std::string bytes = "<r><Ver>";
    for (int i = 0; i < 2000; ++i) bytes += static_cast<char>(random());
    (void)parseVersionFile(bytes);
  }
}

TEST(UpdateRules, FieldsAreCapped) {
  const auto info = parseVersionFile("<r><Ver>6.2</Ver><Doc><a>" + std::string(3000, 'x') +
                                     "</a><b>y</b></Doc><Link>http://a/" + std::string(5000, 'x') +
                                     "</Link><Link1> http://a/b </Link1></r>");
  ASSERT_TRUE(info);
  // The 3000-byte line is cut to kMaxDescriptionLineBytes, and the line after it is still kept.
  EXPECT_EQ(info->description, std::string(kMaxDescriptionLineBytes, 'x') + "\r\ny\r\n");
  EXPECT_EQ(info->offerLink, "");  // too long to be a real link: not cut, dropped
  // Spaces around a link are trimmed before the link is checked.
  EXPECT_EQ(info->downloadLink, "http://a/b");

  std::string many = "<r><Ver>6.2</Ver><Doc>";
  for (int i = 0; i < 10000; ++i) many += "<a>line</a>";
  many += "</Doc></r>";
  const auto capped = parseVersionFile(many);
  ASSERT_TRUE(capped);
  std::string expected;
  for (std::size_t i = 0; i < kMaxDescriptionLines; ++i) expected += "line\r\n";
  // Ten thousand lines come back as exactly kMaxDescriptionLines lines.
  EXPECT_EQ(capped->description, expected);
  // A file of 50 MB is not read at all.
  EXPECT_FALSE(parseVersionFile("<r><Ver>6.2</Ver><Doc>" + std::string(50 << 20, 'x') + "</Doc></r>"));
}

TEST(UpdateRules, Presence) {
  // These are the path formats the update check test also builds its routes from, shown for
  // account 12345.
  EXPECT_EQ(statusPicturePath("12345"), "pa?p=1:12345:17");
  EXPECT_EQ(presencePath("12345"), "getonline?Type=1&12345:");
  const std::string picture = "GIF89a on line";
  const struct {
    std::string statusPicture, presence;
    bool online;
  } cases[] = {
      {picture, "", true},
      {"GIF89a off line", "online[0]=1;", true},
      {"", "online[0]=1;\r\n", true},
      {"", "online[0]=0;", false},
      {"", "", false},
      {"", "<html>503</html>", false},
      {picture + "x", "online[0]=1", false},
  };
  // Online when the status picture equals the known one byte for byte. Otherwise, online when the
  // presence text is online[0]=1; with or without CR LF. A longer picture, or a presence text
  // without the semicolon, counts as offline.
  for (const auto& c : cases) EXPECT_EQ(accountOnline(c.statusPicture, picture, c.presence), c.online) << c.presence;
  // No picture to compare with: an empty answer is not a match.
  EXPECT_FALSE(accountOnline("", "", ""));
  // The offline tooltip shows the service number with two digits.
  EXPECT_EQ(offlineTooltip(1), "Zelvo打字团队\r\n客服01:（离线）");
  EXPECT_EQ(offlineTooltip(2), "Zelvo打字团队\r\n客服02:（离线）");
}
