/*
 * Checks the feedback rules: which nickname, QQ number and message are refused and with which
 * text, the form body sent to the guest book, and which HTTP statuses count as accepted. The body
 * test reads the body back the way the guest book does (split, undo percent escapes, GBK to
 * UTF-8), so a message holding "&", "=", "%" or line ends must come back as its own field,
 * unchanged.
 */
#include "online/feedback_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/text_codec.h"

using namespace zelvo::online;

namespace {

// Reads one hex digit, digits or uppercase letters only, which is the case formEncodeGbk writes
// (as in "%CD%F8" below).
int hexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// How the guest book reads the body: split at "&" and "=", then decode.
std::map<std::string, std::string> formFields(const std::string& body) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  // "<=" reads the pair after the last "&" too: for "a=1&b=2" the pairs are "a=1" (start then 4)
  // and "b=2" (start then 8, past the end).
  while (start <= body.size()) {
    const auto end = std::min(body.find('&', start), body.size());
    const std::string pair = body.substr(start, end - start);
    const auto equals = pair.find('=');
    std::string value;
    for (std::size_t i = equals + 1; i < pair.size(); ++i) {
      // A "%" is decoded only when two characters follow it inside the pair; otherwise it is kept
      // as it stands.
      if (pair[i] == '%' && i + 2 < pair.size()) {
        value += static_cast<char>(hexValue(pair[i + 1]) * 16 + hexValue(pair[i + 2]));
        i += 2;
      } else {
        value += pair[i];
      }
    }
    // The percent escapes give GBK bytes, so the value is converted before it is compared with the
    // UTF-8 text that was sent.
    fields[pair.substr(0, equals)] = zelvo::text::gbkToUtf8(value);
    start = end + 1;
  }
  return fields;
}

}  // namespace

TEST(FeedbackRules, Validation) {
  // The message cases fit a floor of ten GBK bytes: four Chinese characters are eight bytes and
  // are refused, five are ten and pass, and so do ten ASCII letters but not nine.
  const struct {
    const char *nickname, *qq, *message;
    const char* problem;
  } cases[] = {
      {"", "12345", "留言内容五个字", kFieldsMissingText},
      {"网友", "", "留言内容五个字", kFieldsMissingText},
      {"网友", "12345", "", kFieldsMissingText},
      {"", "", "", kFieldsMissingText},
      {"网友", "9999", "留言内容五个字", kBadQqText},
      {"网友", "abc", "留言内容五个字", kBadQqText},
      {"网友", "-12345", "留言内容五个字", kBadQqText},
      {"网友", "09999", "留言内容五个字", kBadQqText},
      {"网友", "10000", "留言内容五个字", nullptr},
      {"网友", " 12345abc", "留言内容五个字", nullptr},
      {"网友", "123456789012345678901234", "留言内容五个字", nullptr},
      {"网友", "10000", "四个汉字", kShortMessageText},
      {"网友", "10000", "五个汉字了", nullptr},
      {"网友", "10000", "abcdefghi", kShortMessageText},
      {"网友", "10000", "abcdefghij", nullptr},
      // An empty field is reported before a bad QQ number.
      {"", "1", "x", kFieldsMissingText},
  };
  for (const auto& c : cases) {
    const auto problem = feedbackProblem(c.nickname, c.qq, c.message);
    if (c.problem) {
      EXPECT_EQ(problem, c.problem) << c.qq << " " << c.message;
    } else {
      EXPECT_FALSE(problem) << c.qq << " " << c.message << " " << problem.value_or("");
    }
  }
}

TEST(FeedbackRules, BodyKeepsEachFieldItsOwn) {
  const std::string message = "好用&Books_Qq=1&x=y 100%\r\n第二行";
  const std::string body = feedbackBody("网友", message, "12345", "guest@mail.example");
  // Nothing but the four fields' separators is left unencoded.
  EXPECT_EQ(body.find('&'), body.find("&Books_Info="));
  const auto fields = formFields(body);
  // Exactly four fields: the text "&Books_Qq=1&x=y" in the message added none.
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields.at("Books_Name"), "网友");
  EXPECT_EQ(fields.at("Books_Info"), message);
  EXPECT_EQ(fields.at("Books_Qq"), "12345");
  EXPECT_EQ(fields.at("Books_Mail"), "guest@mail.example");
  // A space becomes "%20"; ASCII letters, "-", "_", "." and "~" stay as they are.
  EXPECT_EQ(formEncodeGbk("网 a-Z_.~"), "%CD%F8%20a-Z_.~");
}

TEST(FeedbackRules, AcceptedByStatus) {
  EXPECT_TRUE(feedbackAccepted(200));
  EXPECT_TRUE(feedbackAccepted(204));
  // Status 0 and a redirect are refused along with client and server errors; 200 and 204 pass.
  EXPECT_FALSE(feedbackAccepted(0));
  EXPECT_FALSE(feedbackAccepted(302));
  EXPECT_FALSE(feedbackAccepted(404));
  EXPECT_FALSE(feedbackAccepted(500));
}
