// The settings window's keys page in the real program: the page is reached
// by clicking its tab, a binding takes a new key pressed as a person (or a
// foot pedal) would, a key another binding holds is refused, the save
// writes options.ini and the program plays and pauses with the new key at
// once, with no restart, and a hold-to-play key plays while held;
// 恢复默认 brings the defaults back, and a damaged options file still opens
// the page, with defaults where it is damaged.
#include <gtest/gtest.h>

#include <fstream>

#include "core/options_file.h"
#include "platform/text_codec.h"
#include "player_session.h"
#include "settings_page_control.h"
#include "settings/settings_window_ids.h"
#include "toolkit/core/toolkit.h"
#include "support/xdotool.h"

using namespace zelvo;
using namespace zelvo::settings;
using namespace std::chrono_literals;

namespace {

constexpr int kPlayPause = 0, kSeekBack = 1, kHold = 31;
constexpr char kPressPause[] = "key --clearmodifiers Pause";
// The middle of the tab band, in the settings window's client pixels.
constexpr int kTabBandY = 35 + 21;

class KeysPageScenario : public ::testing::Test {
 protected:
  void start() { ASSERT_TRUE(session.start()) << "the main window did not show up"; }

  HWND openSettings() {
    const LRESULT middle = session.inspect(kInspectCaptionButtonMiddle, kSettingsCaptionFlag);
    if (middle <= 0) return nullptr;
    test::postClick(session.mainWindow(), POINT{LOWORD(middle), HIWORD(middle)});
    HWND settings = session.program().waitForWindow(toolkit::kHostWindowClass, 20s, kSettingsTitle);
    if (settings) test::waitUntil([&] { return !IsWindowEnabled(session.mainWindow()); });
    return settings;
  }
  static HWND control(HWND settings, int id) {
    return test::settingsPageControl(settings, id);
  }
  // Clicks along the tab band, right to left, until the keys page shows:
  // the tabs' widths follow their titles, as a person finds them by eye.
  static bool showKeysPage(HWND settings) {
    HWND page = GetParent(control(settings, kIdKeyList));
    if (!page) return false;
    for (int x = kSettingsWidth - 30; x > 10 && !IsWindowVisible(page); x -= 20) {
      test::postClick(settings, POINT{x, kTabBandY});
      test::waitUntil([&] { return IsWindowVisible(page) != 0; }, 1s);
    }
    return IsWindowVisible(page) != 0;
  }
  static std::wstring row(HWND settings, int n) {
    wchar_t buffer[256] = L"";
    SendMessageW(control(settings, kIdKeyList), LB_GETTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  static std::wstring textOf(HWND settings, int id) { return test::windowText(control(settings, id)); }
  static void select(HWND settings, int n) {
    HWND list = control(settings, kIdKeyList);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(n), 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(kIdKeyList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  static void click(HWND settings, int id) { SendMessageW(control(settings, id), BM_CLICK, 0, 0); }
  // Clicks the key field and presses `keys` there. The window is given
  // the X keyboard focus first, as a window manager would on the click:
  // with none, the focus may stay with no window at all.
  static bool pressInField(HWND settings, const std::string& keys) {
    HWND field = control(settings, kIdKeyField);
    if (!test::pointAndClick(field)) return false;
    if (!test::waitUntil([&] { return test::windowText(field) == L"请按下新的按键…"; })) return false;
    return test::xdotool("search --name 帮助及设置 windowfocus sleep 0.3 " + keys);
  }
  static bool closeAndWait(HWND settings) {
    PostMessageW(settings, WM_CLOSE, 0, 0);
    return test::waitUntil([&] { return !IsWindow(settings); });
  }
  std::vector<std::pair<std::string, std::string>> keyLines() { return loadOptions(session.folder()).keyBindings; }
  bool waitForState(test::StreamState state) {
    return test::waitUntil([&] { return session.streamState() == state; });
  }

  test::PlayerSession session;
};

}  // namespace

TEST_F(KeysPageScenario, APedalKeyTakesPlayPauseAConflictIsRefusedAndTheSavedKeyPlaysAtOnce) {
  start();
  ASSERT_TRUE(session.openRecording()) << "the recording did not start through the open dialog";
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr) << "no window titled 帮助及设置";
  ASSERT_TRUE(showKeysPage(settings)) << "no tab showed the keys page";
  ASSERT_EQ(row(settings, kPlayPause), L"播放/暂停\tF4");

  // Pause, as some foot pedals send it. F13 to F24 are not on the X
  // server's keyboard here, and a key that xdotool maps for the moment
  // reaches a hotkey but not a focused window under Wine: the in-process
  // test presses those.
  select(settings, kPlayPause);
  ASSERT_TRUE(pressInField(settings, kPressPause));
  EXPECT_TRUE(test::waitUntil([&] { return row(settings, kPlayPause) == L"播放/暂停\tPause"; })) << row(settings, kPlayPause);

  // F5 is seeking back's: refused, named, nothing changes.
  ASSERT_TRUE(pressInField(settings, "key --clearmodifiers F5"));
  EXPECT_TRUE(test::waitUntil([&] { return textOf(settings, kIdKeyStatus) == L"F5 已用于「后退5秒」，请先更改那一项"; }))
      << text::narrow(textOf(settings, kIdKeyStatus));
  EXPECT_EQ(row(settings, kPlayPause), L"播放/暂停\tPause");
  EXPECT_EQ(row(settings, kSeekBack), L"后退5秒\tF5");
  EXPECT_TRUE(keyLines().empty()) << "nothing is written before the save";

  click(settings, kIdKeySave);
  EXPECT_EQ(textOf(settings, kIdKeysSaved), L"生效成功！");
  using Lines = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(keyLines(), (Lines{{"play_pause", "Pause"}}));
  ASSERT_TRUE(closeAndWait(settings));

  // The running program: Pause pauses and resumes, F4 does nothing now.
  HWND transcript = session.transcript();
  ASSERT_TRUE(test::pointAndClick(transcript));
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectHotkeysRegistered) == 1; }));
  ASSERT_EQ(session.streamState(), test::kPlaying);
  ASSERT_TRUE(test::xdotool(kPressPause));
  EXPECT_TRUE(waitForState(test::kPaused)) << "Pause did not pause";
  ASSERT_TRUE(test::xdotool("key --clearmodifiers F4"));
  ASSERT_TRUE(session.waitForTicks(5));
  EXPECT_EQ(session.streamState(), test::kPaused) << "F4 still plays";
  ASSERT_TRUE(test::xdotool(kPressPause));
  EXPECT_TRUE(waitForState(test::kPlaying)) << "Pause did not resume";
}

