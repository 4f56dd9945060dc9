// The bytes of a recovery copy: the transcript as RTF, as the editor gave
// it, with what it takes to pick the work up again (the document's path,
// the recording and its position, when it was written) in a group of its
// own right after "{\rtf1". Rich-text readers skip that group ("\*" marks a
// group they may ignore), so a copy opens in any word processor as it is.
//
// The group carries the length and a checksum of the RTF around it, so a
// copy cut short or changed by anything else reads as damaged instead of
// loading half a transcript. Its fields are hexadecimal bytes, so no path or
// address can break the RTF. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvo {

struct RecoveryCopy {
  static constexpr int kVersion = 1;

  int version = kVersion;
  std::int64_t writtenAt = 0;  // seconds since 1970 (UTC)
  std::string documentPath;    // UTF-8; empty for a transcript never saved
  std::string recording;       // what the player had open, as the history names it; may be empty
  int recordingKind = 0;       // 0 local file, 1 network address
  double positionSeconds = 0;  // where the recording was
  std::string rtf;             // the transcript as the editor streamed it out
};

enum class RecoveryCopyState {
  Ready,          // read whole; `copy` holds it
  Empty,          // no bytes at all
  Damaged,        // not a copy, cut short, or changed since it was written
  FutureVersion,  // written by a newer program this one cannot read
};

struct RecoveryCopyRead {
  RecoveryCopyState state = RecoveryCopyState::Damaged;
  RecoveryCopy copy;
};

// `copy.rtf` must begin with "{\rtf1" (the editor's RTF always does);
// anything else is wrapped as the text of a minimal RTF document.
std::string composeRecoveryCopy(const RecoveryCopy& copy);
RecoveryCopyRead readRecoveryCopy(std::string_view bytes);

// "2026-12-12 22:31:05" in the local time of this machine.
std::string localTimeText(std::int64_t secondsSince1970);

}  // namespace zelvo
