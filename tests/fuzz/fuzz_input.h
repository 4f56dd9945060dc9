// What every fuzz target shares: taking a fuzzer's bytes apart into the
// arguments of a reader, and stopping at once when a reader breaks a promise
// its header makes (the driver and libFuzzer both keep the input that did).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zelvo::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte, or 0 when none is left.
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return value;
  }
  // The bytes up to the next `separator` (which is passed over), or all that
  // is left.
  std::string_view upTo(char separator) {
    const std::size_t at = rest_.find(separator);
    const std::string_view part = rest_.substr(0, at);
    rest_ = at == std::string_view::npos ? std::string_view{} : rest_.substr(at + 1);
    return part;
  }
  std::string_view rest() const { return rest_; }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

[[noreturn]] inline void brokenPromise(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\n%s:%d: broken promise: %s\n", file, line, what);
  std::abort();
}

}  // namespace zelvo::fuzz

// A promise of the reader's header about its result.
#define FUZZ_PROMISE(condition) \
  ((condition) ? (void)0 : ::zelvo::fuzz::brokenPromise(#condition, __FILE__, __LINE__))

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
