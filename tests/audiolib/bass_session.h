// The library, started once per test program: default device, 44.1 kHz,
// and every plug-in from dist/plugins.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "audiolib/fixtures.h"
#include "support/wait.h"
#include "zelvo_audio_api.h"

namespace zelvo::test {

inline const char* const kPluginNames[] = {"basswma.dll", "bass_aac.dll", "bass_ac3.dll",
                                           "bass_alac.dll", "bassflac.dll", "bass_ape.dll",
                                           "basswv.dll", "bass_tta.dll", "bass_mpc.dll"};

inline std::filesystem::path pluginsDirectory() { return buildTreePath("dist\\plugins"); }

// Frees the library once every test has run: the output thread then closes
// its device itself instead of being cut off mid-write when the process
// ends, which Wine's sound driver does not always survive.
class AudioLibraryEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { BASS_Free(); }
};

inline bool startAudioLibrary() {
  static const bool started = [] {
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) return false;
    ::testing::AddGlobalTestEnvironment(new AudioLibraryEnvironment);  // gtest owns it
    for (const char* name : kPluginNames) BASS_PluginLoad((pluginsDirectory() / name).string().c_str(), 0);
    return true;
  }();
  return started;
}

inline std::string fixturePath(const std::string& file) { return (fixtureDirectory() / file).string(); }

}  // namespace zelvo::test
