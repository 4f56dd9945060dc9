// The published functions. Each records its outcome as the calling thread's
// error code; the registry lock is held only to find or list channels,
// never while decoding, waiting for the network or joining a thread.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "download.h"
#include "library.h"

namespace zelvo::audiolib {

namespace {

// The calling thread's own error code: setError writes it and BASS_ErrorGetCode reads it, so
// threads never see each other's outcomes.
thread_local int t_error = BASS_OK;

// Guards g_channels, g_nextHandle and g_initialised together; BASS_Free also stops the output
// under it, so an init cannot slip in between.
std::mutex g_registryMutex;
// Held through a pointer so that process exit can leave it alone (see DllMain).
std::unique_ptr<std::map<DWORD, ChannelPtr>> g_channels = std::make_unique<std::map<DWORD, ChannelPtr>>();
// Handles count up from here and are never reset, even across BASS_Free and BASS_Init, so a handle
// from before a free finds nothing, and no handle is 0, the failure value.
DWORD g_nextHandle = 0x10000;
// Set by BASS_Init and cleared by BASS_Free, both under g_registryMutex; addChannel checks it
// under the same lock before registering.
bool g_initialised = false;

// How long BASS_StreamCreateURL may block while the decoder probes the first downloaded bytes.
constexpr auto kUrlOpenDeadline = std::chrono::seconds(8);

// The longest a play, pause, stop, seek or attribute call has taken (in
// microseconds), for the benchmark that checks that such a call, made from
// the window's thread, never waits on the output thread.
std::atomic<std::int64_t> g_longestCommand{0};

// Splits the count into whole seconds and a remainder so that counter * 1000000 cannot overflow.
// Example: frequency 10,000,000 and counter 25,000,000 give 2 * 1000000 + 5,000,000 * 1000000 /
// 10,000,000 = 2,500,000 µs.
std::int64_t counterMicroseconds() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency.QuadPart * 1000000 +
         counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// Times one command call into g_longestCommand.
class CommandTimer {
 public:
  // Each command declares its timer before guarded runs, so the timed span covers the whole body,
  // lookups and errors included.
  CommandTimer() : start_(counterMicroseconds()) {}
  // The loop raises the shared maximum only when this call took longer. A failed
  // compare_exchange_weak reloads `longest`, so the loop ends once this value is stored or another
  // thread stored a larger one; spurious failures only retry.
  ~CommandTimer() {
    const std::int64_t took = counterMicroseconds() - start_;
    std::int64_t longest = g_longestCommand.load();
    while (took > longest && !g_longestCommand.compare_exchange_weak(longest, took)) {
    }
  }
  // One timer times one call; copies would record the same span twice.
  CommandTimer(const CommandTimer&) = delete;
  CommandTimer& operator=(const CommandTimer&) = delete;

