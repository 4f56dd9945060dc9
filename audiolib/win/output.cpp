// The output thread: mixes the playing channels into the device through
// WASAPI (shared mode), keeping kQueueMilliseconds queued, topped up every
// kServiceMilliseconds in one write: a wake costs calls into the sound
// driver, which under Wine cost more than the mixing. The position is what
// the device has played (each block records which ring frames it came from,
// the device clock says how much was heard), so a play, pause, seek, stop
// or speed change restarts the device from the frame last heard, dropping
// what is queued; only a change of the voice filter fades in behind the
// queue, as a drop would be heard as a gap. A device left idle is released
// (an open one keeps Wine's driver waking) and opened again by the next
// play; with no device, or a failed one, a clock stands in for it. The
// measurements behind these choices are described with bench/output/run.
#include <initguid.h>

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "handles.h"
#include "library.h"
#include "slim_lock.h"

namespace zelvo::audiolib {

namespace {

constexpr int kQueueMilliseconds = 200;
constexpr int kDeviceBufferMilliseconds = 500;  // room above the queue for the device's own timing
constexpr int kBlockMilliseconds = 10;
// The queue is topped up this often while playing: it holds between
// kQueueMilliseconds less this and kQueueMilliseconds.
constexpr DWORD kServiceMilliseconds = 40;
constexpr double kMaxRateRatio = 8.0;  // frequency attribute / device rate
constexpr std::size_t kMaxPlaying = 64;
// How long an idle device is kept before it is released. Measured under
// Wine on PulseAudio (bench/output, bench/tick): a held device costs about
// 12 ms of CPU a second, a release and reopen 1 to 2 ms once, and the play
// that reopens returns about 1.7 ms later with no gap or click in what is
// heard. So the CPU alone would pay for a much shorter hold; 3 s keeps the
// quick pauses of transcribing (F4, a phrase typed, F4) on the open device
// wherever opening one is slower than here, and costs at most 36 ms a pause.
constexpr DWORD kHoldIdleMilliseconds = 3000;
// A block that a playing channel could not fill ends the top-up: what the
// channel decodes next is heard after a short queue, not after a long one
// of silence (a play or seek before the feeder has caught up). The output
// looks again this soon.
constexpr DWORD kStarvedServiceMilliseconds = 10;
// A newly opened device first plays silence until its clock keeps time
// (see Output::settle): checked this often, over windows this long, with
// this much silence queued, giving up after the limit.
constexpr DWORD kSettleCheckMilliseconds = 10;
constexpr std::int64_t kSettleWindowMicroseconds = 100000;
constexpr int kSettleQueueMilliseconds = 100;
constexpr std::int64_t kSettleLimitMicroseconds = 4000000;
constexpr double kSettledRate = 0.9;

std::int64_t counterMicroseconds() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency.QuadPart * 1000000 +
         counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// Where mixed blocks go and what has been heard of them.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool begin() = 0;
  virtual void halt() = 0;
  // Drops what is queued; played() starts again from 0.
  virtual bool discard() = 0;
  // Frames heard since the last discard.
  virtual std::int64_t played() = 0;
  // Frames to write now to have `target` queued; -1 when the device failed.
  virtual std::int64_t room(std::int64_t target) = 0;
  virtual bool write(const std::int16_t* stereo, std::uint32_t frames) = 0;
  virtual int rate() const = 0;
  // Whether a device stream is held now (never by a sink without a device).
  // A halted, discarded sink may let it go; acquire() opens it again (false
  // when that fails) at the same rate, with played() at 0.
  virtual bool held() const { return false; }
  virtual void release() {}
  virtual bool acquire() { return true; }
};

// No device: the performance counter plays the frames.
class ClockSink final : public Sink {
 public:
  explicit ClockSink(int rate) : rate_(rate) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    frequency_ = frequency.QuadPart;
  }
  bool begin() override {
    if (!running_) {
      running_ = true;
      start_ = now();
    }
    return true;
  }
  void halt() override {
    if (!running_) return;
    base_ = played();
    running_ = false;
  }
  bool discard() override {
    base_ = 0;
    written_ = 0;
    if (running_) start_ = now();
    return true;
  }
  std::int64_t played() override {
    if (!running_) return base_;
    const std::int64_t ticks = now() - start_;
    const std::int64_t elapsed = base_ + ticks / frequency_ * rate_ + ticks % frequency_ * rate_ / frequency_;
    return std::min(elapsed, written_);
  }
  std::int64_t room(std::int64_t target) override { return std::max<std::int64_t>(0, target - (written_ - played())); }
  bool write(const std::int16_t*, std::uint32_t frames) override {
    written_ += frames;
    return true;
  }
  int rate() const override { return rate_; }

 private:
  static std::int64_t now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
  }
  int rate_;
  std::int64_t frequency_ = 1;
  bool running_ = false;
  std::int64_t start_ = 0;
  std::int64_t base_ = 0;
  std::int64_t written_ = 0;
};

WAVEFORMATEX pcmFormat(int rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = format.nSamplesPerSec * 4;
  return format;
}

bool isFloatFormat(const WAVEFORMATEX& format) {
  if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return format.wBitsPerSample == 32;
  if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22) {
    const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
    // KSDATAFORMAT_SUBTYPE_IEEE_FLOAT
    constexpr GUID ieeeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    return extensible.SubFormat == ieeeFloat && format.wBitsPerSample == 32;
  }
  return false;
}

