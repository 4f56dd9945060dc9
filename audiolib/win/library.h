// Inside bass.dll: the channel record, the registry of handles, the output
// thread and the plug-in list. Locks, from outer to inner:
//   registry lock (handle table; held only for look-ups and list copies)
//   Channel::decoderMutex (the decoder; held by its feeder while decoding or
//   seeking, and by callers only for channels that are only decoded)
//   Channel::ringMutex (the decoded samples, the position and the pending
//   seek; held only for index updates and copies of a block, never while
//   decoding or waiting)
//   the output's command lock (its command lists; held for copies only)
// A play, pause, stop, seek or attribute call takes only the ring and
// command locks, briefly, and never waits for the output thread or the
// feeder: it sets the channel's new state, which the library answers from
// at once, and wakes them. The output thread takes ring locks and its
// command lock for copies only, allocates nothing in the steady state (a
// speed change or a restart may open the resampler afresh), and never drops
// the last reference to a channel: channels it lets go of are handed back to
// the calling threads.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "byte_source.h"
#include "decoder.h"
#include "resampler.h"
#include "slim_lock.h"
#include "time_stretch.h"
#include "voice_filter.h"
#include "zelvo_audio_api.h"

namespace zelvo::audiolib {

void setError(int code);
// Returns value after recording code as the calling thread's last error.
template <typename T>
T fail(int code, T value) {
  setError(code);
  return value;
}

class Download;

struct Channel {
  Channel();
  ~Channel();

  DWORD handle = 0;
  bool decodeOnly = false;
  int rate = 0;
  int channels = 0;
  int bytesPerFrame() const { return channels * 2; }
  std::int64_t sourceSize = -1;  // local files and memory: FILEPOS_END
  std::shared_ptr<DownloadBuffer> download;
  std::unique_ptr<Download> downloader;
  std::string tagsOgg;  // "key=value\0...\0\0"
  std::string tagsId3;  // the ID3v1 block, empty when none
  // Copies kept outside decoderMutex: a feeder waiting for the network
  // holds that lock, and these must answer at once.
  std::atomic<std::int64_t> lengthFrames{-1};
  std::atomic<std::int64_t> sourcePosition{0};

  std::mutex decoderMutex;
  std::unique_ptr<Decoder> decoder;

  // Decoded frames. Ring indices count frames since the channel was made:
  // [ringStart, ringEnd) is kept, ringStart being the first frame not yet
  // heard, so what the device discards on a pause, seek or speed change can
  // be mixed again. The frame at ring index epochIndex is stream frame
  // epochFrame (both set by a seek).
  // Slim: the window's thread takes it for a seek or a pause, and must not
  // wait on Wine's server for it (see slim_lock.h).
  SlimLock ringMutex;
  std::vector<std::int16_t> ring;
  std::uint64_t ringCapacity = 0;  // frames
  std::uint64_t ringStart = 0;
  std::uint64_t ringEnd = 0;
  std::uint64_t epochIndex = 0;
  std::int64_t epochFrame = 0;
  std::uint64_t serial = 0;  // bumped by every seek: stale decoded data is dropped
  // Bumped by every seek, pause and stop: the caller has fixed the position,
  // and what the output mixed or heard before is no longer counted.
  std::uint64_t positionSerial = 0;
  bool decodedToEnd = false;
  // What has been heard, as a stream frame (what the position reports).
  std::atomic<std::int64_t> heardFrame{0};

  std::atomic<int> state{BASS_ACTIVE_STOPPED};
  std::atomic<bool> starved{false};
  std::atomic<float> volume{1.0f};
  std::atomic<float> frequency{0.0f};
  // 1 plays unstretched; any other tempo goes through the stretch.
  std::atomic<float> tempo{1.0f};
  // Made with the channel; none when SoundTouch could not be set up, and
  // then only tempo 1 is taken.
  std::unique_ptr<TimeStretch> stretch;
  // Plays a frequency other than the output's rate at tempo 1.
  Resampler resampler;
  // The voice clean-up and the boost as set; the output thread plays the
  // ring through voiceFilter with them, before the resampler or stretch.
  std::atomic<bool> cleanup{false};
  std::atomic<float> boostDb{0.0f};
  // Whether their filters can be set up for this stream: -1 not known
  // yet, 0 no, 1 yes (found out once, by the first call that turns one on).
  std::atomic<int> cleanupWorks{-1};
  std::atomic<int> boostWorks{-1};
  VoiceFilter voiceFilter;
  std::vector<std::int16_t> filterFeed;  // ring frames on their way into it, as stereo

