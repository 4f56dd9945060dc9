// Formatting through the real rich-edit control: CharFormat read and write,
// the effect toggles, sizes, shortcut colours and fonts, the colour squares
// and the lists of the format panel.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "platform/text_codec.h"

using namespace zelvo;
using namespace zelvo::editor;

namespace {

// Each test gets a real editor window holding two lines of text, the first mixing CJK and Latin
// characters, with the first ten characters selected.
class Formatting : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp ends the test before its body runs, so no test touches a window that was
    // never created.
    ASSERT_NE(fixture.window().handle(), nullptr);
    fixture.setText("第一行 first line\r\nsecond line");
    text().select(0, 10);
  }
  RichEdit& text() { return fixture.text(); }
  // Reads the format that the control reports for the current selection.
  CharFormat selected() { return text().selectionFormat(); }
  // choose finds the entry by its exact text and selects it. It then sends the parent the
  // CBN_SELCHANGE notification that a user's pick would send, because CB_SETCURSEL sends no
  // notification by itself. The ASSERT returns only from this helper.
  void choose(HWND combo, const char* entry) {
    const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text::widen(entry).c_str()));
    ASSERT_NE(index, CB_ERR) << entry;
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
  }

  test::EditorFixture fixture;
};

}  // namespace

TEST_F(Formatting, DefaultFormatIsSongTi15WithAutomaticColour) {
  const CharFormat format = selected();
  EXPECT_EQ(format.faceName, "宋体");
  EXPECT_EQ(format.size, 15);
  EXPECT_EQ(format.offset, 0);
  EXPECT_EQ(format.effects, 0);
  EXPECT_EQ(format.colour, kAutomaticColour);
}

TEST_F(Formatting, WrittenRecordReadsBackFromTheControl) {
  // The cases cover a small and the largest size, positive and negative offsets, every effect
  // together with kProtected, and the automatic colour.
  const CharFormat cases[] = {
      {"Arial", 12, 0, kBold | kUnderline, 255},
      {"宋体", 9, 3, kItalic | kStrikeOut, 16711680},
      {"Tahoma", 72, -2, kBold | kItalic | kUnderline | kStrikeOut | kProtected, kAutomaticColour},
  };
  for (const CharFormat& format : cases) {
    text().setSelectionFormat(format);
    // The face name is streamed so that a failure shows which case it came from.
    EXPECT_EQ(selected(), format) << format.faceName;
  }
}

TEST_F(Formatting, CtrlBOnItalicStruckOutTextGivesBoldItalicWithoutStrikeOut) {
  text().setSelectionFormat({"宋体", 15, 0, kItalic | kStrikeOut, kAutomaticColour});
  // Toggling bold on italic, struck-out text turns bold on and drops the strike-out. Both toolbar
  // buttons then show the state.
  fixture.send(core::command::ToggleEffect{kBold});
  EXPECT_EQ(selected().effects, kBold | kItalic);
  EXPECT_TRUE(fixture.window().formatPanel().buttonPressed(kButtonBold));
  EXPECT_TRUE(fixture.window().formatPanel().buttonPressed(kButtonItalic));
  // The second toggle takes bold off again and leaves the italic.
  fixture.send(core::command::ToggleEffect{kBold});
  EXPECT_EQ(selected().effects, kItalic);
}

// Two runs with different face, size and colour sit under one selection. The format reported for
// the whole selection must then be applied to every one of the ten characters, each checked on its
// own.
TEST_F(Formatting, ToggleOnMixedFormatsMakesTheSelectionUniformInTheReportedFormat) {
  text().select(0, 3);
  text().setSelectionFormat({"Arial", 20, 0, 0, 255});
  text().select(3, 10);
  text().setSelectionFormat({"Tahoma", 11, 0, kUnderline, 32768});
  text().select(0, 10);
  const CharFormat reported = selected();
  fixture.send(core::command::ToggleEffect{kItalic});
  for (long at = 0; at < 10; ++at) {
    text().select(at, at + 1);
    const CharFormat one = selected();
    EXPECT_EQ(one.faceName, reported.faceName) << at;
    EXPECT_EQ(one.size, reported.size) << at;
    EXPECT_EQ(one.colour, reported.colour) << at;
    EXPECT_TRUE(one.effects & kItalic) << at;
  }
}

TEST_F(Formatting, SizeKeysStopAt72And9AndLeaveASizeOf8FromTheList) {
  struct Case {
    int start;
    bool up;
    int expected;
  } cases[] = {{72, true, 72}, {9, false, 9}, {15, true, 16}, {15, false, 14}};
  for (const Case& c : cases) {
    CharFormat format = selected();
    format.size = c.start;
    text().setSelectionFormat(format);
    fixture.send(core::command::StepSize{c.up});
    EXPECT_EQ(selected().size, c.expected) << c.start;
  }
  // Choosing 8 from the list goes below the lower stop that the keys keep, and a further step down
  // leaves it at 8.
  choose(fixture.window().formatPanel().sizeList(), "8");
  EXPECT_EQ(selected().size, 8);
  fixture.send(core::command::StepSize{false});
  EXPECT_EQ(selected().size, 8);
  EXPECT_EQ(GetFocus(), text().handle()) << "choosing a size gives the focus back to the transcript";
}