class WasapiSink final : public Sink {
 public:
  // The device: -1 the default, n >= 1 the n-th active output.
  static std::unique_ptr<WasapiSink> open(int device, int rate, int* error) {
    *error = BASS_ERROR_DRIVER;
    ComRef<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                enumerator.putVoid())))
      return nullptr;
    ComRef<IMMDevice> endpoint;
    if (device < 0) {
      if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, endpoint.put()))) return nullptr;
    } else {
      ComRef<IMMDeviceCollection> all;
      UINT count = 0;
      if (FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, all.put())) ||
          FAILED(all->GetCount(&count)))
        return nullptr;
      if (static_cast<UINT>(device) > count) {
        *error = BASS_ERROR_DEVICE;
        return nullptr;
      }
      if (FAILED(all->Item(static_cast<UINT>(device - 1), endpoint.put()))) return nullptr;
    }
    auto sink = std::unique_ptr<WasapiSink>(new WasapiSink);
    sink->endpoint_ = std::move(endpoint);
    if (!sink->openStream(rate, &sink->stream_)) return nullptr;
    *error = BASS_OK;
    return sink;
  }

  bool begin() override { return stream_.client && SUCCEEDED(stream_.client->Start()); }
  void halt() override {
    if (stream_.client) stream_.client->Stop();
  }
  bool discard() override { return !stream_.client || SUCCEEDED(stream_.client->Reset()); }
  std::int64_t played() override {
    UINT64 position = 0;
    const UINT64 frequency = stream_.clockFrequency;
    if (!stream_.clock || FAILED(stream_.clock->GetPosition(&position, nullptr)) || frequency == 0) return 0;
    return static_cast<std::int64_t>(position / frequency * stream_.rate + position % frequency * stream_.rate / frequency);
  }
  std::int64_t room(std::int64_t target) override {
    UINT32 padding = 0;
    if (!stream_.client || FAILED(stream_.client->GetCurrentPadding(&padding))) return -1;
    return std::max<std::int64_t>(0, std::min<std::int64_t>(target, stream_.bufferFrames) - padding);
  }
  bool write(const std::int16_t* stereo, std::uint32_t frames) override {
    BYTE* data = nullptr;
    if (FAILED(stream_.render->GetBuffer(frames, &data))) return false;
    if (stream_.floatSamples) {
      auto* out = reinterpret_cast<float*>(data);
      for (std::uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < stream_.channels; ++c) out[c] = c < 2 ? stereo[2 * i + c] / 32768.0f : 0.0f;
        out += stream_.channels;
      }
    } else {
      std::copy(stereo, stereo + 2 * frames, reinterpret_cast<std::int16_t*>(data));
    }
    return SUCCEEDED(stream_.render->ReleaseBuffer(frames, 0));
  }
  int rate() const override { return stream_.rate; }
  bool held() const override { return static_cast<bool>(stream_.client); }
  // The started stream goes; a fresh one, opened first and never started,
  // takes its place until the next play. Never started, it costs nothing
  // (Wine's driver starts its timer thread at a stream's first start), but
  // it keeps the sound server's sink awake at a short latency: with no
  // stream open, PulseAudio's sink goes back to rendering seconds ahead, and
  // the next stream would not be read until that has played out (see
  // Output::beginSettling).
  void release() override {
    Stream standby;
    if (!standby_.client && openStream(stream_.rate, &standby) && sameFormat(standby, stream_))
      standby_ = std::move(standby);
    stream_ = Stream{stream_.rate};
  }
  // The same device at the same rate: the output's blocks and its records
  // of what was played are in that rate.
  bool acquire() override {
    if (held()) return true;
    const int rate = stream_.rate;
    if (standby_.client) {
      stream_ = std::move(standby_);
      standby_ = Stream{};
      return true;
    }
    if (openStream(rate, &stream_) && stream_.rate == rate) return true;
    stream_ = Stream{rate};
    return false;
  }

 private:
  // One device stream and what it was opened with.
  struct Stream {
    int rate = 44100;
    ComRef<IAudioClient> client;
    ComRef<IAudioRenderClient> render;
    ComRef<IAudioClock> clock;
    UINT32 bufferFrames = 0;
    UINT64 clockFrequency = 0;
    int channels = 2;
    bool floatSamples = false;
  };

  WasapiSink() = default;

  static bool sameFormat(const Stream& a, const Stream& b) {
    return a.rate == b.rate && a.channels == b.channels && a.floatSamples == b.floatSamples;
  }

  // 16-bit stereo at the asked rate (converted by the system), else the
  // device's own mix format when that is 32-bit float.
  bool openStream(int rate, Stream* stream) {
    IMMDevice& endpoint = *endpoint_.get();
    const REFERENCE_TIME duration = REFERENCE_TIME{kDeviceBufferMilliseconds} * 10000;
    const DWORD flags = AUDCLNT_STREAMFLAGS_NOPERSIST;
    const WAVEFORMATEX pcm = pcmFormat(rate);
    Stream opened;
    bool ready = false;
    for (DWORD convert : {DWORD{AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY}, DWORD{0}}) {
      if (FAILED(endpoint.Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, opened.client.putVoid()))) return false;
      if (SUCCEEDED(opened.client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags | convert, duration, 0, &pcm, nullptr))) {
        ready = true;
        opened.rate = rate;
        break;
      }
    }
    if (!ready) {
      if (FAILED(endpoint.Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, opened.client.putVoid()))) return false;
      CoTaskMemory<WAVEFORMATEX> mix;
      if (FAILED(opened.client->GetMixFormat(mix.put())) || !isFloatFormat(*mix.get()) || mix.get()->nChannels < 1 ||
          FAILED(opened.client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, duration, 0, mix.get(), nullptr)))
        return false;
      opened.floatSamples = true;
      opened.channels = mix.get()->nChannels;
      opened.rate = static_cast<int>(mix.get()->nSamplesPerSec);
    }
    if (FAILED(opened.client->GetBufferSize(&opened.bufferFrames)) ||
        FAILED(opened.client->GetService(__uuidof(IAudioRenderClient), opened.render.putVoid())) ||
        FAILED(opened.client->GetService(__uuidof(IAudioClock), opened.clock.putVoid())) ||
        FAILED(opened.clock->GetFrequency(&opened.clockFrequency)))
      return false;
    *stream = std::move(opened);
    return true;
  }

  ComRef<IMMDevice> endpoint_;
  Stream stream_;
  Stream standby_;
};

