// The hotkeys end to end: keys typed on the X server with xdotool while the
// caret is in the transcript, with fake playback and document hooks.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "editor_fixture.h"
#include "support/command_recorder.h"
#include "support/xdotool.h"

using namespace zelvo;
using namespace zelvo::editor;

namespace {

// The fixture is built from the recorder's sinks. The recorder is then attached to the control and
// state, and its date-picker hook opens the real picker so Ctrl+T can be followed to the end.
class TypedHotkeys : public ::testing::Test {
 protected:
  // Members are built in declaration order, so recorder exists before fixture's initializer calls
  // sinks().
  TypedHotkeys() : fixture(sinks(), {}, test::EditorFixture::Owner::Managed) {
    recorder.attach(fixture.text(), fixture.state());
    recorder.onDatePicker([this] { fixture.window().openDatePicker(); });
  }
  void SetUp() override {
    ASSERT_NE(fixture.window().handle(), nullptr);
    fixture.setText("");
    // An Alt+key hotkey swallows the key, so the X server can be left
    // believing a modifier is down: let go of all of them first.
    ASSERT_TRUE(test::xdotool("keyup Alt_L Alt_R Control_L Control_R Shift_L Shift_R"));
    // GetAsyncKeyState is negative while a key is down, so all three values being at least zero
    // means no modifier is held.
    ASSERT_TRUE(test::pumpUntil([] {
      return GetAsyncKeyState(VK_MENU) >= 0 && GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_SHIFT) >= 0;
    }));
    // The real pointer click gives the transcript the keyboard focus that xdotool's keys will go
    // to.
    ASSERT_TRUE(test::pointAndClick(fixture.text().handle()));
    ASSERT_TRUE(test::pumpUntil([&] { return GetFocus() == fixture.text().handle(); }))
        << "the transcript never got the keyboard focus";
  }
  test::ViewSinks sinks() {
    test::ViewSinks sinks = recorder.sinks();
    // The click that gives the transcript the focus is no command of the keys.
    sinks.gotFocus = nullptr;
    return sinks;
  }
  // Types `keys` and waits until the hooks have seen `expected` more calls.
  bool typeAndWait(const std::string& keys, std::size_t expected) {
    // typeAndWait fails if xdotool fails or if pumpUntil gives up. --clearmodifiers keeps a
    // modifier still held from being added to the keys.
    const std::size_t before = recorder.calls().size();
    if (!test::xdotool("key --clearmodifiers " + keys)) return false;
    return test::pumpUntil([&] { return recorder.calls().size() >= before + expected; });
  }

  // The recorder's position text is what Ctrl+M puts between the brackets of the marker.
  test::CommandRecorder recorder{"03:21"};
  test::EditorFixture fixture;
};

}  // namespace

TEST_F(TypedHotkeys, PlaybackKeysReachTheirHooks) {
  // Each key waits for its own call before the next is sent, which fixes the order of the names
  // checked below.
  ASSERT_TRUE(typeAndWait("F4", 1));
  ASSERT_TRUE(typeAndWait("F5", 1));
  ASSERT_TRUE(typeAndWait("F6", 1));
  ASSERT_TRUE(typeAndWait("alt+Right", 1));
  ASSERT_TRUE(typeAndWait("alt+Left", 1));
  ASSERT_TRUE(typeAndWait("alt+o", 1));
  EXPECT_EQ(recorder.calls(), (std::vector<std::string>{"togglePlayPause", "seekBackward", "seekForward",
                                                        "stepSpeed up", "stepSpeed down", "openAudioFile"}));
  EXPECT_EQ(fixture.text().text(), "") << "no key reached the transcript as text";
}

TEST_F(TypedHotkeys, CtrlMInsertsTheMarkerOfThePositionText) {
  // Typed slowly, then waited on, so the caret sits after "ab" before the marker key is sent.
  ASSERT_TRUE(test::xdotool("type --delay 20 ab"));
  ASSERT_TRUE(test::pumpUntil([&] { return fixture.text().text() == "ab"; }));
  ASSERT_TRUE(test::xdotool("key --clearmodifiers ctrl+m"));
  EXPECT_TRUE(test::pumpUntil([&] { return fixture.text().text() == "ab【03:21】"; })) << fixture.text().text();
}

TEST_F(TypedHotkeys, TabWithTheOptionOffTypesATabAndWithItOnPlaysOnly) {
  fixture.state().tabHotkeyEnabled = false;
  ASSERT_TRUE(test::xdotool("type --delay 20 x"));
  ASSERT_TRUE(test::pumpUntil([&] { return fixture.text().text() == "x"; }));
  // F4 after Tab: once its hook ran, Tab has been handled too.
  ASSERT_TRUE(typeAndWait("Tab F4", 1));
  EXPECT_EQ(recorder.calls(), std::vector<std::string>{"togglePlayPause"});
  EXPECT_EQ(fixture.text().text(), "x\t");

  fixture.state().tabHotkeyEnabled = true;
  // With the option on, Tab runs togglePlayPause and the text keeps its single tab.
  ASSERT_TRUE(typeAndWait("Tab", 1));
  EXPECT_EQ(recorder.calls().back(), "togglePlayPause");
  EXPECT_EQ(fixture.text().text(), "x\t");
}

