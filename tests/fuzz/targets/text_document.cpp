// The plain-text detector: any bytes as a transcript file (UTF-8, UTF-16
// with or without a mark, GBK), and the text read saved and read again.
#include "editor/document_rules.h"
#include "fuzz_input.h"

using namespace zelvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = editor::decodeTextDocument(bytes);
  // What is saved reads back as the text it was, line ends as CR LF.
  const std::string saved = editor::encodeTextDocument(text);
  FUZZ_PROMISE(editor::decodeTextDocument(saved) == editor::withCrLf(text));
  return 0;
}
