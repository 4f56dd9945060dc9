// bass.dll through its published functions: every format, positions,
// conversions, samples against ffmpeg's decode, plug-ins and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "audiolib/bass_session.h"

namespace zelvo::test {
namespace {

class Formats : public ::testing::TestWithParam<AudioFixture> {
 protected:
  // SetUp runs before every parameterised test, so the library start is called once per fixture in
  // the same process. On failure the error code is printed.
  void SetUp() override { ASSERT_TRUE(startAudioLibrary()) << BASS_ErrorGetCode(); }
};

TEST_P(Formats, OpensSeeksAndDecodesLikeFfmpeg) {
  const AudioFixture& f = GetParam();
  // FALSE with offset 0 and length 0 opens the whole file from disk. BASS_STREAM_DECODE makes a
  // channel whose samples are pulled with BASS_ChannelGetData instead of being played.
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath(f.file).c_str(), 0, 0, BASS_STREAM_DECODE);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  const std::vector<std::int16_t> reference = referenceSamples(f.file);
  // One sample frame is 16-bit samples times channels; for example, 2 channels give 4 bytes.
  const QWORD frameBytes = 2 * f.channels;
  // The reference holds the samples of every channel interleaved, 2 bytes each, so this is the
  // true decoded byte length.
  const QWORD trueLength = reference.size() * 2;
  const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  // The reported length may miss by up to one codec frame of f.frameSize sample frames. For
  // example, a frameSize of 1024 in stereo allows 4096 bytes either way.
  EXPECT_LE(std::llabs(static_cast<long long>(length) - static_cast<long long>(trueLength)),
            static_cast<long long>(f.frameSize * frameBytes));
  float rate = 0;
  ASSERT_TRUE(BASS_ChannelGetAttribute(stream, BASS_ATTRIB_FREQ, &rate));
  EXPECT_EQ(rate, f.rate);

  // Bytes and seconds convert both ways on whole frames.
  for (const QWORD bytes : {QWORD{0}, frameBytes * 12345, length / frameBytes / 3 * frameBytes, length}) {
    // The byte counts are zero, an arbitrary whole number of frames, a third of the length rounded
    // down to a frame, and the full length.
    const double seconds = BASS_ChannelBytes2Seconds(stream, bytes);
    // Seconds must be whole frames over the rate. For example, 12345 frames at 44100 Hz give about
    // 0.27993 s.
    EXPECT_DOUBLE_EQ(seconds, static_cast<double>(bytes / frameBytes) / f.rate);
    // Converting back must give exactly the same byte count, not one off from rounding.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, seconds), bytes);
  }
  // At 44100 Hz in stereo, one second is 176400 bytes.
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 1.0), static_cast<QWORD>(f.rate) * frameBytes);

  // The targets go from just past the middle down to zero. The final seek to 0 is what leaves the
  // decode loop below reading from the start.
  for (const QWORD target : {length / 2 / frameBytes * frameBytes + 17 * frameBytes, frameBytes * 3, QWORD{0}}) {
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, target, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), target);
  }
  // A seek one frame past the end must be refused with BASS_ERROR_POSITION.
  EXPECT_FALSE(BASS_ChannelSetPosition(stream, length + frameBytes, BASS_POS_BYTE));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
  // The refused seek must leave the position where the last successful seek put it, at 0.
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 0u);

  std::vector<std::int16_t> samples;
  std::vector<std::int16_t> chunk(8192);
  while (true) {
    // got is in bytes, and DWORD -1 means either the end or an error. The check after the loop
    // tells the two apart.
    const DWORD got = BASS_ChannelGetData(stream, chunk.data(), static_cast<DWORD>(chunk.size() * 2));
    if (got == static_cast<DWORD>(-1)) break;
    // Halving the byte count gives the number of 16-bit samples to keep from the chunk.
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got / 2);
  }
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ENDED);
  // This is ASSERT rather than EXPECT so the index loop below never reads past either vector.
  ASSERT_EQ(samples.size(), reference.size());
  // The Windows FFmpeg is built without SIMD: float decoders may round a
  // sample the other way. Integer decoders match exactly.
  int worst = 0;
  // Both samples are promoted to int before subtracting, so the difference of two 16-bit values
  // cannot overflow.
  for (std::size_t i = 0; i < samples.size(); ++i) worst = std::max(worst, std::abs(samples[i] - reference[i]));
  EXPECT_LE(worst, f.lossless ? 0 : 2);
  EXPECT_TRUE(BASS_StreamFree(stream));
}

