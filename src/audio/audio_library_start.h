// Starts the audio library and loads its decoder plug-ins on a thread of its
// own, so that the window goes on being built meanwhile (opening the sound
// device and mapping the library take tens of milliseconds under Wine). The
// same calls as on the calling thread, in the same order: the library's
// start, then the nine plug-ins. Nothing may use the library before wait()
// returned; the destructor waits too.
#pragma once

#include <filesystem>
#include <thread>

#include "audio/audio_player.h"

namespace zelvo::audio {

class AudioLibraryStart {
 public:
  // `player` must outlive the wait. The library is looked for where
  // AudioPlayer looks: set the DLL folder before this.
  AudioLibraryStart(AudioPlayer& player, std::filesystem::path executableDirectory);
  ~AudioLibraryStart();
  AudioLibraryStart(const AudioLibraryStart&) = delete;
  AudioLibraryStart& operator=(const AudioLibraryStart&) = delete;

  // Once both are done. Later calls return at once.
  void wait();

 private:
  std::thread thread_;
};

}  // namespace zelvo::audio
