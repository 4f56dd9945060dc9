// The decoding core against ffmpeg's own decode of the same files.
#include "decoder.h"

#include <gtest/gtest.h>

#include "zelvo_codec_claims.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "audiolib/fixtures.h"

namespace zelvo::audiolib {
namespace {

using test::AudioFixture;

std::unique_ptr<Decoder> openFile(const std::filesystem::path& path, const CodecFilter& filter = {},
                                  OpenError* error = nullptr) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (!file) return nullptr;
  return Decoder::open(std::make_unique<FileSource>(file, 0, -1), filter, {}, error);
}

std::unique_ptr<Decoder> openBytes(const std::string& bytes, OpenError* error = nullptr) {
  return Decoder::open(
      std::make_unique<MemorySource>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), {}, {},
      error);
}

std::vector<std::int16_t> readAll(Decoder& decoder) {
  std::vector<std::int16_t> out;
  std::vector<std::int16_t> chunk(4096 * decoder.channels());
  while (const std::int64_t n = decoder.read(chunk.data(), 4096))
    out.insert(out.end(), chunk.begin(), chunk.begin() + n * decoder.channels());
  return out;
}

class EveryFormat : public ::testing::TestWithParam<AudioFixture> {};

TEST_P(EveryFormat, DecodesLikeFfmpeg) {
  const AudioFixture& f = GetParam();
  auto decoder = openFile(test::fixtureDirectory() / f.file);
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->sampleRate(), f.rate);
  EXPECT_EQ(decoder->channels(), f.channels);
  const std::vector<std::int16_t> reference = test::referenceSamples(f.file);
  const std::int64_t trueLength = static_cast<std::int64_t>(reference.size()) / f.channels;
  ASSERT_GT(trueLength, 0);
  EXPECT_LE(std::llabs(decoder->lengthFrames() - trueLength), f.frameSize) << decoder->lengthFrames();
  EXPECT_EQ(decoder->positionFrames(), 0);
  const std::vector<std::int16_t> samples = readAll(*decoder);
  ASSERT_EQ(samples.size(), reference.size());
  EXPECT_TRUE(samples == reference);
  EXPECT_TRUE(decoder->atEnd());
}

TEST_P(EveryFormat, SeeksExactly) {
  const AudioFixture& f = GetParam();
  auto decoder = openFile(test::fixtureDirectory() / f.file);
  ASSERT_TRUE(decoder);
  const std::vector<std::int16_t> reference = test::referenceSamples(f.file);
  const std::int64_t length = decoder->lengthFrames();
  // Backwards and forwards, short steps and long jumps, odd sample offsets.
  for (const std::int64_t target : {length / 2 + 17, length / 5, length - 333, std::int64_t{7}, length / 2 + 100,
                                    std::min(length / 2 + 20000, length - 1), std::int64_t{0}}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(decoder->seek(target));
    EXPECT_EQ(decoder->positionFrames(), target);
    std::vector<std::int16_t> chunk(256 * f.channels);
    const std::int64_t n = decoder->read(chunk.data(), 256);
    ASSERT_GT(n, 0);
    EXPECT_EQ(decoder->positionFrames(), target + n);
    const auto expected = reference.begin() + target * f.channels;
    if (f.lossless || target == 0) {
      EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + n * f.channels, expected));
    } else if (target + 2 * f.frameSize < length) {
      // Lossy decoders restart from a point before the target; once warmed
      // up they give ffmpeg's samples to within rounding. (In the last
      // frames AAC and AC-3 differ after a seek: not compared there.)
      int worst = 0;
      for (std::int64_t i = 0; i < n * f.channels; ++i) worst = std::max(worst, std::abs(chunk[i] - expected[i]));
      EXPECT_LE(worst, f.seekTolerance);
    }
  }
  EXPECT_FALSE(decoder->seek(length + 1));
  EXPECT_EQ(decoder->positionFrames(), 256);
  // The very end is a place like any other, however far the decoder has
  // read ahead: reading there gives nothing.
  ASSERT_TRUE(decoder->seek(length));
  EXPECT_EQ(decoder->positionFrames(), length);
  std::vector<std::int16_t> after(256 * f.channels);
  EXPECT_EQ(decoder->read(after.data(), 256), 0);
}

