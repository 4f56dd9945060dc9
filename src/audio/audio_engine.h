// AudioEngine: what the program asks of the sound, in its own terms:
// seconds, UTF-16 file paths (std::filesystem::path on Windows), an enum
// for a stream's state and results the caller must look at. AudioPlayer
// implements it over our audio library (the only code that names the
// library's functions); tests implement it with a fake that needs no
// device and no sound server.
//
// Threads: any; an implementation keeps its own locks. The playback
// controller calls it on the UI thread, network opens on their workers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zelvo::audio {

// A stream of the engine; 0 is none.
using StreamHandle = std::uint32_t;

enum class StreamState {
  Stopped = 0,  // never played, ended, or no such stream
  Playing = 1,
  Stalled = 2,  // playing, but waiting for data (a network stream)
  Paused = 3,
};

// How much of a network stream has arrived and how big it is, in bytes;
// nothing where the engine knows no figure (local files).
struct DownloadProgress {
  std::optional<std::int64_t> buffered;
  std::optional<std::int64_t> total;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // Starts the engine on the default output device. False: it did not
  // start, and every stream fails to open.
  [[nodiscard]] virtual bool init() = 0;
  // Loads the nine decoder plug-ins from `folder` in their fixed order;
  // one that does not load is skipped. Returns how many loaded.
  virtual int loadDecoderPlugins(const std::filesystem::path& folder) = 0;

  // A stream of a local file, or of a network address (blocks until the
  // first data arrived or the open failed). 0 when it cannot be opened.
  [[nodiscard]] virtual StreamHandle createFileStream(const std::filesystem::path& file) = 0;
  [[nodiscard]] virtual StreamHandle createAddressStream(const std::string& address) = 0;
  virtual void freeStream(StreamHandle stream) = 0;

  // `restart` plays from the start; otherwise from where it is.
  [[nodiscard]] virtual bool play(StreamHandle stream, bool restart) = 0;
  [[nodiscard]] virtual bool pause(StreamHandle stream) = 0;
  [[nodiscard]] virtual StreamState isActive(StreamHandle stream) = 0;

  // What the device has played of the stream, and its whole length.
  [[nodiscard]] virtual std::optional<double> getPosition(StreamHandle stream) = 0;
  [[nodiscard]] virtual std::optional<double> getLength(StreamHandle stream) = 0;
  // False when the engine refuses the position (past the end, say): the
  // stream then stays where it was.
  [[nodiscard]] virtual bool setPosition(StreamHandle stream, double seconds) = 0;

  // The rate the stream's samples are played at (its own rate at first);
  // changing it changes the speed and the pitch at once.
  [[nodiscard]] virtual std::optional<float> sampleRate(StreamHandle stream) = 0;
  [[nodiscard]] virtual bool setSampleRate(StreamHandle stream, float hertz) = 0;
  // The tempo with the pitch kept (1 is normal); false from setTempo when
  // the engine has no time stretch.
  [[nodiscard]] virtual std::optional<float> tempo(StreamHandle stream) = 0;
  [[nodiscard]] virtual bool setTempo(StreamHandle stream, float tempo) = 0;

  // The voice clean-up (steady noise lowered, quiet speech raised) on or
  // off, and the stream made louder by 0 to 12 dB through a limiter. Heard
  // at once; positions stay as they are. False when the engine cannot do it
  // for the stream: it then plays as it did.
  [[nodiscard]] virtual bool setVoiceCleanup(StreamHandle stream, bool on) = 0;
  [[nodiscard]] virtual bool setBoost(StreamHandle stream, float decibels) = 0;

  [[nodiscard]] virtual DownloadProgress download(StreamHandle stream) = 0;
};

}  // namespace zelvo::audio
