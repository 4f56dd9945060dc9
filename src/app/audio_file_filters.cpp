/*
 * Builds the open-recording dialog's filters from a table of file types: all files first, then one
 * filter for each kind in kKinds that the table gives any extension to.
 */
#include "app/audio_file_filters.h"

#include <cstring>

namespace zelvo {
namespace {

struct KindName {
  zelvo_file_kind kind;
  const wchar_t* name;
};

constexpr KindName kKinds[] = {{ZELVO_RECORDING, L"录音文件"}, {ZELVO_VIDEO, L"视频文件"}};

// "*.mp3;*.wav" of the types of one kind; extensions are ASCII.
std::wstring patternOf(std::span<const zelvo_file_type> types, zelvo_file_kind kind) {
  std::wstring pattern;
  for (const zelvo_file_type& type : types) {
    if (type.kind != kind) continue;
    // Extensions are joined in table order, so a kind with mp3 then wav gives *.mp3;*.wav, and a
    // kind with none gives an empty pattern.
    if (!pattern.empty()) pattern += L';';
    pattern += L"*.";
    pattern.append(type.extension, type.extension + std::strlen(type.extension));
  }
  return pattern;
}

}  // namespace

std::vector<AudioFileFilter> audioFileFilters(std::span<const zelvo_file_type> types) {
  std::vector<AudioFileFilter> filters = {{L"所有文件(*.*)", L"*.*"}};
  for (const KindName& kind : kKinds) {
    std::wstring pattern = patternOf(types, kind.kind);
    // A kind with no types in the table is left out rather than offered empty.
    if (pattern.empty()) continue;
    filters.push_back({std::wstring(kind.name) + L'(' + pattern + L')', std::move(pattern)});
  }
  return filters;
}

std::vector<AudioFileFilter> audioFileFilters() {
  std::size_t count = 0;
  const zelvo_file_type* types = zelvo_file_types(&count);
  return audioFileFilters({types, count});
}

}  // namespace zelvo
