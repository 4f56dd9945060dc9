// The help and settings window and the link buttons in the real program:
// opened from the caption button, driven through its controls' messages
// from this process, checked by what it leaves in data.xml and in the
// transcript. A recorder stands in for the browser.
#include <gtest/gtest.h>

#include <fstream>

#include "core/options_file.h"
#include "app/settings_store.h"
#include "online/web_addresses.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "player_session.h"
#include "settings_page_control.h"
#include "recording_browser.h"
#include "settings/settings_window_ids.h"
#include "toolkit/core/toolkit.h"
#include "support/xdotool.h"

using namespace zelvo;
using namespace zelvo::settings;
using namespace std::chrono_literals;

namespace {

// Each test gets a recorder registered as the browser, then a running program whose main window
// has shown; SetUp fails the test if that window never appears.
class SettingsScenario : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << "the main window did not show up"; }

  // Clicks the caption button with this flag; its middle comes from the
  // program itself.
  void clickCaptionButton(int flag) {
    // The program packs the button's middle as x in the low word and y in the high word; zero or
    // less means it has no button with this flag.
    const LRESULT middle = session.inspect(kInspectCaptionButtonMiddle, flag);
    // ASSERT here ends only this helper, so the caller goes on and its own wait for the window is
    // what fails.
    ASSERT_GT(middle, 0) << "no caption button " << flag;
    test::postClick(session.mainWindow(), POINT{LOWORD(middle), HIWORD(middle)});
  }
  HWND openSettings() {
    clickCaptionButton(kSettingsCaptionFlag);
    // Waits up to 20 seconds for a toolkit host window with the settings title; the tests treat a
    // null result as not opened.
    return session.program().waitForWindow(toolkit::kHostWindowClass, 20s, kSettingsTitle);
  }
  // The control with this id on any page of the settings window.
  static HWND control(HWND settings, int id) {
    return test::settingsPageControl(settings, id);
  }
  static void click(HWND settings, int id) { SendMessageW(control(settings, id), BM_CLICK, 0, 0); }
  static bool closeAndWait(HWND settings) {
    PostMessageW(settings, WM_CLOSE, 0, 0);
    // WM_CLOSE is posted, not sent, so this process does not block while the program closes;
    // success is the handle no longer naming a window.
    return test::waitUntil([&] { return !IsWindow(settings); });
  }
  std::string dataXml(const std::string& path) {
    SettingsStore store;
    store.setDirectory(session.folder());
    // Read without writing: a copy elsewhere is parsed.
    test::TempDir copy;
    std::filesystem::copy_file(session.folder() / "data.xml", copy.path() / "data.xml");
    // Only the copy's folder stays set, so loadSettings and anything it writes touch the copy and
    // not the program's data.xml.
    store.setDirectory(copy.path());
    store.loadSettings();
    return store.value(path);
  }

  // Before the program starts: it inherits where the recorder writes, and
  // no scenario can reach a real browser.
  test::RecordingBrowser browser;
  // Destroyed before browser, the reverse of declaration order.
  test::PlayerSession session;
};

}  // namespace

TEST_F(SettingsScenario, OpensFromTheCaptionButtonAndUntickingTabTypesATabUntilRestart) {
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr) << "no window titled 帮助及设置";
  RECT r{};
  GetWindowRect(settings, &r);
  EXPECT_EQ(r.right - r.left, kSettingsWidth);
  EXPECT_EQ(r.bottom - r.top, kSettingsHeight);
  // A disabled main window while the settings window is up is the sign of a modal window.
  EXPECT_TRUE(test::waitUntil([&] { return !IsWindowEnabled(session.mainWindow()); })) << "modal over the main window";
  // The box must start ticked so that the click below unticks it.
  ASSERT_EQ(SendMessageW(control(settings, kIdTabBox), BM_GETCHECK, 0, 0), BST_CHECKED);
  click(settings, kIdTabBox);
  ASSERT_TRUE(closeAndWait(settings));
  // Closing must re-enable the main window, or the click on the transcript below would land on a
  // disabled window.
  EXPECT_TRUE(test::waitUntil([&] { return IsWindowEnabled(session.mainWindow()) != 0; }));

  HWND transcript = session.transcript();
  ASSERT_NE(transcript, nullptr);
  ASSERT_TRUE(test::pointAndClick(transcript));
  ASSERT_TRUE(test::waitUntil([&] { return test::focusOf(transcript) == transcript; }));
  // Typing waits for the program to report its hotkeys registered, so the Tab below is not sent
  // before they are in place.
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectHotkeysRegistered) == 1; }));
  // The x first proves that typing reaches the transcript, so a missing tab later points at Tab's
  // handling.
  ASSERT_TRUE(test::xdotool("type --delay 30 x"));
  ASSERT_TRUE(test::waitUntil([&] { return session.transcriptText() == L"x"; }));
  // --clearmodifiers releases any held modifiers so the key goes as a plain Tab.
  ASSERT_TRUE(test::xdotool("key --clearmodifiers Tab"));
  EXPECT_TRUE(test::waitUntil([&] { return session.transcriptText() == L"x\t"; })) << "Tab types a tab at once";
  // Unticking without Apply changed only the running program; the file still holds 真.
  EXPECT_EQ(dataXml("Tab"), "真") << "not applied: the next start pauses with Tab again";
}

