/*
 * Backs TranscriptFixture with an EditorFixture held in Parts, so text() and setText() act on the
 * rich-edit control's transcript.
 */
#include <windows.h>
#include <richedit.h>

#include "editor_fixture.h"
#include "support/transcript_fixture.h"

namespace zelvo::test {

struct TranscriptFixture::Parts {
  EditorFixture editor;
};

TranscriptFixture::TranscriptFixture() : parts_(std::make_unique<Parts>()) {}
TranscriptFixture::~TranscriptFixture() = default;

transcript::Transcript& TranscriptFixture::text() { return parts_->editor.text(); }
void TranscriptFixture::setText(const std::string& utf8) { parts_->editor.setText(utf8); }
EditorFixture& TranscriptFixture::editor() { return parts_->editor; }

// EM_EXLIMITTEXT takes the limit in lParam with wParam zero.
void TranscriptFixture::setLimit(long positions) {
  SendMessageW(parts_->editor.text().handle(), EM_EXLIMITTEXT, 0, positions);
}

}  // namespace zelvo::test