// The part of the library the table names for a format is the one that
// claims its codec: with that plug-in missing it fails, and only then.
TEST_P(EveryFormat, IsClaimedByTheLibraryTheTableNames) {
  const AudioFixture& f = GetParam();
  auto decoder = openFile(test::fixtureDirectory() / f.file);
  ASSERT_TRUE(decoder);
  const char* claimant = zelvo_codec_claimant(decoder->codecName().c_str());
  ASSERT_NE(claimant, nullptr) << decoder->codecName();
  EXPECT_STREQ(claimant, f.plugin) << decoder->codecName();
}

// What the library is tested to open, the program's open dialog offers.
TEST_P(EveryFormat, HasAnExtensionTheFileTableOffers) {
  const std::string extension = std::filesystem::path(GetParam().file).extension().string().substr(1);
  std::size_t count = 0;
  const zelvo_file_type* types = zelvo_file_types(&count);
  EXPECT_TRUE(std::any_of(types, types + count, [&](const zelvo_file_type& t) { return extension == t.extension; }))
      << extension;
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, ::testing::ValuesIn(test::audioFixtures()),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

// The program loads the plug-ins in the order the claims first name them:
// the order it has always loaded them in.
TEST(CodecClaims, NameEachPluginOnceInItsLoadOrder) {
  std::vector<std::string> named;
  for (std::size_t i = 0; const char* name = zelvo_claiming_plugin(i); ++i) named.push_back(name);
  EXPECT_EQ(named, (std::vector<std::string>{"basswma", "bass_aac", "bass_ac3", "bass_alac", "bassflac", "bass_ape",
                                             "basswv", "bass_tta", "bass_mpc"}));
}

TEST(DecoderFilter, CodecNotEnabledDoesNotOpen) {
  const CodecFilter noFlac = [](const char* codec) { return std::string(codec) != "flac"; };
  OpenError error = OpenError::none;
  EXPECT_FALSE(openFile(test::fixtureDirectory() / "tone.flac", noFlac, &error));
  EXPECT_EQ(error, OpenError::codec);
  EXPECT_TRUE(openFile(test::fixtureDirectory() / "tone.wav", noFlac));
  EXPECT_TRUE(openFile(test::fixtureDirectory() / "tone-cbr.mp3", noFlac));
}

// A phone call's AMR: "#!AMR\n", then 12.2 kbit/s frames of 32 bytes, each
// 160 samples. In its pauses an encoder sends no-data frames (type 15, one
// byte) and comfort-noise frames (type 8, six bytes), which FFmpeg decodes
// to nothing: they play as silence of their length.
TEST(DecoderAmr, FramesWithoutSoundPlayAsSilenceOfTheirLength) {
  const std::string amr = test::fileBytes(test::fixtureDirectory() / "speech.amr");
  constexpr std::size_t kFrameBytes = 32;
  constexpr std::int64_t kFrameSamples = 160;
  ASSERT_EQ((amr.size() - 6) % kFrameBytes, 0u);
  const std::int64_t frames = static_cast<std::int64_t>((amr.size() - 6) / kFrameBytes);
  std::string gaps = amr.substr(0, 6);
  for (std::int64_t i = 0; i < frames; ++i) {
    if (i >= 40 && i < 60)
      gaps += '\x7c';  // no data
    else if (i >= 60 && i < 62)
      gaps += std::string("\x44\x01\x02\x03\x04\x05", 6);  // comfort noise
    else
      gaps += amr.substr(6 + i * kFrameBytes, kFrameBytes);
  }
  auto decoder = openBytes(gaps);
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->lengthFrames(), frames * kFrameSamples);
  const std::vector<std::int16_t> samples = readAll(*decoder);
  ASSERT_EQ(static_cast<std::int64_t>(samples.size()), frames * kFrameSamples);
  const std::vector<std::int16_t> reference = test::referenceSamples("speech.amr");
  EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 40 * kFrameSamples, reference.begin()));
  EXPECT_TRUE(std::all_of(samples.begin() + 40 * kFrameSamples, samples.begin() + 62 * kFrameSamples,
                          [](std::int16_t v) { return v == 0; }));
  // Reading on and seeking agree on where the sound after the pause is.
  for (const std::int64_t target : {std::int64_t{100 * kFrameSamples + 33}, std::int64_t{45 * kFrameSamples}}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(decoder->seek(target));
    std::vector<std::int16_t> chunk(256);
    ASSERT_EQ(decoder->read(chunk.data(), 256), 256);
    int worst = 0;
    for (std::size_t i = 0; i < chunk.size(); ++i) worst = std::max(worst, std::abs(chunk[i] - samples[target + i]));
    EXPECT_LE(worst, 64);
  }
}

