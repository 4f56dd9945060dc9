// The insert and format commands on the transcript: what Ctrl+M, Ctrl+L,
// the snippet keys, the date picker, Ctrl+B/I/U, Alt+Up/Down, the shortcut
// colours and fonts and the format panel do to the caret or the selection.
// Each format command reads the selection's CharFormat, changes one thing
// and writes the whole record back, so the selection comes out uniform in
// face, size, offset, colour and effects. Portable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_settings.h"
#include "editor/snippet.h"
#include "transcript/transcript.h"

namespace zelvo::editor {

// Inserts at the caret as a paste would (the format at the caret).
void insertTimeMarker(transcript::Transcript& transcript, std::string_view positionText);
void insertSeparator(transcript::Transcript& transcript);
// Nothing for an empty snippet or an index past the nine; false then.
bool insertSnippet(transcript::Transcript& transcript, const std::array<Snippet, kSnippetCount>& snippets,
                   std::size_t index, std::string_view positionText);
// Replaces the selection as typing would.
void typeText(transcript::Transcript& transcript, std::string_view utf8);

void toggleEffect(transcript::Transcript& transcript, int effect);
void stepSize(transcript::Transcript& transcript, bool up);
// False for a shortcut the settings leave empty (or past their number).
bool applyShortcutColour(transcript::Transcript& transcript, const EditorSettings& settings, int n);
bool applyShortcutFont(transcript::Transcript& transcript, const EditorSettings& settings, int n);
void applyColour(transcript::Transcript& transcript, std::uint32_t colour);
// False for an empty face or a size text that is no size.
bool applyFace(transcript::Transcript& transcript, const std::string& face);
bool applySize(transcript::Transcript& transcript, std::string_view sizeText);

}  // namespace zelvo::editor