 private:
  std::int64_t start_;
};
// Handed to every URL stream's DownloadSource, and kept after opening, when the open deadline is
// cleared.
constexpr auto kDownloadStall = std::chrono::seconds(15);

// Maps the decoder's open failure to a published code; a decode failure is reported as a file
// format error too, and a value outside the enum gives BASS_ERROR_UNKNOWN.
int toBassError(OpenError error) {
  switch (error) {
    case OpenError::none: return BASS_OK;
    case OpenError::fileForm: return BASS_ERROR_FILEFORM;
    case OpenError::codec: return BASS_ERROR_CODEC;
    case OpenError::format: return BASS_ERROR_FORMAT;
    case OpenError::decode: return BASS_ERROR_FILEFORM;
    case OpenError::memory: return BASS_ERROR_MEM;
    case OpenError::timeout: return BASS_ERROR_TIMEOUT;
  }
  return BASS_ERROR_UNKNOWN;
}

// Each "key=value" text is followed by a NUL, and one more NUL ends the list with an empty text,
// as BASS_TAG_OGG is read. {"a=1"} gives "a=1\0\0" (5 chars); no metadata gives just "\0", which
// BASS_ChannelGetTags reports as none.
std::string oggTags(const std::vector<std::string>& metadata) {
  std::string tags;
  for (const std::string& entry : metadata) {
    tags += entry;
    tags += '\0';
  }
  tags += '\0';
  return tags;
}

// A channel without a stretch still plays; only its tempo stays at 1.
std::unique_ptr<TimeStretch> makeStretch() {
  // Any exception while the stretch is built leaves the channel without one; ZELVO_ATTRIB_TEMPO
  // then refuses every value but 1.
  try {
    return std::make_unique<TimeStretch>();
  } catch (...) {
    return nullptr;
  }
}

// Registers a channel around an opened decoder; starts its feeder unless it
// is only decoded.
HSTREAM addChannel(std::unique_ptr<Decoder> decoder, DWORD flags, std::shared_ptr<DownloadBuffer> download,
                   std::unique_ptr<Download> downloader) {
  // Every value is read from the decoder before it is moved into the channel below. A download's
  // size is unknown here, so sourceSize is -1 and the end position comes from the download's total
  // instead.
  auto channel = std::make_shared<Channel>();
  channel->decodeOnly = (flags & BASS_STREAM_DECODE) != 0;
  channel->rate = decoder->sampleRate();
  channel->channels = decoder->channels();
  channel->frequency = static_cast<float>(channel->rate);
  channel->sourceSize = download ? -1 : decoder->source().size();
  channel->tagsOgg = oggTags(decoder->metadata());
  channel->tagsId3 = decoder->id3v1();
  channel->lengthFrames = decoder->lengthFrames();
  channel->decoder = std::move(decoder);
  channel->download = std::move(download);
  channel->downloader = std::move(downloader);
  // Decode-only channels get no stretch, mixing or feeder: the caller reads them through
  // BASS_ChannelGetData under decoderMutex.
  if (!channel->decodeOnly) {
    channel->stretch = makeStretch();
    channel->prepareMixing(outputRate());
    channel->startFeeder();
  }
  // The feeder is already running when the lock is taken, so the slow set-up happens outside it;
  // only the flag check and the handle assignment are under the lock.
  std::lock_guard lock(g_registryMutex);
  if (!g_initialised) return fail(BASS_ERROR_INIT, HSTREAM{0});  // freed meanwhile
  const DWORD handle = g_nextHandle++;
  channel->handle = handle;
  (*g_channels)[handle] = channel;
  setError(BASS_OK);
  return handle;
}

// Locked because BASS_ChannelGetData and BASS_ChannelSetPosition use the same decoder on other
// threads.
std::int64_t decodeOnlyLength(Channel& channel) {
  std::lock_guard decoding(channel.decoderMutex);
  return channel.decoder->lengthFrames();
}

// Runs an exported function's body: what it throws (out of memory, a
// thread that cannot start) becomes an error code, never an exception
// crossing into the caller.
template <typename T, typename Body>
T guarded(T failure, Body&& body) noexcept {
  // Nothing escapes the noexcept wrapper: out-of-memory becomes BASS_ERROR_MEM, anything else
  // BASS_ERROR_UNKNOWN, each with the call's failure value.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return fail(BASS_ERROR_MEM, failure);
  } catch (...) {
    return fail(BASS_ERROR_UNKNOWN, failure);
  }
}

// A snapshot: BASS_Free on another thread may change the flag right after the lock is released.
bool requireInit() {
  std::lock_guard lock(g_registryMutex);
  return g_initialised;
}

// Whether the filters of `settings` can be set up for the channel: made
// once on the calling thread (a few ms), and remembered.
bool filtersWork(std::atomic<int>& known, const VoiceFilter::Settings& settings, const Channel& channel) {
  // `known` is below 0 until the first test, then 1 or 0, so the chain is built at most once per
  // call that finds it untested. Cleanup is always tested alone and the boost at its maximum, so
  // one answer covers every boost level.
  if (known.load() < 0) known = VoiceFilter::available(settings, channel.rate, channel.channels) ? 1 : 0;
  return known.load() == 1;
}

// The clean-up or the boost. A chain that cannot be set up is refused here,
// where it can be answered (the output thread would only play unfiltered);
// the output thread then makes the same chain.
BOOL setVoiceFilter(Channel& channel, DWORD attrib, float value) {
  // Starts from the channel's current pair, so setting one attribute keeps the other as it was.
  VoiceFilter::Settings settings{channel.cleanup.load(), channel.boostDb.load()};
  if (attrib == ZELVO_ATTRIB_CLEANUP) {
    // Exactly 0 or 1; any other value, 0.5 included, is refused.
    if (value != 0.0f && value != 1.0f) return fail(BASS_ERROR_ILLPARAM, FALSE);
    settings.cleanup = value == 1.0f;
  } else {
    // Written as a negated range test so that NaN is refused too.
    if (!(value >= 0.0f && value <= VoiceFilter::kMaxBoostDb)) return fail(BASS_ERROR_ILLPARAM, FALSE);
    settings.boostDb = value;
  }
  // Only the parts that would be on are tested: turning both off never fails. Setting a boost of 6
  // dB with cleanup off tests just the boost chain, built for 12 dB.
  if ((settings.cleanup && !filtersWork(channel.cleanupWorks, {true, 0}, channel)) ||
      (settings.boostDb > 0 && !filtersWork(channel.boostWorks, {false, VoiceFilter::kMaxBoostDb}, channel)))
    return fail(BASS_ERROR_NOTAVAIL, FALSE);
  // No restart of the output: it would drop what is queued, heard as a
  // gap (bench/cleanup). The next frames mixed take the change, faded in,
  // behind what is queued: heard within the queue's 200 ms.
  channel.cleanup = settings.cleanup;
  // Only the atomics change; unlike frequency and tempo there is no restartOutput here.
  channel.boostDb = settings.boostDb;
  // Success is recorded as the thread's code like any other outcome.
  return fail(BASS_OK, TRUE);
}

// Integer division drops a partial frame: with 4 bytes a frame, byte 10 is frame 2.
std::int64_t toFrames(const Channel& channel, QWORD bytes) {
  return static_cast<std::int64_t>(bytes / static_cast<QWORD>(channel.bytesPerFrame()));
}

}  // namespace

