// The filters of the dialog that opens a recording, built from the audio
// library's table of the files it is meant for: all files first, as always,
// then one filter a kind of file (recordings, videos) with the extensions the
// table gives it, in the table's order. A format the table gains is offered
// without a change here.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "zelvo_codec_claims.h"

namespace zelvo {

struct AudioFileFilter {
  std::wstring name;     // "录音文件(*.mp3;*.wav)"
  std::wstring pattern;  // "*.mp3;*.wav"
  bool operator==(const AudioFileFilter&) const = default;
};

std::vector<AudioFileFilter> audioFileFilters(std::span<const zelvo_file_type> types);
// From the table the library is built with.
std::vector<AudioFileFilter> audioFileFilters();

}  // namespace zelvo
