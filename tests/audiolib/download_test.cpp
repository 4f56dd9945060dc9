// Decoding from a download that is still arriving.
#include <gtest/gtest.h>

#include <thread>

#include "audiolib/fixtures.h"
#include "decoder.h"

namespace zelvo::audiolib {
namespace {

using namespace std::chrono_literals;

// Feeds bytes in chunks from a thread; stops after `until` bytes, ending the
// download as `ok`.
std::jthread feed(std::shared_ptr<DownloadBuffer> buffer, std::string bytes, std::size_t until, bool ok,
                  bool announceLength) {
  // The lambda copies the shared pointer and the bytes, so the thread keeps both alive on its own;
  // the returned jthread joins when the test's variable goes out of scope.
  return std::jthread([=] {
    // With the total set before any bytes arrive, the decoder can know the file's size from the
    // start.
    if (announceLength) buffer->setTotal(static_cast<std::int64_t>(bytes.size()));
    // Steps of 4096 bytes, the last one shorter: for `until` 10000 that is 4096, 4096, then 1808.
    for (std::size_t at = 0; at < until; at += 4096) {
      const std::size_t n = std::min<std::size_t>(4096, until - at);
      buffer->append(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), static_cast<std::int64_t>(n));
      // A pause between chunks makes the bytes arrive slowly, so the reader has to wait for data
      // that is still coming.
      std::this_thread::sleep_for(1ms);
    }
    // Ends the download after `until` bytes, as a success or as a failure depending on `ok`.
    buffer->finish(ok);
  });
}

// Counts frames until read returns 0, the end of the stream.
std::int64_t decodeAll(Decoder& decoder) {
  std::vector<std::int16_t> chunk(4096 * decoder.channels());
  std::int64_t frames = 0;
  while (const std::int64_t n = decoder.read(chunk.data(), 4096)) frames += n;
  return frames;
}

TEST(DownloadDecoding, DecodesWhileBytesArrive) {
  const std::string mp3 = test::fileBytes(test::fixtureDirectory() / "tone-cbr.mp3");
  auto buffer = std::make_shared<DownloadBuffer>();
  // The feeder starts before the open, so the open itself may have to wait for the header bytes.
  auto feeder = feed(buffer, mp3, mp3.size(), true, true);
  OpenError error = OpenError::none;
  auto decoder = Decoder::open(std::make_unique<DownloadSource>(buffer, 5s), {}, {}, &error);
  ASSERT_TRUE(decoder) << static_cast<int>(error);
  // The reference holds stereo samples, so half its size is the number of frames.
  EXPECT_EQ(decodeAll(*decoder), static_cast<std::int64_t>(test::referenceSamples("tone-cbr.mp3").size()) / 2);
  EXPECT_EQ(buffer->downloaded(), static_cast<std::int64_t>(mp3.size()));
  EXPECT_EQ(buffer->total(), buffer->downloaded());
}

TEST(DownloadDecoding, ServerClosingEarlyEndsTheStream) {
  const std::string mp3 = test::fileBytes(test::fixtureDirectory() / "tone-cbr.mp3");
  auto buffer = std::make_shared<DownloadBuffer>();
  // A third of the file, then the download ends as failed: the stream stops short of the full
  // recording.
  auto feeder = feed(buffer, mp3, mp3.size() / 3, false, true);
  auto decoder = Decoder::open(std::make_unique<DownloadSource>(buffer, 5s), {}, {}, nullptr);
  ASSERT_TRUE(decoder);
  const std::int64_t frames = decodeAll(*decoder);
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 44100 * 2);
}

TEST(DownloadDecoding, StalledDownloadEndsAfterItsTimeout) {
  const std::string mp3 = test::fileBytes(test::fixtureDirectory() / "tone-cbr.mp3");
  auto buffer = std::make_shared<DownloadBuffer>();
  // No total and no finish: only the source's 300 ms timeout can end the reads.
  buffer->append(reinterpret_cast<const std::uint8_t*>(mp3.data()), 20000);  // and then nothing
  auto decoder = Decoder::open(std::make_unique<DownloadSource>(buffer, 300ms), {}, {}, nullptr);
  ASSERT_TRUE(decoder);
  EXPECT_GT(decodeAll(*decoder), 0);
}

