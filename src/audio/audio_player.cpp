/*
 * Implements the engine over bass.dll, whose entry points are looked up once on first use and kept
 * as typed function pointers. Every method first checks the pointer it needs; a missing library or
 * function turns into 0, false or nothing rather than a crash. Positions and lengths come from the
 * library in bytes and are turned into seconds. Speed, clean-up and boost are set as attributes
 * with a slide of no time, and the decode-stream, sample, spectrum, tag and volume methods use the
 * same pointers.
 */
#include "audio/audio_player.h"

#include <windows.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/text_codec.h"
#include "zelvo_audio_api.h"
#include "zelvo_codec_claims.h"

namespace zelvo::audio {

namespace {

// The library's entry points, looked up once. A missing function (or a
// missing bass.dll) leaves its pointer null and the call fails.
struct Library {
  // decltype gives each pointer the type the header declares, so every call through it is checked
  // against that declaration.
  decltype(&BASS_Init) init = nullptr;
  decltype(&BASS_Free) free = nullptr;
  decltype(&BASS_ErrorGetCode) errorGetCode = nullptr;
  decltype(&BASS_PluginLoad) pluginLoad = nullptr;
  decltype(&BASS_StreamCreateFile) streamCreateFile = nullptr;
  decltype(&BASS_StreamCreateURL) streamCreateUrl = nullptr;
  decltype(&BASS_StreamFree) streamFree = nullptr;
  decltype(&BASS_StreamGetFilePosition) streamGetFilePosition = nullptr;
  decltype(&BASS_ChannelPlay) channelPlay = nullptr;
  decltype(&BASS_ChannelPause) channelPause = nullptr;
  decltype(&BASS_ChannelStop) channelStop = nullptr;
  decltype(&BASS_ChannelIsActive) channelIsActive = nullptr;
  decltype(&BASS_ChannelGetPosition) channelGetPosition = nullptr;
  decltype(&BASS_ChannelSetPosition) channelSetPosition = nullptr;
  decltype(&BASS_ChannelGetLength) channelGetLength = nullptr;
  decltype(&BASS_ChannelBytes2Seconds) channelBytes2Seconds = nullptr;
  decltype(&BASS_ChannelSeconds2Bytes) channelSeconds2Bytes = nullptr;
  decltype(&BASS_ChannelGetTags) channelGetTags = nullptr;
  decltype(&BASS_ChannelGetData) channelGetData = nullptr;
  decltype(&BASS_ChannelSetAttribute) channelSetAttribute = nullptr;
  decltype(&BASS_ChannelGetAttribute) channelGetAttribute = nullptr;
  decltype(&BASS_ChannelSlideAttribute) channelSlideAttribute = nullptr;
  // An export of the library's own extension; without it createDecodeTwin returns 0.
  decltype(&ZelvoAudio_StreamCreateDecodeTwin) streamCreateDecodeTwin = nullptr;
};

template <typename F>
void bind(HMODULE module, F& function, const char* name) {
  // Goes through void* to turn GetProcAddress's generic pointer into the typed one; a name that is
  // not exported leaves null.
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HMODULE loadLibraryModule() {
  // Looked for in the folder the program set with SetDllDirectory
  // (plugins\) first, then by the usual search.
  wchar_t folder[MAX_PATH] = {};
  // GetDllDirectoryW returns 0 when no folder is set, or the size needed when the buffer is too
  // small; both skip the folder.
  const DWORD n = GetDllDirectoryW(MAX_PATH, folder);
  if (n > 0 && n < MAX_PATH) {
    std::wstring path(folder, n);
    if (path.back() != L'\\') path += L'\\';
    if (HMODULE module = LoadLibraryW((path + L"bass.dll").c_str())) return module;
  }
  // The usual DLL search is the fallback; if it fails too, the module is null and every pointer
  // stays null.
  return LoadLibraryW(L"bass.dll");
}

// Bound on first use, which start-up makes after setting the library
// folder. The module stays loaded for the process.
const Library& lib() {
  // A function-local static is set up once, even with several threads, so the start-up thread and
  // the UI thread may both call this. The lookup happens on the first call, so the DLL folder must
  // be set before it.
  static const Library bound = [] {
    Library l;
    const HMODULE module = loadLibraryModule();
    if (!module) return l;
    bind(module, l.init, "BASS_Init");
    bind(module, l.free, "BASS_Free");
    bind(module, l.errorGetCode, "BASS_ErrorGetCode");
    bind(module, l.pluginLoad, "BASS_PluginLoad");
    bind(module, l.streamCreateFile, "BASS_StreamCreateFile");
    bind(module, l.streamCreateUrl, "BASS_StreamCreateURL");
    bind(module, l.streamFree, "BASS_StreamFree");
    bind(module, l.streamGetFilePosition, "BASS_StreamGetFilePosition");
    bind(module, l.channelPlay, "BASS_ChannelPlay");
    bind(module, l.channelPause, "BASS_ChannelPause");
    bind(module, l.channelStop, "BASS_ChannelStop");
    bind(module, l.channelIsActive, "BASS_ChannelIsActive");
    bind(module, l.channelGetPosition, "BASS_ChannelGetPosition");
    bind(module, l.channelSetPosition, "BASS_ChannelSetPosition");
    bind(module, l.channelGetLength, "BASS_ChannelGetLength");
    bind(module, l.channelBytes2Seconds, "BASS_ChannelBytes2Seconds");
    bind(module, l.channelSeconds2Bytes, "BASS_ChannelSeconds2Bytes");
    bind(module, l.channelGetTags, "BASS_ChannelGetTags");
    bind(module, l.channelGetData, "BASS_ChannelGetData");
    bind(module, l.channelSetAttribute, "BASS_ChannelSetAttribute");
    bind(module, l.channelGetAttribute, "BASS_ChannelGetAttribute");
    bind(module, l.channelSlideAttribute, "BASS_ChannelSlideAttribute");
    bind(module, l.streamCreateDecodeTwin, "ZelvoAudio_StreamCreateDecodeTwin");
    return l;
  }();
  return bound;
}

// All bits set: the answer the library's position, length and conversion calls give when they
// fail.
constexpr QWORD kNoAnswer = static_cast<QWORD>(-1);

// Folders and empty paths count as missing, so createStream goes on to memory or the address.
bool fileExists(const std::filesystem::path& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(files::longPathForm(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<double> seconds(StreamHandle stream, QWORD bytes) {
  if (bytes == kNoAnswer || !lib().channelBytes2Seconds) return std::nullopt;
  const double value = lib().channelBytes2Seconds(stream, bytes);
  // Written as !(value >= 0) so that NaN is rejected along with negative values.
  if (!(value >= 0)) return std::nullopt;
  return value;
}

std::optional<float> attribute(StreamHandle stream, DWORD which) {
  float value = 0;
  if (!lib().channelGetAttribute || !lib().channelGetAttribute(stream, which, &value)) return std::nullopt;
  return value;
}

// An attribute set at once: a slide of no time.
bool slideAttribute(StreamHandle stream, DWORD which, float value) {
  return lib().channelSlideAttribute && lib().channelSlideAttribute(stream, which, value, 0);
}

std::optional<std::int64_t> filePosition(StreamHandle stream, DWORD mode) {
  const QWORD value = lib().streamGetFilePosition ? lib().streamGetFilePosition(stream, mode) : kNoAnswer;
  if (value == kNoAnswer) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

}  // namespace

// -1 and 44100: the default output device, at 44100 Hz.
bool AudioPlayer::init() { return lib().init && lib().init(-1, 44100, 0, nullptr, nullptr); }

bool AudioPlayer::free() { return lib().free && lib().free(); }

// The plug-ins are those the library's claims name, in their order.
int AudioPlayer::loadDecoderPlugins(const std::filesystem::path& folder) {
  if (!lib().pluginLoad) return 0;
  int loaded = 0;
  // The loop runs until zelvo_claiming_plugin returns null, and each name gets ".dll" added in
  // `folder`.
  for (std::size_t i = 0; const char* name = zelvo_claiming_plugin(i); ++i) {
    const std::wstring path = files::longPathForm(folder / (std::string(name) + ".dll")).wstring();
    // The wide path is passed through the char* parameter, and BASS_UNICODE tells the library to
    // read it as UTF-16; a nonzero handle counts as loaded.
    if (lib().pluginLoad(reinterpret_cast<const char*>(path.c_str()), BASS_UNICODE) != 0) ++loaded;
  }
  return loaded;
}

// An existing file wins, then the address when there is no memory, then memory. A path to a
// missing file with an address set opens the address.
StreamHandle AudioPlayer::createStream(const std::filesystem::path& path, const std::string& memory,
                                       const std::string& address, std::int64_t offset) {
  if (path.empty() && memory.empty() && address.empty()) return 0;
  if (fileExists(path)) {
    if (!lib().streamCreateFile) return 0;
    const std::wstring name = files::longPathForm(path).wstring();
    // Length 0 plays from `offset` to the end of the file.
    return lib().streamCreateFile(FALSE, name.c_str(), static_cast<QWORD>(offset), 0, BASS_UNICODE);
  }
  if (memory.empty()) {
    if (address.empty() || !lib().streamCreateUrl) return 0;
    const std::wstring wide = text::widen(address);
    // The address is widened and passed under BASS_UNICODE the same way; the offset is cut to
    // DWORD here.
    return lib().streamCreateUrl(reinterpret_cast<const char*>(wide.c_str()), static_cast<DWORD>(offset),
                                 BASS_UNICODE, nullptr, nullptr);
  }
  return lib().streamCreateFile ? lib().streamCreateFile(TRUE, memory.data(), static_cast<QWORD>(offset),
                                                         memory.size(), 0)
                                : 0;
}

StreamHandle AudioPlayer::createFileStream(const std::filesystem::path& file) { return createStream(file, {}, {}); }

StreamHandle AudioPlayer::createAddressStream(const std::string& address) { return createStream({}, {}, address); }

void AudioPlayer::freeStream(StreamHandle stream) {
  if (lib().streamFree) lib().streamFree(stream);
}

bool AudioPlayer::play(StreamHandle stream, bool restart) {
  // Stream 0 is refused before the library is called.
  if (stream == 0 || !lib().channelPlay) return false;
  return lib().channelPlay(stream, restart ? TRUE : FALSE);
}

bool AudioPlayer::pause(StreamHandle stream) { return lib().channelPause && lib().channelPause(stream); }

bool AudioPlayer::stop(StreamHandle stream) { return lib().channelStop && lib().channelStop(stream); }

StreamState AudioPlayer::isActive(StreamHandle stream) {
  // A missing function, or any answer not listed, reads as Stopped.
  switch (lib().channelIsActive ? lib().channelIsActive(stream) : BASS_ACTIVE_STOPPED) {
    case BASS_ACTIVE_PLAYING: return StreamState::Playing;
    case BASS_ACTIVE_STALLED: return StreamState::Stalled;
    case BASS_ACTIVE_PAUSED: return StreamState::Paused;
    default: return StreamState::Stopped;
  }
}

std::optional<double> AudioPlayer::getPosition(StreamHandle stream) {
  if (!lib().channelGetPosition) return std::nullopt;
  return seconds(stream, lib().channelGetPosition(stream, BASS_POS_BYTE));
}

std::optional<double> AudioPlayer::getLength(StreamHandle stream) {
  if (!lib().channelGetLength) return std::nullopt;
  return seconds(stream, lib().channelGetLength(stream, BASS_POS_BYTE));
}

bool AudioPlayer::setPosition(StreamHandle stream, double seconds) {
  // Negative and NaN seconds are refused before they are turned into bytes.
  if (!lib().channelSeconds2Bytes || !lib().channelSetPosition || !(seconds >= 0)) return false;
  const QWORD bytes = lib().channelSeconds2Bytes(stream, seconds);
  return bytes != kNoAnswer && lib().channelSetPosition(stream, bytes, BASS_POS_BYTE);
}

std::optional<float> AudioPlayer::sampleRate(StreamHandle stream) { return attribute(stream, BASS_ATTRIB_FREQ); }

bool AudioPlayer::setSampleRate(StreamHandle stream, float hertz) {
  return slideAttribute(stream, BASS_ATTRIB_FREQ, hertz);
}

std::optional<float> AudioPlayer::tempo(StreamHandle stream) { return attribute(stream, ZELVO_ATTRIB_TEMPO); }

bool AudioPlayer::setTempo(StreamHandle stream, float tempo) {
  return slideAttribute(stream, ZELVO_ATTRIB_TEMPO, tempo);
}

bool AudioPlayer::setVoiceCleanup(StreamHandle stream, bool on) {
  return slideAttribute(stream, ZELVO_ATTRIB_CLEANUP, on ? 1.0f : 0.0f);
}

bool AudioPlayer::setBoost(StreamHandle stream, float decibels) {
  return slideAttribute(stream, ZELVO_ATTRIB_BOOST, decibels);
}

DownloadProgress AudioPlayer::download(StreamHandle stream) {
  // Bytes buffered so far and the file's end position; each is nothing when the library answers
  // with kNoAnswer.
  return {filePosition(stream, BASS_FILEPOS_BUFFER), filePosition(stream, BASS_FILEPOS_END)};
}

StreamHandle AudioPlayer::createDecodeStream(const std::filesystem::path& file) {
  if (!fileExists(file) || !lib().streamCreateFile) return 0;
  const std::wstring name = files::longPathForm(file).wstring();
  // A decode stream is not played; its samples are pulled with readSamples.
  return lib().streamCreateFile(FALSE, name.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_UNICODE);
}

StreamHandle AudioPlayer::createDecodeTwin(StreamHandle playing) {
  return lib().streamCreateDecodeTwin ? lib().streamCreateDecodeTwin(playing) : 0;
}

std::optional<SampleFormat> AudioPlayer::sampleFormat(StreamHandle stream) {
  // The library's bytes are 16-bit samples of the stream's own rate and
  // channels: a second of them tells the channel count.
  const std::optional<float> rate = attribute(stream, BASS_ATTRIB_FREQ);
  // Rates below 1 Hz or above 1 MHz are refused before the division below.
  if (!rate || !lib().channelSeconds2Bytes || *rate < 1 || *rate > 1e6f) return std::nullopt;
  const QWORD second = lib().channelSeconds2Bytes(stream, 1.0);
  const QWORD frameBytes = static_cast<QWORD>(*rate) * 2;
  // For 44100 Hz stereo, a second is 176,400 bytes and rate × 2 is 88,200, so there are 2
  // channels; a byte count that does not divide evenly gives nothing.
  if (second == kNoAnswer || second == 0 || second % frameBytes != 0) return std::nullopt;
  return SampleFormat{static_cast<int>(*rate), static_cast<int>(second / frameBytes)};
}

std::optional<std::size_t> AudioPlayer::readSamples(StreamHandle stream, std::int16_t* out, std::size_t frames) {
  const std::optional<SampleFormat> format = sampleFormat(stream);
  if (!format || !lib().channelGetData) return std::nullopt;
  const std::size_t frameBytes = static_cast<std::size_t>(format->channels) * 2;
  // The library takes a length below 2^24 bytes without flags.
  frames = std::min<std::size_t>(frames, 0xFFFFFF / frameBytes);
  const DWORD got = lib().channelGetData(stream, out, static_cast<DWORD>(frames * frameBytes));
  // Bytes are turned back into whole frames; a failure because the stream has ended counts as 0
  // frames, not as an error.
  if (got != static_cast<DWORD>(-1)) return got / frameBytes;
  if (lastError() == BASS_ERROR_ENDED) return 0;
  return std::nullopt;
}

std::string AudioPlayer::getTags(StreamHandle stream) {
  // Tags of type 0, copied into the string; nothing or no function gives an empty string.
  const char* tags = lib().channelGetTags ? lib().channelGetTags(stream, 0) : nullptr;
  return tags ? std::string(tags) : std::string();
}

bool AudioPlayer::getSpectrum(StreamHandle stream, std::array<float, 128>& values) {
  std::array<float, 128> fresh{};
  const DWORD result = lib().channelGetData ? lib().channelGetData(stream, fresh.data(), BASS_DATA_FFT256)
                                            : static_cast<DWORD>(-1);
  // `values` is always overwritten, with zeros when the read failed.
  values = fresh;
  return result != static_cast<DWORD>(-1);
}

bool AudioPlayer::setStreamVolume(StreamHandle stream, float value) {
  // Set directly, unlike the slid attributes above.
  return lib().channelSetAttribute && lib().channelSetAttribute(stream, BASS_ATTRIB_VOL, value);
}

std::optional<float> AudioPlayer::getStreamVolume(StreamHandle stream) { return attribute(stream, BASS_ATTRIB_VOL); }

// `which` 1, 2 and 3 take bits 0–7, 8–15 and 16–23: for 0x00FF8040 they give 64, 128 and 255. Any
// other `which` gives 0.
int AudioPlayer::colourComponent(std::uint32_t colour, int which) {
  switch (which) {
    case 1: return static_cast<int>(colour & 0xFF);
    case 2: return static_cast<int>((colour >> 8) & 0xFF);
    case 3: return static_cast<int>((colour >> 16) & 0xFF);
  }
  return 0;
}

// Without the function the library reports BASS_ERROR_INIT.
int AudioPlayer::lastError() { return lib().errorGetCode ? lib().errorGetCode() : BASS_ERROR_INIT; }

}  // namespace zelvo::audio