// Called by the library's other files too, so they report through the same per-thread code.
void setError(int code) { t_error = code; }

// Returns a shared pointer, so the channel stays alive for the caller even if BASS_StreamFree
// erases it meanwhile.
ChannelPtr findChannel(DWORD handle) {
  std::lock_guard lock(g_registryMutex);
  const auto it = g_channels->find(handle);
  return it == g_channels->end() ? nullptr : it->second;
}

// For other files of the library; same snapshot as requireInit.
bool libraryInitialised() { return requireInit(); }

// The first call measures, counting the terminating NUL because the length is -1; the second
// converts; the resize drops that NUL. Null, empty or unconvertible text gives an empty string,
// which the file and URL opens refuse.
std::wstring widenAnsi(const char* text) {
  if (!text || !*text) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  wide.resize(static_cast<std::size_t>(n - 1));
  return wide;
}

}  // namespace zelvo::audiolib

using namespace zelvo::audiolib;

// The program never frees the library: streams, the output thread and the
// downloads are still there when the process ends. By then Windows has
// stopped those threads (perhaps holding a lock), so nothing may be joined
// or locked: the state is left to the end of the process.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Releases the registry without destroying any channel, so no channel destructor or join runs at
  // process exit.
  if (reason == DLL_PROCESS_DETACH) {
    (void)g_channels.release();
    abandonOutput();
  }
  return TRUE;
}