TEST_F(SettingsScenario, ApplyWritesTheSettingsAndAFileHeldOpenShowsNoSuccess) {
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  click(settings, kIdTabBox);  // off
  HWND font1 = control(settings, kIdFirstFontList);
  // A font name that is not installed is still saved as typed, as checked below.
  SendMessageW(font1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"没有装的字体"));
  HWND colour2 = control(settings, kIdFirstColourList + 1);
  SendMessageW(colour2, CB_SETCURSEL, 8, 0);  // 蓝色
  // CB_SETCURSEL raises no CBN_SELCHANGE, so the notification is sent to the list's parent by
  // hand, as a user's choice would send it.
  SendMessageW(GetParent(colour2), WM_COMMAND, MAKEWPARAM(kIdFirstColourList + 1, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(colour2));
  EXPECT_EQ(SendMessageW(control(settings, kIdFirstColourList + 2), CB_GETCURSEL, 0, 0), CB_ERR)
      << "the default's empty colour is in no entry";

  // Held open by another program: no success, the file as it was.
  const std::filesystem::path file = session.folder() / "data.xml";
  const std::string before = files::readAll(file).value_or("");
  // Share mode 0 opens the file exclusively, so the program's write on Apply cannot open it.
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  click(settings, kIdApply);
  // Right after the failed Apply the label stays empty, and below the file's bytes match what was
  // read before.
  EXPECT_EQ(test::windowText(control(settings, kIdApplied)), L"");
  CloseHandle(held);
  EXPECT_EQ(files::readAll(file).value_or(""), before);

  // With the handle closed the same Apply succeeds; the label is polled rather than read at once.
  click(settings, kIdApply);
  EXPECT_TRUE(test::waitUntil([&] { return test::windowText(control(settings, kIdApplied)) == L"生效成功！"; }));
  EXPECT_EQ(dataXml("Tab"), "假");
  EXPECT_EQ(dataXml("Font/Font1"), "没有装的字体");
  EXPECT_EQ(dataXml("Color/Color2"), "16711680");
  EXPECT_EQ(dataXml("Color/Color1"), "255");
  EXPECT_EQ(dataXml("Color/Color3"), "") << "kept, not -1";
  EXPECT_EQ(dataXml("UI_Color"), "4016474") << "the file kept its shape: nothing was reset";
  ASSERT_TRUE(closeAndWait(settings));

  // Each opening starts with an empty label.
  settings = openSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(test::windowText(control(settings, kIdApplied)), L"");
  EXPECT_EQ(SendMessageW(control(settings, kIdTabBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ASSERT_TRUE(closeAndWait(settings));
}

TEST_F(SettingsScenario, TheLinkButtonsOpenTheirAddressesInTheRegisteredBrowser) {
  // The recorder must be the registered browser, or no start would be seen.
  ASSERT_TRUE(browser.registered());
  const online::WebAddresses& web = online::webAddresses();
  // The editor covers buttons 17-21 until it is collapsed.
  session.clickButton(kCollapseButton);
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectEditorCollapsed) == 1; }));
  std::vector<std::vector<std::string>> expected;
  const std::pair<int, std::string_view> buttons[] = {{kServiceButton, web.shopPage},
                                                      {kSupport1Button, web.supportChat1},
                                                      {kSupport2Button, web.supportChat2},
                                                      {kOffersButton, web.offersPage},
                                                      {kSearchButton, web.searchPage}};
  // Each click waits for one more recorded start before the next, so the list keeps button order.
  for (const auto& [button, address] : buttons) {
    session.clickButton(button);
    // A start is recorded as its list of arguments; here the one argument is the address.
    expected.push_back({std::string(address)});
    ASSERT_TRUE(test::waitUntil([&] { return browser.starts().size() == expected.size(); }, 20s)) << button;
  }
  // The shop caption button is expected to open the same page as the service button.
  clickCaptionButton(kShopCaptionFlag);
  expected.push_back({std::string(web.shopPage)});
  ASSERT_TRUE(test::waitUntil([&] { return browser.starts().size() == expected.size(); }, 20s));
  // The whole list is compared, so a missing, extra or reordered start fails.
  EXPECT_EQ(browser.starts(), expected);
}

