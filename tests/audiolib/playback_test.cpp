// Playback under Wine (PulseAudio null sink): the device paces the stream.
// Rates are measured against the device's own clock over a window of
// device time, so a slow machine (whose device clock runs late too) does not
// fail them; what they catch is the position drifting from what was played.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "audiolib/bass_session.h"

namespace zelvo::test {
namespace {

using namespace std::chrono_literals;

double seconds(HSTREAM stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
}

double deviceSeconds() {
  QWORD frames = 0;
  DWORD rate = 0;
  if (!ZelvoAudio_DeviceClock(&frames, &rate) || rate == 0) return -1;
  return static_cast<double>(frames) / rate;
}

// Seeks a playing stream to `bytes`: the position read right after lands
// there, or on from there by no more than the device has played since the
// seek began (the output may already have heard a period of the new place).
::testing::AssertionResult seekWhilePlaying(HSTREAM stream, QWORD bytes) {
  const double before = deviceSeconds();
  if (!BASS_ChannelSetPosition(stream, bytes, BASS_POS_BYTE))
    return ::testing::AssertionFailure() << "the seek failed: " << BASS_ErrorGetCode();
  const QWORD at = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  const double played = deviceSeconds() - before;
  if (at < bytes || BASS_ChannelBytes2Seconds(stream, at - bytes) > played + 0.001)
    return ::testing::AssertionFailure() << "landed at " << at << " for " << bytes << ", the device played " << played << " s";
  return ::testing::AssertionSuccess();
}

// The device clock and the position as the output thread last set them
// together (read again if it moved in between).
std::pair<double, double> clockAndPosition(HSTREAM stream) {
  while (true) {
    const double device = deviceSeconds();
    const double position = seconds(stream);
    if (deviceSeconds() == device) return {device, position};
  }
}

// How far the position moves per second the device plays, over at least
// `window` of device time; -1 when the device clock does not get there in
// time or the position goes back.
double playbackRate(HSTREAM stream, double window = 3.0) {
  const auto [d0, p0] = clockAndPosition(stream);
  double last = p0;
  bool monotonic = true;
  const bool reached = waitUntil(
      [&] {
        const double p = seconds(stream);
        monotonic = monotonic && p >= last;
        last = p;
        return deviceSeconds() - d0 >= window;
      },
      60s);
  if (!reached || !monotonic) return -1;
  const auto [d1, p1] = clockAndPosition(stream);
  return (p1 - p0) / (d1 - d0);
}

// Polls until the device clock has stood still for `still` (0.3 s is more
// than seven of the output's rounds while it plays): true once the output
// has halted the device. A slow machine makes this take longer, never fail.
bool deviceComesToRest(std::chrono::milliseconds still = std::chrono::milliseconds(300)) {
  double last = deviceSeconds();
  auto since = std::chrono::steady_clock::now();
  return waitUntil(
      [&] {
        const double now = deviceSeconds();
        if (now != last) {
          last = now;
          since = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - since >= still;
      },
      std::chrono::seconds(10), std::chrono::milliseconds(10));
}

// The rate over up to three windows, the one nearest `expected`. A late
// output thread lets the device play silence, which holds the position back
// for that window only; a clock or speed fault shows in every window.
double steadyRate(HSTREAM stream, double expected, double tolerance) {
  double nearest = -1;
  for (int window = 0; window < 3; ++window) {
    const double rate = playbackRate(stream);
    if (nearest < 0 || std::abs(rate - expected) < std::abs(nearest - expected)) nearest = rate;
    if (std::abs(nearest - expected) <= tolerance) break;
  }
  return nearest;
}

class Playback : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(startAudioLibrary()) << BASS_ErrorGetCode(); }
  HSTREAM open(const char* file) {
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath(file).c_str(), 0, 0, 0);
    EXPECT_NE(stream, 0u) << BASS_ErrorGetCode();
    return stream;
  }
  static void startPlaying(HSTREAM stream) {
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0; }, 5000ms));
  }
};