// Whether the channel is mixed now. A freed one never is, though it may stay
// in the output's list for a round (see Output::takeCommands).
bool mixedIn(const Channel& channel) { return channel.state.load() == BASS_ACTIVE_PLAYING && !channel.freed.load(); }

class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }

 private:
  bool ok_;
};

class Output {
 public:
  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { stop(); }
  // Opens the device on the output thread (COM lives there) and waits for it.
  bool start(int device, int rate, int* error);
  // Stops the thread; requests after this return at once.
  void stop();
  // Any thread: applies `change` to the command lists and wakes the output
  // thread, which then restarts the device and refills it; returns at once.
  template <typename Change>
  void request(Change change);

  int rate() const { return rate_; }
  std::int64_t devicePlayed() const { return devicePlayed_.load(); }
  bool deviceHeld() const { return deviceHeld_.load(); }
  // Any thread: how long an idle device is kept open from now on.
  void holdIdleDevice(DWORD milliseconds);
  std::atomic<float> master{1.0f};

  // Channels to add, under commandLock_ (held for copies only). Freed
  // channels leave by their mark (Channel::freed), which a play racing the
  // free cannot undo.
  std::vector<ChannelPtr> adding;

 private:
  void run(int device, int requestedRate);
  // Any thread: the output thread works out what to do now.
  void wake();
  // The output thread: sleeps until woken or `milliseconds` have passed;
  // false once it is to stop.
  bool sleepUntilWoken(DWORD milliseconds);
  // Moves the command lists in; true when a restart was asked for.
  bool takeCommands();
  void restartDevice();
  // The newly opened device plays silence until it keeps time.
  void beginSettling();
  void settle();
  void finishSettling();
  // Milliseconds until the idle device is to be released; INFINITE when
  // there is none to release.
  DWORD untilRelease() const;
  bool anyPlaying() const;
  bool anyStarved() const;
  void fill();
  // Each mixes into the block and is true when any channel's frames went
  // into it (recorded as heard once played).
  bool mixBlock(std::size_t frames, std::int16_t* out);
  bool mixChannel(Channel& channel, std::size_t frames);
  bool mixStraight(Channel& channel, std::size_t frames);
  template <typename Converter>
  bool mixConverted(Channel& channel, Converter& converter, std::size_t frames);
  // The frequency or tempo changed between blocks: converted mixing starts
  // again from what was mixed so far.
  void switchMixing(Channel& channel);
  void hear(Channel& channel, std::int64_t played);
  void record(Channel& channel, const Channel::Mixed& block);
  void rewind(Channel& channel);
  void failOver();

  // Guards the command lists and the flags below. The output thread sleeps
  // on commandWake_ and callers wake it: neither side asks Wine's server.
  SlimLock commandLock_;
  CONDITION_VARIABLE commandWake_ = CONDITION_VARIABLE_INIT;
  CONDITION_VARIABLE startedSignal_ = CONDITION_VARIABLE_INIT;  // the thread has opened the device, or failed to
  bool wakeWanted_ = false;
  bool stopWanted_ = false;
  std::vector<ChannelPtr> released_;  // let go of by the output thread; freed by the requesting thread
  bool restartWanted_ = false;
  bool running_ = false;
  bool started_ = false;
  int startError_ = BASS_OK;
  std::thread thread_;

