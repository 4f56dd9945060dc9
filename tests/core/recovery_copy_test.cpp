/*
 * Checks that composeRecoveryCopy and readRecoveryCopy round-trip every field of a recovery copy,
 * and that the reader sorts any other bytes into Empty, Damaged or FutureVersion, never into a
 * wrong Ready copy. It also checks the AutosaveSchedule timing. changed marks an edit and due
 * tells whether to write a copy now. taken records a write made at a given time, and failed defers
 * a retry. clear drops the pending change.
 */
#include "core/recovery_copy.h"

#include <gtest/gtest.h>

#include <random>

#include "core/autosave_schedule.h"

using namespace zelvo;

namespace {

// Every field holds characters a naive format would split on or misread: a full-width semicolon,
// braces, backslashes and a fractional position.
RecoveryCopy sample() {
  RecoveryCopy copy;
  copy.writtenAt = 1'765'578'665;
  copy.documentPath = "D:\\录音\\采访；第1段.rtf";
  copy.recording = "D:\\录音\\会议 {1}.mp3";
  copy.recordingKind = 0;
  copy.positionSeconds = 83.25;
  copy.rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\b 【01:05】加粗\\b0  text}";
  return copy;
}

}  // namespace

TEST(RecoveryCopy, RoundTripKeepsEveryField) {
  const RecoveryCopy copy = sample();
  const std::string bytes = composeRecoveryCopy(copy);
  // "\*" starts an RTF ignorable destination, so an RTF reader skips the recovery header and reads
  // the document after it.
  EXPECT_TRUE(bytes.starts_with("{\\rtf1{\\*\\zelvorecovery ")) << "must stay an RTF file readers can open";
  const RecoveryCopyRead read = readRecoveryCopy(bytes);
  ASSERT_EQ(read.state, RecoveryCopyState::Ready);
  EXPECT_EQ(read.copy.rtf, copy.rtf);
  EXPECT_EQ(read.copy.documentPath, copy.documentPath);
  EXPECT_EQ(read.copy.recording, copy.recording);
  EXPECT_EQ(read.copy.recordingKind, 0);
  EXPECT_DOUBLE_EQ(read.copy.positionSeconds, 83.25);
  EXPECT_EQ(read.copy.writtenAt, copy.writtenAt);

  // Text that is not RTF is kept as the text of an RTF document.
  RecoveryCopy plain = sample();
  plain.rtf = "plain {text}\n";
  const RecoveryCopyRead back = readRecoveryCopy(composeRecoveryCopy(plain));
  ASSERT_EQ(back.state, RecoveryCopyState::Ready);
  EXPECT_TRUE(back.copy.rtf.starts_with("{\\rtf1"));
  // The braces come back escaped as RTF braces inside an rtf1 document.
  EXPECT_NE(back.copy.rtf.find("plain \\{text\\}"), std::string::npos);
}

TEST(RecoveryCopy, DamageIsSeen) {
  const std::string good = composeRecoveryCopy(sample());
  std::string future = good;
  // "version:" then the hex of "1" (31); a newer one writes "2" (32).
  future.replace(future.find("version:31;"), 11, "version:32;");
  std::string flipped = good;
  // Flipping one bit in a byte near the end must still be caught, so the check covers the whole
  // file, not just its header.
  flipped[flipped.size() - 5] ^= 0x20;
  const std::pair<std::string, RecoveryCopyState> cases[] = {
      {"", RecoveryCopyState::Empty},
      {good.substr(0, good.size() - 1), RecoveryCopyState::Damaged},  // cut short
      {good + "x", RecoveryCopyState::Damaged},
      {flipped, RecoveryCopyState::Damaged},
      {future, RecoveryCopyState::FutureVersion},
      {sample().rtf, RecoveryCopyState::Damaged},  // an RTF file of someone else's
      {"{\\rtf1{\\*\\zelvorecovery version:3;}", RecoveryCopyState::Damaged},  // not hex
      {"{\\rtf1{\\*\\zelvorecovery version:31;written:zz;}", RecoveryCopyState::Damaged},
      {"{\\rtf1{\\*\\zelvorecovery version:31", RecoveryCopyState::Damaged},
  };
  for (const auto& [bytes, state] : cases) EXPECT_EQ(readRecoveryCopy(bytes).state, state) << bytes.substr(0, 60);

  std::mt19937 random(15);
  for (int round = 0; round < 300; ++round) {
    std::string noise = good;
    // One to four bytes are overwritten. A written byte may equal the old one, so Ready can still
    // occur.
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int n = 0; n < changes; ++n) noise[random() % noise.size()] = static_cast<char>(random());
    const RecoveryCopyRead read = readRecoveryCopy(noise);
    if (read.state == RecoveryCopyState::Ready) {
      // Whatever the noise did, a copy read as Ready must be exactly the original transcript.
      EXPECT_EQ(read.copy.rtf, sample().rtf);
    }
  }
}

TEST(AutosaveSchedule, QuietTimeAndLongestWait) {
  using namespace std::chrono;
  AutosaveSchedule schedule;
  // Starting an hour past the clock's zero keeps every offset in the test above that zero.
  const auto t0 = AutosaveSchedule::Clock::time_point{} + hours(1);
  EXPECT_FALSE(schedule.due(t0));
  schedule.changed(t0);
  // A change becomes due only after kQuiet; 1999 ms is too soon.
  EXPECT_FALSE(schedule.due(t0 + milliseconds(1999)));
  EXPECT_TRUE(schedule.due(t0 + AutosaveSchedule::kQuiet));

  // Typing without a pause: due at the first short gap after 30 s, and
  // after two minutes without one, between two keys.
  for (auto t = t0; t < t0 + seconds(29); t += milliseconds(400)) {
    schedule.changed(t);
    EXPECT_FALSE(schedule.due(t + milliseconds(399))) << duration_cast<milliseconds>(t - t0).count();
  }
  // Typing from t0 to here has run 30 s, so the shorter kTypingGap is now enough, while 100 ms is
  // not.
  schedule.changed(t0 + seconds(30));
  EXPECT_FALSE(schedule.due(t0 + seconds(30) + milliseconds(100)));
  EXPECT_TRUE(schedule.due(t0 + seconds(30) + AutosaveSchedule::kTypingGap));
  AutosaveSchedule neverPausing;
  neverPausing.changed(t0);
  neverPausing.changed(t0 + seconds(120));
  // 120 s of changes with no gap at all makes the copy due 1 ms after the latest key.
  EXPECT_TRUE(neverPausing.due(t0 + seconds(120) + milliseconds(1)));

  // A change made while the copy was being written stays due.
  schedule.taken(t0 + seconds(29));
  EXPECT_TRUE(schedule.pending());
  schedule.taken(t0 + seconds(31));
  EXPECT_FALSE(schedule.pending());

  // A failure is tried again after a quiet time, not at every step.
  schedule.changed(t0 + seconds(40));
  // The retry counts from the failure at 80 s, not from the change at 40 s: not yet due 1 s later,
  // due 2 s later.
  schedule.failed(t0 + seconds(80));
  EXPECT_FALSE(schedule.due(t0 + seconds(81)));
  EXPECT_TRUE(schedule.due(t0 + seconds(82)));
  // With nothing pending, even 200 s later nothing is due.
  schedule.clear();
  EXPECT_FALSE(schedule.due(t0 + seconds(200)));
}