extern "C" {

// Only device and freq are used. The FFmpeg log is quieted once per process, even across free and
// init. Devices below -1 are refused; a failed start with no code of its own is reported as a
// driver error.
BOOL ZELVO_AUDIO_CALL BASS_Init(int device, DWORD freq, DWORD, HWND, const void*) {
  return guarded(FALSE, [&]() -> BOOL {
    static std::once_flag quiet;
    std::call_once(quiet, quietFfmpegLog);
    std::lock_guard lock(g_registryMutex);
    if (g_initialised) return fail(BASS_ERROR_ALREADY, FALSE);
    if (device < -1) return fail(BASS_ERROR_DEVICE, FALSE);
    int error = BASS_OK;
    if (!startOutput(device, freq, &error)) return fail(error == BASS_OK ? BASS_ERROR_DRIVER : error, FALSE);
    g_initialised = true;
    return fail(BASS_OK, TRUE);
  });
}

// The channels are swapped out under the lock and shut down after it, so joining their threads
// never holds the registry lock.
BOOL ZELVO_AUDIO_CALL BASS_Free(void) {
  return guarded(FALSE, [&]() -> BOOL {
    std::map<DWORD, ChannelPtr> channels;
    {
      std::lock_guard lock(g_registryMutex);
      if (!g_initialised) return fail(BASS_ERROR_INIT, FALSE);
      g_initialised = false;
      channels.swap(*g_channels);
      // Under the lock, so that an init racing this free keeps its output;
      // the output thread never takes this lock.
      stopOutput();
    }
    // Each channel is shut down even if the program kept its handle; the handles no longer
    // resolve.
    for (auto& [handle, channel] : channels) channel->shutdown();
    return fail(BASS_OK, TRUE);
  });
}

// Never fails and never changes the code it reports.
int ZELVO_AUDIO_CALL BASS_ErrorGetCode(void) { return t_error; }

// 0 to 1 only; the negated test refuses NaN as well.
BOOL ZELVO_AUDIO_CALL BASS_SetVolume(float volume) {
  return guarded(FALSE, [&]() -> BOOL {
    if (!requireInit()) return fail(BASS_ERROR_INIT, FALSE);
    if (!(volume >= 0.0f && volume <= 1.0f)) return fail(BASS_ERROR_ILLPARAM, FALSE);
    setMasterVolume(volume);
    return fail(BASS_OK, TRUE);
  });
}

// -1 marks failure, as no valid volume is negative.
float ZELVO_AUDIO_CALL BASS_GetVolume(void) {
  return guarded(-1.0f, [&]() -> float {
    if (!requireInit()) return fail(BASS_ERROR_INIT, -1.0f);
    return fail(BASS_OK, masterVolume());
  });
}

// Needs no BASS_Init. With BASS_UNICODE the name is read as UTF-16, otherwise widened from the
// ANSI code page.
HPLUGIN ZELVO_AUDIO_CALL BASS_PluginLoad(const char* file, DWORD flags) {
  return guarded(HPLUGIN{0}, [&]() -> HPLUGIN {
    if (!file) return fail(BASS_ERROR_FILEOPEN, HPLUGIN{0});
    const std::wstring path = (flags & BASS_UNICODE) ? std::wstring(reinterpret_cast<const wchar_t*>(file)) : widenAnsi(file);
    return loadPlugin(path);
  });
}

// From memory, the stream covers length - offset bytes from file + offset: length 1000 and offset
// 200 give 800 bytes. From a file, length 0 means up to the file's end, passed on as -1.
HSTREAM ZELVO_AUDIO_CALL BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
  return guarded(HSTREAM{0}, [&]() -> HSTREAM {
    if (!requireInit()) return fail(BASS_ERROR_INIT, HSTREAM{0});
    std::unique_ptr<ByteSource> source;
    if (mem) {
      if (!file || length == 0 || offset >= length) return fail(BASS_ERROR_FILEFORM, HSTREAM{0});
      source = std::make_unique<MemorySource>(static_cast<const std::uint8_t*>(file) + offset,
                                              static_cast<std::int64_t>(length - offset));
    } else {
      if (!file) return fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
      const std::wstring path = (flags & BASS_UNICODE) ? std::wstring(static_cast<const wchar_t*>(file))
                                                       : widenAnsi(static_cast<const char*>(file));
      if (path.empty()) return fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
      std::FILE* handle = _wfopen(path.c_str(), L"rb");
      if (!handle) return fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
      source = std::make_unique<FileSource>(handle, static_cast<std::int64_t>(offset),
                                            length ? static_cast<std::int64_t>(length) : -1);
      // A source without a positive size is refused before any decoding.
      if (source->size() <= 0) return fail(BASS_ERROR_FILEFORM, HSTREAM{0});
    }
    OpenError error = OpenError::none;
    auto decoder = Decoder::open(std::move(source), codecEnabled, {}, &error);
    if (!decoder) return fail(toBassError(error), HSTREAM{0});
    return addChannel(std::move(decoder), flags, nullptr, nullptr);
  });
}

HSTREAM ZELVO_AUDIO_CALL BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC* proc,
                                              void* user) {
  return guarded(HSTREAM{0}, [&]() -> HSTREAM {
    if (!requireInit()) return fail(BASS_ERROR_INIT, HSTREAM{0});
    const std::wstring address = (flags & BASS_UNICODE) ? std::wstring(reinterpret_cast<const wchar_t*>(url)) : widenAnsi(url);
    if (address.rfind(L"http://", 0) != 0 && address.rfind(L"https://", 0) != 0 &&
        address.rfind(L"HTTP://", 0) != 0 && address.rfind(L"HTTPS://", 0) != 0)
      return fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
    auto buffer = std::make_shared<DownloadBuffer>();
    auto downloader = std::make_unique<Download>(address, offset, buffer, proc, user);
    auto source = std::make_unique<DownloadSource>(buffer, kDownloadStall);
    DownloadSource* download = source.get();
    // Probing waits for data; the deadline bounds how long the caller blocks.
    download->setDeadline(std::chrono::steady_clock::now() + kUrlOpenDeadline);
    OpenError error = OpenError::none;
    auto decoder = Decoder::open(std::move(source), codecEnabled, {}, &error);
    // The download thread is cancelled and joined before returning, so none outlives a failed
    // open. With no bytes at all, a failed download gives BASS_ERROR_FILEOPEN and a silent one
    // BASS_ERROR_TIMEOUT; otherwise the decoder's reason is given.
    if (!decoder) {
      buffer->cancel();
      downloader->cancel();
      downloader->join();
      const bool nothing = buffer->downloaded() == 0;
      return fail(nothing ? (buffer->failed() ? BASS_ERROR_FILEOPEN : BASS_ERROR_TIMEOUT) : toBassError(error),
                  HSTREAM{0});
    }
    // From here on, reads wait only as long as the stall limit allows.
    download->clearDeadline();
    return addChannel(std::move(decoder), flags, std::move(buffer), std::move(downloader));
  });
}

