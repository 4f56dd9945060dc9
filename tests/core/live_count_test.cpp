// The live count on the transcript (the rich-edit control under Wine, the
// transcript in memory natively): counted once edits pause, never for each
// keystroke, and shown only when it changed.
#include "core/live_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "support/message_pump.h"
#include "support/transcript_fixture.h"

namespace zelvo::core {
namespace {

class LiveCountTest : public ::testing::Test {
 protected:
  bool shownComesTo(const std::string& summary) {
    return test::pumpUntil([&] { return !shown.empty() && shown.back() == summary; });
  }
  void type(const std::string& utf8) {
    fixture.text().replaceSelection(text::utf8ToUtf16(utf8), true);
    count.contentChanged();
  }

  test::TranscriptFixture fixture;
  std::vector<std::string> shown;
  LiveCount count{fixture.text(), [this](const std::string& summary) { shown.push_back(summary); }};
};

TEST_F(LiveCountTest, CountsOnceTypingPausesAndShowsOnlyChanges) {
  count.lengthChanged("01:00");
  EXPECT_TRUE(shown.empty()) << "nothing to show for an empty transcript";
  fixture.setText("【00:05】主持人：你好。\r\n【00:20】受访者：I'm fine。");
  count.contentChanged();
  EXPECT_TRUE(shownComesTo("14 字 · 标记 00:20 / 01:00"));

  // A burst of keys: one count at its end.
  const std::size_t before = shown.size();
  for (int i = 0; i < 5; ++i) type("嗯");
  EXPECT_EQ(shown.size(), before) << "counted while typing";
  EXPECT_TRUE(shownComesTo("19 字 · 标记 00:20 / 01:00"));
  EXPECT_EQ(shown.size(), before + 1);

  count.lengthChanged("");
  EXPECT_EQ(shown.back(), "19 字 · 标记 00:20");
  fixture.setText("");
  count.countNow();
  EXPECT_EQ(shown.back(), "") << "nothing shown for an empty transcript";
}

}  // namespace
}  // namespace zelvo::core