  // The output thread's own state.
  int rate_ = 44100;
  std::size_t blockFrames_ = 0;
  std::int64_t queueFrames_ = 0;
  std::array<ChannelPtr, kMaxPlaying> playing_;
  std::size_t playingCount_ = 0;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<Sink> spare_;  // the clock, made ahead for when the device fails
  std::int64_t written_ = 0;     // frames written since the last restart
  std::int64_t playedBefore_ = 0;  // device frames played before the last restart
  bool idle_ = false;               // device halted while nothing plays
  bool starved_ = false;            // the last top-up stopped at a starved channel
  bool begun_ = false;              // the sink was begun since it was last halted
  bool settling_ = false;           // the new device plays silence until it keeps time
  std::int64_t settleBegan_ = 0;    // counterMicroseconds() when it began
  std::int64_t windowBegan_ = 0;    // the current window: when it began
  std::int64_t windowPlayed_ = 0;   // and the device clock then
  ULONGLONG idleSince_ = 0;         // GetTickCount64 when it last became idle
  std::atomic<DWORD> holdIdle_{kHoldIdleMilliseconds};
  std::atomic<bool> deviceHeld_{false};
  std::atomic<std::int64_t> devicePlayed_{0};
  std::vector<std::int32_t> accumulator_;
  std::vector<std::int16_t> block_;
};

bool Output::start(int device, int rate, int* error) {
  adding.reserve(kMaxPlaying);
  released_.reserve(4 * kMaxPlaying);
  thread_ = std::thread([this, device, rate] { run(device, rate); });
  int startError = BASS_OK;
  {
    std::lock_guard lock(commandLock_);
    while (!started_) commandLock_.sleep(startedSignal_, INFINITE);
    startError = startError_;
  }
  if (startError != BASS_OK) {
    thread_.join();
    *error = startError;
    return false;
  }
  return true;
}

void Output::stop() {
  {
    std::lock_guard lock(commandLock_);
    stopWanted_ = true;
  }
  WakeAllConditionVariable(&commandWake_);
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(commandLock_);
  running_ = false;
}

void Output::wake() {
  {
    std::lock_guard lock(commandLock_);
    wakeWanted_ = true;
  }
  WakeConditionVariable(&commandWake_);
}

bool Output::sleepUntilWoken(DWORD milliseconds) {
  std::lock_guard lock(commandLock_);
  const ULONGLONG began = GetTickCount64();
  while (!wakeWanted_ && !stopWanted_) {
    DWORD left = INFINITE;
    if (milliseconds != INFINITE) {
      const ULONGLONG passed = GetTickCount64() - began;
      if (passed >= milliseconds) break;
      left = static_cast<DWORD>(milliseconds - passed);
    }
    if (!commandLock_.sleep(commandWake_, left)) break;  // timed out
  }
  wakeWanted_ = false;
  return !stopWanted_;
}

// The caller never waits for the output thread: a busy machine may keep that
// thread from running for longer than a key press may take. What the call
// changed is already in the channel (its state, position and attributes,
// under the channel's own locks), so the library answers from the new state
// at once; the output thread is woken (no call into Wine's server), drops what is
// queued and refills from that state as soon as it runs.
template <typename Change>
void Output::request(Change change) {
  std::vector<ChannelPtr> dropped;  // destroyed after the lock is let go
  {
    std::lock_guard lock(commandLock_);
    if (!running_) return;
    change();
    restartWanted_ = true;
    wakeWanted_ = true;
    dropped.reserve(released_.size());
    for (ChannelPtr& channel : released_) dropped.push_back(std::move(channel));
    released_.clear();
  }
  WakeConditionVariable(&commandWake_);
}

void Output::run(int device, int requestedRate) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  ComApartment apartment;
  int error = BASS_OK;
  if (device != 0) sink_ = WasapiSink::open(device, requestedRate, &error);
  else sink_ = std::make_unique<ClockSink>(requestedRate);
  if (sink_) {
    rate_ = sink_->rate();
    blockFrames_ = static_cast<std::size_t>(rate_) * kBlockMilliseconds / 1000;
    queueFrames_ = static_cast<std::int64_t>(rate_) * kQueueMilliseconds / 1000;
    accumulator_.assign(blockFrames_ * 2, 0);
    block_.assign(static_cast<std::size_t>(queueFrames_) * 2, 0);
    spare_ = std::make_unique<ClockSink>(rate_);
  }
  {
    std::lock_guard lock(commandLock_);
    started_ = true;
    running_ = sink_ != nullptr;
    startError_ = sink_ ? BASS_OK : error;
  }
  WakeAllConditionVariable(&startedSignal_);
  if (!sink_) return;

  // Nothing plays yet: once the device keeps time it waits, halted, for
  // the first play.
  idle_ = true;
  idleSince_ = GetTickCount64();
  if (sink_->held()) beginSettling();
  deviceHeld_ = sink_->held();
  while (true) {
    const DWORD wait = settling_ ? kSettleCheckMilliseconds
                       : idle_   ? untilRelease()
                       : starved_ ? kStarvedServiceMilliseconds
                                  : kServiceMilliseconds;
    if (!sleepUntilWoken(wait)) break;
    if (settling_) {
      // Plays wait (their positions hold) until the device keeps time.
      takeCommands();
      settle();
      deviceHeld_ = sink_->held();
      continue;
    }
    // Idle past its hold: the device goes. What it played was counted into
    // playedBefore_ when it was halted; the next play opens it again.
    if (idle_ && untilRelease() == 0) sink_->release();
    if (takeCommands()) restartDevice();
    if (!idle_) {
      const std::int64_t played = sink_->played();
      for (std::size_t i = 0; i < playingCount_; ++i) hear(*playing_[i], played);
      devicePlayed_ = playedBefore_ + played;
      // The last channel has been heard to its end: stop mixing silence.
      if (!anyPlaying()) restartDevice();
      else fill();
    }
    deviceHeld_ = sink_->held();
  }
  sink_->halt();
  sink_.reset();
}

