// The join of RTF slices: the input is the slices, each ended by a zero byte.
#include <string>
#include <vector>

#include "core/rtf_slices.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zelvo::fuzz::FuzzInput input(data, size);
  std::vector<std::string> slices;
  while (!input.empty() && slices.size() < 64) slices.emplace_back(input.upTo('\0'));
  const std::optional<std::string> joined = zelvo::joinRtfSlices(slices);
  if (joined && slices.size() == 1) FUZZ_PROMISE(*joined == slices.front());
  if (joined && slices.size() > 1) FUZZ_PROMISE(joined->starts_with("{\\rtf") && joined->ends_with('}'));
  return 0;
}