  // Feeder thread: decodes ahead into the ring.
  std::thread feeder;
  CONDITION_VARIABLE feederWake = CONDITION_VARIABLE_INIT;  // with ringMutex
  bool stopFeeder = false;
  std::int64_t pendingSeek = -1;  // under ringMutex: where the feeder is to seek the decoder

  // Output-thread state (touched by that thread only, sized before it sees
  // the channel).
  struct Mixed {  // one block: device frames [device, device + frames) came from ring [from, to)
    std::int64_t device;
    std::int64_t frames;
    std::uint64_t from;
    std::uint64_t to;
  };
  // How the channel was last mixed: straight, through the resampler or
  // through the stretch, and at what frequency and tempo.
  struct MixMode {
    int path = 0;
    float frequency = 0;
    float tempo = 0;
    bool operator==(const MixMode&) const = default;
  };
  std::uint64_t mixSerial = ~0ull;
  std::uint64_t mixAt = 0;  // ring index the mixed output so far stands for
  MixMode mixMode;
  std::vector<std::int16_t> mixScratch;
  std::array<Mixed, 64> mixed{};
  // Converted mixing (resampler or stretch): the ring index of the next frame
  // fed to it, the (fractional) ring index its output so far stands for, and
  // whether the end of the stream has been pushed through.
  std::uint64_t convertFedAt = 0;
  double convertHeard = 0;
  bool convertDrained = false;
  std::size_t mixedFirst = 0;
  std::size_t mixedCount = 0;

  // The last 256 frames played, mixed to mono, for the spectrum.
  std::mutex historyMutex;
  float history[256] = {};
  std::size_t historyAt = 0;

  void startFeeder();
  // Any thread: the feeder looks again at the ring and the pending seek.
  void wakeFeeder() { WakeAllConditionVariable(&feederWake); }
  void shutdown();
  // Sizes what the output thread uses; before the channel is played.
  void prepareMixing(int outputRate);
  // Drops what was decoded ahead and has the feeder seek the decoder; the
  // position reads `frame` from now on. Takes the ring lock only.
  void seekTo(std::int64_t frame);
  // The position reads what was last heard from now until the channel is
  // played again, which goes on from there (a pause or a stop).
  void holdPosition();
  std::int64_t currentPosition();
  // True when the decoder has ended and everything decoded was heard.
  bool finished();
  // Whether the ring has room enough for the feeder to be woken: it then
  // decodes until the ring is full, in one go rather than a chunk per
  // output wake. The caller holds ringMutex.
  bool wantsFeeding() const;

 private:
  void feed();
  void seekDecoder(std::int64_t frame);
};

using ChannelPtr = std::shared_ptr<Channel>;

// The registry.
ChannelPtr findChannel(DWORD handle);
bool libraryInitialised();

// Output (output.cpp). Any thread may call these while another frees the
// library: each works on the output it finds, or does nothing.
bool startOutput(int device, DWORD frequency, int* error);
void stopOutput();
// Process exit: forgets the output without stopping it.
void abandonOutput();
int outputRate();
void setMasterVolume(float volume);
float masterVolume();
// Adds a channel to the mix. Both this and restartOutput discard what is
// queued but not yet heard and refill from every channel's current state
// (position, state, frequency), returning once the new sound is queued.
void addPlaying(const ChannelPtr& channel);
void restartOutput();
void removePlaying(const Channel* channel);
// Frames the device has played since the output started; false without one.
bool deviceClock(std::int64_t* frames, int* rate);
// How long the output keeps a device that nothing plays on before it
// releases it (the next play opens it again).
void holdIdleDevice(DWORD milliseconds);
// Whether the output holds a device stream open now; false without an output.
bool deviceHeld(bool* held);

// Plug-ins (plugins.cpp).
HPLUGIN loadPlugin(const std::wstring& path);
bool codecEnabled(const char* codecName);

// Spectrum (fft256.cpp): 128 magnitudes of 256 samples.
void fft256(const float* samples, float* magnitudes);

// Text.
std::wstring widenAnsi(const char* text);

}  // namespace zelvo::audiolib
