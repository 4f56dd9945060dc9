// The edit box on a real host window: focus and caret, typing through the
// host's key routing, password and digit modes, the clipboard, the maximum
// length, double-click, Delete and scrolling.
#include "toolkit/controls/edit_box.h"

#include <gtest/gtest.h>

#include "host_fixture.h"
#include "platform/text_codec.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

constexpr LPARAM kEditKey = EditBox::kEditKey;

class EditBoxes : public HostFixture {
 protected:
  void SetUp() override {
    attachHost(AttachOptions{.colour = 0x202020});
    host->fadeSetting(0);
  }
  void TearDown() override {
    setShift(false);
    setControl(false);
    HostFixture::TearDown();
  }
  // A click in the box at x gives it the focus.
  void click(int x, int y = 60) {
    send(WM_LBUTTONDOWN, MK_LBUTTON, point(x, y));
    send(WM_LBUTTONUP, 0, point(x, y));
  }
  void doubleClick(int x, int y = 60) {
    click(x, y);
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, point(x, y));
    send(WM_LBUTTONUP, 0, point(x, y));
  }
  void type(const std::string& utf8) {
    for (wchar_t unit : text::widen(utf8)) send(WM_CHAR, unit, 1);
  }
  // Navigation and command keys as the host hands them on.
  void key(WPARAM code) { send(WM_CHAR, code, kEditKey); }
  void pressKey(WPARAM vk) { send(WM_KEYDOWN, vk, 1); }
  void setShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    keys[VK_LSHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  void setControl(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    keys[VK_LCONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  void setClipboard(const std::string& utf8) {
    const std::wstring wide = text::widen(utf8);
    ASSERT_TRUE(OpenClipboard(hwnd));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, static_cast<wchar_t*>(GlobalLock(block)));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
  }
  std::string clipboard() {
    std::string out;
    if (!OpenClipboard(hwnd)) return out;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
      out = text::narrow(static_cast<const wchar_t*>(GlobalLock(block)));
      GlobalUnlock(block);
    }
    CloseClipboard();
    return out;
  }
  // A box at (50, 50), 200 x 20, focused by a click at its left end.
  void make(EditBox& box, const std::string& initial = "", EditBoxOptions options = {}) {
    ASSERT_GT(box.create(hwnd, initial, 50, 50, 200, 20, options), 0);
    click(53);
    ASSERT_TRUE(box.hasFocus());
  }
};

}  // namespace

TEST_F(EditBoxes, FocusedBoxTakesTypedTextAndBlinks) {
  EditBox box;
  make(box);
  EXPECT_EQ(box.cursor(), 32513);
  type("ab会议");
  EXPECT_EQ(box.text(), "ab会议");
  EXPECT_EQ(box.editText().caret(), 4);
  // The caret blinks on the animation clock while the box has the focus...
  const bool first = box.caretShown();
  EXPECT_TRUE(pumpUntil([&] { return box.caretShown() != first; }, std::chrono::seconds(5)));
  EXPECT_TRUE(pumpUntil([&] { return box.caretShown() == first; }, std::chrono::seconds(5)));
  // ... and stops, without a caret left behind, when the focus goes.
  TestControl other;
  other.create(hwnd, {300, 50, 30, 30});
  click(310);
  EXPECT_FALSE(box.hasFocus());
  EXPECT_FALSE(box.caretShown());
  pumpMessages();
  EXPECT_FALSE(pumpUntil([&] { return box.caretShown(); }, std::chrono::milliseconds(1200)));
  // Keys now go elsewhere.
  type("x");
  EXPECT_EQ(box.text(), "ab会议");
}

TEST_F(EditBoxes, PasswordModeShowsStarsAndKeepsTheTextOffTheClipboard) {
  EditBox box;
  make(box, "", {.inputMode = kEditPassword});
  type("pw会议");
  EXPECT_EQ(box.text(), "pw会议");
  EXPECT_EQ(box.displayText(), "****");
  setClipboard("before");
  key('A');
  key('C');
  EXPECT_EQ(clipboard(), "before");
  key('X');
  EXPECT_EQ(clipboard(), "before");
  EXPECT_EQ(box.text(), "pw会议");
  // Typing over the selection still works: it is not a copy.
  type("z");
  EXPECT_EQ(box.text(), "z");
}

TEST_F(EditBoxes, DigitModesRefuseWhatIsNotTheirs) {
  EditBox digits, number;
  make(digits, "", {.inputMode = kEditDigits});
  type("1.5a2");
  EXPECT_EQ(digits.text(), "152");
  setClipboard("3.4");
  key('V');
  EXPECT_EQ(digits.text(), "15234");
  ASSERT_GT(number.create(hwnd, "", 50, 100, 200, 20, {.inputMode = kEditNumber}), 0);
  click(53, 110);
  type(".1.x");
  EXPECT_EQ(number.text(), ".1.");
}

