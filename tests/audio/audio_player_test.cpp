// AudioPlayer over our bass.dll, started as Zelvo starts it: the library
// folder set first, then init with all defaults and the nine plug-ins. The
// folder is a copy of dist\plugins without bassflac.dll.
#include "audio/audio_player.h"
#include "zelvo_audio_api.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "audiolib/fixtures.h"
#include "platform/handles.h"
#include "temp_dir.h"

namespace zelvo::audio {
namespace {

class WithoutFlacPlugin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<test::TempDir>();
    const auto plugins = home_->path() / "plugins";
    std::filesystem::create_directories(plugins);
    for (const auto& entry : std::filesystem::directory_iterator(test::buildTreePath("dist\\plugins")))
      if (entry.path().filename() != "bassflac.dll") std::filesystem::copy_file(entry.path(), plugins / entry.path().filename());
    SetDllDirectoryW((plugins.wstring() + L"\\").c_str());
    started_ = player_.init();
    pluginsLoaded_ = player_.loadDecoderPlugins(plugins);
  }
  static void TearDownTestSuite() {
    // The library's output thread ends before the process does, rather than
    // being cut off by the exit in the middle of a call into the sound driver.
    if (started_) player_.free();
    started_ = false;
    home_.reset();
  }

  static std::filesystem::path fixture(const char* name) { return test::fixtureDirectory() / name; }

  static inline std::unique_ptr<test::TempDir> home_;
  static inline AudioPlayer player_;
  static inline bool started_ = false;
  static inline int pluginsLoaded_ = 0;
};

TEST_F(WithoutFlacPlugin, FlacFailsWhileMp3AndWavPlay) {
  ASSERT_TRUE(started_);
  EXPECT_EQ(pluginsLoaded_, 8);
  EXPECT_EQ(player_.createFileStream(fixture("tone.flac")), 0u);
  EXPECT_EQ(AudioPlayer::lastError(), BASS_ERROR_CODEC);
  for (const char* name : {"tone-cbr.mp3", "tone.wav", "tone.ogg", "tone.m4a"}) {
    SCOPED_TRACE(name);
    const StreamHandle stream = player_.createFileStream(fixture(name));
    ASSERT_NE(stream, 0u);
    EXPECT_TRUE(player_.play(stream, true));
    EXPECT_EQ(player_.isActive(stream), StreamState::Playing);
    EXPECT_TRUE(player_.pause(stream));
    EXPECT_EQ(player_.isActive(stream), StreamState::Paused);
    player_.freeStream(stream);
    EXPECT_EQ(player_.isActive(stream), StreamState::Stopped);
  }
}

TEST_F(WithoutFlacPlugin, MissingPathWithNoOtherSourceDoesNotCallTheLibrary) {
  // The library records an error for every call it gets: a known one stays
  // when createStream does not call it.
  EXPECT_FALSE(player_.pause(12345));
  ASSERT_EQ(AudioPlayer::lastError(), BASS_ERROR_HANDLE);
  EXPECT_EQ(player_.createFileStream(fixture("no-such-file.mp3")), 0u);
  EXPECT_EQ(player_.createStream({}, "", ""), 0u);
  EXPECT_FALSE(player_.play(0, true));
  EXPECT_EQ(AudioPlayer::lastError(), BASS_ERROR_HANDLE);
}

TEST_F(WithoutFlacPlugin, SourcesAreTriedInOrder) {
  const std::string wav = test::fileBytes(fixture("tone.wav"));
  // A missing path falls to the memory block.
  const StreamHandle fromMemory = player_.createStream(fixture("no-such-file.mp3"), wav, "http://127.0.0.1:1/x.mp3");
  ASSERT_NE(fromMemory, 0u);
  EXPECT_DOUBLE_EQ(*player_.getLength(fromMemory), (wav.size() - 44) / 4 / 44100.0);
  player_.freeStream(fromMemory);
  // No block: the address is used (nothing listens there).
  EXPECT_EQ(player_.createStream(fixture("no-such-file.mp3"), "", "http://127.0.0.1:1/x.mp3"), 0u);
  EXPECT_EQ(AudioPlayer::lastError(), BASS_ERROR_FILEOPEN);
}

TEST_F(WithoutFlacPlugin, PositionsAndConversions) {
  const StreamHandle stream = player_.createFileStream(fixture("tone.wav"));
  ASSERT_NE(stream, 0u);
  // Seconds go to the library as whole frames and come back exactly.
  EXPECT_TRUE(player_.setPosition(stream, 1.5));
  EXPECT_DOUBLE_EQ(*player_.getPosition(stream), 1.5);
  EXPECT_DOUBLE_EQ(*player_.getLength(stream), 2.5);
  EXPECT_FALSE(player_.setPosition(stream, 2.6));  // past the end: refused, where it was
  EXPECT_FALSE(player_.setPosition(stream, -1));
  EXPECT_DOUBLE_EQ(*player_.getPosition(stream), 1.5);
  EXPECT_FLOAT_EQ(*player_.sampleRate(stream), 44100.0f);
  EXPECT_TRUE(player_.setSampleRate(stream, 22050));
  EXPECT_FLOAT_EQ(*player_.sampleRate(stream), 22050.0f);
  EXPECT_TRUE(player_.setTempo(stream, 1.5f));
  EXPECT_FLOAT_EQ(*player_.tempo(stream), 1.5f);
  const DownloadProgress local = player_.download(stream);
  EXPECT_FALSE(local.buffered && local.total && *local.buffered < *local.total);
  EXPECT_TRUE(player_.setStreamVolume(stream, 0.5f));
  EXPECT_EQ(player_.getStreamVolume(stream), 0.5f);
  EXPECT_EQ(player_.getTags(stream), "");
  std::array<float, 128> spectrum;
  spectrum.fill(7.0f);
  EXPECT_TRUE(player_.getSpectrum(stream, spectrum));
  EXPECT_EQ(spectrum[5], 0.0f);  // nothing played yet
  EXPECT_TRUE(player_.stop(stream));
  player_.freeStream(stream);
  EXPECT_EQ(player_.getPosition(stream), std::nullopt);
  EXPECT_EQ(player_.getLength(stream), std::nullopt);
}