// One test is made per fixture, named after its file with every non-alphanumeric character
// replaced, because test names allow only letters, digits and underscores. For example,
// "tone-cbr.mp3" becomes "tone_cbr_mp3".
INSTANTIATE_TEST_SUITE_P(Every, Formats, ::testing::ValuesIn(audioFixtures()), [](const auto& info) {
  std::string name = info.param.file;
  // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

class Library : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(startAudioLibrary()); }
};

TEST_F(Library, SecondInitIsRefused) {
  // SetUp has already initialised the library, so a second BASS_Init on the default device (-1)
  // must fail with BASS_ERROR_ALREADY.
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
}

TEST_F(Library, PluginLoadChecksWhatItLoads) {
  // The FLAC plug-in is already loaded when the test runs, so loading it again reports
  // BASS_ERROR_ALREADY and returns no handle.
  EXPECT_EQ(BASS_PluginLoad((pluginsDirectory() / "bassflac.dll").string().c_str(), 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  EXPECT_EQ(BASS_PluginLoad((pluginsDirectory() / "missing.dll").string().c_str(), 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  // A Windows system DLL that exists but is not a plug-in must be rejected as the wrong format,
  // not as a missing file.
  EXPECT_EQ(BASS_PluginLoad("C:\\windows\\system32\\version.dll", 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
}

TEST_F(Library, BadInputFailsWithAReason) {
  // The memory cases below capture these strings by reference, so the strings must outlive the
  // loop.
  const std::string mp3 = fileBytes(fixtureDirectory() / "tone-cbr.mp3");
  std::string noise(20000, '\0');
  // This fills the buffer with a fixed repeating pattern of byte values 0 to 250, so the input is
  // the same on every run.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
  const std::string html = "<html><head><title>Not found</title></head><body>no</body></html>";
  struct Case {
    const char* name;
    std::function<HSTREAM()> create;
    int error;
  };
  // Each case must return handle 0 and leave its own error code. Empty memory, an offset beyond
  // the data, noise and HTML all count as the wrong format; a missing path, a null path or a
  // folder count as open failures.
  const std::vector<Case> cases = {
      {"missing file", [] { return BASS_StreamCreateFile(FALSE, fixturePath("nothing.mp3").c_str(), 0, 0, 0); },
       BASS_ERROR_FILEOPEN},
      {"null path", [] { return BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0); }, BASS_ERROR_FILEOPEN},
      {"folder", [] { return BASS_StreamCreateFile(FALSE, fixtureDirectory().string().c_str(), 0, 0, 0); },
       BASS_ERROR_FILEOPEN},
      {"empty memory", [&] { return BASS_StreamCreateFile(TRUE, mp3.data(), 0, 0, 0); }, BASS_ERROR_FILEFORM},
      {"offset past the block", [&] { return BASS_StreamCreateFile(TRUE, mp3.data(), 900000, mp3.size(), 0); },
       BASS_ERROR_FILEFORM},
      {"noise", [&] { return BASS_StreamCreateFile(TRUE, noise.data(), 0, noise.size(), 0); }, BASS_ERROR_FILEFORM},
      {"html", [&] { return BASS_StreamCreateFile(TRUE, html.data(), 0, html.size(), 0); }, BASS_ERROR_FILEFORM},
      {"offset past the file", [] { return BASS_StreamCreateFile(FALSE, fixturePath("tone.wav").c_str(), 1 << 30, 0, 0); },
       BASS_ERROR_FILEFORM},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE labels any failure with the case name, since all cases share the same two
    // checks.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.create(), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), c.error);
  }
  // Still usable afterwards.
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, mp3.data(), 0, mp3.size(), 0);
  // The same bytes that failed with a length of 0 must open once their real length is given,
  // showing the earlier failures left no state behind.
  EXPECT_NE(stream, 0u);
  BASS_StreamFree(stream);
}

// A recording or video that cannot be played gives no stream, with the
// reason any bad recording gives, whatever its name says; one whose name
// says another format plays what it holds.
TEST_F(Library, DamagedRecordingsAndVideosFailLikeAnyBadRecording) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelvo-damaged-formats";
  std::filesystem::create_directories(folder);
  // The temporary ofstream is closed at the end of the statement, so the file is complete before
  // the library opens the returned path.
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  };
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases;
  // Each container cut inside its header.
  for (const char* file : {"speech-amr.3gp", "tone.opus", "tone-opus.ogg", "speech.webm", "tone.mka", "video.mp4",
                           "video.m4v", "video.mov", "video.3gp", "video.mkv", "video.webm", "video.avi", "video.wmv",
                           "video.flv"})
    cases.push_back({std::string("cut-") + file, fileBytes(fixtureDirectory() / file).substr(0, 100)});
  // The whole file is used here, not a cut, so the failure comes from its content rather than from
  // truncation.
  cases.push_back({"no-sound.mp4", fileBytes(fixtureDirectory() / "silent.mp4")});
  cases.push_back({"page.mkv", "<html><head><title>Not found</title></head><body>no</body></html>"});
  cases.push_back({"empty.amr", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error must be BASS_ERROR_FILEFORM for every case, whatever extension the name carries.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, write(c.name, c.bytes).c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
  }

  // A phone call saved as .mp4 is still AMR, at 8 kHz.
  const std::string amr = fileBytes(fixtureDirectory() / "speech.amr");
  // AMR bytes stored under an .mp4 name must still decode as AMR. A rate of 8000 Hz shows the
  // content, not the name, chose the decoder.
  HSTREAM stream = BASS_StreamCreateFile(FALSE, write("call.mp4", amr).c_str(), 0, 0, BASS_STREAM_DECODE);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  float rate = 0;
  EXPECT_TRUE(BASS_ChannelGetAttribute(stream, BASS_ATTRIB_FREQ, &rate));
  EXPECT_EQ(rate, 8000.0f);
  BASS_StreamFree(stream);

  // An AMR file cut in the middle of a frame plays up to the cut.
  stream = BASS_StreamCreateFile(FALSE, write("cut.amr", amr.substr(0, 6 + 50 * 32 + 13)).c_str(), 0, 0,
                                 BASS_STREAM_DECODE);
  // The cut length assumes a 6-byte header and 32-byte frames, so it ends 13 bytes into frame 51.
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  // Fifty whole frames of 160 samples at 2 bytes each make 16000 bytes, with a tolerance of one
  // frame (320 bytes).
  EXPECT_NEAR(static_cast<double>(length), 50 * 160 * 2, 160 * 2);
  std::vector<char> chunk(8192);
  QWORD total = 0;
  // The bytes actually decoded must match the reported length exactly, so the partial frame is
  // neither counted nor read.
  for (DWORD got; (got = BASS_ChannelGetData(stream, chunk.data(), 8192)) != static_cast<DWORD>(-1);) total += got;
  EXPECT_EQ(total, length);
  BASS_StreamFree(stream);
  std::filesystem::remove_all(folder);
}

// A video past 4 GiB whose sound lies beyond the 4 GiB mark (a hole in the
// file, made by make_big_video): its size, length and seeks are exact.
TEST_F(Library, AVideoPastFourGibibytesOpensMeasuresAndSeeks) {
  const HSTREAM stream =
      BASS_StreamCreateFile(FALSE, fixturePath("big-video.mkv").c_str(), 0, 0, BASS_STREAM_DECODE);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  // The end position must equal the real file size. The next line shows it is above 4294967296, so
  // a 32-bit size would have lost the high part.
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END),
            std::filesystem::file_size(fixtureDirectory() / "big-video.mkv"));
  EXPECT_GT(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END), QWORD{4} << 30);
  const std::vector<std::int16_t> reference = referenceSamples("big-video.mkv");
  EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), reference.size() * 2);
  // The 6 extra bytes put the target off the converted offset, and the position must still come
  // back exactly.
  const QWORD target = BASS_ChannelSeconds2Bytes(stream, 30.5) + 6;
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, target, BASS_POS_BYTE));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), target);
  std::vector<std::int16_t> chunk(4000);
  // 8000 bytes are 4000 samples and must come back in one call.
  ASSERT_EQ(BASS_ChannelGetData(stream, chunk.data(), 8000), 8000u);
  // target / 2 turns the byte position into an index into the reference samples.
  EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), reference.begin() + static_cast<std::ptrdiff_t>(target / 2)));
  BASS_StreamFree(stream);
}