TEST_F(Playback, AdvancesWithTheDeviceAndFasterAtAHigherFrequency) {
  const HSTREAM stream = open("long.mp3");
  startPlaying(stream);
  EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  EXPECT_NEAR(steadyRate(stream, 1.0, 0.01), 1.0, 0.01);

  ASSERT_TRUE(BASS_ChannelSlideAttribute(stream, BASS_ATTRIB_FREQ, 44100 * 1.5f, 0));
  float frequency = 0;
  BASS_ChannelGetAttribute(stream, BASS_ATTRIB_FREQ, &frequency);
  EXPECT_EQ(frequency, 44100 * 1.5f);
  EXPECT_NEAR(steadyRate(stream, 1.5, 0.015), 1.5, 0.015);

  // The spectrum of what is playing: a 440 Hz tone lands in bin 2 or 3.
  float bins[128] = {};
  EXPECT_EQ(BASS_ChannelGetData(stream, bins, BASS_DATA_FFT256), 512u);
  EXPECT_GT(std::max(bins[2], bins[3]), 0.05f);
  BASS_StreamFree(stream);
}

TEST_F(Playback, SeeksWhilePlayingLandExactlyAndGoOnFromThere) {
  const HSTREAM stream = open("long.wav");
  startPlaying(stream);
  for (const double target : {6.5, 2.25, 9.0, 0.5}) {
    const QWORD bytes = BASS_ChannelSeconds2Bytes(stream, target);
    ASSERT_TRUE(seekWhilePlaying(stream, bytes)) << target;
    // Nothing of the old place is heard after the seek: the position only
    // moves on from the target.
    QWORD last = bytes;
    EXPECT_TRUE(waitUntil(
        [&] {
          const QWORD now = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
          EXPECT_GE(now, last);
          last = now;
          return now > bytes;
        },
        3000ms));
    EXPECT_LT(seconds(stream), target + 1.0);
  }
  BASS_StreamFree(stream);
}

// Recordings and the sound of videos play on the device: a seek lands,
// and from there the position only moves on, to the end of the stream.
TEST_F(Playback, RecordingsAndVideosPlayOnFromWhereTheySeekToTheirEnd) {
  struct Case {
    const char* file;
    double from;  // seconds: two or more are played
  };
  for (const Case& c : {Case{"speech.amr", 0.5}, Case{"speech.awb", 0.5}, Case{"speech-amr.3gp", 0.5},
                        Case{"tone.opus", 0.25}, Case{"tone-opus.ogg", 0.25}, Case{"speech.webm", 0.5},
                        Case{"tone.mka", 0.25}, Case{"video.mp4", 2.5}, Case{"video.m4v", 2.5},
                        Case{"video.mov", 2.5}, Case{"video.3gp", 0.5}, Case{"video.mkv", 2.5},
                        Case{"video.webm", 2.5}, Case{"video.avi", 2.5}, Case{"video.wmv", 2.5},
                        Case{"video.flv", 2.5}, Case{"two-sounds.mp4", 2.5}}) {
    SCOPED_TRACE(c.file);
    const HSTREAM stream = open(c.file);
    ASSERT_NE(stream, 0u);
    const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    startPlaying(stream);
    const QWORD from = BASS_ChannelSeconds2Bytes(stream, c.from);
    ASSERT_TRUE(seekWhilePlaying(stream, from));
    QWORD last = from;
    bool monotonic = true;
    EXPECT_TRUE(waitUntil(
        [&] {
          const QWORD now = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
          monotonic = monotonic && now >= last;
          last = now;
          return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED;
        },
        15000ms));
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), length);
    BASS_StreamFree(stream);
  }
}

TEST_F(Playback, ThousandsOfPlayAndPauseCallsLeaveItPlaying) {
  const HSTREAM stream = open("long.wav");
  startPlaying(stream);
  for (int i = 0; i < 1500; ++i) {
    BASS_ChannelPause(stream);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE)) << i;
  }
  EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  const QWORD before = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  EXPECT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > before; }, 3000ms));
  BASS_StreamFree(stream);
}

TEST_F(Playback, AChannelFreedFromAnotherThreadWhilePlaying) {
  for (int round = 0; round < 20; ++round) {
    const HSTREAM stream = open("tone.wav");
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    std::atomic<bool> stop{false};
    std::atomic<int> oddCodes{0};
    std::thread caller([&] {
      while (!stop) {
        BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
        BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, 44100 * 1.25f);
        const int code = BASS_ErrorGetCode();
        if (code != BASS_OK && code != BASS_ERROR_HANDLE) ++oddCodes;
        if (!BASS_ChannelPlay(stream, FALSE) && BASS_ErrorGetCode() != BASS_ERROR_HANDLE) ++oddCodes;
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * (round % 4)));
    EXPECT_TRUE(BASS_StreamFree(stream));
    stop = true;
    caller.join();
    EXPECT_EQ(oddCodes.load(), 0);
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  }
}