// Erased under the lock, then stopped and shut down outside it; works whether or not the library
// is initialised.
BOOL ZELVO_AUDIO_CALL BASS_StreamFree(HSTREAM handle) {
  return guarded(FALSE, [&]() -> BOOL {
    ChannelPtr channel;
    {
      std::lock_guard lock(g_registryMutex);
      const auto it = g_channels->find(handle);
      if (it == g_channels->end()) return fail(BASS_ERROR_HANDLE, FALSE);
      channel = it->second;
      g_channels->erase(it);
    }
    // Marked stopped before it leaves the playing set and before its threads are shut down.
    channel->state = BASS_ACTIVE_STOPPED;
    removePlaying(channel.get());
    channel->shutdown();
    return fail(BASS_OK, TRUE);
  });
}

QWORD ZELVO_AUDIO_CALL BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode) {
  return guarded(static_cast<QWORD>(-1), [&]() -> QWORD {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, static_cast<QWORD>(-1));
    const auto& download = channel->download;
    switch (mode) {
      case BASS_FILEPOS_CURRENT:
        // Where the decoder has read the source up to, not what is heard.
        return fail(BASS_OK, static_cast<QWORD>(channel->sourcePosition.load()));
      case BASS_FILEPOS_START:
        return fail(BASS_OK, QWORD{0});
      case BASS_FILEPOS_END: {
        const std::int64_t end = download ? download->total() : channel->sourceSize;
        if (end < 0) return fail(BASS_ERROR_NOTAVAIL, static_cast<QWORD>(-1));
        return fail(BASS_OK, static_cast<QWORD>(end));
      }
      case BASS_FILEPOS_DOWNLOAD:
      case BASS_FILEPOS_BUFFER:
        // Only network streams buffer: a local file reports none.
        if (!download) return fail(BASS_ERROR_NOTFILE, static_cast<QWORD>(-1));
        return fail(BASS_OK, static_cast<QWORD>(download->downloaded()));
      case BASS_FILEPOS_CONNECTED:
        if (!download) return fail(BASS_ERROR_NOTFILE, static_cast<QWORD>(-1));
        // 1 while the download is still running, 0 once it has finished.
        return fail(BASS_OK, static_cast<QWORD>(download->finished() ? 0 : 1));
    }
    // Modes not listed are refused.
    return fail(BASS_ERROR_ILLTYPE, static_cast<QWORD>(-1));
  });
}

// Checks run in order: handle, decode-only, then init. A finished stream, or restart, seeks to 0
// first.
BOOL ZELVO_AUDIO_CALL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  const CommandTimer timer;
  return guarded(FALSE, [&]() -> BOOL {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, FALSE);
    if (channel->decodeOnly) return fail(BASS_ERROR_DECODE, FALSE);
    if (!requireInit()) return fail(BASS_ERROR_INIT, FALSE);
    // An ended stream has nothing left to resume: it plays from the start.
    if (restart || channel->finished()) channel->seekTo(0);
    channel->starved = false;
    channel->state = BASS_ACTIVE_PLAYING;
    addPlaying(channel);  // heard as soon as the output thread runs
    return fail(BASS_OK, TRUE);
  });
}

// Only PLAYING becomes PAUSED, in one atomic step: pausing a paused or stopped stream fails with
// BASS_ERROR_NOPLAY, and of two racing pauses only one holds the position.
BOOL ZELVO_AUDIO_CALL BASS_ChannelPause(DWORD handle) {
  const CommandTimer timer;
  return guarded(FALSE, [&]() -> BOOL {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, FALSE);
    if (channel->decodeOnly) return fail(BASS_ERROR_DECODE, FALSE);
    int expected = BASS_ACTIVE_PLAYING;
    if (!channel->state.compare_exchange_strong(expected, BASS_ACTIVE_PAUSED)) return fail(BASS_ERROR_NOPLAY, FALSE);
    // The position holds what was last heard, and the next play goes on
    // from there; silent as soon as the output thread runs.
    channel->holdPosition();
    restartOutput();
    return fail(BASS_OK, TRUE);
  });
}

