// Without bass.dll anywhere on the search path every call fails quietly.
#include "audio/audio_player.h"
#include "zelvo_audio_api.h"

#include <gtest/gtest.h>

namespace zelvo::audio {
namespace {

TEST(AudioPlayerWithoutLibrary, EveryCallFails) {
  AudioPlayer player;
  // Init fails first, so every later call meets a library that never loaded, and handle 1 was
  // never created.
  EXPECT_FALSE(player.init());
  EXPECT_EQ(player.loadDecoderPlugins("C:\\nowhere"), 0);
  EXPECT_EQ(player.createFileStream("C:\\windows\\win.ini"), 0u);
  EXPECT_EQ(player.createStream({}, "RIFF", ""), 0u);
  EXPECT_FALSE(player.play(1, true));
  // A stream the player cannot ask about reads as Stopped.
  EXPECT_EQ(player.isActive(1), StreamState::Stopped);
  EXPECT_EQ(player.getLength(1), std::nullopt);
  EXPECT_FALSE(player.setPosition(1, 0));
  // Download still returns a value, with no total in it.
  const DownloadProgress download = player.download(1);
  EXPECT_EQ(download.total, std::nullopt);
  EXPECT_EQ(player.sampleRate(1), std::nullopt);
  EXPECT_FALSE(player.setTempo(1, 1.5f));
  // colourComponent works with no library at all and gives the same 90 as in the test with the
  // library loaded.
  EXPECT_EQ(AudioPlayer::colourComponent(4016474, 1), 90);
}

}  // namespace
}  // namespace zelvo::audio