TEST(DecoderAmr, AFrameCutInTheMiddleEndsTheRecording) {
  const std::string amr = test::fileBytes(test::fixtureDirectory() / "speech.amr");
  auto decoder = openBytes(amr.substr(0, 6 + 50 * 32 + 13));
  ASSERT_TRUE(decoder);
  EXPECT_NEAR(static_cast<double>(decoder->lengthFrames()), 50 * 160, 160);
  const std::int64_t length = decoder->lengthFrames();
  EXPECT_EQ(static_cast<std::int64_t>(readAll(*decoder).size()), length);
  ASSERT_TRUE(decoder->seek(length / 2));
  EXPECT_EQ(static_cast<std::int64_t>(readAll(*decoder).size()), length - length / 2);
}

// Every container, cut inside its header, fails to open as any bad
// recording does; a video without sound has no stream to open.
TEST(DecoderBadInput, DamagedContainersAndASoundlessVideoDoNotOpen) {
  for (const char* file : {"speech-amr.3gp", "tone.opus", "tone-opus.ogg", "speech.webm", "tone.mka", "video.mp4",
                           "video.m4v", "video.mov", "video.3gp", "video.mkv", "video.webm", "video.avi", "video.wmv",
                           "video.flv"}) {
    SCOPED_TRACE(file);
    OpenError error = OpenError::none;
    EXPECT_FALSE(openBytes(test::fileBytes(test::fixtureDirectory() / file).substr(0, 100), &error));
    EXPECT_EQ(error, OpenError::fileForm);
  }
  OpenError error = OpenError::none;
  EXPECT_FALSE(openFile(test::fixtureDirectory() / "silent.mp4", {}, &error));
  EXPECT_EQ(error, OpenError::fileForm);
}

// Counts what the decoder reads of its source.
class CountingSource final : public ByteSource {
 public:
  CountingSource(std::unique_ptr<ByteSource> inner, std::int64_t* count) : inner_(std::move(inner)), count_(count) {}
  std::int64_t read(std::uint8_t* data, std::int64_t size) override {
    const std::int64_t n = inner_->read(data, size);
    if (n > 0) *count_ += n;
    return n;
  }
  bool seek(std::int64_t position) override { return inner_->seek(position); }
  std::int64_t position() const override { return inner_->position(); }
  std::int64_t size() const override { return inner_->size(); }

 private:
  std::unique_ptr<ByteSource> inner_;
  std::int64_t* count_;
};