TEST_F(Library, MemoryStreamKeepsItsOwnCopy) {
  std::string bytes = fileBytes(fixtureDirectory() / "tone.flac");
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE);
  ASSERT_NE(stream, 0u);
  // The caller's buffer is zeroed after the stream exists; decoding must still yield the full
  // reference length.
  std::fill(bytes.begin(), bytes.end(), '\0');
  std::vector<std::int16_t> chunk(4096);
  std::size_t total = 0;
  for (DWORD got; (got = BASS_ChannelGetData(stream, chunk.data(), 8192)) != static_cast<DWORD>(-1);) total += got;
  EXPECT_EQ(total, referenceSamples("tone.flac").size() * 2);
  BASS_StreamFree(stream);
}

TEST_F(Library, FileOffsetSkipsALeadingBlock) {
  const std::string mp3 = fileBytes(fixtureDirectory() / "tone-cbr.mp3");
  const std::string junk(5000, 'x');
  const std::string path = (std::filesystem::temp_directory_path() / "zelvo-offset-test.mp3").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << junk << mp3;
  }
  // Offset 5000 skips the junk, and length 0 takes the rest of the file.
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), junk.size(), 0, BASS_STREAM_DECODE);
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
  // The end position counts from the offset, so it equals the MP3's own size and excludes the 5000
  // junk bytes.
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END), mp3.size());
  BASS_StreamFree(stream);
  std::filesystem::remove(path);
}

