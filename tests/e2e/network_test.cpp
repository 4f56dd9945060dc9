// Network audio end to end: the real Zelvo.exe opens addresses typed into
// its address box from the tests' own HTTP server on 127.0.0.1 (no traffic
// leaves the machine): an MP3, a percent-encoded address, a fake share page
// and the failures, and survives bad input. What it did is read from the
// inspect questions, 播放历史.txt and what the server was asked.
#include <gtest/gtest.h>

#include <random>

#include "audio/play_history_file.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "player_session.h"
#include "support/http_test_server.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

constexpr LPARAM kEditKey = 10086;
// In the address box, below the waveform's band (shown by default).
constexpr POINT kAddressBox = {300, 160 + kWaveformBand};

std::string sharePage(const std::string& link) {
  // The link as the page carries it: escaped JSON inside a script.
  std::string escaped;
  for (char c : link) escaped += c == '/' ? std::string("\\\\/") : std::string(1, c);
  return "<html><script>var data = \"{\\\"list\\\":[{\\\"dlink\\\":\\\"" + escaped +
         "\\\",\\\"size\\\":1}]}\";</script></html>";
}

class NetworkAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    mp3 = files::readAll(test::buildPath("ZELVO_BINARY_DIR", "audio-fixtures/long.mp3")).value_or("");
    ASSERT_FALSE(mp3.empty());
    server.route("/audio/long.mp3", {.contentType = "audio/mpeg", .body = mp3});
    ASSERT_TRUE(session.start());
    session.clickButton(kCollapseButton);
    ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectEditorCollapsed) == 1; }));
  }

  HWND main() const { return session.mainWindow(); }

  // Focuses the address box with a click and replaces its text: typed, or
  // pasted (Ctrl+V) when it is long.
  void typeAddress(const std::string& utf8) {
    test::postClick(main(), kAddressBox);
    PostMessageW(main(), WM_CHAR, 'A', kEditKey);
    PostMessageW(main(), WM_CHAR, VK_BACK, 1);
    const std::wstring wide = text::widen(utf8);
    if (wide.size() < 1000) {
      for (wchar_t unit : wide) PostMessageW(main(), WM_CHAR, unit, 1);
      return;
    }
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, static_cast<wchar_t*>(GlobalLock(block)));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    PostMessageW(main(), WM_CHAR, 'V', kEditKey);
  }

  // Presses button 22 and waits until that open has ended: the busy
  // animation has gone and the tip moved on.
  bool playTyped() {
    const LRESULT tip = session.inspect(kInspectTipIndex);
    session.clickButton(kPlayAddressButton);
    return test::waitUntil(
        [&] { return session.inspect(kInspectTipIndex) != tip && session.inspect(kInspectNetworkBusy) == 0; }, 30s);
  }

  std::vector<history::HistoryRow> rowsInFile() const {
    return history::parsePlayHistory(
        files::readAll(session.folder() / L"播放历史.txt").value_or(std::string{}));
  }
  bool waitForRows(std::size_t count) {
    return test::waitUntil([&] { return rowsInFile().size() == count; });
  }

  // The stream plays (a network stream may stall for data a moment first).
  bool playing() const {
    return test::waitUntil([&] { return session.streamState() == test::kPlaying; });
  }

  int requestsFor(const std::string& path) const {
    int n = 0;
    for (const test::SeenRequest& seen : server.requests()) n += seen.path == path;
    return n;
  }

  // Visible top-level windows of the program's own class other than the
  // main window: a skinned message box would be one.
  int messageBoxes() {
    struct Search {
      DWORD process;
      HWND main;
      int found = 0;
    } search{session.program().processId(), main()};
    EnumWindows(
        [](HWND hwnd, LPARAM arg) -> BOOL {
          auto* s = reinterpret_cast<Search*>(arg);
          DWORD process = 0;
          GetWindowThreadProcessId(hwnd, &process);
          if (process == s->process && hwnd != s->main && IsWindowVisible(hwnd) &&
              test::windowClassName(hwnd) == L"Zelvo_UIHost")
            ++s->found;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  std::string mp3;
  test::HttpTestServer server;
  test::PlayerSession session;
};

}  // namespace

TEST_F(NetworkAudio, AnMp3AddressPlaysAndAnEncodedOneIsDecodedFirst) {
  const std::string address = server.url("/audio/long.mp3");
  typeAddress(address);
  ASSERT_TRUE(playTyped()) << "the open did not end";
  EXPECT_TRUE(playing());
  ASSERT_TRUE(waitForRows(1));
  EXPECT_EQ(rowsInFile()[0].text, address);
  EXPECT_EQ(rowsInFile()[0].kind, history::kNetworkAddress);
  EXPECT_EQ(session.inspect(kInspectNetworkThreads), 0);

  // "%20" a space, "%2F" a slash; the history keeps the address played.
  server.route("/audio/a b.mp3", {.contentType = "audio/mpeg", .body = mp3});
  server.route("/audio/a%20b.mp3", {.contentType = "audio/mpeg", .body = mp3});
  const std::string port = std::to_string(server.port());
  typeAddress("http%3A%2F%2F127.0.0.1%3A" + port + "%2Faudio%2Fa%20b.mp3");
  ASSERT_TRUE(playTyped());
  EXPECT_TRUE(playing());
  ASSERT_TRUE(waitForRows(2));
  EXPECT_EQ(rowsInFile()[1].text, "http://127.0.0.1:" + port + "/audio/a b.mp3");
  EXPECT_EQ(rowsInFile()[1].kind, history::kNetworkAddress);
  EXPECT_EQ(requestsFor("/audio/a b.mp3") + requestsFor("/audio/a%20b.mp3"), 1);
}

TEST_F(NetworkAudio, AShareLinkResolvesPlaysAndResolvesAgainOnReplay) {
  server.route("/pan.baidu.com/share/link", {.body = sharePage(server.url("/audio/long.mp3"))});
  const std::string typed = server.url("/pan.baidu.com/share/link?shareid=7&uk=9");
  typeAddress(typed);
  ASSERT_TRUE(playTyped());
  EXPECT_TRUE(playing());
  EXPECT_EQ(requestsFor("/pan.baidu.com/share/link?shareid=7&uk=9"), 1);
  EXPECT_EQ(requestsFor("/audio/long.mp3"), 1);
  ASSERT_TRUE(waitForRows(1));
  EXPECT_EQ(rowsInFile()[0].text, typed);  // as typed, not the download link
  EXPECT_EQ(rowsInFile()[0].kind, history::kNetworkAddress);

  // Double-clicking the row fetches the page again and adds no row.
  const LRESULT tip = session.inspect(kInspectTipIndex);
  const POINT row = {70, static_cast<LONG>(session.inspect(kInspectHistoryRowMiddle, 1))};
  ASSERT_GT(row.y, 0);
  test::postClick(main(), row);
  PostMessageW(main(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.x, row.y));
  PostMessageW(main(), WM_LBUTTONUP, 0, MAKELPARAM(row.x, row.y));
  ASSERT_TRUE(test::waitUntil(
      [&] { return session.inspect(kInspectTipIndex) != tip && session.inspect(kInspectNetworkBusy) == 0; }, 30s));
  EXPECT_EQ(requestsFor("/pan.baidu.com/share/link?shareid=7&uk=9"), 2);
  EXPECT_EQ(requestsFor("/audio/long.mp3"), 2);
  EXPECT_TRUE(playing());
  EXPECT_EQ(session.inspect(kInspectHistoryRowCount), 1);
}

TEST_F(NetworkAudio, FailuresLeaveNothingPlayingAndShowNoMessage) {
  // The hint text the box starts with is never fetched.
  ASSERT_TRUE(playTyped());
  EXPECT_EQ(server.connectionCount(), 0);
  EXPECT_EQ(session.streamState(), test::kNoStream);

  server.route("/pan.baidu.com/share/nolink", {.body = "<html>dlink but no link here</html>"});
  const std::string failures[] = {
      server.url("/pan.baidu.com/share/nolink"),                               // a page without a link
      server.url("/audio/missing.mp3"),                                        // 404
      "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/long.mp3",  // nobody listening
  };
  for (const std::string& address : failures) {
    SCOPED_TRACE(address);
    // Something plays before, so "nothing playing" means it was freed.
    typeAddress(server.url("/audio/long.mp3"));
    ASSERT_TRUE(playTyped());
    ASSERT_TRUE(playing());
    const std::size_t rows = rowsInFile().size();
    typeAddress(address);
    ASSERT_TRUE(playTyped()) << "no tip flashed, or the animation stayed";
    EXPECT_EQ(session.streamState(), test::kNoStream);
    EXPECT_EQ(messageBoxes(), 0);
    EXPECT_EQ(rowsInFile().size(), rows);
  }
}

TEST_F(NetworkAudio, BadInputNeitherHangsNorLeaks) {
  // Held long enough to outlast the program's patience, short enough that
  // the library's own wait ends within the test.
  server.route("/silent.mp3", {.mode = test::HttpRoute::Mode::silent, .hold = 15s});
  server.route("/endless.mp3", {.mode = test::HttpRoute::Mode::endless, .contentType = "audio/mpeg"});
  server.route("/pan.baidu.com/share/endless", {.mode = test::HttpRoute::Mode::endless});
  std::mt19937 random(16);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  server.route("/pan.baidu.com/share/noise", {.body = noise});

  const std::string addresses[] = {
      server.url("/silent.mp3"),
      server.url("/endless.mp3"),
      server.url("/pan.baidu.com/share/endless"),
      server.url("/pan.baidu.com/share/noise"),
      server.url("/audio/会议\x01\x1f录音.mp3"),
      "http://" + std::string(100000, 'a'),
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address.substr(0, 60));
    typeAddress(address);
    ASSERT_TRUE(playTyped());
    EXPECT_NE(session.inspect(kInspectStreamState), -2);  // still answering
    EXPECT_EQ(messageBoxes(), 0);
  }

  // Ten presses in a second against a server that never answers, then one
  // good address: only the last open counts, and the UI answers throughout.
  typeAddress(server.url("/silent.mp3"));
  for (int i = 0; i < 10; ++i) {
    session.clickButton(kPlayAddressButton);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_NE(session.inspect(kInspectTipIndex), -2);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s) << "the UI thread was held up";
    Sleep(100);
  }
  typeAddress(server.url("/audio/long.mp3"));
  ASSERT_TRUE(playTyped());
  EXPECT_TRUE(playing());
  // The superseded opens end on their own and leave nothing behind: no
  // later open reaches the player (the tip would move on).
  const LRESULT tip = session.inspect(kInspectTipIndex);
  EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectNetworkThreads) == 0; }, 40s));
  EXPECT_EQ(session.inspect(kInspectTipIndex), tip);
  EXPECT_NE(session.streamState(), test::kNoStream);
  EXPECT_EQ(session.inspect(kInspectNetworkBusy), 0);
}

TEST_F(NetworkAudio, ALocalFileOpenedMeanwhileSupersedesAWaitingAddress) {
  server.route("/silent.mp3", {.mode = test::HttpRoute::Mode::silent, .hold = 15s});
  typeAddress(server.url("/silent.mp3"));
  session.clickButton(kPlayAddressButton);
  ASSERT_TRUE(test::waitUntil([&] { return session.inspect(kInspectNetworkBusy) == 1; }));
  ASSERT_TRUE(session.openRecording());
  EXPECT_EQ(session.inspect(kInspectNetworkBusy), 0);
  const LRESULT tip = session.inspect(kInspectTipIndex);
  ASSERT_TRUE(waitForRows(1));
  EXPECT_EQ(rowsInFile()[0].kind, history::kLocalFile);
  // The address never takes over, not even once the server gives up.
  EXPECT_TRUE(test::waitUntil([&] { return session.inspect(kInspectNetworkThreads) == 0; }, 40s));
  EXPECT_EQ(session.inspect(kInspectTipIndex), tip);
  EXPECT_TRUE(playing());
  EXPECT_EQ(rowsInFile().size(), 1u);
}