// A video past 4 GiB whose sound lies beyond the 4 GiB mark (make_big_video):
// it opens, measures and seeks exactly without reading its way through.
TEST(DecoderBigVideo, SoundPastFourGibibytesOpensMeasuresAndSeeks) {
  const std::filesystem::path path = test::fixtureDirectory() / "big-video.mkv";
  ASSERT_GT(std::filesystem::file_size(path), std::uintmax_t{4} << 30);
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  ASSERT_TRUE(file);
  std::int64_t bytesRead = 0;
  OpenError error = OpenError::none;
  auto decoder = Decoder::open(std::make_unique<CountingSource>(std::make_unique<FileSource>(file, 0, -1), &bytesRead),
                               {}, {}, &error);
  ASSERT_TRUE(decoder) << static_cast<int>(error);
  EXPECT_EQ(decoder->sampleRate(), 8000);
  EXPECT_EQ(decoder->channels(), 1);
  const std::vector<std::int16_t> reference = test::referenceSamples("big-video.mkv");
  EXPECT_EQ(decoder->lengthFrames(), static_cast<std::int64_t>(reference.size()));
  for (const std::int64_t target : {std::int64_t{30 * 8000 + 4003}, std::int64_t{59 * 8000}, std::int64_t{1234}}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(decoder->seek(target));
    std::vector<std::int16_t> chunk(4000);
    ASSERT_EQ(decoder->read(chunk.data(), 4000), 4000);
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), reference.begin() + target));
  }
  EXPECT_LT(bytesRead, 16 << 20);
}

TEST(DecoderMetadata, Id3v1BlockIsFound) {
  std::string bytes = test::fileBytes(test::fixtureDirectory() / "tone-cbr.mp3");
  std::string tag(128, '\0');
  tag.replace(0, 3, "TAG");
  tag.replace(3, 5, "Title");
  auto decoder = openBytes(bytes + tag);
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->id3v1(), tag);
  EXPECT_TRUE(openBytes(bytes)->id3v1().empty());
}

// Bad input gives no decoder or a finite stream, never a crash or a hang.
TEST(DecoderBadInput, FailsOrEndsCleanly) {
  const std::string mp3 = test::fileBytes(test::fixtureDirectory() / "tone-vbr.mp3");
  const std::string flac = test::fileBytes(test::fixtureDirectory() / "tone.flac");
  std::string corrupted = flac;
  std::mt19937 random(7);
  for (std::size_t i = 200; i < corrupted.size(); i += 97) corrupted[i] = static_cast<char>(random());
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* name;
    std::string bytes;
    bool mayOpen;
  };
  const std::vector<Case> cases = {
      {"empty", "", false},
      {"one byte", "R", false},
      {"html", "<!DOCTYPE html><html><body>404 Not Found</body></html>", false},
      {"wav header only", test::fileBytes(test::fixtureDirectory() / "tone.wav").substr(0, 44), false},
      {"half an mp3", mp3.substr(0, mp3.size() / 2), true},
      {"flac cut in its header", flac.substr(0, 30), false},
      {"corrupted flac", corrupted, true},
      {"noise", noise, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenError error = OpenError::none;
    auto decoder = openBytes(c.bytes, &error);
    if (!c.mayOpen) {
      EXPECT_FALSE(decoder);
      EXPECT_NE(error, OpenError::none);
    }
    if (decoder) {
      readAll(*decoder);
      decoder->seek(decoder->lengthFrames() / 2);
      readAll(*decoder);
    }
  }
}

TEST(DecoderBadInput, HalfAnMp3EndsAtItsRealLength) {
  const std::string mp3 = test::fileBytes(test::fixtureDirectory() / "tone-cbr.mp3");
  auto decoder = openBytes(mp3.substr(0, mp3.size() / 2));
  ASSERT_TRUE(decoder);
  const std::int64_t decoded = static_cast<std::int64_t>(readAll(*decoder).size()) / 2;
  EXPECT_NEAR(static_cast<double>(decoder->lengthFrames()), static_cast<double>(decoded), 1152);
  EXPECT_NEAR(static_cast<double>(decoded), 44100 * 1.25, 44100 * 0.1);
}

}  // namespace
}  // namespace zelvo::audiolib