// Names reach the library as UTF-16: whatever the system can name opens,
// GBK or not. What is no recording fails to open, quietly.
TEST_F(WithoutFlacPlugin, EveryNameOpensAndWhatIsNoRecordingDoesNot) {
  test::TempDir dir;
  const std::filesystem::path tone = fixture("tone.wav");
  // Names as the user's recorders and colleagues make them.
  const std::filesystem::path names[] = {
      dir.path() / L"\uC778\uD130\uBDF0 2026.wav",                           // 인터뷰 2026
      dir.path() / L"\u00C4rztin Gespr\u00E4ch.wav",                         // Ärztin Gespräch
      dir.path() / L"Pe\u00F1a.wav",                                         // Peña
      dir.path() / L"\u5F55\u97F3\U0001F600.wav",                            // 录音😀
      dir.path() / L"\u4F1A\u8BAE \u2013 2026.wav",                          // 会议 – 2026
      dir.path() / (std::wstring(240, L'\u5F55') + L".wav"),                 // a long one, past MAX_PATH
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.wstring().size());
    std::filesystem::copy_file(tone, name);
    const StreamHandle stream = player_.createFileStream(name);
    ASSERT_NE(stream, 0u);
    EXPECT_DOUBLE_EQ(*player_.getLength(stream), 2.5);
    player_.freeStream(stream);
  }

  const std::filesystem::path folder = dir.path() / L"\u5F55\u97F3.mp3";  // 录音.mp3
  std::filesystem::create_directory(folder);
  std::ofstream(dir.path() / "empty.mp3", std::ios::binary).close();
  {
    // Not audio, and no byte that could start an MPEG frame.
    std::string bytes(64 * 1024, '\0');
    std::uint32_t seed = 12345;
    for (char& b : bytes) b = static_cast<char>((seed = seed * 1103515245 + 12345) >> 25);
    std::ofstream(dir.path() / "garbage.mp3", std::ios::binary) << bytes;
  }
  const auto locked = dir.path() / "locked.wav";
  std::filesystem::copy_file(tone, locked);
  // Another program holds it open and shares nothing.
  const platform::ScopedHandle lock(
      CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(lock);
  // A name no file system keeps: a lone surrogate.
  const std::filesystem::path broken = dir.path() / std::wstring(L"\xD800x.wav");
  const struct {
    const char* what;
    std::filesystem::path path;
  } failing[] = {
      {"a folder", folder},
      {"a zero-byte file", dir.path() / "empty.mp3"},
      {"garbage named .mp3", dir.path() / "garbage.mp3"},
      {"a file another program holds unshared", locked},
      {"a missing file", dir.path() / "missing.mp3"},
      {"a path of 32 767 characters", dir.path() / std::wstring(32767, L'a')},
      {"a lone surrogate in the name", broken},
  };
  for (const auto& c : failing) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(player_.createFileStream(c.path), 0u);
  }
}

// The waveform's samples: a decode stream beside the playing one reads the
// whole recording; a playing stream gives no samples.
TEST_F(WithoutFlacPlugin, DecodeStreamsReadEverySampleOfARecordingOnce) {
  for (const char* name : {"tone.wav", "tone-cbr.mp3", "speech.mp3"}) {
    SCOPED_TRACE(name);
    const StreamHandle playing = player_.createFileStream(fixture(name));
    const StreamHandle decode = player_.createDecodeStream(fixture(name));
    ASSERT_NE(decode, 0u);
    const std::optional<SampleFormat> format = player_.sampleFormat(decode);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->rate, std::string(name) == "speech.mp3" ? 22050 : 44100);
    EXPECT_EQ(format->channels, std::string(name) == "speech.mp3" ? 1 : 2);
    std::vector<std::int16_t> block(1000 * format->channels);
    std::size_t frames = 0;
    while (const std::optional<std::size_t> got = player_.readSamples(decode, block.data(), 1000)) {
      if (*got == 0) break;
      frames += *got;
    }
    EXPECT_NEAR(static_cast<double>(frames) / format->rate, player_.getLength(playing).value_or(0), 0.001);
    EXPECT_EQ(player_.readSamples(decode, block.data(), 1000), std::optional<std::size_t>(0)) << "at its end";
    EXPECT_EQ(player_.readSamples(playing, block.data(), 1000), std::nullopt) << "a playing stream";
    EXPECT_EQ(player_.createDecodeTwin(playing), 0u) << "a file downloads nothing";
    player_.freeStream(decode);
    player_.freeStream(playing);
    EXPECT_EQ(player_.readSamples(decode, block.data(), 1000), std::nullopt) << "freed";
  }
  EXPECT_EQ(player_.createDecodeStream(fixture("missing.wav")), 0u);
  EXPECT_EQ(player_.createDecodeStream(fixture("tone.flac")), 0u) << "no plug-in";
}

TEST(AudioPlayerColour, ComponentsOfAWindowsColour) {
  const struct {
    int which;
    int expected;
  } cases[] = {{1, 90}, {2, 73}, {3, 61}, {0, 0}, {4, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(AudioPlayer::colourComponent(4016474, c.which), c.expected) << c.which;
}

}  // namespace
}  // namespace zelvo::audio