bool Output::takeCommands() {
  std::lock_guard lock(commandLock_);
  for (ChannelPtr& channel : adding) {
    const bool known = std::any_of(playing_.begin(), playing_.begin() + static_cast<std::ptrdiff_t>(playingCount_),
                                   [&](const ChannelPtr& c) { return c == channel; });
    if (!known && playingCount_ < kMaxPlaying) {
      playing_[playingCount_++] = std::move(channel);
    } else if (released_.size() < released_.capacity()) {
      released_.push_back(std::move(channel));
    }
    // else: the registry still holds the channel (adding holds each one
    // once), so this is not the last reference.
  }
  adding.clear();
  // Freed channels leave, also one that a play racing its free added after
  // the free's own request was taken in.
  for (std::size_t i = 0; i < playingCount_;) {
    if (!playing_[i]->freed.load() || released_.size() == released_.capacity()) {
      ++i;
      continue;
    }
    released_.push_back(std::move(playing_[i]));
    playing_[i] = std::move(playing_[--playingCount_]);
  }
  return std::exchange(restartWanted_, false);
}

void Output::restartDevice() {
  sink_->halt();
  begun_ = false;
  const std::int64_t played = sink_->played();
  for (std::size_t i = 0; i < playingCount_; ++i) {
    hear(*playing_[i], played);
    rewind(*playing_[i]);
  }
  playedBefore_ += played;
  devicePlayed_ = playedBefore_;
  if (!sink_->discard()) return failOver();
  written_ = 0;
  // With nothing to play the device stays halted and the thread sleeps
  // until the next command, instead of waking every period to mix silence.
  const bool wasIdle = idle_;
  idle_ = !anyPlaying();
  if (idle_) {
    if (!wasIdle) idleSince_ = GetTickCount64();
    return;
  }
  if (!sink_->acquire()) return failOver();
  fill();
}

// Under Wine on PulseAudio, a device stream opened while the server's sink
// idles is not read until the sink has played out what it rendered ahead
// for the idle time (the null sink renders two-second blocks then; a new
// stream asks for 5 ms and may pull back only that much). Wine's driver
// meanwhile paces its clock by the server's stream clock, which stands
// still: the device clock runs at two thirds of real time, and what is
// written piles up in the driver to be heard late for as long as the stream
// plays (measured: nothing heard for up to 2 s, the position then ahead of
// what is heard by 0.3 to 0.5 s). So the new device plays silence first,
// counted by no channel and not by the device clock, until a window of its
// clock keeps time; the silence and whatever piled up are then dropped, and
// a play asked for meanwhile starts with its first frame. A device that
// keeps time from the start (Windows, a sink already awake) costs one
// window.
void Output::beginSettling() {
  settling_ = true;
  sink_->discard();
  written_ = 0;
  settleBegan_ = windowBegan_ = counterMicroseconds();
  windowPlayed_ = 0;
  settle();
  begun_ = sink_->begin();
  if (!begun_) finishSettling();
}

void Output::settle() {
  const std::int64_t room = sink_->room(static_cast<std::int64_t>(rate_) * kSettleQueueMilliseconds / 1000);
  if (room < 0) {
    finishSettling();
    return failOver();
  }
  if (room > 0) {
    std::fill(block_.begin(), block_.begin() + 2 * room, std::int16_t{0});
    sink_->write(block_.data(), static_cast<std::uint32_t>(room));
    written_ += room;
  }
  const std::int64_t now = counterMicroseconds();
  if (now - windowBegan_ < kSettleWindowMicroseconds) return;
  const std::int64_t played = sink_->played();
  const double rate = static_cast<double>(played - windowPlayed_) / rate_ * 1e6 / static_cast<double>(now - windowBegan_);
  if (rate >= kSettledRate || now - settleBegan_ >= kSettleLimitMicroseconds) return finishSettling();
  windowBegan_ = now;
  windowPlayed_ = played;
}

void Output::finishSettling() {
  settling_ = false;
  sink_->halt();
  begun_ = false;
  if (!sink_->discard()) return failOver();
  written_ = 0;
  idle_ = !anyPlaying();
  if (idle_) {
    idleSince_ = GetTickCount64();
    return;
  }
  for (std::size_t i = 0; i < playingCount_; ++i) rewind(*playing_[i]);
  fill();
}

DWORD Output::untilRelease() const {
  if (!sink_->held()) return INFINITE;
  const ULONGLONG idleFor = GetTickCount64() - idleSince_;
  const DWORD hold = holdIdle_.load();
  return idleFor >= hold ? 0 : static_cast<DWORD>(hold - idleFor);
}

void Output::holdIdleDevice(DWORD milliseconds) {
  holdIdle_ = milliseconds == ZELVO_IDLE_HOLD_DEFAULT ? kHoldIdleMilliseconds : milliseconds;
  wake();  // the output thread works out its wait again
}

bool Output::anyStarved() const {
  return std::any_of(playing_.begin(), playing_.begin() + static_cast<std::ptrdiff_t>(playingCount_), [](const ChannelPtr& c) {
    return mixedIn(*c) && c->starved.load();
  });
}

