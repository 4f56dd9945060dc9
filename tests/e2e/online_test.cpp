// The real Zelvo.exe with its outside addresses served by the test's own
// server on 127.0.0.1 (ZELVO_LOOPBACK_PORT): the start-up offer and what it
// opens, the customer-service buttons, the update page and its buttons, and a
// start whose version file answers only after 15 s.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/main_window_ids.h"
#include "online/update_check.h"
#include "online/update_rules.h"
#include "pictures.h"
#include "platform/text_codec.h"
#include "program_driver.h"
#include "recording_browser.h"
#include "settings/settings_window_ids.h"
#include "support/http_test_server.h"
#include "support/main_window_driver.h"
#include "support/wait.h"
#include "temp_dir.h"
#include "toolkit/core/toolkit.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

class OnlineScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::buildPath("ZELVO_BINARY_DIR", "dist/Zelvo.exe"), dir / "Zelvo.exe");
    SetEnvironmentVariableW(L"ZELVO_LOOPBACK_PORT", std::to_wstring(server.port()).c_str());
  }
  void TearDown() override { SetEnvironmentVariableW(L"ZELVO_LOOPBACK_PORT", nullptr); }

  bool start() {
    if (!program.launch(dir / "Zelvo.exe", dir.path())) return false;
    main.attach(program.waitForWindow(L"Zelvo_MainWindow"));
    return main.window() != nullptr;
  }
  bool requested(const std::string& path) const {
    for (const test::SeenRequest& r : server.requests())
      if (r.path == path) return true;
    return false;
  }
  static std::string statusPath(int service) {
    return "/messenger/status/" + online::statusPicturePath(online::kSupportAccounts[service - 1]);
  }
  HWND openSettings() {
    const LRESULT middle = main.inspect(kInspectCaptionButtonMiddle, kSettingsCaptionFlag);
    if (middle <= 0) return nullptr;
    test::postClick(main.window(), POINT{LOWORD(middle), HIWORD(middle)});
    return program.waitForWindow(toolkit::kHostWindowClass, 20s, settings::kSettingsTitle);
  }

  test::HttpTestServer server;
  test::TempDir dir;
  test::ProgramDriver program;
  test::MainWindowDriver main;
};

TEST_F(OnlineScenario, ANewerVersionIsOfferedItsLinkOpenedAndOnlyTheSilentAccountMarkedOffLine) {
  test::RecordingBrowser browser;
  ASSERT_TRUE(browser.registered());
  server.route("/zvl_ly_ver.xml",
               {.body = text::utf8ToGbk("<ZVL><Ver>6.2</Ver><Doc><a>新增讲课模式</a></Doc>"
                                        "<Link>http://127.0.0.1:9/new/</Link><Link1>http://127.0.0.1:9/dl/</Link1></ZVL>")});
  server.route(statusPath(1), {.contentType = "image/gif", .body = std::string(pictures::kOnlineStatus)});
  ASSERT_TRUE(start());
  ASSERT_TRUE(program.answerMessageBox(L"发现新版本", 1, 30s)) << "no offer";  // 是
  ASSERT_TRUE(test::waitUntil([&] { return browser.starts().size() == 1; }, 20s));
  EXPECT_EQ(browser.starts()[0], std::vector<std::string>{"http://127.0.0.1:9/new/"});
  ASSERT_TRUE(test::waitUntil([&] { return main.inspect(kInspectUpdateCheckDone) == 1; }, 60s));
  EXPECT_EQ(main.inspect(kInspectSupportOffline, 1), 0);
  EXPECT_EQ(main.inspect(kInspectSupportOffline, 2), 1);
  EXPECT_TRUE(requested("/zvl_ly_counter.htm"));

  // The update page shows what was found; its download button and the
  // feedback page's view-replies button hand their addresses over.
  HWND settingsWindow = openSettings();
  ASSERT_NE(settingsWindow, nullptr);
  auto control = [&](int id) -> HWND {
    for (HWND page = FindWindowExW(settingsWindow, nullptr, settings::kPageClass, nullptr); page;
         page = FindWindowExW(settingsWindow, page, settings::kPageClass, nullptr))
      if (HWND found = GetDlgItem(page, id)) return found;
    return nullptr;
  };
  ASSERT_TRUE(test::waitUntil([&] { return control(settings::kIdLatestVersion) != nullptr; }));
  EXPECT_EQ(test::windowText(control(settings::kIdLatestVersion)), L"6.2");
  // An edit control's text is asked for, not read from its caption.
  wchar_t details[256] = L"";
  SendMessageW(control(settings::kIdUpdateText), WM_GETTEXT, std::size(details), reinterpret_cast<LPARAM>(details));
  EXPECT_EQ(std::wstring(details), L"新增讲课模式\r\n");
  SendMessageW(control(settings::kIdDownload), BM_CLICK, 0, 0);
  ASSERT_TRUE(test::waitUntil([&] { return browser.starts().size() == 2; }, 20s));
  SendMessageW(control(settings::kIdReplies), BM_CLICK, 0, 0);
  ASSERT_TRUE(test::waitUntil([&] { return browser.starts().size() == 3; }, 20s));
  EXPECT_EQ(browser.starts()[1], std::vector<std::string>{"http://127.0.0.1:9/dl/"});
  EXPECT_EQ(browser.starts()[2], std::vector<std::string>{server.url("/book/index.asp")});
  PostMessageW(settingsWindow, WM_CLOSE, 0, 0);
  ASSERT_TRUE(test::waitUntil([&] { return !IsWindow(settingsWindow); }, 20s));
}

