// Network streams from a small HTTP server on 127.0.0.1 inside the test.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <atomic>

#include "audiolib/bass_session.h"

namespace zelvo::test {
namespace {

using namespace std::chrono_literals;

// Each mode picks an answer: audio streams the whole body in 8192-byte pieces, html and notFound
// do the same with a text/html type or a 404 status line, closeEarly stops after a third of the
// body, silent sends nothing for up to 15 s, and holdAfterThird sends a third and then keeps the
// connection open without sending more.
enum class Serve { audio, html, closeEarly, silent, notFound, holdAfterThird };

// Answers one connection the way `mode` says, then closes. Every wait is
// bounded; the destructor stops the server.
class TestServer {
 public:
  // The server is listening before the constructor returns, so a client that connects right away
  // is queued in the backlog until run() accepts it.
  TestServer(Serve mode, std::string body) : mode_(mode), body_(std::move(body)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero, so the system picks a free loopback port; getsockname reads it
    // back into port_ for url().
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listen(listener_, 4);
    // Started last, so that listener_, port_ and body_ are all set before the server thread reads
    // them.
    thread_ = std::thread([this] { run(); });
  }
  // stop_ is set first so that any 50 ms sleep loop ends on its next check, and closing the
  // listener makes a pending accept fail so run() returns; only then is the thread joined.
  ~TestServer() {
    stop_ = true;
    closesocket(listener_);
    thread_.join();
    WSACleanup();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/clip.mp3"; }

 private:
  // Only one connection is ever accepted; the request is read once, up to 4096 bytes, and never
  // parsed.
  void run() {
    const SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    char request[4096];
    recv(client, request, sizeof request, 0);
    const bool html = mode_ == Serve::html;
    std::string head = mode_ == Serve::notFound ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n";
    head += html ? "Content-Type: text/html\r\n" : "Content-Type: audio/mpeg\r\n";
    head += "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
    // No head is sent: the client sees a connection that never answers, for at most 300 × 50 ms =
    // 15 s.
    if (mode_ == Serve::silent) {
      for (int i = 0; i < 300 && !stop_; ++i) std::this_thread::sleep_for(50ms);
    } else if (mode_ == Serve::holdAfterThird) {
      // A third of the body, then the connection stays open with nothing more.
      send(client, head.data(), static_cast<int>(head.size()), 0);
      send(client, body_.data(), static_cast<int>(body_.size() / 3), 0);
      for (int i = 0; i < 300 && !stop_; ++i) std::this_thread::sleep_for(50ms);
    } else {
      send(client, head.data(), static_cast<int>(head.size()), 0);
      // For closeEarly only the first third is sent before the close, so the connection ends short
      // of the Content-Length given in the head.
      const std::size_t end = mode_ == Serve::closeEarly ? body_.size() / 3 : body_.size();
      // Slow enough that the buffered count is seen growing.
      for (std::size_t at = 0; at < end && !stop_; at += 8192) {
        send(client, body_.data() + at, static_cast<int>(std::min<std::size_t>(8192, end - at)), 0);
        std::this_thread::sleep_for(15ms);
      }
    }
    shutdown(client, SD_BOTH);
    closesocket(client);
  }

  Serve mode_;
  std::string body_;
  SOCKET listener_;
  int port_ = 0;
  // Atomic because the test thread writes it in the destructor while the server thread reads it in
  // its loops.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Each test starts the library in SetUp and loads the fixture MP3 as the body to serve.
class UrlStreams : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(startAudioLibrary()); }
  void TearDown() override {
    // Whatever happened, the library still opens a file.
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath("tone.wav").c_str(), 0, 0, 0);
    EXPECT_NE(stream, 0u);
    BASS_StreamFree(stream);
  }
  const std::string mp3 = fileBytes(fixtureDirectory() / "long.mp3");
};

TEST_F(UrlStreams, PlaysWhileTheBufferGrowsToTheTotal) {
  TestServer server(Serve::audio, mp3);
  const HSTREAM stream = BASS_StreamCreateURL(server.url().c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
  // Read right after play, while the server is still sending, so the buffered count is expected to
  // be below the total.
  const QWORD first = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER);
  EXPECT_LT(first, mp3.size());
  // The end position matches the Content-Length that the server sends.
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END), mp3.size());
  EXPECT_TRUE(waitUntil([&] { return BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER) == mp3.size(); }, 20s));
  EXPECT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 44100 * 4; }, 5s));
  EXPECT_NE(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
  BASS_StreamFree(stream);
}

