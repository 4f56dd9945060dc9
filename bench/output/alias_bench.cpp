// A 15 kHz tone of a 44.1 kHz recording played on a 48 kHz output, and the
// rates the speed control gives: the level of everything the conversion
// adds (aliases and images), against the tone, for the linear
// interpolation the output used before (kept here only as the baseline) and
// for the band-limited resampler it uses now. Run natively: the resampler is
// the same portable code the library runs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "resampler.h"

namespace {

using zelvo::audiolib::Resampler;

constexpr double kTone = 15000;
constexpr double kAmplitude = 16384;  // -6 dBFS

// Four seconds of the recording: a tone at `hertz`, `rate` frames a second.
std::vector<std::int16_t> stereoTone(double hertz, int rate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate) * 4 * 2);
  for (std::size_t i = 0; i < samples.size() / 2; ++i)
    samples[2 * i] = samples[2 * i + 1] =
        static_cast<std::int16_t>(std::lrint(kAmplitude * std::sin(2 * std::numbers::pi * hertz * i / rate)));
  return samples;
}

// The output's former mixing: each output frame between the two source
// frames around it, weighted by the fraction.
std::vector<double> linear(const std::vector<std::int16_t>& in, int from, int to) {
  const double step = static_cast<double>(from) / to;
  std::vector<double> out;
  double position = 0;
  const std::size_t frames = in.size() / 2;
  while (position + 1 < frames) {
    const auto i = static_cast<std::size_t>(position);
    const double fraction = position - i;
    out.push_back(in[2 * i] + (in[2 * i + 2] - in[2 * i]) * fraction);
    position += step;
  }
  return out;
}

std::vector<double> bandLimited(const std::vector<std::int16_t>& in, int from, int to) {
  Resampler resampler;
  if (!resampler.configure(from, to)) return {};
  const std::size_t block = static_cast<std::size_t>(to) / 100, chunk = block * 8 + 4;
  resampler.reserve(chunk);
  std::vector<std::int32_t> accumulator(block * 2);
  std::vector<double> out;
  std::size_t fed = 0;
  const std::size_t frames = in.size() / 2;
  bool drained = false;
  while (true) {
    std::fill(accumulator.begin(), accumulator.end(), 0);
    std::size_t got = resampler.takeInto(accumulator.data(), block, 1.0f);
    while (got < block && !drained) {
      const std::size_t n = std::min(chunk, frames - fed);
      resampler.feed(&in[2 * fed], n);
      fed += n;
      if (fed == frames) {
        resampler.drain();
        drained = true;
      }
      got += resampler.takeInto(&accumulator[2 * got], block - got, 1.0f);
    }
    for (std::size_t i = 0; i < got; ++i) out.push_back(accumulator[2 * i]);
    if (got < block) return out;
  }
}

// Everything but the tone at `hertz` (fitted in amplitude and phase over
// one second from the middle), in dB against the tone.
double addedDb(const std::vector<double>& out, int rate, double hertz) {
  const std::size_t from = out.size() / 2 - rate / 2, to = from + rate;
  double ss = 0, sc = 0;
  const double w = 2 * std::numbers::pi * hertz / rate;
  for (std::size_t k = from; k < to; ++k) ss += out[k] * std::sin(w * k), sc += out[k] * std::cos(w * k);
  const double a = 2 * ss / rate, b = 2 * sc / rate;
  double residual = 0, tone = 0;
  for (std::size_t k = from; k < to; ++k) {
    const double fitted = a * std::sin(w * k) + b * std::cos(w * k);
    residual += (out[k] - fitted) * (out[k] - fitted);
    tone += fitted * fitted;
  }
  return 10 * std::log10(residual / tone);
}

}  // namespace

int main() {
  // The recording's rate and tone, the frequency attribute it plays at, the
  // output's rate.
  struct Case {
    const char* what;
    int recording;
    double hertz;
    int frequency, output;
  } cases[] = {{"44.1 kHz recording on a 48 kHz output", 44100, kTone, 44100, 48000},
               {"  the same at 0.75x, on 44.1 kHz", 44100, kTone, 33075, 44100},
               {"  the same at 1.25x, on 44.1 kHz", 44100, kTone, 55125, 44100},
               {"22.05 kHz recording (7.5 kHz) on 44.1 kHz", 22050, 7500, 22050, 44100}};
  std::printf("A 15 kHz tone at -6 dBFS: what the conversion adds (aliases, images), against the tone\n");
  std::printf("%-42s %20s %20s\n", "", "linear (before)", "band-limited (now)");
  for (const Case& c : cases) {
    const std::vector<std::int16_t> in = stereoTone(c.hertz, c.recording);
    const double played = c.hertz * c.frequency / c.recording;
    std::printf("%-42s %17.1f dB %17.1f dB\n", c.what, addedDb(linear(in, c.frequency, c.output), c.output, played),
                addedDb(bandLimited(in, c.frequency, c.output), c.output, played));
  }
  std::printf("(target: below -70 dB)\n");
  return 0;
}