bool Output::anyPlaying() const {
  return std::any_of(playing_.begin(), playing_.begin() + static_cast<std::ptrdiff_t>(playingCount_),
                     [](const ChannelPtr& c) { return mixedIn(*c); });
}

void Output::failOver() {
  if (!spare_) return;
  // Playing goes on, paced by the clock, from what was last heard.
  sink_->halt();
  playedBefore_ += sink_->played();
  sink_ = std::move(spare_);
  begun_ = false;
  for (std::size_t i = 0; i < playingCount_; ++i) rewind(*playing_[i]);
  written_ = 0;
  sink_->discard();
  fill();
}

// Mixes what the queue lacks block by block (the records of what was heard
// stay per block), hands it to the device in one write, and starts the
// device once something is queued.
//
// Until a channel's first frame is there (a play or a seek before the
// feeder has decoded; under load that took 20 ms), nothing is written and
// the device is not started: silence queued ahead of it would only delay
// what is heard, and the device clock would count it while no position
// does. The output looks again kStarvedServiceMilliseconds later.
void Output::fill() {
  const std::int64_t room = std::min<std::int64_t>(sink_->room(queueFrames_), queueFrames_);
  if (room < 0) return failOver();
  std::size_t staged = 0;
  starved_ = false;
  while (static_cast<std::int64_t>(staged) < room && !starved_) {
    const auto frames = static_cast<std::size_t>(
        std::min<std::int64_t>(room - static_cast<std::int64_t>(staged), static_cast<std::int64_t>(blockFrames_)));
    const bool mixed = mixBlock(frames, &block_[2 * staged]);
    starved_ = anyStarved();
    if (!mixed && starved_ && written_ == 0) break;
    written_ += static_cast<std::int64_t>(frames);
    staged += frames;
  }
  if (staged > 0 && !sink_->write(block_.data(), static_cast<std::uint32_t>(staged))) return failOver();
  if (written_ > 0 && !begun_) {
    begun_ = true;
    if (!sink_->begin()) failOver();
  }
}

bool Output::mixBlock(std::size_t frames, std::int16_t* out) {
  std::fill(accumulator_.begin(), accumulator_.end(), 0);
  bool mixed = false;
  for (std::size_t i = 0; i < playingCount_; ++i)
    if (mixedIn(*playing_[i])) mixed = mixChannel(*playing_[i], frames) || mixed;
  for (std::size_t i = 0; i < frames * 2; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(accumulator_[i], -32768, 32767));
  return mixed;
}

// Mixing starts afresh at the channel's current position; the caller holds
// its ring lock.
void restartMixing(Channel& channel) {
  channel.mixSerial = channel.positionSerial;
  channel.mixAt = channel.ringStart;
  channel.mixedCount = 0;
  channel.convertFedAt = channel.ringStart;
  channel.convertHeard = static_cast<double>(channel.ringStart);
  channel.convertDrained = false;
  if (channel.stretch) channel.stretch->clear();
  channel.resampler.clear();
}

void Output::rewind(Channel& channel) {
  std::lock_guard lock(channel.ringMutex);
  restartMixing(channel);
}

// Notes which device frames a block's source frames went to; a run of
// blocks at one speed is kept as one record.
void Output::record(Channel& channel, const Channel::Mixed& block) {
  const std::size_t size = channel.mixed.size();
  if (channel.mixedCount > 0) {
    Channel::Mixed& last = channel.mixed[(channel.mixedFirst + channel.mixedCount - 1) % size];
    const auto lastSpan = static_cast<double>(last.to - last.from);
    const auto span = static_cast<double>(block.to - block.from);
    const bool sameSpeed = std::abs(lastSpan * block.frames - span * last.frames) < 0.5 * last.frames;
    if (last.device + last.frames == block.device && last.to == block.from && sameSpeed && last.frames < rate_ / 10) {
      last.frames += block.frames;
      last.to = block.to;
      return;
    }
  }
  if (channel.mixedCount == size) {  // the oldest goes: its frames are long heard
    channel.mixedFirst = (channel.mixedFirst + 1) % size;
    --channel.mixedCount;
  }
  channel.mixed[(channel.mixedFirst + channel.mixedCount) % size] = block;
  ++channel.mixedCount;
}

// Moves the channel's heard frame to what the device has played.
void Output::hear(Channel& channel, std::int64_t played) {
  bool found = false;
  std::uint64_t heard = 0;
  while (channel.mixedCount > 0) {
    const Channel::Mixed& block = channel.mixed[channel.mixedFirst];
    if (played >= block.device + block.frames) {
      heard = block.to;
      found = true;
      channel.mixedFirst = (channel.mixedFirst + 1) % channel.mixed.size();
      --channel.mixedCount;
      continue;
    }
    if (played > block.device) {
      heard = block.from + (block.to - block.from) * static_cast<std::uint64_t>(played - block.device) /
                               static_cast<std::uint64_t>(block.frames);
      found = true;
    }
    break;
  }
  bool ended = false;
  bool feed = false;
  {
    std::lock_guard lock(channel.ringMutex);
    if (channel.mixSerial != channel.positionSerial) return;  // sought or paused since: the caller set the position
    if (found && heard > channel.ringStart && heard <= channel.ringEnd) {
      channel.ringStart = heard;
      channel.heardFrame = channel.epochFrame + static_cast<std::int64_t>(channel.ringStart - channel.epochIndex);
    }
    ended = channel.decodedToEnd && channel.ringStart == channel.ringEnd && channel.mixedCount == 0;
    feed = found && channel.wantsFeeding();
  }
  if (feed) channel.wakeFeeder();
  if (ended) {
    int expected = BASS_ACTIVE_PLAYING;
    channel.state.compare_exchange_strong(expected, BASS_ACTIVE_STOPPED);
  }
}