TEST_F(SettingsScenario, TheOptionsPageWritesOptionsIniAndNeverDataXml) {
  // data.xml is read before the window opens, to prove at the end that the options page leaves it
  // byte for byte as it was.
  const std::string dataBefore = files::readAll(session.folder() / "data.xml").value_or("");
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  // The rows in their order: autosave, resume, auto-rewind, keep pitch.
  HWND keepPitch = control(settings, kIdFirstOption + 3);
  ASSERT_NE(keepPitch, nullptr) << "no options page";
  const bool pitchBefore = loadOptions(session.folder()).keepPitch;
  // The keep-pitch box must show what options.ini holds before it is flipped.
  EXPECT_EQ(SendMessageW(keepPitch, BM_GETCHECK, 0, 0) == BST_CHECKED, pitchBefore);
  click(settings, kIdFirstOption + 3);
  // Index 4 of the auto-rewind list is expected to save as 4 seconds.
  SendMessageW(control(settings, kIdFirstOption + 2), CB_SETCURSEL, 4, 0);
  click(settings, kIdSaveOptions);
  EXPECT_EQ(test::windowText(control(settings, kIdOptionsSaved)), L"生效成功！");
  const Options saved = loadOptions(session.folder());
  EXPECT_EQ(saved.keepPitch, !pitchBefore);
  EXPECT_EQ(saved.autoRewindSeconds, 4);
  EXPECT_EQ(files::readAll(session.folder() / "data.xml").value_or(""), dataBefore);
  ASSERT_TRUE(closeAndWait(settings));
}

// The snippets page in the real program: it shows the snippets of
// options.ini, writes the edited ones there with every other line kept,
// and the running program takes them at once (the edited snippet's key
// types it).
TEST_F(SettingsScenario, TheSnippetsPageWritesOptionsIniAndTheKeysTypeTheNewSnippets) {
  {
    std::ofstream ini(session.folder() / "options.ini", std::ios::binary | std::ios::trunc);
    // CRLF lines: a known key, a key the program does not know, and snippet 9, which lands in the
    // ninth box (index 8).
    ini << "keep_pitch = 1\r\nfuture_option = 7\r\nsnippet.9 = 旧的\r\n";
  }
  const std::string dataBefore = files::readAll(session.folder() / "data.xml").value_or("");
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  HWND third = control(settings, kIdFirstSnippetText + 2);
  ASSERT_NE(third, nullptr) << "no snippets page";
  // An edit box of another process tells its text only through WM_GETTEXT.
  auto boxText = [&](int id) {
    wchar_t buffer[256] = L"";
    // At most 256 wide characters including the terminator; longer text would be cut.
    SendMessageW(control(settings, id), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer);
  };
  // The file has no snippet.1, so the first box shows the default snippet.
  EXPECT_EQ(boxText(kIdFirstSnippetText), L"主持人：");
  EXPECT_EQ(boxText(kIdFirstSnippetText + 8), L"旧的");
  SendMessageW(third, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"记者："));
  // Ticks the third snippet's marker, which the Snippet{..., true} check below expects to be
  // saved.
  click(settings, kIdFirstSnippetMarker + 2);
  click(settings, kIdSaveSnippets);
  EXPECT_EQ(test::windowText(control(settings, kIdSnippetsSaved)), L"生效成功！");
  ASSERT_TRUE(closeAndWait(settings));

  const Options saved = loadOptions(session.folder());
  EXPECT_EQ(saved.snippets[2], (Snippet{"记者：", true}));
  // Snippets left alone are saved as the defaults, not dropped.
  EXPECT_EQ(saved.snippets[0], Options::defaultSnippets()[0]);
  EXPECT_EQ(saved.snippets[8].text, "旧的");
  // keep_pitch = 1 survives the snippet save.
  EXPECT_TRUE(saved.keepPitch);
  const std::string ini = files::readAll(session.folder() / "options.ini").value_or("");
  // The unknown line is written back as it was, CRLF included.
  EXPECT_NE(ini.find("future_option = 7\r\n"), std::string::npos) << ini;
  EXPECT_EQ(files::readAll(session.folder() / "data.xml").value_or(""), dataBefore);

  HWND transcript = session.transcript();
  ASSERT_NE(transcript, nullptr);
  ASSERT_TRUE(test::pointAndClick(transcript));
  ASSERT_TRUE(test::waitUntil([&] { return test::focusOf(transcript) == transcript; }));
  // Ctrl+3 types the third snippet (index 2), the one just edited, with no restart.
  ASSERT_TRUE(test::xdotool("key --clearmodifiers ctrl+3"));
  EXPECT_TRUE(test::waitUntil([&] {
    const std::wstring text = session.transcriptText();
    // With the marker on, a bracketed part comes before the snippet text, and the typed text holds
    // no carriage return.
    return text.starts_with(L"【") && text.ends_with(L"】记者：") && text.find(L'\r') == std::wstring::npos;
  })) << text::narrow(session.transcriptText());
}
