// The options as rows of the settings window's options page and back.
#include <gtest/gtest.h>

#include "app/options_page.h"

using namespace zelvo;

TEST(OptionsPage, RowsShowTheOptionsAndTheirValuesComeBack) {
  Options options;
  options.autosave = false;
  options.resumeAtStart = true;
  options.autoRewindSeconds = 3;
  options.keepPitch = true;
  options.voiceCleanup = true;
  options.boostDb = 9;
  const std::vector<settings::OptionRow> rows = optionRows(options);
  ASSERT_EQ(rows.size(), 6u);
  std::vector<int> values;
  for (const settings::OptionRow& row : rows) {
    EXPECT_FALSE(row.label.empty());
    if (!row.choices.empty()) {
      EXPECT_LT(row.value, static_cast<int>(row.choices.size()));
    }
    values.push_back(row.value);
  }
  // The rows run autosave, resume at start, rewind, keep pitch, voice cleanup and boost: off gives
  // 0 and on gives 1, 3 seconds gives index 3, and 9 dB gives index 3 of none, +3, +6, +9, +12.
  EXPECT_EQ(values, (std::vector<int>{0, 1, 3, 1, 1, 3}));
  EXPECT_EQ(rows[2].choices.size(), 6u) << "0 to 5 seconds";
  EXPECT_EQ(rows[5].choices.size(), 5u) << "none, +3 to +12 dB";

  Options changed;
  // The reverse: index 5 of the rewind row gives 5 seconds, and index 4 of the boost steps gives
  // +12 dB.
  applyOptionRows(changed, {1, 0, 5, 0, 1, 4});
  EXPECT_TRUE(changed.autosave);
  EXPECT_FALSE(changed.resumeAtStart);
  EXPECT_EQ(changed.autoRewindSeconds, 5);
  EXPECT_FALSE(changed.keepPitch);
  EXPECT_TRUE(changed.voiceCleanup);
  EXPECT_EQ(changed.boostDb, 12);

  // A boost the file holds between the page's steps shows as the step below.
  options.boostDb = 7;
  EXPECT_EQ(optionRows(options)[5].value, 2);
}

TEST(OptionsPage, ValuesOutOfRangeOrMissingLeaveTheOptionAsItWas) {
  Options options;
  options.autoRewindSeconds = 2;
  options.keepPitch = true;
  options.boostDb = 6;
  // The values 7, -1 and 6 each lie outside their row's range, and rows four to six get no value
  // at all.
  applyOptionRows(options, {7, -1, 6});
  EXPECT_EQ(options.autosave, Options{}.autosave);
  EXPECT_EQ(options.autoRewindSeconds, 2);
  EXPECT_TRUE(options.keepPitch) << "no value for it";
  // Index 5 is past the boost row's five choices, 0 to 4.
  applyOptionRows(options, {1, 0, 0, 1, 0, 5});
  EXPECT_EQ(options.boostDb, 6) << "past +12 dB";
}

TEST(OptionsPage, KeyLinesAreTheChangesAfterTheLinesOfBindingsThisVersionDoesNotKnow) {
  editor::KeyBindings bindings;
  ASSERT_TRUE(bindings.bind(0, {0x7C, 0}).ok);  // play/pause on F13
  const std::vector<std::pair<std::string, std::string>> previous{
      {"play_pause", "garbage"}, {"loop_section", "F9"}, {"seek_back", "F7"}};
  using Lines = std::vector<std::pair<std::string, std::string>>;
  // loop_section, which this version does not know, keeps the file's line and comes first;
  // play_pause is written as bound, whatever the file held; seek_back gets no line.
  EXPECT_EQ(keyBindingLines(previous, bindings), (Lines{{"loop_section", "F9"}, {"play_pause", "F13"}}));
  EXPECT_EQ(keyBindingLines({}, editor::KeyBindings{}), Lines{}) << "the defaults need no line";
}
