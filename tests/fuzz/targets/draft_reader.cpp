// The draft readers: the first byte picks SRT, WebVTT or timestamped text,
// the rest is the file as UTF-8.
#include "editor/draft_reader.h"
#include "fuzz_input.h"
#include "platform/text_codec.h"

using namespace zelvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const auto kind = static_cast<editor::DraftKind>(input.byte() % 3);
  const editor::Draft draft = editor::readDraft(input.rest(), kind);
  FUZZ_PROMISE(draft.cues >= 0);
  // Markup goes by whole characters: valid UTF-8 in, valid UTF-8 out.
  if (text::isValidUtf8(input.rest())) FUZZ_PROMISE(text::isValidUtf8(draft.text));
  return 0;
}