// The paths a channel is mixed by.
enum MixPath { kStraight = 1, kResampled = 2, kStretched = 3 };

bool Output::mixChannel(Channel& channel, std::size_t frames) {
  Channel::MixMode mode;
  mode.frequency = channel.frequency.load();
  mode.tempo = channel.tempo.load();
  const int frequency = static_cast<int>(std::lrint(std::clamp(mode.frequency, 0.0f, static_cast<float>(rate_ * kMaxRateRatio))));
  if (mode.tempo != 1.0f && channel.stretch) mode.path = kStretched;
  else mode.path = frequency == rate_ ? kStraight : kResampled;
  if (mode != channel.mixMode) {
    // Changed without a restart reaching us yet: go on from what was mixed.
    if (channel.mixMode.path != 0) switchMixing(channel);
    channel.mixMode = mode;
  }
  switch (mode.path) {
    case kStretched:
      if (!channel.stretch->configure(static_cast<int>(mode.frequency), rate_, mode.tempo)) return false;
      return mixConverted(channel, *channel.stretch, frames);
    case kResampled:
      if (!channel.resampler.configure(frequency, rate_)) return false;
      return mixConverted(channel, channel.resampler, frames);
    default:
      return mixStraight(channel, frames);
  }
}

void Output::switchMixing(Channel& channel) {
  channel.convertFedAt = channel.mixAt;
  channel.convertHeard = static_cast<double>(channel.mixAt);
  channel.convertDrained = false;
  if (channel.stretch) channel.stretch->clear();
  channel.resampler.clear();
}

// Copies up to `frames` ring frames from `at` into `into` as stereo; the
// caller holds the ring lock.
std::size_t copyFromRing(Channel& channel, std::uint64_t at, std::size_t frames, std::vector<std::int16_t>& into) {
  const auto got = static_cast<std::size_t>(std::min<std::uint64_t>({frames, into.size() / 2, channel.ringEnd - at}));
  const int n = channel.channels;
  for (std::size_t i = 0; i < got; ++i) {
    const std::int16_t* frame = &channel.ring[((at + i) % channel.ringCapacity) * n];
    into[2 * i] = frame[0];
    into[2 * i + 1] = n > 1 ? frame[1] : frame[0];
  }
  return got;
}

struct Taken {
  std::size_t frames = 0;
  bool ended = false;  // the stream's last frame is among them, or was given before
  bool stale = false;  // sought or paused meanwhile: nothing was taken
};

// Up to `frames` frames from ring index `at` into the scratch as stereo,
// through the channel's voice filter, with the settings in force (a change
// fades in from `at`). The filter keeps to ring indices: a restart that goes
// back to what was heard plays on from its history, a seek starts it anew.
// The ring lock covers the copies into it only, never the filtering.
Taken takeFrames(Channel& channel, std::uint64_t at, std::size_t frames) {
  VoiceFilter& filter = channel.voiceFilter;
  if (filter.takenTo() != at && !filter.rewind(at)) filter.restart(at);
  const VoiceFilter::Settings settings{channel.cleanup.load(), channel.boostDb.load()};
  if (!(settings == filter.settings())) filter.setSettings(settings);
  const std::uint64_t wanted = at + frames + filter.lookahead();
  bool ended = false;
  while (true) {
    std::size_t got = 0;
    {
      std::lock_guard lock(channel.ringMutex);
      if (channel.mixSerial != channel.positionSerial) return {0, false, true};
      const std::uint64_t from = filter.fedTo();
      got = copyFromRing(channel, from, static_cast<std::size_t>(wanted > from ? wanted - from : 0), channel.filterFeed);
      ended = channel.decodedToEnd && from + got == channel.ringEnd;
    }
    filter.feed(channel.filterFeed.data(), got);
    if (ended || got == 0 || filter.fedTo() >= wanted) break;
  }
  if (ended) filter.drain();
  const std::size_t taken = filter.take(channel.mixScratch.data(), std::min(frames, channel.mixScratch.size() / 2));
  return {taken, ended && filter.takenTo() == filter.fedTo(), false};
}

// The frames just taken from the ring, as mono, for the spectrum.
void keepHistory(Channel& channel, std::size_t frames) {
  std::lock_guard lock(channel.historyMutex);
  for (std::size_t i = 0; i < frames; ++i) {
    channel.history[channel.historyAt] = (channel.mixScratch[2 * i] + channel.mixScratch[2 * i + 1]) / 65536.0f;
    channel.historyAt = (channel.historyAt + 1) % 256;
  }
}

