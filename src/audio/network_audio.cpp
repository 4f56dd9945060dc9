#include "audio/network_audio.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "audio/network_rules.h"
#include "platform/detached_thread.h"
#include "platform/http_client.h"
#include "platform/web_address.h"
#include "zelvo_audio_api.h"

namespace zelvo::audio {
namespace {

constexpr char kPlainCaption[] = "Zelvo录音整理工具6.1  ";

// Stream creations that were given up and have not returned yet.
std::atomic<int> g_lingering{0};

// A stream on its way to the UI thread: freed when nobody takes it (the open
// was superseded, or its result was dropped unrun).
class StreamHolder {
 public:
  StreamHolder(AudioPlayer& player, HSTREAM stream) : player_(player), stream_(stream) {}
  ~StreamHolder() {
    if (stream_ != 0) player_.freeStream(stream_);
  }
  StreamHolder(const StreamHolder&) = delete;
  StreamHolder& operator=(const StreamHolder&) = delete;
  HSTREAM release() { return std::exchange(stream_, 0); }

 private:
  AudioPlayer& player_;
  HSTREAM stream_;
};

// One stream creation, shared by the job and the thread that makes it.
struct Creation {
  std::mutex mutex;
  std::condition_variable_any made;
  bool done = false;
  bool givenUp = false;
  HSTREAM stream = 0;
};

// Creates the network stream on a thread of its own and waits for it until
// `timeout` or a stop; 0 then, and the thread frees the stream it makes.
HSTREAM createStreamWithin(AudioPlayer& player, const std::string& address, std::stop_token stop,
                           std::chrono::milliseconds timeout) {
  auto creation = std::make_shared<Creation>();
  const bool started = platform::startDetachedThread([creation, address, &player] {
    const HSTREAM stream = player.createStream("", "", address);
    std::lock_guard lock(creation->mutex);
    if (creation->givenUp) {
      if (stream != 0) player.freeStream(stream);
      --g_lingering;
    } else {
      creation->stream = stream;
    }
    creation->done = true;
    creation->made.notify_all();
  });
  if (!started) return 0;
  std::unique_lock lock(creation->mutex);
  if (creation->made.wait_for(lock, stop, timeout, [&] { return creation->done; })) return creation->stream;
  creation->givenUp = true;
  ++g_lingering;
  return 0;
}

std::int64_t known(QWORD count) { return count == static_cast<QWORD>(-1) ? -1 : static_cast<std::int64_t>(count); }

// The wait after creating a network stream: until enough has arrived to play
// without running dry, at most `longestWait`.
void waitForData(AudioPlayer& player, HSTREAM stream, platform::WorkerJob& job, const NetworkTimings& timings) {
  const auto deadline = std::chrono::steady_clock::now() + timings.longestWait;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::int64_t buffered = known(library::streamGetFilePosition(stream, BASS_FILEPOS_BUFFER));
    const std::int64_t total = known(library::streamGetFilePosition(stream, BASS_FILEPOS_END));
    const double seconds = player.bytesToSeconds(stream, player.getLength(stream));
    const double rate = total > 0 && seconds > 0 ? static_cast<double>(total) / seconds : 0;
    if (network::enoughToPlay(buffered, total, rate)) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!job.waitFor(std::min(timings.pollEvery, std::max(left, std::chrono::milliseconds(1))))) return;
  }
}

}  // namespace

NetworkAudio::NetworkAudio(AudioPlayer& player, PlaybackController& controller, PlayerView& view,
                           std::function<void(bool)> showBusy, platform::UiPoster post, NetworkTimings timings)
    : player_(player),
      controller_(controller),
      view_(view),
      showBusy_(std::move(showBusy)),
      timings_(timings),
      worker_(std::move(post)) {}

NetworkAudio::~NetworkAudio() { worker_.stop(); }

void NetworkAudio::playNetworkAddress(const std::string& boxText) { open(boxText, 1); }

void NetworkAudio::replayHistoryEntry(const std::string& text, int kind) { open(text, kind == 1 ? 1 : 0); }

void NetworkAudio::cancel() {
  worker_.stop();
  showBusy(false);
}

int NetworkAudio::runningThreads() const { return (busy_ ? 1 : 0) + g_lingering.load(); }

void NetworkAudio::showBusy(bool shown) {
  if (busy_ == shown) return;
  busy_ = shown;
  if (showBusy_) showBusy_(shown);
}

void NetworkAudio::open(const std::string& text, int kind) {
  showBusy(true);
  view_.setCaption(kPlainCaption);
  const network::OpenPlan plan = network::planOpen(text, kind);
  worker_.start([this, plan, kind, timings = timings_, &player = player_](platform::WorkerJob& job) {
    std::string address = plan.address;
    if (plan.resolveShareLink) {
      address = web::isWebAddress(address) ? network::downloadLinkFromSharePage(http::getBody(
                                                 address, job.stopToken(), timings.pageCap, timings.pageTimeout))
                                           : std::string();
    }
    HSTREAM stream = 0;
    if (kind == 1 && !job.stopRequested() && web::isWebAddress(address)) {
      stream = createStreamWithin(player, address, job.stopToken(), timings.openTimeout);
      if (stream != 0) waitForData(player, stream, job, timings);
    }
    // Dropped unrun (superseded, or the program is closing), the result
    // frees the stream with its holder.
    auto holder = std::make_shared<StreamHolder>(player, stream);
    job.post([this, holder, address, kind, display = plan.display] {
      finish(holder->release(), address, kind, display);
    });
  });
}

void NetworkAudio::finish(HSTREAM stream, const std::string& source, int kind, const std::string& display) {
  showBusy(false);
  if (kind == 0)
    controller_.openAudioStream(source, SourceKind::LocalFile, display);
  else
    controller_.openCreatedStream(stream, source, SourceKind::NetworkAddress, display);
}

}  // namespace zelvo::audio
