/*
 * Backs the fixture natively with a MemoryTranscript held in Parts, so text() and setLimit() reach
 * it directly.
 */
#include "support/memory_transcript.h"
#include "support/transcript_fixture.h"

namespace zelvo::test {

struct TranscriptFixture::Parts {
  MemoryTranscript transcript;
};

TranscriptFixture::TranscriptFixture() : parts_(std::make_unique<Parts>()) {}
TranscriptFixture::~TranscriptFixture() = default;

transcript::Transcript& TranscriptFixture::text() { return parts_->transcript; }

// Plain text is the content format only for the setContent call. The previous format is put back
// afterwards, so a format a test chose survives the reset.
void TranscriptFixture::setText(const std::string& utf8) {
  transcript::Transcript& text = parts_->transcript;
  const transcript::ContentFormat previous = text.contentFormat();
  text.setContentFormat(transcript::ContentFormat::PlainText);
  text.setContent(utf8);
  text.setContentFormat(previous);
  text.select(-1, -1);
}

void TranscriptFixture::setLimit(long positions) { parts_->transcript.setLimit(positions); }

}  // namespace zelvo::test
