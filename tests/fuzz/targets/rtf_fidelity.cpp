// The fidelity pass over the control's RTF and its plain text, and the RTF
// tokens under it: the input is the RTF, a zero byte, then the text as UTF-8.
#include <string>

#include "editor/rtf_fidelity.h"
#include "editor/rtf_tokens.h"
#include "fuzz_input.h"
#include "platform/text_codec.h"

using namespace zelvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string_view rtf = input.upTo('\0');
  const std::u16string text = text::utf8ToUtf16(input.rest());

  editor::RtfTokenizer tokens(rtf);
  std::size_t last = 0;
  for (editor::RtfToken token = tokens.next(); token.kind != editor::RtfToken::Kind::End; token = tokens.next()) {
    FUZZ_PROMISE(token.begin >= last && token.begin < token.end && token.end <= rtf.size());
    last = token.end;
  }
  if (const auto opening = editor::rtfOpening(rtf, rtf.size() / 2)) FUZZ_PROMISE(opening->size() <= rtf.size() + 1);

  // Once corrected, the RTF holds the text's own characters: a second pass
  // finds nothing more to change.
  const std::string corrected = editor::withTrueCharacters(rtf, text);
  if (corrected != rtf) FUZZ_PROMISE(editor::withTrueCharacters(corrected, text) == corrected);
  return 0;
}
