/*
 * Turns editor commands into calls on a Transcript, converting UTF-8 to UTF-16. Inserts go through
 * insertAtCaret or replaceSelection, and every format change goes through changeFormat. Shortcut
 * commands read a 1-based slot from EditorSettings and return false when the slot is out of range
 * or yields nothing.
 */
#include "editor/transcript_edits.h"

#include "editor/format_rules.h"
#include "editor/insert_texts.h"
#include "platform/text_codec.h"

namespace zelvo::editor {
namespace {

template <typename Change>
void changeFormat(transcript::Transcript& transcript, Change change) {
  // Change is any callable taking a CharFormat&. The lambdas below capture by reference and all
  // run before this returns.
  transcript::CharFormat format = transcript.selectionFormat();
  change(format);
  transcript.setSelectionFormat(format);
}

}  // namespace

void insertTimeMarker(transcript::Transcript& transcript, std::string_view positionText) {
  transcript.insertAtCaret(text::utf8ToUtf16(timeMarker(positionText)));
}

void insertSeparator(transcript::Transcript& transcript) {
  transcript.insertAtCaret(text::utf8ToUtf16(kSeparatorLine));
}

bool insertSnippet(transcript::Transcript& transcript, const std::array<Snippet, kSnippetCount>& snippets,
                   std::size_t index, std::string_view positionText) {
  if (index >= snippets.size() || snippets[index].text.empty()) return false;
  const Snippet& snippet = snippets[index];
  const long start = transcript.selection().start;
  // A snippet counts as at a paragraph start when the selection starts at zero or below, or right
  // after a CR, the transcript's paragraph end.
  const bool atParagraphStart = start <= 0 || transcript.units(start - 1, start) == u"\r";
  transcript.insertAtCaret(
      text::utf8ToUtf16(snippetInsertion(snippet.text, snippet.withMarker, positionText, atParagraphStart)));
  return true;
}

void typeText(transcript::Transcript& transcript, std::string_view utf8) {
  transcript.replaceSelection(text::utf8ToUtf16(utf8), true);
}

void toggleEffect(transcript::Transcript& transcript, int effect) {
  changeFormat(transcript, [&](transcript::CharFormat& format) { format.effects = toggledEffects(format.effects, effect); });
}

void stepSize(transcript::Transcript& transcript, bool up) {
  changeFormat(transcript, [&](transcript::CharFormat& format) { format.size = steppedSize(format.size, up); });
}

bool applyShortcutColour(transcript::Transcript& transcript, const EditorSettings& settings, int n) {
  if (n < 1 || n > static_cast<int>(settings.shortcutColours.size())) return false;
  // n is 1-based, so shortcut 1 reads slot 0. A slot that shortcutColourValue cannot turn into a
  // colour leaves the format untouched.
  const auto colour = shortcutColourValue(settings.shortcutColours[static_cast<std::size_t>(n - 1)]);
  if (!colour) return false;
  applyColour(transcript, *colour);
  return true;
}

bool applyShortcutFont(transcript::Transcript& transcript, const EditorSettings& settings, int n) {
  if (n < 1 || n > static_cast<int>(settings.shortcutFonts.size())) return false;
  return applyFace(transcript, settings.shortcutFonts[static_cast<std::size_t>(n - 1)]);
}

void applyColour(transcript::Transcript& transcript, std::uint32_t colour) {
  changeFormat(transcript, [&](transcript::CharFormat& format) { format.colour = colour; });
}

bool applyFace(transcript::Transcript& transcript, const std::string& face) {
  if (face.empty()) return false;
  changeFormat(transcript, [&](transcript::CharFormat& format) { format.faceName = face; });
  return true;
}

bool applySize(transcript::Transcript& transcript, std::string_view sizeText) {
  const int size = sizeFromText(sizeText);
  // sizeFromText gives zero or less for text that is no size; the format is then left alone.
  if (size <= 0) return false;
  changeFormat(transcript, [&](transcript::CharFormat& format) { format.size = size; });
  return true;
}

}  // namespace zelvo::editor