TEST(DownloadDecoding, HtmlPageDoesNotOpen) {
  auto buffer = std::make_shared<DownloadBuffer>();
  // 3000 spaces plus the 34-character page is 3034 bytes, the whole string.
  auto feeder = feed(buffer, std::string(3000, ' ') + "<html><body>Not here</body></html>", 3034, true, true);
  OpenError error = OpenError::none;
  EXPECT_FALSE(Decoder::open(std::make_unique<DownloadSource>(buffer, 5s), {}, {}, &error));
  EXPECT_EQ(error, OpenError::fileForm);
}

TEST(DownloadDecoding, CancelStopsAWaitingOpen) {
  auto buffer = std::make_shared<DownloadBuffer>();
  // Declared after the buffer, this thread is joined before the buffer it captures by reference is
  // destroyed.
  std::jthread canceller([&] {
    std::this_thread::sleep_for(100ms);
    buffer->cancel();
  });
  // The buffer is empty and the timeout is 60 s, so only the cancel can end this open.
  EXPECT_FALSE(Decoder::open(std::make_unique<DownloadSource>(buffer, 60s), {}, {}, nullptr));
}

// A second reader of the download (the waveform's) waits out a pause in the
// download that would end a playing stream's read, and ends its wait at
// once when it is stopped, leaving the download alone.
TEST(DownloadDecoding, AFollowerWaitsForTheDownloadUntilItIsStopped) {
  const std::string mp3 = test::fileBytes(test::fixtureDirectory() / "tone-cbr.mp3");
  auto buffer = std::make_shared<DownloadBuffer>();
  std::jthread feeder([&] {
    buffer->setTotal(static_cast<std::int64_t>(mp3.size()));
    const auto half = mp3.size() / 2;
    buffer->append(reinterpret_cast<const std::uint8_t*>(mp3.data()), static_cast<std::int64_t>(half));
    std::this_thread::sleep_for(400ms);  // longer than a slice of the follower's wait
    buffer->append(reinterpret_cast<const std::uint8_t*>(mp3.data() + half), static_cast<std::int64_t>(mp3.size() - half));
    buffer->finish(true);
  });
  // The follower takes no timeout, so it can wait out the feeder's 400 ms pause.
  auto decoder = Decoder::open(std::make_unique<DownloadFollower>(buffer), {}, {}, nullptr);
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decodeAll(*decoder), static_cast<std::int64_t>(test::referenceSamples("tone-cbr.mp3").size()) / 2);

  const std::string longer = test::fileBytes(test::fixtureDirectory() / "long.mp3");
  ASSERT_GT(longer.size(), 100000u);
  auto stalled = std::make_shared<DownloadBuffer>();
  // Enough to open (six seconds of twelve), and then nothing for a long time.
  stalled->append(reinterpret_cast<const std::uint8_t*>(longer.data()), 100000);
  auto follower = std::make_unique<DownloadFollower>(stalled);
  // A raw pointer is kept because ownership moves into the decoder; `stopper` is destroyed before
  // `waiting`, so the pointer outlives its use.
  DownloadFollower* stop = follower.get();
  auto waiting = Decoder::open(std::move(follower), {}, {}, nullptr);
  ASSERT_TRUE(waiting);
  std::jthread stopper([&] {
    std::this_thread::sleep_for(200ms);
    stop->stop();
  });
  // Frames come from the 100000 bytes; the stop then ends the wait for more.
  EXPECT_GT(decodeAll(*waiting), 0) << "ends once stopped";
  EXPECT_FALSE(stalled->isCancelled()) << "the download is not the follower's to cancel";
}

}  // namespace
}  // namespace zelvo::audiolib