TEST_F(Library, TagsOfTheStream) {
  std::string bytes = fileBytes(fixtureDirectory() / "tone-cbr.mp3");
  std::string tag(128, '\0');
  // This makes a 128-byte ID3v1-style block starting with "TAG", appended after the audio.
  tag.replace(0, 8, "TAGTitle");
  bytes += tag;
  const HSTREAM stream = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
  ASSERT_NE(stream, 0u);
  const char* id3 = BASS_ChannelGetTags(stream, BASS_TAG_ID3);
  ASSERT_NE(id3, nullptr);
  // The tag must come back byte for byte, trailing zeros included.
  EXPECT_EQ(std::string(id3, 128), tag);
  BASS_StreamFree(stream);
  const HSTREAM plain = BASS_StreamCreateFile(FALSE, fixturePath("tone.wav").c_str(), 0, 0, 0);
  EXPECT_EQ(BASS_ChannelGetTags(plain, BASS_TAG_ID3), nullptr);
  // A file without the tag gives null with BASS_ERROR_NOTAVAIL rather than an empty block.
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
  BASS_StreamFree(plain);
}

TEST_F(Library, LocalFileReportsNoBuffer) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath("tone.wav").c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  // A local file reports -1 for the buffer position.
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER), static_cast<QWORD>(-1));
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END), fileBytes(fixtureDirectory() / "tone.wav").size());
  BASS_StreamFree(stream);
}

TEST_F(Library, StaleHandlesFailWithHandleError) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, fixturePath("tone.wav").c_str(), 0, 0, 0);
  ASSERT_TRUE(BASS_StreamFree(stream));
  float value = 0;
  // Each call returns true only if it succeeded on the freed handle. Bytes2Seconds is counted as
  // success when it is not negative, and IsActive when it reports anything but stopped. A second
  // StreamFree is included too.
  const std::vector<std::function<bool()>> calls = {
      [&] { return BASS_ChannelPlay(stream, TRUE) != 0; },
      [&] { return BASS_ChannelPause(stream) != 0; },
      [&] { return BASS_ChannelStop(stream) != 0; },
      [&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) != static_cast<QWORD>(-1); },
      [&] { return BASS_ChannelSetPosition(stream, 0, BASS_POS_BYTE) != 0; },
      [&] { return BASS_ChannelGetLength(stream, BASS_POS_BYTE) != static_cast<QWORD>(-1); },
      [&] { return BASS_ChannelBytes2Seconds(stream, 0) >= 0; },
      [&] { return BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 1) != 0; },
      [&] { return BASS_ChannelGetAttribute(stream, BASS_ATTRIB_FREQ, &value) != 0; },
      [&] { return BASS_StreamFree(stream) != 0; },
      [&] { return BASS_ChannelIsActive(stream) != BASS_ACTIVE_STOPPED; },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(calls[i]());
    // Every call must fail with BASS_ERROR_HANDLE, not with some other error left over from an
    // earlier call.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  }
}

}  // namespace
}  // namespace zelvo::test
