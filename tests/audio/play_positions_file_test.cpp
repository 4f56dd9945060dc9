/*
 * These tests cover the list of positions where recordings were left. Remembering a recording
 * again moves it to the end, and the oldest entries drop once the list passes the limit.
 * Serialising and parsing round-trip, and the parser skips lines it cannot read.
 */
#include "audio/play_positions_file.h"

#include <gtest/gtest.h>

#include <random>

using namespace zelvo::history;

TEST(PlayPositionsFile, RoundTripAndForgivingRead) {
  std::vector<PlayPosition> positions;
  // The fields are text, kind and milliseconds. The file writes them as milliseconds, kind and
  // then text, so a "；" inside the text needs no escaping.
  rememberPlayPosition(positions, {"D:\\录音\\会议；第1段.mp3", 0, 83250}, 10);
  rememberPlayPosition(positions, {"http://host.example/a.mp3", 1, 5000}, 10);
  rememberPlayPosition(positions, {"D:\\录音\\会议；第1段.mp3", 0, 90000}, 10);  // moves last
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions.back().milliseconds, 90000);
  EXPECT_EQ(parsePlayPositions(serialisePlayPositions(positions)).size(), 2u);
  const std::vector<PlayPosition> back = parsePlayPositions(serialisePlayPositions(positions));
  EXPECT_EQ(back.back().text, "D:\\录音\\会议；第1段.mp3");
  ASSERT_NE(findPlayPosition(back, "http://host.example/a.mp3", 1), nullptr);
  // A lookup must match the kind as well as the text.
  EXPECT_EQ(findPlayPosition(back, "http://host.example/a.mp3", 0), nullptr);

  // Lines that do not parse are skipped; the others still load.
  const std::string bytes =
      "\xEF\xBB\xBF" "12；0；a.wav\r\n-5；0；b.wav\r\nx；0；c.wav\r\n7；2；d.wav\r\n9；1；\r\n\r\nnothing\n3；1；e.wav";
  const std::vector<PlayPosition> read = parsePlayPositions(bytes);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].text, "a.wav");
  EXPECT_EQ(read[1].text, "e.wav");
  EXPECT_EQ(read[1].kind, 1);

  // The oldest go past the limit.
  for (int n = 0; n < 20; ++n) rememberPlayPosition(positions, {"f" + std::to_string(n), 0, n}, 5);
  ASSERT_EQ(positions.size(), 5u);
  // Twenty entries under a limit of 5 leave f15 to f19.
  EXPECT_EQ(positions.front().text, "f15");

  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    std::string noise(random() % 512, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const auto parsed = parsePlayPositions(noise);
    // Whatever noise parses into must write and read back as the same number of entries.
    EXPECT_EQ(parsePlayPositions(serialisePlayPositions(parsed)).size(), parsed.size());
  }
}

TEST(PlayPositionsFile, ALongFileKeepsEachRecordingsLaterLineInItsPlace) {
  // Many lines (read in one pass: remembering each line in turn would
  // take time by their number's square).
  std::string bytes;
  constexpr int kRecordings = 200000;
  for (int n = 0; n < kRecordings; ++n) bytes += std::to_string(n) + "；0；" + std::to_string(n) + ".wav\r\n";
  // The first of these lines repeats recording 5 with kind 0, so the earlier line for it is
  // dropped and this one takes the later place. The kind-1 line counts as a different recording
  // and is appended.
  bytes += "7；0；5.wav\r\n7；1；5.wav\r\n";
  const std::vector<PlayPosition> read = parsePlayPositions(bytes);
  ASSERT_EQ(read.size(), kRecordings + 1u);
  // With 5.wav gone from index 5, 6.wav moves up into its place.
  EXPECT_EQ(read[5].text, "6.wav");
  EXPECT_EQ(read[kRecordings - 1].text, "5.wav");
  EXPECT_EQ(read[kRecordings - 1].milliseconds, 7);
  EXPECT_EQ(read.back().kind, 1);
}
