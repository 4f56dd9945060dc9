// The fuzz targets' own driver in the host tree (g++, AddressSanitizer and
// UBSan), where libFuzzer is not at hand: it replays the inputs in PATHs
// (files or folders), then those in --grown PATHs also grown large (a slice
// of each repeated up to --grow bytes, which is how a reader whose time
// grows faster than its input shows as a hang), then mutates them all for
// --seconds, growing one in --grow-rate of those too. No coverage guides
// it; libFuzzer's runs (tests/fuzz/run) do that. Each input has a limit of
// processor time (--timeout seconds, and --per-mb more for each MB of input:
// the sanitizers make a large input slow even where the reader is linear)
// and the process a memory limit. An input that breaks
// a reader is written to --keep and named on the error output; of a grown
// input, the input it was grown from (a slice of it is chosen by its bytes,
// so growing it again gives the same input).
//
//   fuzz_NAME [--seconds S] [--timeout S] [--per-mb S] [--max-len N] [--grow N] [--grow-rate N]
//             [--dict FILE] [--keep DIR] [--seed N] [--grown PATH]... PATH...
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include "fuzz_input.h"

extern "C" const char* __asan_default_options() {
  return "malloc_limit_mb=2048:hard_rss_limit_mb=3072:handle_abort=1:allocator_may_return_null=0";
}
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

using Bytes = std::string;

struct Settings {
  double seconds = 0;
  double timeout = 10;
  double perMegabyte = 10;
  std::size_t maxLength = 4096;
  std::size_t grow = 0;
  std::size_t growRate = 0;  // one mutated input in this many grown; 0: none
  std::string dictionary;
  std::string keep = ".";
  std::uint64_t seed = 0;
  std::vector<std::string> paths, grownPaths;
};

// What to keep of the input being run when it breaks the reader.
const Bytes* current = nullptr;
char keptPath[4096];

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return hash;
}

