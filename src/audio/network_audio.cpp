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

namespace zelvo::audio {
namespace {

constexpr char kPlainCaption[] = "Zelvo录音整理工具6.1  ";

// Stream creations that were given up and have not returned yet.
std::atomic<int> g_lingering{0};

// A stream on its way to the UI thread: freed when nobody takes it (the open
// was superseded, or its result was dropped unrun).
class StreamHolder {
 public:
  StreamHolder(AudioEngine& engine, StreamHandle stream) : engine_(engine), stream_(stream) {}
  ~StreamHolder() {
    if (stream_ != 0) engine_.freeStream(stream_);
  }
  StreamHolder(const StreamHolder&) = delete;
  StreamHolder& operator=(const StreamHolder&) = delete;
  StreamHandle release() { return std::exchange(stream_, 0); }

 private:
  AudioEngine& engine_;
  StreamHandle stream_;
};

// One stream creation, shared by the job and the thread that makes it.
struct Creation {
  std::mutex mutex;
  std::condition_variable_any made;
  bool done = false;
  bool givenUp = false;
  StreamHandle stream = 0;
};

// Creates the network stream on a thread of its own and waits for it until
// `timeout` or a stop; 0 then, and the thread frees the stream it makes.
StreamHandle createStreamWithin(AudioEngine& engine, const std::string& address, std::stop_token stop,
                                std::chrono::milliseconds timeout) {
  auto creation = std::make_shared<Creation>();
  const bool started = platform::startDetachedThread([creation, address, &engine] {
    const StreamHandle stream = engine.createAddressStream(address);
    std::lock_guard lock(creation->mutex);
    if (creation->givenUp) {
      if (stream != 0) engine.freeStream(stream);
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

// The wait after creating a network stream: until enough has arrived to play
// without running dry, at most `longestWait`.
void waitForData(AudioEngine& engine, StreamHandle stream, platform::WorkerJob& job, const NetworkTimings& timings) {
  const auto deadline = std::chrono::steady_clock::now() + timings.longestWait;
  while (std::chrono::steady_clock::now() < deadline) {
    const DownloadProgress download = engine.download(stream);
    const std::int64_t buffered = download.buffered.value_or(-1);
    const std::int64_t total = download.total.value_or(-1);
    const double seconds = engine.getLength(stream).value_or(0);
    const double rate = total > 0 && seconds > 0 ? static_cast<double>(total) / seconds : 0;
    if (network::enoughToPlay(buffered, total, rate)) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!job.waitFor(std::min(timings.pollEvery, std::max(left, std::chrono::milliseconds(1))))) return;
  }
}

}  // namespace

NetworkAudio::NetworkAudio(AudioEngine& engine, PlaybackController& controller, PlayerView& view,
                           std::function<void(bool)> showBusy, platform::UiPoster post, NetworkTimings timings)
    : engine_(engine),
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

int NetworkAudio::lingeringCreations() { return g_lingering.load(); }

void NetworkAudio::showBusy(bool shown) {
  if (busy_ == shown) return;
  busy_ = shown;
  if (showBusy_) showBusy_(shown);
}

void NetworkAudio::open(const std::string& text, int kind) {
  showBusy(true);
  view_.setCaption(kPlainCaption);
  const network::OpenPlan plan = network::planOpen(text, kind);
  worker_.start([this, plan, kind, timings = timings_, &engine = engine_](platform::WorkerJob& job) {
    std::string address = plan.address;
    if (plan.resolveShareLink) {
      address = web::isWebAddress(address) ? network::downloadLinkFromSharePage(http::getBody(
                                                 address, job.stopToken(), timings.pageCap, timings.pageTimeout))
                                           : std::string();
    }
    StreamHandle stream = 0;
    if (kind == 1 && !job.stopRequested() && web::isWebAddress(address)) {
      stream = createStreamWithin(engine, address, job.stopToken(), timings.openTimeout);
      if (stream != 0) waitForData(engine, stream, job, timings);
    }
    // Dropped unrun (superseded, or the program is closing), the result
    // frees the stream with its holder.
    auto holder = std::make_shared<StreamHolder>(engine, stream);
    job.post([this, holder, address, kind, display = plan.display] {
      finish(holder->release(), address, kind, display);
    });
  });
}

void NetworkAudio::finish(StreamHandle stream, const std::string& source, int kind, const std::string& display) {
  showBusy(false);
  if (kind == 0)
    controller_.openAudioStream(AudioSource::fromText(source, 0), display);
  else
    controller_.openCreatedStream(stream, AudioSource::networkAddress(source), display);
}

}  // namespace zelvo::audio