TEST_F(Playback, PauseHoldsThePositionAndResumeGoesOn) {
  const HSTREAM stream = open("long.wav");
  startPlaying(stream);
  ASSERT_TRUE(waitUntil([&] { return seconds(stream) >= 0.3; }));
  ASSERT_TRUE(BASS_ChannelPause(stream));
  const QWORD held = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
  // The call returns before the output thread has halted the device; once
  // it has, the position still reads what the pause returned.
  ASSERT_TRUE(deviceComesToRest());
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), held);
  EXPECT_FALSE(BASS_ChannelPause(stream));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);

  // Seeking while paused lands exactly and stays there.
  const QWORD target = BASS_ChannelSeconds2Bytes(stream, 5.25);
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, target, BASS_POS_BYTE));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), target);

  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > target; }, 2000ms));
  EXPECT_LT(seconds(stream), 5.25 + 1.0);
  BASS_StreamFree(stream);
}

// Paused, ended or freed, nothing plays: the output thread halts the device
// instead of mixing silence, so its clock holds until the next play.
TEST_F(Playback, TheDeviceRestsWhileNothingPlays) {
  const HSTREAM stream = open("tone.flac");
  startPlaying(stream);
  ASSERT_TRUE(BASS_ChannelPause(stream));
  EXPECT_TRUE(deviceComesToRest());
  const double paused = deviceSeconds();

  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(waitUntil([&] { return deviceSeconds() > paused; }, 3000ms));
  ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }, 30000ms));
  EXPECT_TRUE(deviceComesToRest());
  BASS_StreamFree(stream);
}

bool deviceHeld() {
  BOOL held = FALSE;
  return ZelvoAudio_DeviceHeld(&held) && held;
}

// A device nothing plays on is released after a while (here at once) and
// opened again by the next play: the stream goes on from where it was held,
// or from where it was sought to meanwhile, and the device clock from where
// it stopped, one second of it being one second of the stream.
TEST_F(Playback, AnIdleDeviceIsReleasedAndReopenedWhereItStopped) {
  const HSTREAM stream = open("long.wav");
  startPlaying(stream);
  for (const double seekTo : {-1.0, 2.5}) {
    ASSERT_TRUE(BASS_ChannelPause(stream));
    ASSERT_TRUE(ZelvoAudio_SetIdleHold(0));
    ASSERT_TRUE(waitUntil([] { return !deviceHeld(); }, 5000ms)) << seekTo;
    const double paused = deviceSeconds();
    if (seekTo >= 0) {
      ASSERT_TRUE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, seekTo), BASS_POS_BYTE));
    }
    const double held = seconds(stream);
    ASSERT_TRUE(ZelvoAudio_SetIdleHold(60000));

    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    EXPECT_TRUE(waitUntil([] { return deviceHeld(); }, 5000ms));
    ASSERT_TRUE(waitUntil([&] { return deviceSeconds() > paused + 0.5; }, 5000ms)) << seekTo;
    const auto [device, position] = clockAndPosition(stream);
    EXPECT_NEAR(position - held, device - paused, 0.01) << seekTo;
  }
  ASSERT_TRUE(ZelvoAudio_SetIdleHold(ZELVO_IDLE_HOLD_DEFAULT));
  BASS_StreamFree(stream);
}

TEST_F(Playback, EndIsReportedStoppedAndRestartPlaysFromTheStart) {
  const HSTREAM stream = open("tone.flac");
  const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, length - BASS_ChannelSeconds2Bytes(stream, 0.4), BASS_POS_BYTE));
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }, 5000ms));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), length);
  EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), length);  // the handle lives on

  ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
  EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  EXPECT_LT(seconds(stream), 0.5);
  EXPECT_TRUE(waitUntil([&] { return seconds(stream) > 0.2; }, 3000ms));
  BASS_ChannelStop(stream);
  EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
  BASS_StreamFree(stream);
}

TEST_F(Playback, VolumesAreKept) {
  const HSTREAM stream = open("tone.wav");
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.25f));
  float volume = 0;
  ASSERT_TRUE(BASS_ChannelGetAttribute(stream, BASS_ATTRIB_VOL, &volume));
  EXPECT_EQ(volume, 0.25f);
  EXPECT_FALSE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, -1.0f));
  ASSERT_TRUE(BASS_SetVolume(0.5f));
  EXPECT_EQ(BASS_GetVolume(), 0.5f);
  EXPECT_FALSE(BASS_SetVolume(2.0f));
  BASS_SetVolume(1.0f);
  BASS_StreamFree(stream);
}

