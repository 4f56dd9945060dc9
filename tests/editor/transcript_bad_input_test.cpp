// Hostile input on the transcript, with the same answers from the rich-edit
// control (under Wine) and the transcript in memory (natively): what is
// refused leaves the transcript as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/documents.h"
#include "editor/transcript_search.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "support/transcript_fixture.h"
#include "temp_dir.h"

namespace zelvo::editor {
namespace {

class TranscriptBadInput : public ::testing::Test {
 protected:
  transcript::Transcript& text() { return fixture.text(); }
  std::u16string units() { return text().units(0, -1); }

  test::TranscriptFixture fixture;
};

TEST_F(TranscriptBadInput, RefusedSearchesAndReplacementsLeaveTheTextAsItWas) {
  const std::string original = "张三说：【01:05】好的。\r\n李四说：不好。";
  fixture.setText(original);
  fixture.setLimit(60);
  struct Case {
    const char* name;
    SearchRequest request;
    SearchOutcome outcome;
  };
  const Case cases[] = {
      {"a 100 000-character search", {std::string(100000, 'x'), "y", {}}, SearchOutcome::TooLong},
      {"past the limit", {"说", std::string(40, 'y'), {}}, SearchOutcome::TooBig},
      {"nothing to find", {"", "y", {}}, SearchOutcome::NothingToFind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text().select(0, 0);
    EXPECT_EQ(replaceAll(text(), c.request).outcome, c.outcome);
    EXPECT_EQ(text().text(), original);
    EXPECT_FALSE(text().canUndo()) << "no step for what was not done";
  }
  text().select(2, 3);  // "说", a match: replacing it one by one is too big as well
  EXPECT_EQ(replaceOne(text(), {"说", std::string(40, 'y'), {}}).outcome, SearchOutcome::TooBig);
  EXPECT_EQ(text().text(), original);
}

TEST_F(TranscriptBadInput, ALoneSurrogateIsKeptWhereItWasPut) {
  fixture.setText("");
  const std::u16string lone = u"a" u"\xD800" u"b" u"\xDC00" u"c";
  text().replaceSelection(lone, true);
  EXPECT_EQ(units(), lone);
  EXPECT_EQ(text().length(), 5);
  EXPECT_EQ(replaceAll(text(), {"b", "B", {}}).replaced, 1);
  EXPECT_EQ(units(), u"a" u"\xD800" u"B" u"\xDC00" u"c");
  EXPECT_EQ(text().text(), "a\xEF\xBF\xBD" "B\xEF\xBF\xBD" "c") << "plain text shows U+FFFD for each";
  text().undo();
  EXPECT_EQ(units(), lone);
}

// Brackets that are no time: searched and replaced like the words around
// them; a time marker is left alone unless the search asks for a bracket
// or a colon.
TEST_F(TranscriptBadInput, MarkersThatAreNotTimesAreWordsToFindAndReplace) {
  fixture.setText("【笑声】【】【ab:cd】【01:05】");
  text().select(0, 0);
  EXPECT_EQ(findText(text(), {"笑声", "", {}}, true).outcome, SearchOutcome::Found);
  EXPECT_EQ(replaceAll(text(), {"ab", "xy", {}}).replaced, 1);
  EXPECT_EQ(replaceAll(text(), {"01", "99", {}}).outcome, SearchOutcome::NotFound) << "inside a time marker";
  EXPECT_EQ(text().text(), "【笑声】【】【xy:cd】【01:05】");
}

// A cue that holds RTF's own words is text: saved as RTF and opened again,
// it reads as it was typed.
TEST_F(TranscriptBadInput, ACueWithRtfControlWordsStaysItsText) {
  test::TempDir dir;
  const std::string draft = files::toUtf8(dir.path() / "draft.srt");
  const std::string cue = "{\\rtf1 \\b 粗体\\b0 } \\par \\u-1? {\\*\\generator x}";
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(draft), "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + cue + "\r\n"));
  DocumentState state;
  std::string saveAt = files::toUtf8(dir.path() / "saved.rtf");
  DocumentUi ui;
  ui.chooseSavePath = [&]() -> std::optional<DocumentChoice> { return DocumentChoice{saveAt}; };
  Documents documents(state, text(), ui);
  ASSERT_TRUE(documents.importDraft(draft, DraftKind::Srt));
  const std::string shown = text().text();
  EXPECT_EQ(shown, "【00:01】" + cue);
  ASSERT_TRUE(documents.saveDocumentAs());
  fixture.setText("");
  ASSERT_TRUE(documents.loadDocument(saveAt));
  EXPECT_EQ(text().text(), shown);
}

}  // namespace
}  // namespace zelvo::editor
