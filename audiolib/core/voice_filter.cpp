// How the clean-up was tuned (bench/cleanup and voice_filter_test): speech
// mixed with steady noise as loud as the speech, played at -35 dBFS, comes
// out at about -21 dBFS with the pauses about 15 dB quieter than before,
// for pink and for white noise.
//   - afftdn's own noise tracking follows only white noise, so the noise
//     floor it works from is measured here (NoiseFloor) after the high-pass
//     and set 11 dB above that quiet level's RMS (afftdn's floor is not an
//     RMS; 1.5 dB lower leaves the pauses 5 dB louder, higher thins the
//     voice under white noise);
//   - its noise profile falls 1 dB per band (a fifth of an octave's
//     worth), halfway between white and the pink of a room's hum and fans;
//   - speechnorm raises by at most 20 dB: what it raises the speech by it
//     raises the pauses by too, so the reduction has to outdo it. It may
//     raise by 0.02 a half-wave (its default, 0.001, takes seconds to lift
//     quiet speech after the clean-up is switched on; this, a tenth of one).
//     It lowers as fast as a half-wave needs.
#include "voice_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "filter_graph.h"
#include "noise_floor.h"

namespace zelvo::audiolib {

namespace {

constexpr char kHighPass[] = "highpass=f=90";
constexpr char kNoiseProfile[] = "7|6|5|4|3|2|1|0|-1|-2|-3|-4|-5|-6|-7";
constexpr double kStartNoiseSetting = -50;  // afftdn's own, until a floor is measured
constexpr double kNoiseSettingAboveFloor = 11;
constexpr double kRetuneStepDb = 1;
constexpr char kSpeechLevel[] = "speechnorm=e=10:r=0.02:l=1";
constexpr double kLimitDbfs = -1;
constexpr int kFadeMilliseconds = 20;
constexpr int kHistoryMilliseconds = 500;  // what a restart of the output goes back by, and more

// afftdn gives out its frames a window and a half late (two steps of
// rate/80), under the timestamps of the frames that went in.
std::size_t noiseReductionDelay(int rate) { return 2 * static_cast<std::size_t>(rate / 80); }

std::string decibels(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Everything after the clean-up's high-pass, or the boost alone.
std::string mainChain(const VoiceFilter::Settings& settings) {
  std::string chain;
  if (settings.cleanup)
    chain = "afftdn=nr=40:nf=" + decibels(kStartNoiseSetting) + ":rf=-80:nt=c:bn=" + kNoiseProfile + "," + kSpeechLevel;
  if (settings.boostDb > 0) {
    if (!chain.empty()) chain += ",";
    chain += "volume=" + decibels(std::min(settings.boostDb, VoiceFilter::kMaxBoostDb)) +
             "dB,alimiter=limit=" + decibels(std::pow(10.0, kLimitDbfs / 20)) + ":level=0:latency=1";
  }
  return chain;
}

}  // namespace

struct VoiceFilter::Path {
  Settings settings;
  std::unique_ptr<FilterGraph> highPass;  // the clean-up's first filter; the floor is measured after it
  std::unique_ptr<FilterGraph> chain;     // none: the path plays what is fed
  std::unique_ptr<NoiseFloor> floor;
  double noiseSetting = kStartNoiseSetting;
  bool failed = false;
  std::uint64_t start = 0;
  std::uint64_t pushedTo = 0;
  std::size_t delay = 0;
  std::size_t skip = 0;  // outputs still to drop: the chain's delay
  bool ended = false;
  std::vector<float> between;  // the high-pass's output, in the graphs' channels
  std::vector<float> pulled;   // the chain's output, in the graphs' channels
  std::vector<float> out;      // stereo, frames [outStart, outStart + out.size() / 2)
  std::uint64_t outStart = 0;
  std::uint64_t outEnd() const { return outStart + out.size() / 2; }
};

VoiceFilter::VoiceFilter() : VoiceFilter(FilterGraph::create) {}
VoiceFilter::VoiceFilter(GraphMaker maker) : maker_(std::move(maker)) { restart(0); }
VoiceFilter::~VoiceFilter() = default;

void VoiceFilter::configure(int rate, int channels) {
  rate_ = std::max(rate, 1);
  channels_ = channels == 1 ? 1 : 2;
  const std::size_t frames = static_cast<std::size_t>(rate_) * 2;  // history, lookahead and a block of feeding
  input_.reserve(2 * frames);
  scratch_.reserve(2 * frames);
  restart(0);
}

bool VoiceFilter::available(const Settings& settings, int rate, int channels) {
  VoiceFilter probe;
  probe.configure(rate, channels);
  probe.setSettings(settings);
  return !probe.failed();
}

std::unique_ptr<VoiceFilter::Path> VoiceFilter::makePath(const Settings& settings, std::uint64_t start) {
  auto path = std::make_unique<Path>();
  path->settings = settings;
  path->start = path->pushedTo = path->outStart = start;
  if (!settings.filters()) return path;
  const int channels = channels_;
  if (settings.cleanup) {
    path->highPass = maker_(kHighPass, rate_, channels);
    path->floor = std::make_unique<NoiseFloor>(rate_);
    path->delay = noiseReductionDelay(rate_);
  }
  path->chain = maker_(mainChain(settings), rate_, channels);
  if (!path->chain || (settings.cleanup && !path->highPass)) {
    brokeDown(*path);
    return path;
  }
  path->skip = path->delay;
  const std::size_t frames = static_cast<std::size_t>(rate_) * 2;
  path->out.reserve(2 * frames);
  path->pulled.reserve(static_cast<std::size_t>(channels) * frames);
  path->between.reserve(static_cast<std::size_t>(channels) * frames);
  return path;
}

void VoiceFilter::brokeDown(Path& path) {
  path.highPass.reset();
  path.chain.reset();
  path.failed = true;
}

void VoiceFilter::setSettings(const Settings& settings) {
  settings_ = settings;
  if (current_->settings == settings) return;
  auto next = makePath(settings, takenTo_);
  if (!current_->chain && !next->chain && !previous_) {
    current_ = std::move(next);  // dry to dry: nothing to fade
    return;
  }
  previous_ = std::move(current_);
  current_ = std::move(next);
  fadeStart_ = takenTo_;
}

const VoiceFilter::Settings& VoiceFilter::settings() const { return settings_; }
bool VoiceFilter::failed() const { return current_->failed; }
bool VoiceFilter::passesThrough() const { return !previous_ && !current_->chain; }

std::size_t VoiceFilter::lookahead() const {
  const auto of = [&](const Path* path) -> std::size_t {
    if (!path || !path->chain) return 0;
    // The clean-up: the noise reduction's delay, speechnorm holding up to
    // a tenth of a second of half-waves, and frames of both: a quarter of a
    // second covers it. The limiter looks 5 ms ahead.
    return path->settings.cleanup ? static_cast<std::size_t>(rate_ / 4) : static_cast<std::size_t>(rate_ / 50);
  };
  return std::max(of(current_.get()), of(previous_.get()));
}

void VoiceFilter::restart(std::uint64_t at) {
  input_.clear();
  inputStart_ = fedTo_ = takenTo_ = at;
  drained_ = false;
  previous_.reset();
  current_ = makePath(settings_, at);
}

bool VoiceFilter::rewind(std::uint64_t at) {
  if (at > takenTo_ || at < inputStart_) return false;
  const auto holds = [&](const Path& path) { return !path.chain || path.outStart <= at; };
  if (previous_ && at < fadeStart_) {
    // Back to before the last change: the new settings are heard from
    // `at` instead, faded in there.
    if (!holds(*previous_)) return false;
    current_ = makePath(current_->settings, at);
    fadeStart_ = at;
  } else if (!holds(*current_) || (previous_ && !holds(*previous_))) {
    return false;
  }
  takenTo_ = at;
  return true;
}

void VoiceFilter::feed(const std::int16_t* stereo, std::size_t frames) {
  for (std::size_t i = 0; i < 2 * frames; ++i) input_.push_back(stereo[i] / 32768.0f);
  fedTo_ += frames;
}

void VoiceFilter::drain() { drained_ = true; }

// Pushes what was fed since into the path's graphs and collects what they give.
void VoiceFilter::advance(Path& path) {
  if (!path.chain) return;
  if (path.pushedTo < fedTo_) {
    const std::size_t from = static_cast<std::size_t>(path.pushedTo - inputStart_);
    pushInto(path, &input_[2 * from], static_cast<std::size_t>(fedTo_ - path.pushedTo));
    path.pushedTo = fedTo_;
  }
  if (drained_ && !path.ended && path.chain) endPath(path);
}

void VoiceFilter::pushInto(Path& path, const float* stereo, std::size_t frames) {
  scratch_.clear();
  for (std::size_t i = 0; i < frames; ++i) {
    if (channels_ == 1) {
      scratch_.push_back((stereo[2 * i] + stereo[2 * i + 1]) / 2);
    } else {
      scratch_.push_back(stereo[2 * i]);
      scratch_.push_back(stereo[2 * i + 1]);
    }
  }
  const std::vector<float>* into = &scratch_;
  if (path.highPass) {
    path.between.clear();
    if (!path.highPass->push(scratch_.data(), frames) || !path.highPass->pull(path.between)) return brokeDown(path);
    path.floor->add(path.between.data(), path.between.size() / channels_, channels_);
    retune(path);
    into = &path.between;
  }
  path.pulled.clear();
  if (!path.chain->push(into->data(), into->size() / channels_) || !path.chain->pull(path.pulled))
    return brokeDown(path);
  takePulled(path);
}

// The end of the stream through the graphs; what comes out past the last
// frame fed (the flushed delay) is never taken.
void VoiceFilter::endPath(Path& path) {
  path.ended = true;
  std::vector<float> tail;
  if (path.highPass) {
    if (!path.highPass->pushEnd() || !path.highPass->pull(tail)) return brokeDown(path);
  }
  tail.resize(tail.size() + path.delay * channels_, 0.0f);
  path.pulled.clear();
  if (!path.chain->push(tail.data(), tail.size() / channels_) || !path.chain->pushEnd() ||
      !path.chain->pull(path.pulled))
    return brokeDown(path);
  takePulled(path);
}

// What the chain gave, as stereo frames, less the frames of its delay still
// to be skipped.
void VoiceFilter::takePulled(Path& path) {
  for (std::size_t i = 0; i < path.pulled.size() / channels_; ++i) {
    if (path.skip > 0) {
      --path.skip;
      continue;
    }
    const float left = path.pulled[i * channels_];
    path.out.push_back(left);
    path.out.push_back(channels_ == 1 ? left : path.pulled[i * channels_ + 1]);
  }
}

// The noise reduction follows the measured floor.
void VoiceFilter::retune(Path& path) {
  const std::optional<double> floor = path.floor->level();
  if (!floor) return;
  const double setting = std::clamp(*floor + kNoiseSettingAboveFloor, -80.0, -20.0);
  if (std::abs(setting - path.noiseSetting) < kRetuneStepDb) return;
  if (path.chain->command("afftdn", "nf", decibels(setting))) path.noiseSetting = setting;
}

std::uint64_t VoiceFilter::available(const Path& path) const {
  if (!path.chain) return fedTo_;
  return std::min(path.outEnd(), fedTo_);
}

float VoiceFilter::sample(const Path& path, std::uint64_t frame, int channel) const {
  if (frame >= path.outStart && frame < path.outEnd())
    return path.out[2 * static_cast<std::size_t>(frame - path.outStart) + channel];
  return input_[2 * static_cast<std::size_t>(frame - inputStart_) + channel];
}

std::size_t VoiceFilter::take(std::int16_t* stereo, std::size_t frames) {
  advance(*current_);
  if (previous_) advance(*previous_);
  std::uint64_t end = std::min<std::uint64_t>(takenTo_ + frames, available(*current_));
  if (previous_) end = std::min(end, available(*previous_));
  const std::size_t n = end > takenTo_ ? static_cast<std::size_t>(end - takenTo_) : 0;
  const std::uint64_t fadeEnd = fadeStart_ + static_cast<std::uint64_t>(rate_) * kFadeMilliseconds / 1000;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t frame = takenTo_ + i;
    const double in = previous_ && frame < fadeEnd ? static_cast<double>(frame - fadeStart_ + 1) / (fadeEnd - fadeStart_ + 1) : 1;
    for (int c = 0; c < 2; ++c) {
      double value = sample(*current_, frame, c);
      if (in < 1) value = value * in + sample(*previous_, frame, c) * (1 - in);
      stereo[2 * i + c] = static_cast<std::int16_t>(std::clamp(std::lrint(value * 32768), -32768L, 32767L));
    }
  }
  takenTo_ += n;
  if (previous_ && takenTo_ >= fadeEnd) previous_.reset();
  forget();
  return n;
}

// Drops what is older than the history a rewind may go back to.
void VoiceFilter::forget() {
  const std::uint64_t history = static_cast<std::uint64_t>(rate_) * kHistoryMilliseconds / 1000;
  if (takenTo_ < history) return;
  const std::uint64_t keepFrom = takenTo_ - history;
  // In steps of a tenth of a second: each drop moves what is kept.
  const std::uint64_t step = static_cast<std::uint64_t>(rate_) / 10;
  if (keepFrom >= inputStart_ + step) {
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(2 * (keepFrom - inputStart_)));
    inputStart_ = keepFrom;
  }
  for (Path* path : {current_.get(), previous_.get()}) {
    if (!path || keepFrom < path->outStart + step || keepFrom > path->outEnd()) continue;
    path->out.erase(path->out.begin(), path->out.begin() + static_cast<std::ptrdiff_t>(2 * (keepFrom - path->outStart)));
    path->outStart = keepFrom;
  }
}

}  // namespace zelvo::audiolib
