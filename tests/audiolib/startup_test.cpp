// What is heard when a play starts the moment the library starts, against a
// play started once it has run a while. What was heard is counted from the
// sound server's monitor: under Wine the default capture device is the
// PulseAudio null sink's monitor, so the frames captured are what the server
// played, on the server's clock, whatever this machine's load. The fault
// this catches: a new device stream that the server does not read for up to
// two seconds while Wine's clock runs on, leaving the position ahead of what
// is heard.
#include <gtest/gtest.h>
#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "audiolib/bass_session.h"

namespace zelvo::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;

template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
};

// Captures the default recording device in a thread of its own and counts
// the frames from the first loud one on.
class MonitorCount {
 public:
  MonitorCount() { thread_ = std::thread([this] { run(); }); }
  ~MonitorCount() {
    stop_ = true;
    thread_.join();
  }
  bool capturing() const { return capturing_; }
  bool heardAnything() const { return firstLoud_.load() >= 0; }
  // Seconds of the monitor since its first loud frame.
  double heardSeconds() const {
    const std::int64_t first = firstLoud_.load();
    return first < 0 ? 0 : static_cast<double>(frames_.load() - first) / kRate;
  }

 private:
  void run() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      Released<IMMDeviceEnumerator> enumerator;
      Released<IMMDevice> device;
      Released<IAudioClient> client;
      Released<IAudioCaptureClient> capture;
      WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, kRate, kRate * 4, 4, 16, 0};
      if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(&enumerator.p))) ||
          FAILED(enumerator.p->GetDefaultAudioEndpoint(eCapture, eConsole, &device.p)) ||
          FAILED(device.p->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client.p))) ||
          FAILED(client.p->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                      AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
                                      REFERENCE_TIME{2000000}, 0, &format, nullptr)) ||
          FAILED(client.p->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(&capture.p))) ||
          FAILED(client.p->Start())) {
        CoUninitialize();
        return;
      }
      capturing_ = true;
      while (!stop_) {
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        while (SUCCEEDED(capture.p->GetBuffer(&data, &frames, &flags, nullptr, nullptr)) && frames > 0) {
          const auto* samples = reinterpret_cast<const std::int16_t*>(data);
          if (firstLoud_.load() < 0 && !(flags & AUDCLNT_BUFFERFLAGS_SILENT)) {
            for (UINT32 i = 0; i < frames; ++i)
              if (std::abs(samples[2 * i]) > 300) {
                firstLoud_ = frames_.load() + i;
                break;
              }
          }
          frames_ += frames;
          capture.p->ReleaseBuffer(frames);
        }
        Sleep(2);
      }
      client.p->Stop();
    }
    CoUninitialize();
  }

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> capturing_{false};
  std::atomic<std::int64_t> frames_{0};
  std::atomic<std::int64_t> firstLoud_{-1};
};

double seconds(HSTREAM stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
}

struct Heard {
  bool heard = false;
  double position = -1;  // the position read as the monitor passes 3 s from its first loud frame
};

// Starts the library afresh, waits `delay` (of the library's own device
// clock: nothing waits on the wall clock), plays a steady tone and reads the
// position as the monitor passes 3 s from the first frame it heard. The
// position is updated in the output's rounds and the monitor in the
// capture's, so many readings around that moment are taken and the one
// nearest the monitor kept: a late round makes single readings stale, a
// position that runs ahead of what is heard is ahead in all of them.
Heard playFromTheStart(std::chrono::milliseconds delay) {
  Heard result;
  EXPECT_TRUE(BASS_Free());
  MonitorCount monitor;
  EXPECT_TRUE(waitUntil([&] { return monitor.capturing(); }, 5000ms));
  EXPECT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath("player.wav").c_str(), 0, 0, 0);
  EXPECT_NE(stream, 0u);
  if (delay.count() > 0) {
    // Something else plays meanwhile, so that the device runs.
    const HSTREAM other = BASS_StreamCreateFile(FALSE, fixturePath("long.wav").c_str(), 0, 0, 0);
    BASS_ChannelSetAttribute(other, BASS_ATTRIB_VOL, 0.0f);
    BASS_ChannelPlay(other, FALSE);
    EXPECT_TRUE(waitUntil([&] { return seconds(other) * 1000 >= static_cast<double>(delay.count()); }, 20000ms));
    BASS_StreamFree(other);
  }
  EXPECT_TRUE(BASS_ChannelPlay(stream, FALSE));
  result.heard = waitUntil([&] { return monitor.heardAnything(); }, 10000ms);
  if (result.heard) {
    double lead = 1e9;  // position less what was heard, the reading nearest 0
    waitUntil(
        [&] {
          const double heard = monitor.heardSeconds();
          const double position = seconds(stream);
          if (heard >= 2.9 && std::abs(position - heard) < std::abs(lead)) lead = position - heard;
          return heard >= 3.2;
        },
        20000ms, 5ms);
    result.position = 3.0 + lead;
    std::printf("a play %lld ms after the start: the position reads %.3f s as 3.000 s have been heard\n",
                static_cast<long long>(delay.count()), result.position);
  }
  BASS_StreamFree(stream);
  return result;
}

TEST(StartUp, APlayAtOnceAfterInitIsHeardAtRealTimeFromItsFirstFrame) {
  ASSERT_TRUE(startAudioLibrary());
  const Heard atOnce = playFromTheStart(0ms);
  ASSERT_TRUE(atOnce.heard) << "nothing was heard from a play at once after the start";
  EXPECT_NEAR(atOnce.position, 3.0, 0.05) << "a play at once after the start";
  const Heard later = playFromTheStart(2000ms);
  ASSERT_TRUE(later.heard) << "nothing was heard from a play two seconds after the start";
  EXPECT_NEAR(later.position, 3.0, 0.05) << "a play two seconds after the start";
}

}  // namespace
}  // namespace zelvo::test