// Through the time stretch: the position moves at the tempo against the
// device's clock, seeks land exactly, and the end is reached and reported.
TEST_F(Playback, WithATempoThePositionFollowsItSeeksLandAndTheEndComes) {
  const HSTREAM stream = open("player.wav");
  startPlaying(stream);
  for (const float tempo : {0.6f, 1.5f, 2.0f}) {
    SCOPED_TRACE(tempo);
    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, tempo)) << BASS_ErrorGetCode();
    float value = 0;
    ASSERT_TRUE(BASS_ChannelGetAttribute(stream, ZELVO_ATTRIB_TEMPO, &value));
    EXPECT_EQ(value, tempo);
    const QWORD start = BASS_ChannelSeconds2Bytes(stream, 2.0);
    ASSERT_TRUE(seekWhilePlaying(stream, start));
    EXPECT_NEAR(steadyRate(stream, tempo, 0.02 * tempo), tempo, 0.02 * tempo);
  }
  // The sample rate still moves the rate on top of the tempo.
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, 1.25f));
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, 44100 * 0.8f));
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, 0, BASS_POS_BYTE));
  EXPECT_NEAR(steadyRate(stream, 1.0, 0.02), 1.0, 0.02);
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, 0));

  const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, 2.0f));
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, length - BASS_ChannelSeconds2Bytes(stream, 1.0), BASS_POS_BYTE));
  ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }, 10000ms));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), length);

  // Tempi it does not serve are refused and change nothing; 0 is normal.
  for (const float bad : {0.1f, 4.5f, -1.0f, NAN}) {
    EXPECT_FALSE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, bad)) << bad;
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  }
  float value = 0;
  ASSERT_TRUE(BASS_ChannelGetAttribute(stream, ZELVO_ATTRIB_TEMPO, &value));
  EXPECT_EQ(value, 2.0f);
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, 0));
  ASSERT_TRUE(BASS_ChannelGetAttribute(stream, ZELVO_ATTRIB_TEMPO, &value));
  EXPECT_EQ(value, 1.0f);
  BASS_StreamFree(stream);
}

// The voice clean-up and the boost change the sound only: at every speed,
// through the time stretch or not, seeks land exactly and the position
// keeps to the device; switched ten times a second the position never goes
// back; the end still comes where it is.
TEST_F(Playback, WithTheCleanUpAndTheBoostPositionsSeeksAndTheEndStayExact) {
  const HSTREAM stream = open("player.wav");
  startPlaying(stream);
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_CLEANUP, 1)) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_BOOST, 6)) << BASS_ErrorGetCode();
  float value = 0;
  ASSERT_TRUE(BASS_ChannelGetAttribute(stream, ZELVO_ATTRIB_CLEANUP, &value));
  EXPECT_EQ(value, 1.0f);
  ASSERT_TRUE(BASS_ChannelGetAttribute(stream, ZELVO_ATTRIB_BOOST, &value));
  EXPECT_EQ(value, 6.0f);
  struct Speed {
    float tempo;
    float factor;  // of the frequency
  };
  for (const Speed speed : {Speed{1, 1}, Speed{1.5f, 1}, Speed{0.6f, 1}, Speed{1, 1.25f}}) {
    SCOPED_TRACE(testing::Message() << "tempo " << speed.tempo << ", frequency x" << speed.factor);
    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, speed.tempo));
    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, 44100 * speed.factor));
    for (const double target : {20.5, 7.25}) ASSERT_TRUE(seekWhilePlaying(stream, BASS_ChannelSeconds2Bytes(stream, target)));
    const double expected = speed.tempo * speed.factor;
    EXPECT_NEAR(steadyRate(stream, expected, 0.02 * expected), expected, 0.02 * expected);
  }
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_TEMPO, 1));
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, 0));

  // Switched on and off ten times a second for five seconds.
  const auto [d0, p0] = clockAndPosition(stream);
  double last = p0;
  bool monotonic = true;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_CLEANUP, static_cast<float>(i % 2)));
    const double p = seconds(stream);
    monotonic = monotonic && p >= last;
    last = p;
    std::this_thread::sleep_for(100ms);
  }
  const auto [d1, p1] = clockAndPosition(stream);
  EXPECT_TRUE(monotonic);
  EXPECT_NEAR((p1 - p0) / (d1 - d0), 1.0, 0.02);

  const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, ZELVO_ATTRIB_CLEANUP, 1));
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, length - BASS_ChannelSeconds2Bytes(stream, 1.0), BASS_POS_BYTE));
  ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }, 10000ms));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), length);

  // Values it does not take are refused and change nothing.
  for (const auto& [attribute, bad] : {std::pair{ZELVO_ATTRIB_CLEANUP, 0.5f}, std::pair{ZELVO_ATTRIB_CLEANUP, NAN},
                                       std::pair{ZELVO_ATTRIB_BOOST, 12.5f}, std::pair{ZELVO_ATTRIB_BOOST, -1.0f}}) {
    EXPECT_FALSE(BASS_ChannelSetAttribute(stream, attribute, bad)) << bad;
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  }
  ASSERT_TRUE(BASS_ChannelGetAttribute(stream, ZELVO_ATTRIB_BOOST, &value));
  EXPECT_EQ(value, 6.0f);
  BASS_StreamFree(stream);
}

