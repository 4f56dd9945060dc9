// data.xml: any bytes as the file; settings that load are saved, and what is
// saved loads again and saves the same.
#include "app/settings_store.h"
#include "fuzz_input.h"

using namespace zelvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SettingsStore store;
  if (!store.readSettings(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  AppSettings settings;
  store.applySettings(settings);
  const std::string saved = store.serialize();
  SettingsStore again;
  FUZZ_PROMISE(again.readSettings(saved));
  FUZZ_PROMISE(again.serialize() == saved);
  return 0;
}
