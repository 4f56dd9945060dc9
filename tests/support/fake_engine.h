// An audio engine for tests: no device and no sound server. Recordings are
// registered by path or address with a length and a rate; the device's
// clock only moves when the test says so (advance), so a test knows exactly
// where a stream is. Streams behave as the library's do where the program
// relies on it: play from the start or on, pause, end at the length (the
// state goes to stopped and the stream stays open), positions past the end
// refused, the sample rate and the tempo changing the speed. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "audio/audio_engine.h"

namespace zelvo::test {

// A recording the fake engine knows.
struct FakeRecording {
  double seconds = 60;
  float rate = 44100;
  // A network stream's download figures; nothing for a local file.
  audio::DownloadProgress download = {};
};

class FakeEngine final : public audio::AudioEngine {
 public:
  using Recording = FakeRecording;

  void addFile(const std::filesystem::path& file, Recording recording = {});
  void removeFile(const std::filesystem::path& file);
  void addAddress(const std::string& address, Recording recording = {});
  // The device plays `seconds` of wall time: playing streams move on.
  void advance(double seconds);

  // Switches: the engine does not start; every call fails; play fails (a
  // device that is gone); there is no time stretch.
  void failStart(bool fail) { failStart_ = fail; }
  void failEveryCall(bool fail) { failEverything_ = fail; }
  void failPlay(bool fail) { failPlay_ = fail; }
  void withoutTimeStretch() { timeStretch_ = false; }
  // The voice clean-up and the boost cannot be set up (their filters fail).
  void withoutVoiceFilter() { voiceFilter_ = false; }
  // Runs (without the engine's lock) inside each createAddressStream, before
  // it answers: a test blocks there to make an open slow.
  void onAddressOpen(std::function<void(const std::string&)> hook);

  // What happened.
  int streamsOpen() const;
  int streamsCreated() const;
  bool isOpen(audio::StreamHandle stream) const;
  std::filesystem::path lastFileOpened() const;
  // The clean-up and the boost a stream plays with; nothing for no stream.
  std::optional<bool> voiceCleanup(audio::StreamHandle stream) const;
  std::optional<float> boost(audio::StreamHandle stream) const;

  // AudioEngine.
  [[nodiscard]] bool init() override;
  int loadDecoderPlugins(const std::filesystem::path& folder) override;
  [[nodiscard]] audio::StreamHandle createFileStream(const std::filesystem::path& file) override;
  [[nodiscard]] audio::StreamHandle createAddressStream(const std::string& address) override;
  void freeStream(audio::StreamHandle stream) override;
  [[nodiscard]] bool play(audio::StreamHandle stream, bool restart) override;
  [[nodiscard]] bool pause(audio::StreamHandle stream) override;
  [[nodiscard]] audio::StreamState isActive(audio::StreamHandle stream) override;
  [[nodiscard]] std::optional<double> getPosition(audio::StreamHandle stream) override;
  [[nodiscard]] std::optional<double> getLength(audio::StreamHandle stream) override;
  [[nodiscard]] bool setPosition(audio::StreamHandle stream, double seconds) override;
  [[nodiscard]] std::optional<float> sampleRate(audio::StreamHandle stream) override;
  [[nodiscard]] bool setSampleRate(audio::StreamHandle stream, float hertz) override;
  [[nodiscard]] std::optional<float> tempo(audio::StreamHandle stream) override;
  [[nodiscard]] bool setTempo(audio::StreamHandle stream, float tempo) override;
  [[nodiscard]] bool setVoiceCleanup(audio::StreamHandle stream, bool on) override;
  [[nodiscard]] bool setBoost(audio::StreamHandle stream, float decibels) override;
  [[nodiscard]] audio::DownloadProgress download(audio::StreamHandle stream) override;

 private:
  struct Stream {
    Recording recording;
    double position = 0;
    audio::StreamState state = audio::StreamState::Stopped;
    float rate = 44100;
    float tempo = 1;
    bool cleanup = false;
    float boost = 0;
  };
  Stream* find(audio::StreamHandle stream);
  audio::StreamHandle add(const Recording& recording);

  mutable std::mutex mutex_;
  std::map<std::filesystem::path, Recording> files_;
  std::map<std::string, Recording> addresses_;
  std::map<audio::StreamHandle, Stream> streams_;
  audio::StreamHandle next_ = 1;
  int created_ = 0;
  std::filesystem::path lastFile_;
  std::function<void(const std::string&)> addressHook_;
  bool failStart_ = false, failEverything_ = false, failPlay_ = false, timeStretch_ = true, voiceFilter_ = true;
};

}  // namespace zelvo::test
