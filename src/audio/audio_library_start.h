// Starts the audio engine and loads its decoder plug-ins on a thread of its
// own, so that the window goes on being built meanwhile (opening the sound
// device and mapping the library take tens of milliseconds under Wine). The
// same calls as on the calling thread, in the same order: the engine's
// start, then the nine plug-ins. Nothing may use the engine before wait()
// returned; the destructor waits too.
#pragma once

#include <filesystem>
#include <thread>

#include "audio/audio_engine.h"

namespace zelvo::audio {

class AudioLibraryStart {
 public:
  // `engine` must outlive the wait. The library is looked for where
  // AudioPlayer looks: set the DLL folder before this.
  AudioLibraryStart(AudioEngine& engine, std::filesystem::path pluginFolder);
  ~AudioLibraryStart();
  AudioLibraryStart(const AudioLibraryStart&) = delete;
  AudioLibraryStart& operator=(const AudioLibraryStart&) = delete;

  // Once both are done; true when the engine started. Later calls return
  // at once with the same answer.
  bool wait();

 private:
  bool started_ = false;
  std::thread thread_;
};

}  // namespace zelvo::audio
