// The decoding core against ffmpeg's own decode of the same files.
#include "decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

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
                                    length / 2 + 20000, std::int64_t{0}}) {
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
      EXPECT_LE(worst, 64);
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

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, ::testing::ValuesIn(test::audioFixtures()),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

TEST(DecoderFilter, CodecNotEnabledDoesNotOpen) {
  const CodecFilter noFlac = [](const char* codec) { return std::string(codec) != "flac"; };
  OpenError error = OpenError::none;
  EXPECT_FALSE(openFile(test::fixtureDirectory() / "tone.flac", noFlac, &error));
  EXPECT_EQ(error, OpenError::codec);
  EXPECT_TRUE(openFile(test::fixtureDirectory() / "tone.wav", noFlac));
  EXPECT_TRUE(openFile(test::fixtureDirectory() / "tone-cbr.mp3", noFlac));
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
