// What is heard when a play starts the moment the library starts, against a
// play started once it has run a while. What was heard is counted from the
// sound server's monitor: under Wine the default capture device is the
// PulseAudio null sink's monitor, so the frames captured are what the server
// played, on the server's clock, whatever this machine's load. The fault
// this catches: a new device stream that the server does not read for up to
// two seconds while Wine's clock runs on, leaving the position ahead of what
// is heard.
//
// A busy machine moves both sides apart, never the position ahead (measured
// beside busy loops on both cores): the stream runs dry now and then and
// the server's sink plays silence meanwhile, which the monitor hears and no
// position counts (so only the tone is counted as heard); and a held-up
// timer thread of Wine's, which feeds the server, leaves Wine's device
// clock, which the position follows, behind what the server has played, by
// up to 0.15 s for as long as the stream plays. So the position is held to
// what is heard both ways as the tone begins to be heard, before any such
// lag has built up, and three seconds on to not running ahead of it.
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
// the frames of the tone heard. Its buffer holds two seconds, so a
// capture thread that a busy machine holds up loses nothing.
class MonitorCount {
 public:
  MonitorCount() { thread_ = std::thread([this] { run(); }); }
  ~MonitorCount() {
    stop_ = true;
    thread_.join();
  }
  bool capturing() const { return capturing_; }
  bool heardAnything() const { return heard_.load() > 0; }
  // Seconds of the tone heard: the monitor's frames from the first loud one
  // on, less the breaks of silence in between (the server's sink plays on
  // while the stream runs dry, and no position counts that).
  double heardSeconds() const { return static_cast<double>(heard_.load()) / kRate; }

 private:
  // A run of quiet frames this long is a break, not a zero crossing of the
  // tone (a 440 Hz sine is quiet for a few frames every half period).
  static constexpr std::int64_t kBreakFrames = 100;

  // The capture thread: counts the frames of one captured buffer.
  void count(const std::int16_t* samples, UINT32 frames, bool silent) {
    for (UINT32 i = 0; i < frames; ++i) {
      if (silent || std::abs(samples[2 * i]) <= 300) {
        if (heard_.load() > 0) ++quietRun_;
        continue;
      }
      // A short quiet run was part of the tone.
      if (quietRun_ < kBreakFrames) heard_ += quietRun_;
      quietRun_ = 0;
      ++heard_;
    }
  }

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
                                      REFERENCE_TIME{20000000}, 0, &format, nullptr)) ||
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
          count(reinterpret_cast<const std::int16_t*>(data), frames, (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0);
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
  std::atomic<std::int64_t> heard_{0};  // frames of the tone heard so far
  std::int64_t quietRun_ = 0;           // quiet frames since the last loud one
};

double seconds(HSTREAM stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
}

// Position less what was heard, of the reading nearest 0 in each stretch.
struct Heard {
  bool heard = false;
  double asItBegan = 1e9;   // over the first 0.5 s heard
  double threeOn = 1e9;     // from 2.9 s to 3.2 s heard
};

// Starts the library afresh, waits `delay` (of the library's own device
// clock: nothing waits on the wall clock), plays a steady tone and reads the
// position against what the monitor heard from the first frame it heard to
// 3.2 s. The position is updated in the output's rounds and the monitor in
// the capture's, so many readings are taken and, in each stretch judged,
// the one nearest the monitor kept: a late round makes single readings
// stale, a position that runs ahead of what is heard is ahead in all of
// them.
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
    const auto keepNearest = [](double lead, double& kept) {
      if (std::abs(lead) < std::abs(kept)) kept = lead;
    };
    waitUntil(
        [&] {
          const double heard = monitor.heardSeconds();
          const double position = seconds(stream);
          if (heard <= 0.5) keepNearest(position - heard, result.asItBegan);
          if (heard >= 2.9) keepNearest(position - heard, result.threeOn);
          return heard >= 3.2;
        },
        20000ms, 5ms);
    std::printf("a play %lld ms after the start: the position is %+.3f s off what was heard as it began, %+.3f s 3 s on\n",
                static_cast<long long>(delay.count()), result.asItBegan, result.threeOn);
  }
  BASS_StreamFree(stream);
  return result;
}

TEST(StartUp, APlayAtOnceAfterInitIsHeardAtRealTimeFromItsFirstFrame) {
  ASSERT_TRUE(startAudioLibrary());
  const Heard atOnce = playFromTheStart(0ms);
  ASSERT_TRUE(atOnce.heard) << "nothing was heard from a play at once after the start";
  EXPECT_NEAR(atOnce.asItBegan, 0.0, 0.05) << "a play at once after the start, as it began to be heard";
  EXPECT_LE(atOnce.threeOn, 0.05) << "a play at once after the start, 3 s on: ahead of what was heard";
  const Heard later = playFromTheStart(2000ms);
  ASSERT_TRUE(later.heard) << "nothing was heard from a play two seconds after the start";
  EXPECT_NEAR(later.asItBegan, 0.0, 0.05) << "a play two seconds after the start, as it began to be heard";
  EXPECT_LE(later.threeOn, 0.05) << "a play two seconds after the start, 3 s on: ahead of what was heard";
}

}  // namespace
}  // namespace zelvo::test