// Async-signal-safe: open, write, close.
void keepCurrent() {
  if (!current) return;
  const int file = open(keptPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return;
  for (std::size_t done = 0; done < current->size();) {
    const ssize_t n = write(file, current->data() + done, current->size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(file);
  static constexpr char kNote[] = "\nfuzz: the input is kept in ";
  (void)!write(2, kNote, sizeof kNote - 1);
  (void)!write(2, keptPath, std::strlen(keptPath));
  (void)!write(2, "\n", 1);
}

void onTimeout(int) {
  static constexpr char kNote[] = "\nfuzz: an input ran past its limit of processor time (a hang)\n";
  (void)!write(2, kNote, sizeof kNote - 1);
  keepCurrent();
  _exit(70);
}

void setProcessorTimer(double seconds) {
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(seconds);
  timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
  setitimer(ITIMER_PROF, &timer, nullptr);
}

// `keep` is what is written should the input break the reader: the input
// itself, or the input it was grown from.
void run(const Bytes& input, const Settings& settings, const Bytes& keep) {
  current = &keep;
  std::snprintf(keptPath, sizeof keptPath, "%s/finding-%s%016llx", settings.keep.c_str(),
                &keep == &input ? "" : "grown-",
                static_cast<unsigned long long>(fnv1a(keep)));
  setProcessorTimer(settings.timeout + settings.perMegabyte * static_cast<double>(input.size()) / (1 << 20));
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  setProcessorTimer(0);
  current = nullptr;
}
void run(const Bytes& input, const Settings& settings) { run(input, settings, input); }

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<Bytes> readInputs(const std::vector<std::string>& paths) {
  std::vector<std::filesystem::path> files;
  for (const std::string& path : paths) {
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(path)) {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<Bytes> inputs;
  for (const auto& file : files) inputs.push_back(readFile(file));
  return inputs;
}

// libFuzzer's dictionary form: one "token" a line, \\ \" and \xNN escapes.
std::vector<Bytes> readDictionary(const std::string& path) {
  std::vector<Bytes> tokens;
  if (path.empty()) return tokens;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('"'), close = line.rfind('"');
    if (line.starts_with('#') || open == std::string::npos || close <= open) continue;
    Bytes token;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close && line[i + 1] == 'x' && i + 3 < close) {
        token += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else if (line[i] == '\\' && i + 1 < close) {
        token += line[++i];
      } else {
        token += line[i];
      }
    }
    if (!token.empty()) tokens.push_back(token);
  }
  return tokens;
}

class Mutator {
 public:
  Mutator(std::uint64_t seed, std::vector<Bytes> dictionary) : random_(seed), dictionary_(std::move(dictionary)) {}

  std::size_t below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  Bytes mutated(const Bytes& from, const std::vector<Bytes>& pool, std::size_t maxLength) {
    Bytes out = from;
    const std::size_t steps = 1 + below(below(8) + 1);
    for (std::size_t i = 0; i < steps; ++i) mutateOnce(out, pool);
    if (out.size() > maxLength) out.resize(maxLength);
    return out;
  }

  // A slice of `from` (chosen by its bytes) repeated where it was until the
  // whole is `size` long.
  static Bytes grown(const Bytes& from, std::size_t size) {
    if (from.empty()) return Bytes(size, 'a');
    const std::uint64_t hash = fnv1a(from);
    const std::size_t begin = hash % from.size();
    const std::size_t length = 1 + (hash >> 32) % std::min<std::size_t>(from.size() - begin, 64);
    const Bytes slice = from.substr(begin, length);
    Bytes out = from.substr(0, begin);
    while (out.size() + from.size() - begin < size) out += slice;
    out += from.substr(begin);
    return out;
  }

 private:
  char anyByte() {
    static constexpr char kInteresting[] = {'\0', '\n', '\r', ' ', '\\', '{', '}', '<', '>', ':', ';', '&', '-',
                                            '0',  '9',  '\x7F', '\x80', '\xFF', '\xEF', '\xE3', '\x81'};
    return below(2) ? kInteresting[below(sizeof kInteresting)] : static_cast<char>(below(256));
  }

  Bytes token(const std::vector<Bytes>& pool) {
    static const Bytes kNumbers[] = {"0", "-1", "1", "59", "60", "99", "255", "256", "32767", "65535", "65536",
                                     "2147483647", "2147483648", "-2147483649", "9223372036854775808",
                                     "99999999999999999999"};
    if (!dictionary_.empty() && below(3) != 0) return dictionary_[below(dictionary_.size())];
    if (below(2)) return kNumbers[below(std::size(kNumbers))];
    const Bytes& other = pool[below(pool.size())];
    if (other.empty()) return Bytes(1, anyByte());
    const std::size_t begin = below(other.size());
    return other.substr(begin, 1 + below(std::min<std::size_t>(other.size() - begin, 256)));
  }

  void mutateOnce(Bytes& out, const std::vector<Bytes>& pool) {
    const std::size_t at = below(out.size() + 1);
    switch (below(8)) {
      case 0:
        if (!out.empty()) out[below(out.size())] ^= static_cast<char>(1 << below(8));
        break;
      case 1:
        if (!out.empty()) out[below(out.size())] = anyByte();
        break;
      case 2: out.insert(at, below(4) + 1, anyByte()); break;
      case 3: out.erase(at, below(16) + 1); break;
      case 4: out.insert(at, token(pool)); break;
      case 5: {  // a token in place of what is there
        const Bytes t = token(pool);
        out.replace(at, std::min(t.size(), out.size() - at), t);
        break;
      }
      case 6:  // a stretch of the input copied elsewhere in it
        if (!out.empty()) {
          const std::size_t begin = below(out.size());
          out.insert(at, out.substr(begin, 1 + below(std::min<std::size_t>(out.size() - begin, 128))));
        }
        break;
      default: out.resize(below(out.size() + 1)); break;
    }
  }

  std::mt19937_64 random_;
  std::vector<Bytes> dictionary_;
};

Settings parse(int argc, char** argv) {
  Settings settings;
  settings.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool valued = i + 1 < argc;
    if (arg == "--seconds" && valued) settings.seconds = std::atof(argv[++i]);
    else if (arg == "--timeout" && valued) settings.timeout = std::atof(argv[++i]);
    else if (arg == "--per-mb" && valued) settings.perMegabyte = std::atof(argv[++i]);
    else if (arg == "--max-len" && valued) settings.maxLength = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--grow" && valued) settings.grow = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--grow-rate" && valued) settings.growRate = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--grown" && valued) settings.grownPaths.emplace_back(argv[++i]);
    else if (arg == "--dict" && valued) settings.dictionary = argv[++i];
    else if (arg == "--keep" && valued) settings.keep = argv[++i];
    else if (arg == "--seed" && valued) settings.seed = std::strtoull(argv[++i], nullptr, 10);
    else settings.paths.emplace_back(arg);
  }
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = parse(argc, argv);
  std::signal(SIGPROF, onTimeout);
  __sanitizer_set_death_callback(keepCurrent);
  std::filesystem::create_directories(settings.keep);
  const auto began = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };

  std::vector<Bytes> pool = readInputs(settings.paths);
  const std::vector<Bytes> toGrow = readInputs(settings.grownPaths);
  pool.insert(pool.end(), toGrow.begin(), toGrow.end());
  if (pool.empty()) {
    std::fprintf(stderr, "fuzz: no inputs in the paths given\n");
    return 2;
  }
  std::size_t inputs = 0;
  for (const Bytes& input : pool) run(input, settings), ++inputs;
  Mutator mutator(settings.seed, readDictionary(settings.dictionary));
  if (settings.grow > 0)
    for (const Bytes& input : toGrow) run(Mutator::grown(input, settings.grow), settings, input), ++inputs;
  const std::size_t replayed = inputs;
  while (elapsed() < settings.seconds) {
    const Bytes& parent = pool[mutator.below(pool.size())];
    const Bytes input = mutator.mutated(parent, pool, settings.maxLength);
    // Now and then grown large, for readers that slow down with size.
    if (settings.grow > 0 && settings.growRate > 0 && mutator.below(settings.growRate) == 0)
      run(Mutator::grown(input, settings.grow), settings, input);
    else
      run(input, settings);
    ++inputs;
    // A few mutated inputs join the pool, so that mutations add up.
    if (mutator.below(64) == 0 && pool.size() < 4096) pool.push_back(input);
  }
  const double seconds = elapsed();
  std::printf("fuzz: %zu inputs (%zu replayed and grown, %zu mutated, seed %llu) in %.1f s, %.0f a second; "
              "no findings\n",
              inputs, replayed, inputs - replayed, static_cast<unsigned long long>(settings.seed), seconds,
              static_cast<double>(inputs) / std::max(seconds, 1e-3));
  return 0;
}