// Succeeds whatever the state; the position is held and the output restarted only if it was
// playing. The position is not reset to 0.
BOOL ZELVO_AUDIO_CALL BASS_ChannelStop(DWORD handle) {
  const CommandTimer timer;
  return guarded(FALSE, [&]() -> BOOL {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, FALSE);
    if (channel->decodeOnly) return fail(BASS_ERROR_DECODE, FALSE);
    if (channel->state.exchange(BASS_ACTIVE_STOPPED) == BASS_ACTIVE_PLAYING) {
      channel->holdPosition();
      restartOutput();
    }
    return fail(BASS_OK, TRUE);
  });
}

// A decode-only stream reports PLAYING until its decoder finishes. STALLED is given only for a
// playing network stream whose data ran short.
DWORD ZELVO_AUDIO_CALL BASS_ChannelIsActive(DWORD handle) {
  return guarded(DWORD{BASS_ACTIVE_STOPPED}, [&]() -> DWORD {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, DWORD{BASS_ACTIVE_STOPPED});
    setError(BASS_OK);
    if (channel->decodeOnly) return channel->finished() ? BASS_ACTIVE_STOPPED : BASS_ACTIVE_PLAYING;
    const int state = channel->state.load();
    if (state == BASS_ACTIVE_PLAYING && channel->starved.load() && channel->download) return BASS_ACTIVE_STALLED;
    return static_cast<DWORD>(state);
  });
}

QWORD ZELVO_AUDIO_CALL BASS_ChannelGetPosition(DWORD handle, DWORD mode) {
  return guarded(static_cast<QWORD>(-1), [&]() -> QWORD {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, static_cast<QWORD>(-1));
    if (mode != BASS_POS_BYTE) return fail(BASS_ERROR_NOTAVAIL, static_cast<QWORD>(-1));
    // Frames heard times bytes per frame, so positions follow what was played.
    return fail(BASS_OK, static_cast<QWORD>(channel->currentPosition() * channel->bytesPerFrame()));
  });
}

// A byte position over INT64_MAX is refused so it fits the signed frame count. Decode-only streams
// seek their decoder at once; others refuse a frame past a known length, allow exactly the end,
// and skip the check when the length is unknown (negative).
BOOL ZELVO_AUDIO_CALL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) {
  const CommandTimer timer;
  return guarded(FALSE, [&]() -> BOOL {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, FALSE);
    if (mode != BASS_POS_BYTE) return fail(BASS_ERROR_NOTAVAIL, FALSE);
    if (pos > static_cast<QWORD>(INT64_MAX)) return fail(BASS_ERROR_POSITION, FALSE);
    const std::int64_t frame = toFrames(*channel, pos);
    if (channel->decodeOnly) {
      std::lock_guard decoding(channel->decoderMutex);
      return channel->decoder->seek(frame) ? fail(BASS_OK, TRUE) : fail(BASS_ERROR_POSITION, FALSE);
    }
    // Past the end is refused and the stream stays where it was.
    const std::int64_t length = channel->lengthFrames.load();
    if (length >= 0 && frame > length) return fail(BASS_ERROR_POSITION, FALSE);
    channel->seekTo(frame);
    if (channel->state.load() == BASS_ACTIVE_PLAYING) restartOutput();
    return fail(BASS_OK, TRUE);
  });
}

// The same bytes-per-frame scale as the positions; unknown length fails with BASS_ERROR_NOTAVAIL.
QWORD ZELVO_AUDIO_CALL BASS_ChannelGetLength(DWORD handle, DWORD mode) {
  return guarded(static_cast<QWORD>(-1), [&]() -> QWORD {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, static_cast<QWORD>(-1));
    if (mode != BASS_POS_BYTE) return fail(BASS_ERROR_NOTAVAIL, static_cast<QWORD>(-1));
    const std::int64_t length = channel->decodeOnly ? decodeOnlyLength(*channel) : channel->lengthFrames.load();
    if (length < 0) return fail(BASS_ERROR_NOTAVAIL, static_cast<QWORD>(-1));
    return fail(BASS_OK, static_cast<QWORD>(length * channel->bytesPerFrame()));
  });
}

// -1, the failure value of the position calls, is refused. With 4 bytes a frame at 44100 Hz,
// 176400 bytes are 44100 frames, 1.0 s.
double ZELVO_AUDIO_CALL BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
  return guarded(-1.0, [&]() -> double {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, -1.0);
    if (pos == static_cast<QWORD>(-1)) return fail(BASS_ERROR_ILLPARAM, -1.0);
    return fail(BASS_OK, static_cast<double>(toFrames(*channel, pos)) / channel->rate);
  });
}