// The waveform reads a network recording through a decode twin of the
// playing stream: the same download, read as it arrives.
TEST_F(UrlStreams, ADecodeTwinReadsThePlayingStreamsDownloadAsItArrives) {
  TestServer server(Serve::audio, mp3);
  const HSTREAM stream = BASS_StreamCreateURL(server.url().c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
  const HSTREAM twin = ZelvoAudio_StreamCreateDecodeTwin(stream);
  ASSERT_NE(twin, 0u) << BASS_ErrorGetCode();
  EXPECT_FALSE(BASS_ChannelPlay(twin, TRUE)) << "decoded only";
  std::vector<std::int16_t> block(4096 * 2);
  QWORD bytes = 0;
  while (true) {
    // The buffer holds 8192 samples, so 16384 bytes are asked for each time; the loop stops only
    // when the call returns -1.
    const DWORD got = BASS_ChannelGetData(twin, block.data(), static_cast<DWORD>(block.size() * 2));
    if (got == static_cast<DWORD>(-1)) break;
    bytes += got;
  }
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ENDED);
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER), mp3.size()) << "read to the download's end";
  // The bytes read are turned into seconds at the twin's own format, so the whole recording is
  // expected to be decoded.
  EXPECT_NEAR(BASS_ChannelBytes2Seconds(twin, bytes), 12.0, 0.1);
  EXPECT_EQ(BASS_StreamGetFilePosition(twin, BASS_FILEPOS_BUFFER), static_cast<QWORD>(-1)) << "it downloads nothing";
  ASSERT_TRUE(BASS_StreamFree(twin));
  EXPECT_NE(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED)) << "the stream plays on";
  BASS_StreamFree(stream);

  // A file downloads nothing to follow.
  const HSTREAM file = BASS_StreamCreateFile(FALSE, fixturePath("tone.wav").c_str(), 0, 0, 0);
  // A stream opened from a file has no download to follow, so no twin is made.
  EXPECT_EQ(ZelvoAudio_StreamCreateDecodeTwin(file), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTFILE);
  BASS_StreamFree(file);
}

// Freeing the twin from another thread ends its read that waits for the
// download, and so does freeing the playing stream.
TEST_F(UrlStreams, FreeingEitherStreamEndsATwinsWaitingRead) {
  // The same scenario runs twice: once freeing the twin while its read waits, and once freeing the
  // playing stream instead.
  for (const bool freeTwin : {true, false}) {
    SCOPED_TRACE(freeTwin ? "twin freed" : "playing stream freed");
    TestServer server(Serve::holdAfterThird, mp3);
    const HSTREAM stream = BASS_StreamCreateURL(server.url().c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(stream, 0u);
    const HSTREAM twin = ZelvoAudio_StreamCreateDecodeTwin(stream);
    ASSERT_NE(twin, 0u);
    std::atomic<bool> ended{false};
    std::thread reader([&] {
      std::vector<std::int16_t> block(4096 * 2);  // past the third: waits for the download
      while (BASS_ChannelGetData(twin, block.data(), static_cast<DWORD>(block.size() * 2)) != static_cast<DWORD>(-1)) {
      }
      ended = true;
    });
    // The reader is blocked here, since only a third of the body has arrived; this free must end
    // its read within the 5 s wait.
    BASS_StreamFree(freeTwin ? twin : stream);
    EXPECT_TRUE(waitUntil([&] { return ended.load(); }, 5s));
    reader.join();
    // The other stream is freed after the reader has joined.
    BASS_StreamFree(freeTwin ? stream : twin);
  }
}

TEST_F(UrlStreams, ServerClosingEarlyEndsTheStream) {
  TestServer server(Serve::closeEarly, mp3);
  const HSTREAM stream = BASS_StreamCreateURL(server.url().c_str(), 0, 0, nullptr, nullptr);
  if (stream == 0) return;  // refusing it is as clean as ending it
  ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
  EXPECT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }, 20s));
  // Playback must stop well before the full length, since only a third of the body was sent.
  EXPECT_LT(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE)), 6.0);
  BASS_StreamFree(stream);
}

TEST_F(UrlStreams, BadAnswersGiveNoStream) {
  struct Case {
    const char* name;
    Serve mode;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"html page", Serve::html, "<html><body>" + std::string(5000, 'x') + "</body></html>"},
      {"not found", Serve::notFound, "<html>404</html>"},
      {"never answers", Serve::silent, ""},
  };
  // Each case gets a new server, because a server answers one connection only.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server(c.mode, c.body);
    EXPECT_EQ(BASS_StreamCreateURL(server.url().c_str(), 0, 0, nullptr, nullptr), 0u);
    EXPECT_NE(BASS_ErrorGetCode(), BASS_OK);
  }
  // Nobody listening on the port; not an address at all.
  EXPECT_EQ(BASS_StreamCreateURL("http://127.0.0.1:1/clip.mp3", 0, 0, nullptr, nullptr), 0u);
  EXPECT_EQ(BASS_StreamCreateURL("not an address", 0, 0, nullptr, nullptr), 0u);
  // The error code is checked only for the last call, the string that is not an address at all.
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

}  // namespace
}  // namespace zelvo::test
