// options.ini: any bytes as the file; what is read is written and read again.
#include "core/options_file.h"
#include "fuzz_input.h"

using namespace zelvo;

namespace {

bool same(const Options& a, const Options& b) {
  return a.autosave == b.autosave && a.resumeAtStart == b.resumeAtStart && a.autoRewindSeconds == b.autoRewindSeconds &&
         a.keepPitch == b.keepPitch && a.voiceCleanup == b.voiceCleanup && a.boostDb == b.boostDb &&
         a.showWaveform == b.showWaveform && a.keyBindings == b.keyBindings && a.snippets == b.snippets &&
         a.unknown == b.unknown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Options options = parseOptions(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_PROMISE(options.autoRewindSeconds >= 0 && options.autoRewindSeconds <= Options::kMaxAutoRewindSeconds);
  FUZZ_PROMISE(options.boostDb >= 0 && options.boostDb <= Options::kMaxBoostDb);
  // Nothing read is lost on the next save, unknown keys included.
  FUZZ_PROMISE(same(parseOptions(serialiseOptions(options)), options));
  return 0;
}
