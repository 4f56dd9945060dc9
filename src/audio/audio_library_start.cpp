#include "audio/audio_library_start.h"

namespace zelvo::audio {

AudioLibraryStart::AudioLibraryStart(AudioEngine& engine, std::filesystem::path pluginFolder)
    : thread_([this, &engine, folder = std::move(pluginFolder)] {
        // A library that does not start leaves every stream failing to open;
        // the plug-ins are loaded either way, as the program always did.
        started_ = engine.init();
        engine.loadDecoderPlugins(folder);
      }) {}

AudioLibraryStart::~AudioLibraryStart() { wait(); }

bool AudioLibraryStart::wait() {
  if (thread_.joinable()) thread_.join();
  return started_;
}

}  // namespace zelvo::audio