// The negated test refuses NaN and negative seconds; over 1e9 s is refused as well.
QWORD ZELVO_AUDIO_CALL BASS_ChannelSeconds2Bytes(DWORD handle, double seconds) {
  return guarded(static_cast<QWORD>(-1), [&]() -> QWORD {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, static_cast<QWORD>(-1));
    if (!(seconds >= 0.0) || seconds > 1e9) return fail(BASS_ERROR_ILLPARAM, static_cast<QWORD>(-1));
    // The small allowance keeps bytes -> seconds -> bytes on the same frame.
    const auto frames = static_cast<QWORD>(std::floor(seconds * channel->rate + 1e-6));
    return fail(BASS_OK, frames * static_cast<QWORD>(channel->bytesPerFrame()));
  });
}

// The pointer is into the channel's own string, so it lasts only while the stream is not freed.
const char* ZELVO_AUDIO_CALL BASS_ChannelGetTags(DWORD handle, DWORD tags) {
  return guarded(static_cast<const char*>(nullptr), [&]() -> const char* {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, static_cast<const char*>(nullptr));
    if (tags == BASS_TAG_ID3) {
      if (channel->tagsId3.empty()) return fail(BASS_ERROR_NOTAVAIL, static_cast<const char*>(nullptr));
      return fail(BASS_OK, channel->tagsId3.c_str());
    }
    if (tags == BASS_TAG_OGG) {
      if (channel->tagsOgg.size() <= 1) return fail(BASS_ERROR_NOTAVAIL, static_cast<const char*>(nullptr));
      return fail(BASS_OK, channel->tagsOgg.c_str());
    }
    return fail(BASS_ERROR_NOTAVAIL, static_cast<const char*>(nullptr));
  });
}

// Any channel gives the FFT: its 256-sample ring is copied from historyAt onwards under the lock
// and transformed after it. Otherwise only decode-only streams give samples, a partial frame is
// dropped, and 0 frames read after asking for some means the end.
DWORD ZELVO_AUDIO_CALL BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
  return guarded(static_cast<DWORD>(-1), [&]() -> DWORD {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, static_cast<DWORD>(-1));
    if (!buffer) return fail(BASS_ERROR_ILLPARAM, static_cast<DWORD>(-1));
    if (length == BASS_DATA_FFT256) {
      float samples[256];
      {
        std::lock_guard lock(channel->historyMutex);
        for (std::size_t i = 0; i < 256; ++i) samples[i] = channel->history[(channel->historyAt + i) % 256];
      }
      fft256(samples, static_cast<float*>(buffer));
      return fail(BASS_OK, DWORD{128 * sizeof(float)});
    }
    // Any other length with its top byte set is refused.
    if (length & 0xFF000000u) return fail(BASS_ERROR_ILLPARAM, static_cast<DWORD>(-1));
    if (!channel->decodeOnly) return fail(BASS_ERROR_NOTAVAIL, static_cast<DWORD>(-1));
    std::lock_guard decoding(channel->decoderMutex);
    const std::int64_t frames = length / static_cast<DWORD>(channel->bytesPerFrame());
    const std::int64_t got = channel->decoder->read(static_cast<std::int16_t*>(buffer), frames);
    if (got == 0 && frames > 0) return fail(BASS_ERROR_ENDED, static_cast<DWORD>(-1));
    return fail(BASS_OK, static_cast<DWORD>(got * channel->bytesPerFrame()));
  });
}

// Each value is range-checked before it is stored.
BOOL ZELVO_AUDIO_CALL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
  const CommandTimer timer;
  return guarded(FALSE, [&]() -> BOOL {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, FALSE);
    switch (attrib) {
      case BASS_ATTRIB_VOL:
        // Up to 10, so a channel can be louder than its source.
        if (!(value >= 0.0f && value <= 10.0f)) return fail(BASS_ERROR_ILLPARAM, FALSE);
        channel->volume = value;
        return fail(BASS_OK, TRUE);
      case BASS_ATTRIB_FREQ: {
        // 0 means the stream's own rate.
        if (value == 0.0f) value = static_cast<float>(channel->rate);
        // With a 48000 Hz output, the frequency may run from 100 to 384000 Hz.
        if (!(value >= 100.0f && value <= 8.0f * outputRate())) return fail(BASS_ERROR_ILLPARAM, FALSE);
        // exchange returns the old value, so an unchanged frequency, or one set while not playing,
        // never restarts the output.
        if (channel->frequency.exchange(value) != value && channel->state.load() == BASS_ACTIVE_PLAYING)
          restartOutput();
        return fail(BASS_OK, TRUE);
      }
      case ZELVO_ATTRIB_TEMPO: {
        if (value == 0.0f) value = 1.0f;
        if (!(value >= TimeStretch::kSlowest && value <= TimeStretch::kFastest)) return fail(BASS_ERROR_ILLPARAM, FALSE);
        // A tempo of 1 is always allowed, with or without a stretch.
        if (value != 1.0f && !channel->stretch) return fail(BASS_ERROR_NOTAVAIL, FALSE);
        if (channel->tempo.exchange(value) != value && channel->state.load() == BASS_ACTIVE_PLAYING) restartOutput();
        return fail(BASS_OK, TRUE);
      }
      case ZELVO_ATTRIB_CLEANUP:
      case ZELVO_ATTRIB_BOOST:
        return setVoiceFilter(*channel, attrib, value);
    }
    return fail(BASS_ERROR_ILLTYPE, FALSE);
  });
}