TEST_F(TypedHotkeys, FormattingKeysChangeTheTextAtTheCaret) {
  fixture.state().shortcutColours[0] = "255";
  // Ctrl+B sets bold, Alt+1 uses shortcutColours[0], and Alt+Up raises the default 15 to 16. All
  // three must land on the caret's format.
  ASSERT_TRUE(test::xdotool("key --clearmodifiers ctrl+b alt+1 alt+Up"));
  ASSERT_TRUE(test::pumpUntil([&] {
    const CharFormat f = fixture.text().selectionFormat();
    return (f.effects & kBold) && f.colour == 255 && f.size == 16;
  }));
}

TEST_F(TypedHotkeys, KeysRegisteredAgainHaveNewIdentifiersAndStillWork) {
  const auto before = fixture.hotkeys().hotkeyIds;
  fixture.window().releaseHotkeys();
  fixture.window().registerHotkeys();
  const auto after = fixture.hotkeys().hotkeyIds;
  // Counts each new identifier among the old ones; a count of zero means none was reused.
  for (int n = 0; n < kHotkeyTotal; ++n) EXPECT_EQ(std::count(before.begin(), before.end(), after[n]), 0) << n;
  ASSERT_TRUE(typeAndWait("F4", 1));
  ASSERT_TRUE(typeAndWait("F6", 1));
  EXPECT_EQ(recorder.calls(), (std::vector<std::string>{"togglePlayPause", "seekForward"}));
}

TEST_F(TypedHotkeys, CtrlTOpensTheDatePickerAndEnterInsertsTheChosenEntry) {
  DatePicker& picker = fixture.window().datePicker();
  ASSERT_TRUE(test::xdotool("key --clearmodifiers ctrl+t"));
  ASSERT_TRUE(test::pumpUntil([&] { return picker.visible() && GetFocus() == picker.list(); }));
  const std::string second = picker.entry(1);
  // Down moves from the first entry, which is selected on opening, to entry 1, and Return inserts
  // it.
  ASSERT_TRUE(test::xdotool("key --clearmodifiers Down Return"));
  ASSERT_TRUE(test::pumpUntil([&] { return !picker.visible(); }));
  EXPECT_EQ(fixture.text().text(), second);
  EXPECT_EQ(GetFocus(), fixture.text().handle());
}

TEST_F(TypedHotkeys, DraggingTheTitleMovesTheDatePicker) {
  DatePicker& picker = fixture.window().datePicker();
  fixture.window().openDatePicker();
  RECT title{};
  GetWindowRect(picker.handle(), &title);
  // The press is 60 pixels in and 10 down from the window's top-left, in its title.
  const int x = title.left + 60, y = title.top + 10;
  const RECT before = picker.rect();
  // Two moves of 100 pixels each come before the release, so the window follows a drag rather than
  // a jump.
  ASSERT_TRUE(test::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 mousemove " +
                            std::to_string(x - 100) + " " + std::to_string(y + 20) + " mousemove " +
                            std::to_string(x - 200) + " " + std::to_string(y + 40) + " mouseup 1"));
  // More than 150 of the 200 pixels moved is enough. The width check then tells a move from a
  // resize.
  EXPECT_TRUE(test::pumpUntil([&] { return picker.rect().left < before.left - 150; }))
      << picker.rect().left << " from " << before.left;
  const RECT after = picker.rect();
  EXPECT_EQ(after.right - after.left, kDatePickerWidth) << "moved, not resized";
}

TEST_F(TypedHotkeys, SizeChosenWithThePointerFromTheDroppedList) {
  fixture.setText("abcdef");
  fixture.text().select(0, 3);
  FormatPanel& panel = fixture.window().formatPanel();
  fixture.window().placeFormatPanel(20, 20);
  RECT combo{};
  GetWindowRect(panel.sizeList(), &combo);
  // The arrow at the right end, then the entry "16" (the seventh) in the list below.
  const int x = combo.right - 6, y = (combo.top + combo.bottom) / 2;
  ASSERT_TRUE(test::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
  ASSERT_TRUE(test::pumpUntil([&] { return SendMessageW(panel.sizeList(), CB_GETDROPPEDSTATE, 0, 0) != 0; }))
      << "the list did not open";
  COMBOBOXINFO info{sizeof info};
  // GetComboBoxInfo gives the dropped list's own window, whose item rectangles are in its client
  // coordinates.
  GetComboBoxInfo(panel.sizeList(), &info);
  RECT item{};
  SendMessageW(info.hwndList, LB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&item));
  // The item's rectangle is mapped to screen coordinates, since xdotool moves the pointer on the
  // screen.
  MapWindowPoints(info.hwndList, HWND_DESKTOP, reinterpret_cast<POINT*>(&item), 2);
  ASSERT_TRUE(test::xdotool("mousemove " + std::to_string(item.left + 5) + " " +
                            std::to_string((item.top + item.bottom) / 2) + " click 1"));
  EXPECT_TRUE(test::pumpUntil([&] { return fixture.text().selectionFormat().size == 16; }));
  EXPECT_EQ(GetFocus(), fixture.text().handle());
}