TEST_F(Formatting, EmptyShortcutsDoNothingAndAlt3WithBlueMakesTheSelectionBlue) {
  // ShortcutColour{n} reads shortcutColours[n - 1], so shortcut 3 meets an empty entry here. All
  // five font entries are empty too, so nothing may change.
  fixture.state().shortcutColours = {"255", "", "", "", "", ""};
  fixture.state().shortcutFonts = {"", "", "", "", ""};
  const CharFormat before = selected();
  fixture.send(core::command::ShortcutColour{3});
  for (int n = 1; n <= 5; ++n) fixture.send(core::command::ShortcutFont{n});
  EXPECT_EQ(selected(), before);

  // Filling element 2 makes shortcut 3 apply that colour. In the same way, element 4 serves font
  // shortcut 5.
  fixture.state().shortcutColours[2] = "16711680";
  fixture.send(core::command::ShortcutColour{3});
  EXPECT_EQ(selected().colour, 16711680u);
  fixture.state().shortcutFonts[4] = "Arial";
  fixture.send(core::command::ShortcutFont{5});
  EXPECT_EQ(selected().faceName, "Arial");
  EXPECT_EQ(selected().colour, 16711680u) << "a font shortcut keeps the colour";
}

TEST_F(Formatting, EighthColourSquareGivesCyanAndHidesThePanel) {
  FormatPanel& panel = fixture.window().formatPanel();
  // Placing the panel shows it. Every square must exist before one is clicked.
  fixture.window().placeFormatPanel(20, 20);
  ASSERT_TRUE(panel.visible());
  for (int n = 1; n <= kColourSquareCount; ++n) ASSERT_NE(panel.colourSquare(n), nullptr) << n;
  SendMessageW(panel.colourSquare(8), BM_CLICK, 0, 0);
  // Pumping lets the messages posted by the click run before the colour, visibility and focus are
  // checked.
  test::pumpMessages();
  EXPECT_EQ(selected().colour, 16776960u);
  EXPECT_FALSE(panel.visible());
  EXPECT_EQ(GetFocus(), text().handle());
}

TEST_F(Formatting, ColourSquaresSitInARowOf18PixelSteps) {
  FormatPanel& panel = fixture.window().formatPanel();
  for (int n = 1; n <= kColourSquareCount; ++n) {
    RECT r{};
    GetWindowRect(panel.colourSquare(n), &r);
    // The screen rectangle is mapped into the panel's client coordinates by treating the RECT as
    // two POINTs.
    MapWindowPoints(HWND_DESKTOP, panel.handle(), reinterpret_cast<POINT*>(&r), 2);
    // Square n starts at 1 + 18 * (n - 1); square 3, for example, starts at 37. A width of 17
    // leaves a one-pixel gap before the next square.
    EXPECT_EQ(r.left, 1 + 18 * (n - 1)) << n;
    EXPECT_EQ(r.top, 78) << n;
    EXPECT_EQ(r.right - r.left, 17) << n;
  }
}

TEST_F(Formatting, FontListHoldsTheInstalledFamiliesAndAppliesTheChosenOne) {
  HWND fonts = fixture.window().formatPanel().fontList();
  const LRESULT count = SendMessageW(fonts, CB_GETCOUNT, 0, 0);
  // More than one entry is required, so the last entry is not the one already shown.
  ASSERT_GT(count, 1);
  // LF_FACESIZE is the longest face name a font can have, so the text of any entry fits.
  wchar_t face[LF_FACESIZE]{};
  SendMessageW(fonts, CB_GETLBTEXT, count - 1, reinterpret_cast<LPARAM>(face));
  const std::string last = text::narrow(face);
  choose(fonts, last.c_str());
  EXPECT_EQ(selected().faceName, last);
}

TEST_F(Formatting, WithNoSelectionTheFormatGoesToTheNextTypedCharacters) {
  // With the selection collapsed at 4, the toggle sets the format for the next typed character.
  // WM_CHAR then types Z after the three CJK characters and the space.
  text().select(4, 4);
  fixture.send(core::command::ToggleEffect{kUnderline});
  SendMessageW(text().handle(), WM_CHAR, L'Z', 0);
  text().select(4, 5);
  // text() is UTF-8, so the three CJK characters take 9 bytes; with the space and the Z the prefix
  // is 11 bytes.
  EXPECT_EQ(text().text().substr(0, 11), "第一行 Z");
  EXPECT_TRUE(selected().effects & kUnderline);
}

TEST_F(Formatting, SelectionHandlerShowsTheFormatInTheToolbarAndLists) {
  // The format goes on characters 0 to 10. Selecting 1 to 6 inside them is what makes the panel
  // refresh.
  text().setSelectionFormat({"Arial", 24, 0, kUnderline, 255});
  text().select(1, 6);  // a selection change runs the handler
  test::pumpMessages();
  FormatPanel& panel = fixture.window().formatPanel();
  EXPECT_EQ(panel.fontText(), "Arial");
  EXPECT_EQ(panel.sizeText(), "24");
  EXPECT_FALSE(panel.buttonPressed(kButtonBold));
  EXPECT_TRUE(panel.buttonPressed(kButtonUnderline));
  EXPECT_TRUE(panel.buttonEnabled(kButtonCut));
  EXPECT_TRUE(panel.buttonEnabled(kButtonCopy));
  // A collapsed selection has nothing to cut or copy, so both buttons must be disabled.
  text().select(2, 2);
  test::pumpMessages();
  EXPECT_FALSE(panel.buttonEnabled(kButtonCut));
  EXPECT_FALSE(panel.buttonEnabled(kButtonCopy));
}