// Reads the stored values; cleanup comes back as exactly 1 or 0.
BOOL ZELVO_AUDIO_CALL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value) {
  return guarded(FALSE, [&]() -> BOOL {
    const ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(BASS_ERROR_HANDLE, FALSE);
    if (!value) return fail(BASS_ERROR_ILLPARAM, FALSE);
    switch (attrib) {
      case BASS_ATTRIB_VOL: *value = channel->volume; return fail(BASS_OK, TRUE);
      case BASS_ATTRIB_FREQ: *value = channel->frequency; return fail(BASS_OK, TRUE);
      case ZELVO_ATTRIB_TEMPO: *value = channel->tempo; return fail(BASS_OK, TRUE);
      case ZELVO_ATTRIB_CLEANUP: *value = channel->cleanup ? 1.0f : 0.0f; return fail(BASS_OK, TRUE);
      case ZELVO_ATTRIB_BOOST: *value = channel->boostDb; return fail(BASS_OK, TRUE);
    }
    return fail(BASS_ERROR_ILLTYPE, FALSE);
  });
}

// The program slides with time 0 only; a slide of any length takes the
// value at once as well.
BOOL ZELVO_AUDIO_CALL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD) {
  // The duration is ignored. The inner call is guarded and timed on its own, so the command timer
  // still records the set.
  return guarded(FALSE, [&]() -> BOOL {
    return BASS_ChannelSetAttribute(handle, attrib, value);
  });
}

// Both pointers are required; no clock yet is reported as BASS_ERROR_INIT.
BOOL ZELVO_AUDIO_CALL ZelvoAudio_DeviceClock(QWORD* frames, DWORD* rate) {
  return guarded(FALSE, [&]() -> BOOL {
    if (!frames || !rate) return fail(BASS_ERROR_ILLPARAM, FALSE);
    std::int64_t played = 0;
    int deviceRate = 0;
    if (!deviceClock(&played, &deviceRate)) return fail(BASS_ERROR_INIT, FALSE);
    *frames = static_cast<QWORD>(played);
    *rate = static_cast<DWORD>(deviceRate);
    return fail(BASS_OK, TRUE);
  });
}

// Needs BASS_Init; ZELVO_IDLE_HOLD_DEFAULT is passed through like any other value.
BOOL ZELVO_AUDIO_CALL ZelvoAudio_SetIdleHold(DWORD milliseconds) {
  return guarded(FALSE, [&]() -> BOOL {
    if (!requireInit()) return fail(BASS_ERROR_INIT, FALSE);
    holdIdleDevice(milliseconds);
    return fail(BASS_OK, TRUE);
  });
}

// With reset, the value returned is the maximum before it went back to 0.
BOOL ZELVO_AUDIO_CALL ZelvoAudio_LongestCommand(QWORD* microseconds, BOOL reset) {
  return guarded(FALSE, [&]() -> BOOL {
    if (!microseconds) return fail(BASS_ERROR_ILLPARAM, FALSE);
    *microseconds = static_cast<QWORD>(reset ? g_longestCommand.exchange(0) : g_longestCommand.load());
    return fail(BASS_OK, TRUE);
  });
}

// No output to ask is reported as BASS_ERROR_INIT, the pointer left unwritten.
BOOL ZELVO_AUDIO_CALL ZelvoAudio_DeviceHeld(BOOL* held) {
  return guarded(FALSE, [&]() -> BOOL {
    if (!held) return fail(BASS_ERROR_ILLPARAM, FALSE);
    bool open = false;
    if (!deviceHeld(&open)) return fail(BASS_ERROR_INIT, FALSE);
    *held = open ? TRUE : FALSE;
    return fail(BASS_OK, TRUE);
  });
}

}  // extern "C"