TEST_F(OnlineScenario, AnOfferThatComesWhileTheSettingsWindowIsOpenLeavesTheMainWindowDisabled) {
  // The answer waits until the settings window is open.
  server.route("/zvl_ly_ver.xml", {.body = "<ZVL><Ver>6.2</Ver></ZVL>", .delay = 30s});
  ASSERT_TRUE(start());
  HWND settingsWindow = openSettings();
  ASSERT_NE(settingsWindow, nullptr);
  ASSERT_FALSE(IsWindowEnabled(main.window()));
  server.release("/zvl_ly_ver.xml");
  ASSERT_TRUE(program.answerMessageBox(L"发现新版本", 0, 30s)) << "no offer";  // 否
  // The settings window still holds the main window.
  EXPECT_TRUE(IsWindow(settingsWindow));
  EXPECT_FALSE(IsWindowEnabled(main.window()));
  EXPECT_TRUE(IsWindowEnabled(settingsWindow));
  PostMessageW(settingsWindow, WM_CLOSE, 0, 0);
  ASSERT_TRUE(test::waitUntil([&] { return !IsWindow(settingsWindow); }, 20s));
  EXPECT_TRUE(test::waitUntil([&] { return IsWindowEnabled(main.window()) != FALSE; }, 10s));
}

TEST_F(OnlineScenario, AVersionFileThatTakes15SecondsNeitherHoldsTheWindowNorTheExit) {
  server.route("/zvl_ly_ver.xml", {.body = "<ZVL><Ver>6.2</Ver></ZVL>", .delay = 15s});
  ASSERT_TRUE(start());
  ASSERT_TRUE(test::waitUntil([&] { return requested("/zvl_ly_ver.xml"); }, 30s));
  // While the request waits, the window answers and its buttons work.
  main.clickButton(kCollapseButton);
  EXPECT_TRUE(test::waitUntil([&] { return main.inspect(kInspectEditorCollapsed) == 1; }, 10s));
  EXPECT_EQ(main.inspect(kInspectUpdateCheckDone), 0);

  PostMessageW(main.window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.answerMessageBox(L"退出", 1)) << "no \"确认退出吗？\" box";  // 是
  const auto answered = std::chrono::steady_clock::now();
  const auto since = [&answered] {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered).count());
  };
  // The check ends while the main window goes: a stop that hung would keep
  // the window.
  ASSERT_TRUE(test::waitUntil([&] { return !IsWindow(main.window()); }, 12s, 5ms));
  std::printf("the main window went %lld ms after the exit box\n", since());
  // The windows alone may take seconds to go under Wine, request or not;
  // the deadline is still short of the answer, so an exit that waited for
  // it would miss it.
  const auto code = program.waitForExit(12s);
  ASSERT_TRUE(code.has_value()) << "the program did not end while its version file was on its way";
  EXPECT_EQ(*code, 0u);
  std::printf("the process ended %lld ms after the exit box\n", since());
  // Still before the answer was due: no offer ever came.
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
