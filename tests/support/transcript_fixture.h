// The transcript a service's test works on: the real rich-edit control in
// the editor window under Wine, the in-memory transcript natively. The same
// test source runs on both, so both give the same answers.
#pragma once

#include <memory>
#include <string>

#include "transcript/transcript.h"

namespace zelvo::test {

#ifdef _WIN32
class EditorFixture;
#endif

class TranscriptFixture {
 public:
  TranscriptFixture();
  ~TranscriptFixture();
  TranscriptFixture(const TranscriptFixture&) = delete;
  TranscriptFixture& operator=(const TranscriptFixture&) = delete;

  transcript::Transcript& text();
  // Replaces the transcript with plain text and puts the caret at its end.
  void setText(const std::string& utf8);
  // The most positions the transcript takes from now on.
  void setLimit(long positions);
#ifdef _WIN32
  // The editor window around the control, for what only it shows.
  EditorFixture& editor();
#endif

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace zelvo::test
