// Time of the lecture-mode marker search (GBK conversion, the expression
// over the bytes, and each marker's position and line) on transcripts of
// 1 MB and 4 MB in GBK with one marker per 500 bytes (2 000 per MB): the
// follower does this at every start and restart. The target is under 50 ms
// for 1 MB, growing linearly with the text. Figures are the median and the
// fastest of the runs (the fastest shows the cost on a machine that is not
// busy with other work).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lecture/lecture_rules.h"
#include "platform/text_codec.h"

using Clock = std::chrono::steady_clock;

namespace {

std::string clockText(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

// A transcript of `megabytes` MB in GBK: lines of Chinese text and
// punctuation, a marker at the start of every line of about 500 bytes.
std::string transcript(int megabytes) {
  const std::string sentence = "老师说这个问题我们下次再讲，啊就是说大家回去好好看一看书。";
  std::string line;
  while (zelvo::text::gbkLength(line) < 480) line += sentence;
  line += "\r\n";
  std::string text;
  const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
  for (std::size_t bytes = 0, i = 0; bytes < target; ++i) {
    const std::string marked = "【" + clockText(static_cast<int>(i)) + "】" + line;
    bytes += zelvo::text::gbkLength(marked);
    text += marked;
  }
  return text;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  std::printf("lecture marker search (%d runs)\n", repeats);
  for (int megabytes : {1, 4}) {
    const std::string text = transcript(megabytes);
    const std::size_t gbkBytes = zelvo::text::gbkLength(text);
    std::vector<double> times;
    std::size_t markers = 0;
    for (int i = 0; i < repeats; ++i) {
      const auto start = Clock::now();
      markers = zelvo::lecture::findMarkers(text).size();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("  %d MB (%zu GBK bytes, %zu markers): median %.1f ms, fastest %.1f ms\n", megabytes, gbkBytes,
                markers, median(times), fastest(times));
  }
  return 0;
}
