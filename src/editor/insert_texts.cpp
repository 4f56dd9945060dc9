/*
 * Builds the strings the editor types into the transcript: the time marker, speaker snippets and
 * the date picker's ten entries for one moment. Numbers are written unpadded, except the hour in
 * the last date entry.
 */
#include "editor/insert_texts.h"

namespace zelvo::editor {
namespace {

std::string number(int value) { return std::to_string(value); }

// 0 at midnight, 12 at noon, 1..11 in the afternoon.
int halfDayHour(int hour) {
  if (hour <= 12) return hour;
  return hour - 12;
}

std::string halfDayPrefix(int hour) { return hour < 12 ? "上午 " : "下午 "; }

}  // namespace

std::string timeMarker(std::string_view positionText) {
  std::string marker = "【";
  marker += positionText;
  marker += "】";
  return marker;
}

std::string weekdayText(int weekday) {
  static constexpr const char* kNumerals[] = {"日", "一", "二", "三", "四", "五", "六"};
  // Folds any integer into 0..6, negatives included: -1 gives 6 (the last numeral) and 8 gives 1.
  const int index = ((weekday % 7) + 7) % 7;
  return std::string("星期") + kNumerals[index];
}

std::array<std::string, kDateEntryCount> dateEntries(const LocalDateTime& t) {
  const std::string y = number(t.year), m = number(t.month), d = number(t.day);
  // Keeps the last two digits, so 2024 gives "24"; a year of two digits or fewer stays whole.
  const std::string shortYear = y.size() > 2 ? y.substr(y.size() - 2) : y;
  const std::string w = weekdayText(t.weekday);
  const std::string minuteSecond = number(t.minute) + ":" + number(t.second);
  const std::string h12 = number(halfDayHour(t.hour));
  // Only the last entry pads the hour: at 21 o'clock h12 is "9" and h12Padded is "09".
  const std::string h12Padded = h12.size() == 1 ? "0" + h12 : h12;
  return {
      y + "-" + m + "-" + d,
      shortYear + "-" + m + "-" + d,
      y + "年" + m + "月" + d + "日",
      y + " " + m + " " + d,
      y + " " + m + " " + d + " " + w,
      y + "年" + m + "月" + d + "日" + " " + w,
      number(t.hour) + ":" + number(t.minute),
      number(t.hour) + ":" + minuteSecond,
      halfDayPrefix(t.hour) + h12 + ":" + minuteSecond,
      halfDayPrefix(t.hour) + h12Padded + ":" + minuteSecond,
  };
}

std::string snippetInsertion(std::string_view text, bool withMarker, std::string_view positionText,
                             bool atParagraphStart) {
  if (text.empty()) return "";
  // A line end starts the snippet's own paragraph unless the caret already stands at a paragraph's
  // start.
  std::string out = atParagraphStart ? "" : "\r\n";
  if (withMarker) out += timeMarker(positionText);
  return out + std::string(text);
}

}  // namespace zelvo::editor
