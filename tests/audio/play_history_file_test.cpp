#include "audio/play_history_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text_codec.h"

using namespace zelvo::history;

namespace {

std::string gbk(std::string_view utf8) { return zelvo::text::utf8ToGbk(utf8); }

struct Row {
  std::string number, text;
  int kind;
};

}  // namespace

TEST(PlayHistoryFile, Parse) {
  const struct {
    std::string bytes;
    std::vector<Row> rows;
  } cases[] = {
      {"", {}},
      {gbk("3；D:\\录音\\会议.mp3；0\r\n"), {{"3", "D:\\录音\\会议.mp3", 0}}},
      {gbk("1；http://127.0.0.1/a.mp3；1\r\n2；b.wav；0\r\n"), {{"1", "http://127.0.0.1/a.mp3", 1}, {"2", "b.wav", 0}}},
      // The last line without its CR LF, and bare LF line ends.
      {gbk("1；a.mp3；0\r\n2；b.mp3；1"), {{"1", "a.mp3", 0}, {"2", "b.mp3", 1}}},
      {gbk("1；a.mp3；0\n2；b.mp3；1\n"), {{"1", "a.mp3", 0}, {"2", "b.mp3", 1}}},
      // A path holding "；" (as the old program saved it: one more field).
      {gbk("4；D:\\甲；乙.mp3；0\r\n"), {{"4", "D:\\甲；乙.mp3", 0}}},
      {gbk("5；a；b；c；d；e；f；g；h；i；j；k；l；m；n；o；p；q；r；1\r\n"), {{"5", "a；b；c；d；e；f；g；h；i；j；k；l；m；n；o；p；q；r", 1}}},
      // Too few fields or nothing to play: skipped, the rest still loads.
      {gbk("\r\n1\r\n1；a.mp3\r\n2；；0\r\n3；c.mp3；0\r\n"), {{"3", "c.mp3", 0}}},
      // Kinds that are not 1 are local files.
      {gbk("1；a；x\r\n2；b；\r\n3；c；7\r\n4；d； 1.0\r\n5；e；01\r\n6；f；-1\r\n"),
       {{"1", "a", 0}, {"2", "b", 0}, {"3", "c", 0}, {"4", "d", 1}, {"5", "e", 1}, {"6", "f", 0}}},
      // UTF-8 instead of GBK, with and without a byte-order mark.
      {"1；D:\\录音\\会议.mp3；0\r\n", {{"1", "D:\\录音\\会议.mp3", 0}}},
      {"\xEF\xBB\xBF" "1；D:\\录音\\😀.mp3；0\r\n", {{"1", "D:\\录音\\😀.mp3", 0}}},
      // Bytes that are not GBK become replacement characters, nothing more.
      {"1\xA3\xBB" "a\xFF.mp3\xA3\xBB" "0\r\n", {{"1", "a\xEF\xBF\xBD.mp3", 0}}},
  };
  for (const auto& c : cases) {
    const std::vector<HistoryRow> rows = parsePlayHistory(c.bytes);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.bytes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].number, c.rows[i].number) << c.bytes;
      EXPECT_EQ(rows[i].text, c.rows[i].text) << c.bytes;
      EXPECT_EQ(rows[i].kind, c.rows[i].kind) << c.bytes;
    }
  }
}

TEST(PlayHistoryFile, SerialiseAndReadBack) {
  const std::vector<HistoryRow> rows = {
      {"1", "D:\\录音\\会议.mp3", kLocalFile},
      {"3", "D:\\甲；乙.mp3", kLocalFile},
      {"3", "http://127.0.0.1/a b.mp3", kNetworkAddress},
  };
  const std::string bytes = serialisePlayHistory(rows);
  EXPECT_EQ(bytes, gbk("1；D:\\录音\\会议.mp3；0\r\n3；D:\\甲；乙.mp3；0\r\n3；http://127.0.0.1/a b.mp3；1\r\n"));
  const std::vector<HistoryRow> back = parsePlayHistory(bytes);
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back[i].number, rows[i].number);
    EXPECT_EQ(back[i].text, rows[i].text);
    EXPECT_EQ(back[i].kind, rows[i].kind);
  }
  EXPECT_EQ(serialisePlayHistory({}), "");
}

TEST(PlayHistoryFile, TextGbkCannotHoldIsKeptWhole) {
  const std::vector<HistoryRow> rows = {{"1", "D:\\录音\\한국어 😀.mp3", kLocalFile}, {"2", "会议.mp3", kLocalFile}};
  const std::vector<HistoryRow> back = parsePlayHistory(serialisePlayHistory(rows));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].text, rows[0].text);
  EXPECT_EQ(back[1].text, rows[1].text);
}

TEST(PlayHistoryFile, TextWhoseGbkWouldReadAsUtf8IsKeptWhole) {
  // GBK bytes that start like a UTF-8 mark ("锘") or are valid UTF-8.
  for (const std::string& number : {std::string("锘靠"), std::string("浣犲ソ")}) {
    const std::vector<HistoryRow> back = parsePlayHistory(serialisePlayHistory({{number, "会议.mp3", kLocalFile}}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].number, number);
    EXPECT_EQ(back[0].text, "会议.mp3");
  }
}

TEST(PlayHistoryFile, LineEndsInsideAFieldDoNotSplitTheRow) {
  const std::vector<HistoryRow> back = parsePlayHistory(serialisePlayHistory({{"1", "a\r\n2；b；1", kLocalFile}}));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].number, "1");
  EXPECT_EQ(back[0].kind, kLocalFile);
}

TEST(PlayHistoryFile, NewRowsAreNumberedByPosition) {
  // Three rows, row 2 deleted: 1 and 3 remain, the next one is 3 again.
  std::vector<HistoryRow> rows;
  for (int i = 0; i < 3; ++i) rows.push_back({newRowNumber(rows.size()), "a.mp3", kLocalFile});
  rows.erase(rows.begin() + 1);
  rows.push_back({newRowNumber(rows.size()), "b.mp3", kLocalFile});
  const std::vector<HistoryRow> back = parsePlayHistory(serialisePlayHistory(rows));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].number, "1");
  EXPECT_EQ(back[1].number, "3");
  EXPECT_EQ(back[2].number, "3");
}

TEST(PlayHistoryFile, BadFilesNeverStopTheProgram) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(random() % 4096, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 4 ? random() : (random() % 2 ? '\n' : 0xA3));
    const std::vector<HistoryRow> rows = parsePlayHistory(bytes);
    // Whatever was read writes and reads back the same.
    const std::vector<HistoryRow> back = parsePlayHistory(serialisePlayHistory(rows));
    ASSERT_EQ(back.size(), rows.size());
  }
  std::string many;
  for (int i = 1; i <= 100000; ++i) many += std::to_string(i) + gbk("；D:\\录音\\第") + std::to_string(i) + gbk("段.mp3；0\r\n");
  const std::vector<HistoryRow> rows = parsePlayHistory(many);
  ASSERT_EQ(rows.size(), 100000u);
  EXPECT_EQ(rows.back().text, "D:\\录音\\第100000段.mp3");
}