TEST_F(KeysPageScenario, AHoldToPlayKeyTakenOnThePagePlaysWhileHeld) {
  start();
  ASSERT_TRUE(session.openRecording());
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(showKeysPage(settings));
  ASSERT_EQ(row(settings, kHold), L"按住播放\t（未设定）");
  select(settings, kHold);
  ASSERT_TRUE(pressInField(settings, "key --clearmodifiers F9"));
  ASSERT_TRUE(test::waitUntil([&] { return row(settings, kHold) == L"按住播放\tF9"; })) << row(settings, kHold);
  click(settings, kIdKeySave);
  ASSERT_TRUE(closeAndWait(settings));

  ASSERT_TRUE(test::pointAndClick(session.transcript()));
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectHotkeysRegistered) == 1; }));
  ASSERT_TRUE(test::xdotool("key --clearmodifiers F4"));
  ASSERT_TRUE(waitForState(test::kPaused)) << "F4 did not pause";
  ASSERT_TRUE(test::xdotool("keydown F9 sleep 0.2"));
  EXPECT_TRUE(waitForState(test::kPlaying)) << "holding F9 did not play";
  ASSERT_TRUE(session.waitForTicks(5));
  EXPECT_EQ(session.streamState(), test::kPlaying) << "it stopped while F9 was still held";
  ASSERT_TRUE(test::xdotool("keyup F9"));
  EXPECT_TRUE(waitForState(test::kPaused)) << "letting go of F9 did not pause";
  EXPECT_EQ(session.transcriptText(), L"") << "the held key reached the transcript";
}

TEST_F(KeysPageScenario, ADamagedFileOpensWithDefaultsAndTheDefaultsButtonBringsThemAllBack) {
  {
    std::ofstream file(session.folder() / kOptionsFileName, std::ios::binary);
    file << "key.play_pause = \x01\x02 zz+\r\nkey.seek_back = F6\r\n\xff\xfe no equals sign\r\n"
         << "key.hold_to_play = F14\r\nkey.loop_section = F9\r\nkey.bold = " << std::string(3000, '+') << "\r\n";
  }
  start();
  HWND settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(showKeysPage(settings));
  EXPECT_EQ(row(settings, kPlayPause), L"播放/暂停\tF4");
  EXPECT_EQ(row(settings, kSeekBack), L"后退5秒\tF5") << "F6 stays seeking forward's";
  EXPECT_EQ(row(settings, 28), L"粗体\tCtrl+B");
  EXPECT_EQ(row(settings, kHold), L"按住播放\tF14");

  click(settings, kIdKeyDefaults);
  EXPECT_EQ(row(settings, kHold), L"按住播放\t（未设定）");
  EXPECT_EQ(textOf(settings, kIdKeyStatus), L"已恢复默认按键，点“保存”后生效");
  click(settings, kIdKeySave);
  EXPECT_EQ(textOf(settings, kIdKeysSaved), L"生效成功！");
  using Lines = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(keyLines(), (Lines{{"loop_section", "F9"}})) << "a newer version's binding is kept";
  ASSERT_TRUE(closeAndWait(settings));
}
