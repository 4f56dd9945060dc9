// AudioPlayer: the audio engine over our audio library (bass.dll, bound at
// run time from the library search path, so the program starts without it;
// every call then fails). It is the only code that names the library's
// functions and constants: positions and lengths go in and out as seconds,
// file names as UTF-16 (the library's Unicode flag), states as StreamState.
// Besides the engine's operations it keeps a few more of the library's
// calls (free, stop, tags, spectrum, a stream's volume) that its tests use.
// Callable from any thread: the library locks itself.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "audio/audio_engine.h"

namespace zelvo::audio {

class AudioPlayer final : public AudioEngine {
 public:
  // The default output device, 44 100 Hz, no flags, no window.
  [[nodiscard]] bool init() override;
  bool free();
  int loadDecoderPlugins(const std::filesystem::path& folder) override;

  // Exactly one source is used, in this order: an existing file at `path`,
  // else the memory block, else the address; 0 when none opens.
  [[nodiscard]] StreamHandle createStream(const std::filesystem::path& path, const std::string& memory,
                                          const std::string& address, std::int64_t offset = 0);
  [[nodiscard]] StreamHandle createFileStream(const std::filesystem::path& file) override;
  [[nodiscard]] StreamHandle createAddressStream(const std::string& address) override;
  void freeStream(StreamHandle stream) override;

  [[nodiscard]] bool play(StreamHandle stream, bool restart) override;
  [[nodiscard]] bool pause(StreamHandle stream) override;
  bool stop(StreamHandle stream);
  [[nodiscard]] StreamState isActive(StreamHandle stream) override;

  [[nodiscard]] std::optional<double> getPosition(StreamHandle stream) override;
  [[nodiscard]] std::optional<double> getLength(StreamHandle stream) override;
  [[nodiscard]] bool setPosition(StreamHandle stream, double seconds) override;

  [[nodiscard]] std::optional<float> sampleRate(StreamHandle stream) override;
  [[nodiscard]] bool setSampleRate(StreamHandle stream, float hertz) override;
  [[nodiscard]] std::optional<float> tempo(StreamHandle stream) override;
  [[nodiscard]] bool setTempo(StreamHandle stream, float tempo) override;
  [[nodiscard]] bool setVoiceCleanup(StreamHandle stream, bool on) override;
  [[nodiscard]] bool setBoost(StreamHandle stream, float decibels) override;

  [[nodiscard]] DownloadProgress download(StreamHandle stream) override;

  [[nodiscard]] StreamHandle createDecodeStream(const std::filesystem::path& file) override;
  [[nodiscard]] StreamHandle createDecodeTwin(StreamHandle playing) override;
  [[nodiscard]] std::optional<SampleFormat> sampleFormat(StreamHandle stream) override;
  [[nodiscard]] std::optional<std::size_t> readSamples(StreamHandle stream, std::int16_t* out,
                                                       std::size_t frames) override;

  // The rest of the wrapper.
  std::string getTags(StreamHandle stream);
  // The latest 256-point spectrum into `values` (zeros when there is none);
  // false when the library gave none.
  bool getSpectrum(StreamHandle stream, std::array<float, 128>& values);
  bool setStreamVolume(StreamHandle stream, float value);
  std::optional<float> getStreamVolume(StreamHandle stream);
  // For a Windows colour 0x00BBGGRR: 1 the red byte, 2 green, 3 blue, else 0.
  static int colourComponent(std::uint32_t colour, int which);
  // The library's code for the last failure on this thread.
  static int lastError();
};

}  // namespace zelvo::audio