TEST_F(EditBoxes, CopyCutAndPasteGoThroughTheClipboard) {
  EditBox box, readOnly;
  make(box, "hello world");
  key(VK_END);
  setShift(true);
  for (int i = 0; i < 5; ++i) key(VK_LEFT);
  setShift(false);
  EXPECT_EQ(box.selectedText(), "world");
  key('C');
  EXPECT_EQ(clipboard(), "world");
  key('X');
  EXPECT_EQ(box.text(), "hello ");
  key(VK_HOME);
  // Ctrl+V as a key press, through the host's key routing.
  setControl(true);
  pressKey('V');
  setControl(false);
  EXPECT_EQ(box.text(), "worldhello ");
  ASSERT_GT(readOnly.create(hwnd, "fixed", 50, 100, 200, 20, {.inputMode = kEditReadOnly}), 0);
  click(53, 110);
  key('V');
  type("x");
  key(VK_DELETE);
  send(WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(readOnly.text(), "fixed");
  key('A');
  key('C');
  EXPECT_EQ(clipboard(), "fixed");  // reading is allowed
}

TEST_F(EditBoxes, MaximumLengthKeepsWholeCharactersOfAPaste) {
  EditBox box;
  make(box);
  box.maximumLength(10);
  setClipboard("一二三四五六七八九十");  // 20 bytes
  key('V');
  EXPECT_EQ(box.text(), "一二三四五");
  key('A');
  setClipboard("a一二三四五六七八九");
  key('V');
  EXPECT_EQ(box.text(), "a一二三四");  // 9 bytes: the fifth would split
  EXPECT_EQ(box.enforceMaximumLength(), 1);
  type("b");
  EXPECT_EQ(box.text(), "a一二三四b");
  type("c");
  EXPECT_EQ(box.text(), "a一二三四b");
}

TEST_F(EditBoxes, DoubleClickSelectsAllAndDeleteTakesWhatFollowsTheCaret) {
  EditBox box;
  make(box, "abc会d");
  doubleClick(60);
  EXPECT_EQ(box.selectedText(), "abc会d");
  EXPECT_EQ(box.editText().caret(), 5);
  EXPECT_EQ(box.editText().anchor(), 0);
  key(VK_HOME);
  key(VK_RIGHT);
  pressKey(VK_DELETE);  // through the host's key routing
  EXPECT_EQ(box.text(), "ac会d");
  EXPECT_EQ(box.editText().caret(), 1);
  key(VK_RIGHT);
  key(VK_DELETE);
  EXPECT_EQ(box.text(), "acd");  // the Chinese character as a whole
  send(WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(box.text(), "ad");
  // Shift+Home from the end selects everything; Left alone collapses it.
  key(VK_END);
  setShift(true);
  key(VK_HOME);
  setShift(false);
  EXPECT_EQ(box.selectedText(), "ad");
  key(VK_LEFT);
  EXPECT_FALSE(box.editText().hasSelection());
}

TEST_F(EditBoxes, ClickingAndDraggingPlaceTheCaretByTheCharactersWidths) {
  EditBox box;
  make(box, "abcdefgh");
  const float start = box.caretX();
  key(VK_END);
  const float end = box.caretX();
  ASSERT_GT(end, start);
  // A click just right of the end puts the caret there; one at the start, at 0.
  click(static_cast<int>(end) + 3);
  EXPECT_EQ(box.editText().caret(), 8);
  click(static_cast<int>(start));
  EXPECT_EQ(box.editText().caret(), 0);
  // Dragging from the start to the end selects all.
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(static_cast<int>(start), 60));
  send(WM_MOUSEMOVE, MK_LBUTTON, point(static_cast<int>(end) - 30, 60));
  send(WM_MOUSEMOVE, MK_LBUTTON, point(static_cast<int>(end) + 3, 60));
  send(WM_LBUTTONUP, 0, point(static_cast<int>(end) + 3, 60));
  EXPECT_EQ(box.selectedText(), "abcdefgh");
}

TEST_F(EditBoxes, LongTextScrollsToKeepTheCaretInView) {
  EditBox box;
  make(box);
  type(std::string(80, 'w'));
  const RectF rect = box.bounds();
  EXPECT_LT(box.scrollOffset(), 0.0f);
  EXPECT_LE(box.caretX(), rect.x + rect.width - 2);
  EXPECT_GE(box.caretX(), rect.x + 2);
  float previous = box.scrollOffset();
  for (int i = 0; i < 80; ++i) {
    key(VK_LEFT);
    EXPECT_GE(box.scrollOffset(), previous);  // moving left only ever scrolls back
    EXPECT_LE(box.scrollOffset(), 0.0f);
    EXPECT_GE(box.caretX(), rect.x + 2);
    previous = box.scrollOffset();
  }
  EXPECT_EQ(box.scrollOffset(), 0.0f);
  key(VK_END);
  EXPECT_LT(box.scrollOffset(), 0.0f);
  // Setting a short text brings the view back.
  box.text("short");
  EXPECT_EQ(box.scrollOffset(), 0.0f);
  EXPECT_EQ(box.editText().caret(), 0);
  // A very long text (an address pasted by mistake) stays quick to edit.
  setClipboard(std::string(100000, 'x'));
  key('V');
  EXPECT_EQ(box.editText().size(), 100005);
  type("y");
  EXPECT_LE(box.caretX(), rect.x + rect.width - 2);
}
