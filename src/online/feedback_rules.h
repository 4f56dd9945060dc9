// The feedback page without the window or the network: checking the three
// fields, building the form body, and judging the answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvo::online {

inline constexpr const char* kFeedbackTitle = "信息：";
inline constexpr const char* kDefaultNickname = "网友";
inline constexpr const char* kFieldsMissingText = "昵称、QQ、留言这几条是必须的哟";
inline constexpr const char* kBadQqText = "QQ号别乱填哟，返回";
inline constexpr const char* kShortMessageText = "留言至少得5个汉字哟";
inline constexpr const char* kSentText = "发送成功！";
inline constexpr const char* kSendFailedText = "发送失败，请重试！";

// The message that refuses the fields (UTF-8 texts), checked in this order:
// a field empty; a QQ number below 10000 (read from the text's start, after
// any blanks; no digits there reads as 0); a message under 10 bytes in GBK
// (five Chinese characters). None when the fields pass.
std::optional<std::string> feedbackProblem(std::string_view nickname, std::string_view qq, std::string_view message);

// "Books_Name=…&Books_Info=…&Books_Qq=…&Books_Mail=…" with every value in
// GBK and percent-encoded, so that "&" or "=" typed in a field stays in it.
std::string feedbackBody(std::string_view nickname, std::string_view message, std::string_view qq,
                         std::string_view mail);

// A form value: the text in GBK, every byte but A-Z a-z 0-9 - _ . ~ as %XX.
std::string formEncodeGbk(std::string_view utf8);

// The guest book took the message: a 2xx answer (after any redirects).
bool feedbackAccepted(int httpStatus);

}  // namespace zelvo::online
