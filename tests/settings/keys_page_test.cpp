// The settings window's keys page in this process under Wine: the list of
// bindings, capturing a key into the field (through the window's dialog key
// handling, as the modal loop does), refusals, unbinding, the defaults, and
// the save handing the set to the owner.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/text_codec.h"
#include "settings/settings_window.h"
#include "support/message_pump.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/startup.h"

using namespace zelvo;
using namespace zelvo::settings;

namespace {

constexpr int kPlayPause = 0, kShiftSeek = 20, kSaveAs = 24, kHold = static_cast<int>(editor::kHoldToPlaySlot);

// Reads at most 1023 characters plus the terminator. That is enough for the field, status and
// label texts these tests compare.
std::wstring textOf(HWND hwnd) {
  wchar_t buffer[1024] = L"";
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

class KeysPageTest : public ::testing::Test {
 protected:
  void SetUp() override { toolkit::startToolkit(); }
  // The modifiers are released first, so a test that stops early cannot leave Ctrl, Alt or Shift
  // down in the thread's keyboard state for the next test. The pump after close lets the
  // destruction messages run before the members the window points at are destroyed.
  void TearDown() override {
    holdModifiers(0);
    window.close();
    test::pumpMessages();
  }
  // Opens the window with only the keys page's inputs. Every set the save hands over is appended
  // to saved, and the save answers with saveWorks. The keys tab is then selected, with pumps so
  // layout and visibility have settled before any control is read.
  void open(editor::KeyBindings bindings) {
    SettingsWindowContext c;
    c.settings = &settings;
    c.fontFamilies = {"宋体"};
    c.keyBindings = std::move(bindings);
    c.saveKeyBindings = [this](const editor::KeyBindings& b) {
      saved.push_back(b);
      return saveWorks;
    };
    ASSERT_NE(window.open(nullptr, std::move(c)), nullptr);
    test::pumpMessages();
    window.tabStrip().selectTab(window.keysTab(), true);
    test::pumpMessages();
  }
  HWND item(int id) const { return window.control(id); }
  // A row's text is the binding's name, a tab, then its chord text, as the comparisons below
  // expect.
  std::wstring row(int n) const {
    wchar_t buffer[256] = L"";
    SendMessageW(item(kIdKeyList), LB_GETTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  std::string status() const { return text::narrow(textOf(item(kIdKeyStatus))); }
  // LB_SETCURSEL sends no notification, so the LBN_SELCHANGE that a user's click would produce is
  // sent to the list's parent by hand. Without it the page would not load the new row's chord into
  // the field.
  void select(int n) {
    HWND list = item(kIdKeyList);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(n), 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(kIdKeyList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  void click(int id) {
    SendMessageW(item(id), BM_CLICK, 0, 0);
    test::pumpMessages();
  }
  // The thread's key state, as GetKeyState reads it while a key is handled.
  static void holdModifiers(unsigned modifiers) {
    // Starts from the thread's current state so other keys are kept. The high bit 0x80 is what
    // GetKeyState reports as held.
    BYTE state[256]{};
    GetKeyboardState(state);
    state[VK_CONTROL] = (modifiers & editor::kModCtrl) ? 0x80 : 0;
    state[VK_MENU] = (modifiers & editor::kModAlt) ? 0x80 : 0;
    state[VK_SHIFT] = (modifiers & editor::kModShift) ? 0x80 : 0;
    SetKeyboardState(state);
  }
  // A key down as the modal loop hands it on: through the dialog keys first.
  void press(unsigned key, unsigned modifiers = 0) {
    holdModifiers(modifiers);
    // As in Windows, Alt chords and F10 arrive as WM_SYSKEYDOWN. For example, Alt+K is sent as
    // WM_SYSKEYDOWN while a bare F13 is sent as WM_KEYDOWN.
    const UINT message = (modifiers & editor::kModAlt) || key == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
    // Bit 29 of lParam is the context code marking Alt as held; the low 1 ORed in below is the
    // repeat count.
    const LPARAM context = (modifiers & editor::kModAlt) ? (1 << 29) : 0;
    MSG msg{item(kIdKeyField), message, key, context | 1, 0, {}};
    // Only a message the dialog-key handling declines is translated and dispatched. Capture must
    // therefore take keys on the first path, or Tab, arrows and Alt chords would be used for
    // navigation instead.
    if (!window.handleDialogKey(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    test::pumpMessages();
    holdModifiers(0);
  }
  // Selects the row, starts capture with its button and checks that the field shows the prompt
  // before pressing the key. If capture did not start, the ASSERT returns before any key is
  // pressed.
  void capture(int n, unsigned key, unsigned modifiers = 0) {
    select(n);
    click(kIdKeyCapture);
    ASSERT_TRUE(window.keysPage().capturing()) << status();
    EXPECT_EQ(textOf(item(kIdKeyField)), L"请按下新的按键…");
    press(key, modifiers);
  }

  // The window holds a pointer to settings, so settings must outlive the window.
  editor::EditorSettings settings;
  SettingsWindow window;
  // Each set the window's save hands over, in the order of the saves, including saves that report
  // failure.
  std::vector<editor::KeyBindings> saved;
  // What the save callback returns, so a test can make the save fail.
  bool saveWorks = true;
};

}  // namespace

TEST_F(KeysPageTest, ListsEveryBindingAsTheLastTabAndDamagedLinesShowTheDefaults) {
  // An unreadable chord, an unknown name, F6 for seek_back and a 5000-character chord are applied
  // as though read from the file. The rows below expect play_pause and bold at their defaults,
  // seek_back at F5 and the F14 for hold_to_play kept.
  editor::KeyBindings fromFile;
  fromFile.applyChanges({{"play_pause", "\x01\xff garbage"}, {"no_such", "F9"}, {"seek_back", "F6"},
                         {"hold_to_play", "F14"}, {"bold", std::string(5000, '+')}});
  open(fromFile);
  ASSERT_EQ(window.tabStrip().tabCount(), 5);
  EXPECT_EQ(window.keysTab(), 5) << "no options: the keys page follows the four";
  EXPECT_EQ(window.tabStrip().tabTitle(5), " 快捷键 ");
  EXPECT_TRUE(IsWindowVisible(window.page(5)));
  // One row per binding slot, kBindingTotal in all.
  ASSERT_EQ(SendMessageW(item(kIdKeyList), LB_GETCOUNT, 0, 0), static_cast<LRESULT>(editor::kBindingTotal));
  EXPECT_EQ(row(kPlayPause), L"播放/暂停\tF4");
  EXPECT_EQ(row(1), L"后退5秒\tF5") << "F6 is seek forward's";
  EXPECT_EQ(row(28), L"粗体\tCtrl+B");
  EXPECT_EQ(row(kHold), L"按住播放\tF14");
  EXPECT_EQ(textOf(item(kIdKeyField)), L"F4") << "the first row is selected";
}

TEST_F(KeysPageTest, APressedKeyWithItsModifiersBecomesTheBindingAndTheSaveHandsItOn) {
  open({});
  // Through the dialog keys: Tab, arrows and Alt chords reach the field.
  const struct {
    int row;
    unsigned key, modifiers;
    const wchar_t* shown;
  } cases[] = {
      {kPlayPause, VK_F13, 0, L"播放/暂停\tF13"},
      {1, 'P', editor::kModCtrl | editor::kModShift, L"后退5秒\tCtrl+Shift+P"},
      {2, VK_TAB, editor::kModCtrl, L"前进5秒\tCtrl+Tab"},
      {3, VK_F10, 0, L"打开音频\tF10"},
      {4, 'K', editor::kModAlt, L"减速\tAlt+K"},
      {kHold, 0xB3, 0, L"按住播放\t0xB3"},
  };
  // Each case must end capture, show the chord in its row and show the model's chord text in the
  // field, all without a warning.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    capture(c.row, c.key, c.modifiers);
    EXPECT_FALSE(window.keysPage().capturing());
    EXPECT_EQ(row(c.row), c.shown);
    EXPECT_EQ(text::widen(window.keysPage().model().chordText(c.row)), textOf(item(kIdKeyField)));
    EXPECT_FALSE(window.keysPage().warning()) << status();
  }
  // The status names only the most recent change, here the last case.
  EXPECT_EQ(status(), "「按住播放」改为 0xB3，点“保存”后生效");

  // A modifier alone keeps waiting; Esc gives up and changes nothing.
  capture(5, VK_SHIFT, editor::kModShift);
  EXPECT_TRUE(window.keysPage().capturing());
  press(VK_ESCAPE);
  EXPECT_FALSE(window.keysPage().capturing());
  EXPECT_EQ(row(5), L"加速\tAlt+Right");

  EXPECT_TRUE(saved.empty()) << "nothing leaves the page before the save";
  // Before the save, saved holds nothing; the click sends exactly one set.
  click(kIdKeySave);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].chord(kPlayPause), (editor::KeyChord{VK_F13, 0}));
  EXPECT_EQ(saved[0].chord(kHold), (editor::KeyChord{0xB3, 0}));
  // Six slots were changed by the six cases. Row 5, abandoned with Esc, adds none.
  EXPECT_EQ(saved[0].changes().size(), 6u);
  EXPECT_EQ(textOf(item(kIdKeysSaved)), L"生效成功！");
}

TEST_F(KeysPageTest, AConflictIsRefusedByNameAndUnbindAndDefaultsWork) {
  open({});
  // F5 is seek back's default (row 1), so the capture on play/pause is refused by name, and both
  // the row and the field keep F4.
  capture(kPlayPause, VK_F5);
  EXPECT_EQ(status(), "F5 已用于「后退5秒」，请先更改那一项");
  EXPECT_TRUE(window.keysPage().warning());
  EXPECT_EQ(row(kPlayPause), L"播放/暂停\tF4");
  EXPECT_EQ(textOf(item(kIdKeyField)), L"F4");

  // The Shift-seek row refuses capture: the button leaves capturing off and says why.
  select(kShiftSeek);
  click(kIdKeyCapture);
  EXPECT_FALSE(window.keysPage().capturing());
  EXPECT_EQ(status(), "「左右Shift快退/快进」的按键不能更改");

  select(kSaveAs);
  click(kIdKeyUnbind);
  EXPECT_EQ(row(kSaveAs), L"另存为\t（未设定）");
  // Ctrl+Shift+S is Save As's default, so it becomes free only after the unbind above.
  capture(kPlayPause, 'S', editor::kModCtrl | editor::kModShift);  // freed by the unbind
  EXPECT_EQ(row(kPlayPause), L"播放/暂停\tCtrl+Shift+S");

  // The defaults bring back every row, the unbound one included.
  click(kIdKeyDefaults);
  EXPECT_EQ(status(), "已恢复默认按键，点“保存”后生效");
  EXPECT_EQ(row(kPlayPause), L"播放/暂停\tF4");
  EXPECT_EQ(row(kSaveAs), L"另存为\tCtrl+Shift+S");

  saveWorks = false;
  click(kIdKeySave);
  // A failed save clears the saved mark and says the keys did not change. The callback was still
  // called, which is why saved reaches two entries after the next save.
  EXPECT_EQ(status(), "保存失败：options.ini 写不进去，按键没有改变");
  EXPECT_EQ(textOf(item(kIdKeysSaved)), L"");
  saveWorks = true;
  click(kIdKeySave);
  ASSERT_EQ(saved.size(), 2u);
  // After the defaults, the set handed over reports no changes.
  EXPECT_TRUE(saved[1].changes().empty());
}

// An options row inserts the options page as tab 5, which moves the keys page to tab 6.
TEST_F(KeysPageTest, WithTheOptionsPageTheKeysPageIsTheSixthTab) {
  SettingsWindowContext c;
  c.settings = &settings;
  c.fontFamilies = {"宋体"};
  c.options = {{"自动保存", {}, 1}};
  c.keyBindings = editor::KeyBindings{};
  ASSERT_NE(window.open(nullptr, std::move(c)), nullptr);
  test::pumpMessages();
  ASSERT_EQ(window.tabStrip().tabCount(), 6);
  EXPECT_EQ(window.keysTab(), 6);
  EXPECT_EQ(window.tabStrip().tabTitle(5), " 选项 ");
  window.tabStrip().selectTab(6, true);
  EXPECT_TRUE(IsWindowVisible(window.page(6)));
  EXPECT_FALSE(IsWindowVisible(window.page(5)));
  // No save function: the save fails visibly rather than pretending.
  SendMessageW(window.control(kIdKeySave), BM_CLICK, 0, 0);
  // Read straight after BM_CLICK with no pump, so the failure text is set during the click itself.
  EXPECT_EQ(text::narrow(textOf(window.control(kIdKeyStatus))), "保存失败：options.ini 写不进去，按键没有改变");
}

TEST_F(KeysPageTest, OpeningAndClosingWithTheKeysPageLeavesNothingBehind) {
  // Each cycle opens a hidden window, starts a capture and closes the window while still
  // capturing. After three warm-up cycles, thirty more may grow the GDI and USER object counts by
  // at most 5 each.
  auto cycle = [&] {
    SettingsWindow w;
    SettingsWindowContext c;
    c.settings = &settings;
    c.fontFamilies = {"宋体"};
    c.keyBindings = editor::KeyBindings{};
    c.showCommand = SW_HIDE;
    ASSERT_NE(w.open(nullptr, std::move(c)), nullptr);
    w.tabStrip().selectTab(w.keysTab(), true);
    SendMessageW(w.control(kIdKeyCapture), BM_CLICK, 0, 0);
    // Forces the page to paint now, so painting resources are made and must be released within
    // each cycle.
    UpdateWindow(w.page(w.keysTab()));
    test::pumpMessages();
    SendMessageW(w.window(), WM_CLOSE, 0, 0);
    test::pumpMessages();
  };
  for (int n = 0; n < 3; ++n) cycle();  // first-use allocations
  const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  for (int n = 0; n < 30; ++n) cycle();
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 5);
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userBefore + 5);
}
