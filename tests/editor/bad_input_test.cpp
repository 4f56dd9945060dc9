// Input that must neither crash the editor nor lose text: a very long
// transcript, characters GBK cannot hold, fonts that do not exist, and a
// selection over many formats.
#include <windows.h>

#include <gtest/gtest.h>

#include "editor/clipboard.h"
#include "editor_fixture.h"
#include "platform/text_codec.h"

using namespace zelvo;
using namespace zelvo::editor;

namespace {

class BadInput : public ::testing::Test {
 protected:
  RichEdit& text() { return fixture.text(); }
  test::EditorFixture fixture;
};

// Repeats the whole line until the string holds at least `bytes` bytes of UTF-8, so it ends on a
// complete line and overshoots by less than one line; the reserve leaves room for that last line.
std::string longTranscript(std::size_t bytes) {
  const std::string line = "【12:34】这是一段很长的录音整理文字 with some ASCII, 第二句。\r\n";
  std::string all;
  all.reserve(bytes + line.size());
  while (all.size() < bytes) all += line;
  return all;
}

}  // namespace

TEST_F(BadInput, FiveMegabyteTranscriptIsKeptWholeAndStaysEditable) {
  const std::string big = longTranscript(5 * 1024 * 1024);
  fixture.setText(big);
  EXPECT_EQ(text().text(), big) << "nothing cut at the control's default limit";
  // Typing and a marker at the end still work.
  text().select(-1, -1);
  fixture.send(core::command::InsertTimeMarker{});
  SendMessageW(text().handle(), WM_CHAR, L'z', 0);
  const std::string after = text().text();
  // The marker comes out as empty brackets here, so the text grows by the UTF-8 bytes of "【】z", 3
  // + 3 + 1 = 7, which is also why the last 7 bytes are compared.
  EXPECT_EQ(after.size(), big.size() + std::string("【】z").size());
  EXPECT_EQ(after.substr(after.size() - 7), "【】z");
  // Switched to RTF, the content read out still has to cover the whole transcript; more than half
  // the plain size rules out a piece cut short.
  text().setContentFormat(ContentFormat::Rtf);
  EXPECT_GT(text().content().size(), big.size() / 2) << "read out whole as RTF";
}

TEST_F(BadInput, PlainTextLinesOfAnyLengthComeInWithoutEmptyLinesBetween) {
  // Lines of an odd and of an even number of characters: the control reads
  // plain text in pieces of 2048 characters, and a line end across two
  // pieces must stay one.
  for (const std::string& line : {std::string("【12:34】受访者：我们那时候每天早上六点就要起来。\r\n"),
                                  std::string("【12:34】受访者：我们那时候每天早上六点就要起来了。\r\n"),
                                  std::string("odd line\n"), std::string("even lines\r")}) {
    std::string text;
    while (text.size() < 60000) text += line;
    fixture.setText(text);
    std::string expected;
    // Builds what the control should show: each lone CR, lone LF or CRLF becomes one CRLF, and the
    // LF of a CRLF is skipped so the pair is not doubled; "odd line\n" becomes "odd line\r\n" and
    // "even lines\r" becomes "even lines\r\n".
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
      expected += text[i] == '\n' || text[i] == '\r' ? std::string("\r\n") : std::string(1, text[i]);
    }
    // The local string named text hides the fixture's text(), hence fixture.text(); EXPECT_TRUE
    // with == keeps a 60000-byte mismatch from being printed.
    EXPECT_TRUE(fixture.text().text() == expected) << line;
  }
}

TEST_F(BadInput, LongTranscriptSurvivesTheRoundTripThroughRtf) {
  // Smaller than above: Wine's RTF reader takes time that grows with the
  // square of the length (about 15 s for 800 kB here).
  const std::string transcript = longTranscript(200 * 1024);
  fixture.setText(transcript);
  // Reads the transcript out as RTF, empties the control, then loads that RTF, so the final text
  // can only have come from the RTF.
  text().setContentFormat(ContentFormat::Rtf);
  const std::string rtf = text().content();
  fixture.setText("");
  text().setContent(rtf);
  EXPECT_EQ(text().text(), transcript);
}

TEST_F(BadInput, PastedCharactersOutsideGbkArriveIntact) {
  // An emoji (outside the BMP), Hangul, Thai and a combining mark: none of
  // them is in GBK.
  const std::string foreign = "Grüße 😀 한국어 ภาษาไทย é̂ 𠀀";
  ASSERT_TRUE(setClipboardText(fixture.window().handle(), foreign));
  fixture.setText("[");
  fixture.send(core::command::EditTranscript{core::command::Edit::Paste});
  EXPECT_EQ(text().text(), "[" + foreign);
  text().setContentFormat(ContentFormat::PlainText);
  EXPECT_EQ(text().content(), "[" + foreign);
  text().setContentFormat(ContentFormat::Rtf);
  const std::string rtf = text().content();
  fixture.setText("");
  text().setContent(rtf);
  EXPECT_EQ(text().text(), "[" + foreign) << "RTF keeps them as Unicode escapes";
}