// On a 48 kHz output a 44.1 kHz recording goes through the resampler, at
// its own rate and at the rates the speed control gives: seeks land
// exactly, the position follows the frequency, and over a long stretch it
// keeps exactly to the device's clock.
TEST(Resampled, SeeksLandAndThePositionKeepsToTheDevice) {
  ASSERT_TRUE(startAudioLibrary());
  ASSERT_TRUE(BASS_Free());
  ASSERT_TRUE(BASS_Init(-1, 48000, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath("player.wav").c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0; }, 10000ms));
  for (const float factor : {1.0f, 0.75f, 1.25f}) {
    SCOPED_TRACE(factor);
    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, 44100 * factor));
    for (const double target : {20.5, 7.25}) ASSERT_TRUE(seekWhilePlaying(stream, BASS_ChannelSeconds2Bytes(stream, target))) << target;
    EXPECT_NEAR(steadyRate(stream, factor, 0.01 * factor), factor, 0.01 * factor);
  }
  // Ten seconds of the device at the recording's own rate: no drift.
  ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, 0));
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, 0, BASS_POS_BYTE));
  double nearest = -1;
  for (int window = 0; window < 3 && std::abs(nearest - 1.0) > 0.002; ++window) {
    const double rate = playbackRate(stream, 10.0);
    if (nearest < 0 || std::abs(rate - 1.0) < std::abs(nearest - 1.0)) nearest = rate;
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 0, BASS_POS_BYTE));
  }
  EXPECT_NEAR(nearest, 1.0, 0.002);
  BASS_StreamFree(stream);
  ASSERT_TRUE(BASS_Free());
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
}

// Freed while a worker still plays, pauses and changes the stream; then a
// device that does not exist is refused with its own code, and the default
// one opens again for the tests that follow.
TEST(LibraryLifetime, FreedWhileAWorkerStillCallsIt) {
  ASSERT_TRUE(startAudioLibrary());
  for (int round = 0; round < 5; ++round) {
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath("tone.wav").c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    std::atomic<bool> stop{false};
    std::atomic<int> oddCodes{0};
    std::thread worker([&] {
      auto check = [&] {
        const int code = BASS_ErrorGetCode();
        if (code != BASS_OK && code != BASS_ERROR_HANDLE && code != BASS_ERROR_INIT && code != BASS_ERROR_NOPLAY)
          ++oddCodes;
      };
      while (!stop) {
        BASS_ChannelPause(stream), check();
        BASS_ChannelPlay(stream, FALSE), check();
        BASS_SetVolume(0.9f), check();
        BASS_ChannelSetAttribute(stream, BASS_ATTRIB_FREQ, 48000.0f), check();
        BASS_ChannelGetPosition(stream, BASS_POS_BYTE), check();
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + 10 * round));
    EXPECT_TRUE(BASS_Free());
    std::this_thread::sleep_for(20ms);
    stop = true;
    worker.join();
    EXPECT_EQ(oddCodes.load(), 0);

    EXPECT_FALSE(BASS_Init(99, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
  }
  BASS_SetVolume(1.0f);
}

// Device 0, no sound: a clock paces the stream as a device would, and
// there is no device stream to hold or release.
TEST(LibraryLifetime, WithNoSoundAClockPlaysTheStream) {
  ASSERT_TRUE(startAudioLibrary());
  ASSERT_TRUE(BASS_Free());
  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath("long.wav").c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
  EXPECT_NEAR(steadyRate(stream, 1.0, 0.01), 1.0, 0.01);
  BOOL held = TRUE;
  EXPECT_TRUE(ZelvoAudio_DeviceHeld(&held));
  EXPECT_FALSE(held);
  BASS_StreamFree(stream);
  ASSERT_TRUE(BASS_Free());
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
}

}  // namespace
}  // namespace zelvo::test