// At the output's own rate: ring frames go out as the voice filter gives them.
bool Output::mixStraight(Channel& channel, std::size_t frames) {
  const std::uint64_t from = channel.mixAt;
  const Taken taken = takeFrames(channel, from, frames);
  if (taken.stale) {
    // Sought or paused without a restart reaching us: start afresh.
    rewind(channel);
    return false;
  }
  const std::size_t got = taken.frames;
  channel.starved = got < frames && !taken.ended;
  if (got == 0) return false;
  const float gain = channel.volume.load() * master.load();
  for (std::size_t i = 0; i < 2 * got; ++i)
    accumulator_[i] += static_cast<std::int32_t>(std::lrint(channel.mixScratch[i] * gain));
  channel.mixAt += got;
  record(channel, Channel::Mixed{written_, static_cast<std::int64_t>(got), from, channel.mixAt});
  keepHistory(channel, got);
  return true;
}

// Through the resampler or the stretch: output is taken, and when it falls
// short, the ring frames the rest of the block needs are fed in. Each output
// frame stands for a fixed share of source frames, which is what the block
// records say was heard.
template <typename Converter>
bool Output::mixConverted(Channel& channel, Converter& converter, std::size_t frames) {
  {
    std::lock_guard lock(channel.ringMutex);
    if (channel.mixSerial != channel.positionSerial) restartMixing(channel);
  }
  const std::uint64_t from = channel.mixAt;
  const float gain = channel.volume.load() * master.load();
  std::size_t produced = converter.takeInto(accumulator_.data(), frames, gain);
  bool starved = false;
  while (produced < frames && !channel.convertDrained) {
    // What the rest needs, and a little for the filter to look ahead.
    const auto wanted = static_cast<std::size_t>(std::ceil((frames - produced) * converter.sourcePerOutput())) + 16;
    const Taken taken = takeFrames(channel, channel.convertFedAt, wanted);
    if (taken.stale) {
      rewind(channel);
      return false;
    }
    const std::size_t got = taken.frames;
    const bool ended = taken.ended;
    converter.feed(channel.mixScratch.data(), got);
    channel.convertFedAt += got;
    keepHistory(channel, got);
    if (ended) {
      converter.drain();
      channel.convertDrained = true;
    } else if (got == 0) {
      starved = true;
      break;
    }
    produced += converter.takeInto(&accumulator_[2 * produced], frames - produced, gain);
  }
  channel.starved = starved;
  channel.convertHeard += static_cast<double>(produced) * converter.sourcePerOutput();
  std::uint64_t to = std::min(static_cast<std::uint64_t>(channel.convertHeard), channel.convertFedAt);
  // Once the end has gone through, the last output stands for the rest.
  if (channel.convertDrained && produced < frames) to = channel.convertFedAt;
  to = std::max(to, from);
  channel.mixAt = to;
  if (produced == 0 && to == from) return false;
  record(channel, Channel::Mixed{written_, static_cast<std::int64_t>(std::max<std::size_t>(produced, 1)), from, to});
  return true;
}

std::mutex g_outputMutex;  // guards the pointer only; never held while waiting on the output
// Held through a pointer so that process exit can leave it alone.
std::unique_ptr<std::shared_ptr<Output>> g_output = std::make_unique<std::shared_ptr<Output>>();

std::shared_ptr<Output> currentOutput() {
  std::lock_guard lock(g_outputMutex);
  return g_output ? *g_output : nullptr;
}

}  // namespace

bool startOutput(int device, DWORD frequency, int* error) {
  const int rate = frequency >= 8000 && frequency <= 192000 ? static_cast<int>(frequency) : 44100;
  auto out = std::make_shared<Output>();
  if (!out->start(device, rate, error)) return false;
  std::lock_guard lock(g_outputMutex);
  if (g_output) *g_output = std::move(out);
  return true;
}

void stopOutput() {
  std::shared_ptr<Output> out;
  {
    std::lock_guard lock(g_outputMutex);
    if (g_output) out = std::exchange(*g_output, nullptr);
  }
  if (out) out->stop();
}

// No lock: the other threads are gone, and one may have held it.
void abandonOutput() { (void)g_output.release(); }

int outputRate() {
  const auto out = currentOutput();
  return out ? out->rate() : 44100;
}

void setMasterVolume(float volume) {
  if (const auto out = currentOutput()) out->master = volume;
}

float masterVolume() {
  const auto out = currentOutput();
  return out ? out->master.load() : -1.0f;
}

void addPlaying(const ChannelPtr& channel) {
  const auto out = currentOutput();
  if (!out) return;
  out->request([&] {
    if (std::find(out->adding.begin(), out->adding.end(), channel) == out->adding.end()) out->adding.push_back(channel);
  });
}

void restartOutput() {
  if (const auto out = currentOutput()) out->request([] {});
}

void holdIdleDevice(DWORD milliseconds) {
  if (const auto out = currentOutput()) out->holdIdleDevice(milliseconds);
}

bool deviceHeld(bool* held) {
  const auto out = currentOutput();
  if (!out) return false;
  *held = out->deviceHeld();
  return true;
}

bool deviceClock(std::int64_t* frames, int* rate) {
  const auto out = currentOutput();
  if (!out) return false;
  *frames = out->devicePlayed();
  *rate = out->rate();
  return true;
}

void removePlaying(Channel& channel) {
  channel.freed = true;
  if (const auto out = currentOutput()) out->request([] {});
}

}  // namespace zelvo::audiolib