TEST_F(BadInput, FontsThatDoNotExistAreAppliedWithoutHarm) {
  fixture.setText("some text here");
  text().select(0, 4);
  // Five slots: an unknown name, a 200-character name, a long Chinese name, two emoji and an empty
  // name; shortcuts 1 to 5 apply them in that order.
  fixture.state().shortcutFonts = {"No Such Font 12345", std::string(200, 'F'), "字体不存在的名字很长很长很长很长很长很长很长很长很长很长很长", "😀😀", ""};
  for (int n = 1; n <= 5; ++n) fixture.send(core::command::ShortcutFont{n});
  fixture.send(core::command::SetFontFace{"Not Installed"});
  const CharFormat format = text().selectionFormat();
  EXPECT_EQ(format.faceName, "Not Installed");
  // The 200 'F's come back as 31 because the control's face field holds 32 characters including
  // the terminating zero.
  fixture.send(core::command::ShortcutFont{2});
  EXPECT_EQ(text().selectionFormat().faceName, std::string(31, 'F')) << "cut to the control's field";
  fixture.send(core::command::ShortcutFont{4});
  EXPECT_EQ(text().selectionFormat().faceName, "😀😀");
  EXPECT_EQ(text().text(), "some text here");
}

TEST_F(BadInput, SelectionOverManyFormatsBecomesUniformWithoutLosingText) {
  std::string content;
  // 120 pairs of a Chinese character and a digit make 240 UTF-16 units, so each step of 2 in the
  // loop below selects exactly one pair.
  for (int i = 0; i < 120; ++i) content += "字" + std::to_string(i % 10);
  fixture.setText(content);
  const std::wstring wide = text::widen(content);
  for (long at = 0; at + 2 <= static_cast<long>(wide.size()); at += 2) {
    text().select(at, at + 2);
    const int n = static_cast<int>(at / 2);
    // Pair n gets its own mix: the face alternates, the size runs from 9 to 68, the effects run
    // through n % 32, and every fifth pair (n % 5 == 0) keeps the automatic colour.
    text().setSelectionFormat({n % 2 ? "Arial" : "宋体", 9 + n % 60, n % 3 - 1, n % 32,
                               n % 5 ? static_cast<std::uint32_t>(n * 997) : kAutomaticColour});
  }
  text().selectAll();
  // The format reported for the mixed selection is kept; after the bold, size and colour commands
  // the face name must still match it.
  const CharFormat reported = text().selectionFormat();
  fixture.send(core::command::ToggleEffect{kBold});
  fixture.send(core::command::StepSize{true});
  fixture.state().shortcutColours[0] = "32768";
  fixture.send(core::command::ShortcutColour{1});
  EXPECT_EQ(text().text(), content);
  text().selectAll();
  const CharFormat uniform = text().selectionFormat();
  EXPECT_EQ(uniform.faceName, reported.faceName);
  EXPECT_EQ(uniform.colour, 32768u);
  EXPECT_EQ(uniform.effects & kStrikeOut, 0);
  for (long at : {0L, 101L, 155L, static_cast<long>(wide.size()) - 1}) {
    text().select(at, at + 1);
    EXPECT_EQ(text().selectionFormat(), uniform) << at;
  }
}

TEST_F(BadInput, ShortcutColourTextsThatAreNotColours) {
  fixture.setText("abc");
  text().select(0, 3);
  const CharFormat before = text().selectionFormat();
  // Slots 1 to 4 hold texts that are read as no colour, so the format stays; slot 5 reads as 12
  // once the spaces and fraction are dropped, and slot 6 as 0.
  fixture.state().shortcutColours = {"-5", "1e40", "1e10", "", "  12.9  ", "blue"};
  for (int n = 1; n <= 4; ++n) fixture.send(core::command::ShortcutColour{n});
  EXPECT_EQ(text().selectionFormat(), before);
  fixture.send(core::command::ShortcutColour{5});
  EXPECT_EQ(text().selectionFormat().colour, 12u);
  fixture.send(core::command::ShortcutColour{6});
  EXPECT_EQ(text().selectionFormat().colour, 0u) << "a text without a number reads as 0";
  // Slot 0 and slot 99 lie outside the six entries, and the text must stay as it was.
  fixture.send(core::command::ShortcutColour{0});
  fixture.send(core::command::ShortcutColour{99});
  EXPECT_EQ(text().text(), "abc");
}
