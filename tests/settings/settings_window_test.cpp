// The help and settings window in this process under Wine: its frame and
// pages, the hotkey boxes, the font and colour lists, apply against a real
// data.xml, and bad input.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_store.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "settings/settings_window.h"
#include "temp_dir.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/core/window_table.h"
#include "toolkit/startup.h"

using namespace zelvo;
using namespace zelvo::settings;

namespace {

// Drains at most 10000 pending messages, so a window that keeps posting cannot hang the test.
// Unlike a wait, it returns as soon as the queue is empty.
void pumpPending() {
  MSG msg;
  for (int n = 0; n < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::wstring textOf(HWND hwnd) {
  wchar_t buffer[1024] = L"";
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

class SettingsWindowTest : public ::testing::Test {
 protected:
  // Points the store at the temporary directory and copies the loaded values into settings, so
  // each window starts from a real data.xml.
  void SetUp() override {
    toolkit::startToolkit();
    store.setDirectory(dir.path());
    store.loadSettings();  // writes the default file
    store.applySettings(settings);
  }
  void TearDown() override {
    window.close();
    pumpPending();
  }
  // Each save is counted, then written through the real store to data.xml. The font list comes
  // from fonts, so a test can change it before opening.
  SettingsWindowContext context() {
    SettingsWindowContext c;
    c.settings = &settings;
    c.uiColor = 0x3D4A5A;
    c.saveEditorSettings = [this](const editor::EditorSettings& from) {
      ++saves;
      return store.saveEditorSettings(from);
    };
    c.fontFamilies = fonts;
    return c;
  }
  HWND open() {
    HWND hwnd = window.open(nullptr, context());
    pumpPending();
    return hwnd;
  }
  HWND item(int id) const { return window.control(id); }
  // Only BST_CHECKED counts; an indeterminate box reads as unticked.
  bool ticked(int id) const { return SendMessageW(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void click(int id) {
    SendMessageW(item(id), BM_CLICK, 0, 0);
    pumpPending();
  }
  // The selected entry's index, or CB_ERR when no entry is selected.
  int colourSelection(int n) const { return static_cast<int>(SendMessageW(item(kIdFirstColourList + n), CB_GETCURSEL, 0, 0)); }
  // As a user's pick: the selection and the list's own notice.
  void pickColour(int n, int entry) {
    HWND list = item(kIdFirstColourList + n);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(kIdFirstColourList + n, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }
  // Sets the combo's text without selecting an entry, as though a face name were typed.
  void typeFont(int n, const std::string& face) { SetWindowTextW(item(kIdFirstFontList + n), text::widen(face).c_str()); }
  std::wstring applied() const { return textOf(item(kIdApplied)); }

  // Members are destroyed in reverse order: the window first, before the settings and store its
  // callbacks use, and the temporary directory last.
  test::TempDir dir;
  SettingsStore store;
  AppSettings settings;
  std::vector<std::string> fonts{"宋体", "黑体", "Arial"};
  int saves = 0;
  SettingsWindow window;
};

}  // namespace

TEST_F(SettingsWindowTest, OpensAt558x370TitledWithFourTabsAndTheFirstPageShown) {
  HWND hwnd = open();
  ASSERT_NE(hwnd, nullptr);
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right - r.left, 558);
  EXPECT_EQ(r.bottom - r.top, 370);
  EXPECT_EQ(textOf(hwnd), L"帮助及设置");
  ASSERT_EQ(window.tabStrip().tabCount(), 4);
  EXPECT_EQ(window.tabStrip().tabTitle(4), " 关于Zelvo ");
  // For each selected tab, exactly one page, the matching one, is visible.
  for (int shown = 1; shown <= 4; ++shown) {
    window.tabStrip().selectTab(shown, true);
    for (int page = 1; page <= 4; ++page)
      EXPECT_EQ(IsWindowVisible(window.page(page)) != 0, page == shown) << "tab " << shown << ", page " << page;
  }
  EXPECT_EQ(applied(), L"") << "empty at every opening";
  EXPECT_EQ(textOf(item(kIdNickname)), L"网友");
}

// Dragged onto a screen of 200 % and back: every page and every control on
// it goes where it would have been made at that scale, with the font of
// that scale, and the window takes the system's suggested rectangle.
TEST_F(SettingsWindowTest, AChangeOfScaleMovesEveryPageControlAndItsFont) {
  HWND hwnd = open();
  ASSERT_NE(hwnd, nullptr);
  struct Placed {
    HWND window;
    RECT rect;  // in its parent, closed combo boxes without their height
  };
  // Collects each page and its direct children, with rectangles in the parent's coordinates. The
  // two lists are compared by index, which relies on the same window order at both scales.
  const auto everyPlace = [&] {
    std::vector<Placed> places;
    for (int tab = 1; tab <= kMaxPageCount; ++tab) {
      HWND page = window.page(tab);
      if (!page) continue;
      std::vector<HWND> windows{page};
      for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) windows.push_back(child);
      for (HWND w : windows) {
        RECT r{};
        GetWindowRect(w, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
        wchar_t windowClass[32] = L"";
        GetClassNameW(w, windowClass, 32);
        if (std::wstring_view(windowClass) == L"ComboBox") r.bottom = r.top;
        places.push_back({w, r});
      }
    }
    return places;
  };
  const auto fontHeight = [](HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return std::abs(font.lfHeight);
  };
  const std::vector<Placed> single = everyPlace();
  // Enough entries that the comparison covers the controls of every page, not just the pages.
  ASSERT_GT(single.size(), 40u);
  const auto moveTo = [&](float scale, RECT suggested) {
    // The toolkit takes its scale from fixedScale. WM_DPICHANGED carries the new DPI, for example
    // 192 at 2.0, and lParam points to the suggested rectangle.
    toolkit::globals().fixedScale = scale;
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(96 * scale, 96 * scale), reinterpret_cast<LPARAM>(&suggested));
    pumpPending();
  };
  const RECT doubled{40, 30, 40 + 2 * 558, 30 + 2 * 370};
  moveTo(2.0f, doubled);
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  EXPECT_TRUE(EqualRect(&frame, &doubled));
  const std::vector<Placed> twice = everyPlace();
  ASSERT_EQ(twice.size(), single.size());
  for (std::size_t n = 0; n < single.size(); ++n) {
    const RECT& a = single[n].rect;
    const RECT& b = twice[n].rect;
    // Every edge must be exactly doubled; for example, a control at 10,20 must move to 20,40.
    EXPECT_TRUE(b.left == 2 * a.left && b.top == 2 * a.top && b.right == 2 * a.right && b.bottom == 2 * a.bottom)
        << "control " << GetDlgCtrlID(single[n].window) << " at " << a.left << "," << a.top << " went to " << b.left
        << "," << b.top;
  }
  // The font follows the scale: 12 pixels at 1.0 and 24 at 2.0.
  EXPECT_EQ(fontHeight(item(kIdNickname)), 24);
  moveTo(1.0f, {40, 30, 40 + 558, 30 + 370});
  const std::vector<Placed> back = everyPlace();
  // After returning to 1.0, every rectangle is exactly the original again.
  for (std::size_t n = 0; n < single.size(); ++n) EXPECT_TRUE(EqualRect(&back[n].rect, &single[n].rect)) << n;
  EXPECT_EQ(fontHeight(item(kIdNickname)), 12);
  toolkit::globals().fixedScale = 1.0f;
}

TEST_F(SettingsWindowTest, TheHotkeyOptionsChangeAtOnceAndTheInformationBoxesStayTicked) {
  // The Tab box starts ticked and the Shift box unticked; each click flips the setting itself.
  settings.tabHotkeyEnabled = true;
  settings.shiftHotkeyEnabled = false;
  open();
  EXPECT_TRUE(ticked(kIdTabBox));
  EXPECT_FALSE(ticked(kIdShiftBox));
  click(kIdTabBox);
  EXPECT_FALSE(settings.tabHotkeyEnabled) << "takes effect at once";
  click(kIdShiftBox);
  EXPECT_TRUE(settings.shiftHotkeyEnabled);
  EXPECT_EQ(saves, 0) << "data.xml only changes through apply";
  // The F4 and F5/F6 boxes only inform: clicking them leaves them ticked.
  for (int id : {kIdF4Box, kIdF5F6Box}) {
    EXPECT_TRUE(ticked(id));
    click(id);
    EXPECT_TRUE(ticked(id)) << "cannot be unticked";
  }
}

TEST_F(SettingsWindowTest, ApplyWritesTabColoursAndFontsAndKeepsTheFileShape) {
  // "255" and "0" match entries 0 and 12 of the colour table. The other four strings match no
  // entry.
  settings.shortcutColours = {"255", "0", "-5", "abc", "", "12345"};
  open();
  // Colours not in the table show no entry.
  EXPECT_EQ(colourSelection(0), 0) << "红色";
  EXPECT_EQ(colourSelection(1), 12) << "黑色";
  for (int n : {2, 3, 4, 5}) EXPECT_EQ(colourSelection(n), CB_ERR) << n;

  click(kIdTabBox);  // off
  // Entry 8 is stored as 16711680, which is 0xFF0000, blue in COLORREF's 0x00BBGGRR order. Entry 0
  // is stored as 255, red.
  pickColour(1, 8);  // 蓝色
  pickColour(5, 0);
  typeFont(0, "没有装的字体");
  typeFont(2, "Arial");
  click(kIdApply);
  EXPECT_EQ(applied(), L"生效成功！");
  EXPECT_EQ(saves, 1);

  SettingsStore reread;
  reread.setDirectory(dir.path());
  reread.loadSettings();
  EXPECT_EQ(reread.value("Tab"), "假");
  EXPECT_EQ(reread.value("Color/Color1"), "255");
  EXPECT_EQ(reread.value("Color/Color2"), "16711680");
  // Lists the user did not touch are written back with their text unchanged, even when that text
  // is no colour.
  EXPECT_EQ(reread.value("Color/Color3"), "-5") << "a hand-set value the user did not touch stays";
  EXPECT_EQ(reread.value("Color/Color4"), "abc");
  EXPECT_EQ(reread.value("Color/Color6"), "255");
  EXPECT_EQ(reread.value("Font/Font1"), "没有装的字体") << "stored as typed";
  EXPECT_EQ(reread.value("Font/Font2"), "宋体");
  EXPECT_EQ(reread.value("Font/Font3"), "Arial");
  // The same shape as ever: the file as the store writes it, nothing reset.
  EXPECT_EQ(files::readAll(dir.path() / "data.xml").value_or(""), reread.serialize());
  EXPECT_EQ(reread.value("UI_Color"), "4016474");
  EXPECT_EQ(settings.shortcutFonts[0], "没有装的字体") << "the shortcuts use it at once";
}

TEST_F(SettingsWindowTest, AFailedWriteShowsNoSuccessAndLeavesTheFileWhole) {
  const std::string before = files::readAll(dir.path() / "data.xml").value_or("");
  open();
  // Another program holds data.xml open without sharing it.
  HANDLE held = CreateFileW((dir.path() / "data.xml").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  typeFont(0, "楷体");
  click(kIdApply);
  // A failed write shows no success, and the file keeps its earlier bytes.
  EXPECT_EQ(applied(), L"");
  CloseHandle(held);
  EXPECT_EQ(files::readAll(dir.path() / "data.xml").value_or(""), before) << "never half written";

  click(kIdApply);
  EXPECT_EQ(applied(), L"生效成功！") << "once the file is free again";
}

TEST_F(SettingsWindowTest, BadInputLongFontsOddColoursAndThousandsOfFamilies) {
  const std::string longFace(300, 'W');
  settings.shortcutFonts = {longFace, "字" + std::string(297, 'x'), "", "", ""};
  // Strings that match no table entry: negative, non-numeric, too large for an int, empty, padded,
  // hexadecimal.
  settings.shortcutColours = {"-5", "abc", "99999999999999999999", "", "255 ", "0x0000FF"};
  fonts.clear();
  for (int n = 0; n < 5000; ++n) fonts.push_back("Family " + std::to_string(n));
  open();
  // All 5000 families are listed, and a 300-character face name is shown in full.
  EXPECT_EQ(SendMessageW(item(kIdFirstFontList), CB_GETCOUNT, 0, 0), 5000);
  EXPECT_EQ(textOf(item(kIdFirstFontList)), text::widen(longFace));
  for (int n = 0; n < kColourListCount; ++n) EXPECT_EQ(colourSelection(n), CB_ERR) << n;
  click(kIdApply);
  EXPECT_EQ(applied(), L"生效成功！");
  SettingsStore reread;
  reread.setDirectory(dir.path());
  reread.loadSettings();
  // Apply writes the long name and the odd colours back unchanged, the 20-digit one included.
  EXPECT_EQ(reread.value("Font/Font1"), longFace);
  EXPECT_EQ(reread.value("Color/Color1"), "-5");
  EXPECT_EQ(reread.value("Color/Color3"), "99999999999999999999");
}

TEST_F(SettingsWindowTest, OpeningAndClosingAHundredTimesLeavesNothingBehind) {
  auto windowCount = [] {
    // EnumThreadWindows counts only this thread's top-level windows, so every window a cycle makes
    // must be gone.
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND, LPARAM n) { ++*reinterpret_cast<int*>(n); return TRUE; },
                      reinterpret_cast<LPARAM>(&count));
    return count;
  };
  auto handles = [] {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<long>(count);
  };
  // Every tenth window is shown and painted; the others are built and
  // destroyed hidden, which Wine does without the wait of a shown one.
  auto cycle = [&](bool shown) {
    SettingsWindow w;
    SettingsWindowContext c = context();
    c.showCommand = shown ? SW_SHOWNOACTIVATE : SW_HIDE;
    ASSERT_NE(w.open(nullptr, std::move(c)), nullptr);
    pumpPending();
    w.tabStrip().selectTab(4, true);  // the about page paints its pictures
    pumpPending();
    SendMessageW(w.window(), WM_CLOSE, 0, 0);
    pumpPending();
    EXPECT_FALSE(w.isOpen() && IsWindow(w.window()));
  };
  // The first warm-up window is shown, so allocations made only on first showing happen before the
  // baseline counts are taken.
  for (int n = 0; n < 3; ++n) cycle(n == 0);  // first-use allocations
  const int windowsBefore = windowCount();
  const long handlesBefore = handles();
  const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  const size_t hostsBefore = toolkit::windowTable().size();
  // The window count and the toolkit's window table must match exactly; handles, GDI and USER
  // objects may grow by at most 5.
  for (int n = 0; n < 100; ++n) cycle(n % 10 == 0);
  EXPECT_EQ(windowCount(), windowsBefore);
  EXPECT_LE(handles(), handlesBefore + 5);
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 5);
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userBefore + 5);
  EXPECT_EQ(toolkit::windowTable().size(), hostsBefore);
}

TEST_F(SettingsWindowTest, TheOptionsPageShowsItsRowsAndSavesTheirValues) {
  std::vector<int> saved;
  SettingsWindowContext c = context();
  // A row without choices is a tick box whose value is 0 or 1. A row with choices is a list whose
  // value is the selected index.
  c.options = {{"自动保存", {}, 1}, {"回退", {"0 秒", "1 秒", "2 秒"}, 2}, {"保持音调", {}, 0}};
  c.saveOptions = [&](const std::vector<int>& values) {
    saved = values;
    return true;
  };
  ASSERT_NE(window.open(nullptr, std::move(c)), nullptr);
  pumpPending();
  ASSERT_EQ(window.tabStrip().tabCount(), 5);
  EXPECT_EQ(window.tabStrip().tabTitle(5), " 选项 ");
  EXPECT_TRUE(ticked(kIdFirstOption));
  EXPECT_EQ(SendMessageW(item(kIdFirstOption + 1), CB_GETCURSEL, 0, 0), 2);
  click(kIdFirstOption);
  click(kIdFirstOption + 2);
  // The selection is set with no notice, yet the save still returns 0 for it. The save reads each
  // control's state when it runs: {1,2,0} becomes {0,0,1}.
  SendMessageW(item(kIdFirstOption + 1), CB_SETCURSEL, 0, 0);
  click(kIdSaveOptions);
  EXPECT_EQ(saved, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(textOf(item(kIdOptionsSaved)), L"生效成功！");
  EXPECT_EQ(saves, 0) << "data.xml is not touched by the options";
}

// With every optional page the snippets page comes last, after the keys
// page (which keeps its tab); the band cannot show seven tabs at once, so
// it has its scroll bar, and choosing the tab brings it whole into view. Its boxes
// show the snippets given; save hands back all nine as edited, control
// characters dropped (a line end would end the line in options.ini).
TEST_F(SettingsWindowTest, TheSnippetsPageShowsTheSnippetsAndSavesThemAsEdited) {
  std::optional<Snippets> saved;
  bool saveWorks = true;
  SettingsWindowContext c = context();
  c.options = {{"自动保存", {}, 1}};
  c.keyBindings = editor::KeyBindings{};
  Snippets given{};
  given[0] = {"主持人：", true};
  given[1] = {"受访者：", true};
  given[8] = {"Interviewer: ", false};
  c.snippets = given;
  c.saveSnippets = [&](const Snippets& snippets) {
    saved = snippets;
    return saveWorks;
  };
  ASSERT_NE(window.open(nullptr, std::move(c)), nullptr);
  pumpPending();
  // Options, keys and snippets bring the tabs to seven, with keys staying at tab 6.
  ASSERT_EQ(window.tabStrip().tabCount(), 7);
  EXPECT_EQ(window.keysTab(), 6);
  EXPECT_EQ(window.snippetsTab(), 7);
  EXPECT_EQ(window.tabStrip().tabTitle(7), " 常用语 ");
  toolkit::TabStrip& tabs = window.tabStrip();
  EXPECT_NE(tabs.scrollBar(), nullptr) << "seven tabs and no way to scroll to the last";
  tabs.selectTab(7, true);
  pumpPending();
  EXPECT_TRUE(IsWindowVisible(window.page(7)));
  EXPECT_EQ(GetParent(item(kIdFirstSnippetText)), window.page(7));
  // The tab's place in the band minus the scroll offset is where it is shown. It must start at or
  // after 0 and end within the band's width.
  const float shownFrom = tabs.tabRect(7).x - static_cast<float>(tabs.scrollOffset());
  EXPECT_GE(shownFrom, 0.0f);
  EXPECT_LE(shownFrom + tabs.tabRect(7).width, tabs.bandRect().width) << "the chosen tab is not whole in view";

  // Nine rows and the save line on a page of 277 pixels: every control on
  // the page, none over another, no label or box text cut off.
  HWND page = window.page(7);
  RECT pageRect;
  GetClientRect(page, &pageRect);
  std::vector<std::pair<HWND, RECT>> placed;
  // For each child of the snippets page: it must lie inside the page, overlap no earlier child,
  // and be wide enough for its text.
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= pageRect.right && r.bottom <= pageRect.bottom)
        << text::narrow(textOf(child)) << " runs off the page";
    for (const auto& [other, o] : placed) {
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &r, &o)) << text::narrow(textOf(child)) << " over " << text::narrow(textOf(other));
    }
    placed.emplace_back(child, r);
    wchar_t className[32] = L"";
    GetClassNameW(child, className, 32);
    const std::wstring text = textOf(child);
    // Edit boxes are skipped, since their contents scroll.
    if (text.empty() || lstrcmpiW(className, L"Edit") == 0) continue;
    HDC dc = GetDC(child);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(child, dc);
    // Tick boxes and radio buttons get 18 extra pixels, for the box drawn beside the text.
    const bool box = lstrcmpiW(className, L"Button") == 0 && (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) != BS_PUSHBUTTON;
    EXPECT_LE(size.cx + (box ? 18 : 0), r.right - r.left) << text::narrow(text) << " is cut off";
  }

  for (int n = 0; n < 9; ++n) {
    EXPECT_EQ(text::narrow(textOf(item(kIdFirstSnippetText + n))), given[n].text) << "snippet " << n + 1;
    EXPECT_EQ(ticked(kIdFirstSnippetMarker + n), given[n].withMarker) << "snippet " << n + 1;
  }
  SetWindowTextW(item(kIdFirstSnippetText + 1), L"");
  // The tab and the \x1f are control characters, so the save keeps only "记者：".
  SetWindowTextW(item(kIdFirstSnippetText + 2), L"记者\t：\x1f");
  // Snippet 3's marker goes on and snippet 1's goes off; the expected set below makes the same
  // changes.
  click(kIdFirstSnippetMarker + 2);
  click(kIdFirstSnippetMarker);
  click(kIdSaveSnippets);
  ASSERT_TRUE(saved);
  Snippets expected = given;
  expected[0].withMarker = false;
  expected[1].text.clear();
  expected[2] = {"记者：", true};
  EXPECT_EQ(*saved, expected);
  EXPECT_EQ(textOf(item(kIdSnippetsSaved)), L"生效成功！");
  // The snippets go only to their own save; the data.xml counter stays at 0.
  EXPECT_EQ(saves, 0) << "data.xml is not touched by the snippets";

  // A save that fails takes the success back.
  saveWorks = false;
  click(kIdSaveSnippets);
  EXPECT_EQ(textOf(item(kIdSnippetsSaved)), L"");
}

TEST_F(SettingsWindowTest, TabMovesBetweenThePageControls) {
  open();
  window.tabStrip().selectTab(3, true);
  SetFocus(item(kIdNickname));
  ASSERT_EQ(GetFocus(), item(kIdNickname));
  // Tab sent to the focused nickname field is handled and moves the focus to the QQ field.
  MSG key{item(kIdNickname), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(window.handleDialogKey(key));
  EXPECT_EQ(GetFocus(), item(kIdQq));
  MSG elsewhere{window.window(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_FALSE(window.handleDialogKey(elsewhere)) << "keys to the window itself stay the toolkit's";
}
