#include "audio/audio_library_start.h"

namespace zelvo::audio {

AudioLibraryStart::AudioLibraryStart(AudioPlayer& player, std::filesystem::path executableDirectory)
    : thread_([this, &player, home = std::move(executableDirectory)] {
        player.init();
        loadDecoderPlugins(home);
      }) {}

AudioLibraryStart::~AudioLibraryStart() { wait(); }

void AudioLibraryStart::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zelvo::audio
