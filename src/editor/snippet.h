// A speaker snippet: a text kept on a key for the turns typed hundreds of
// times ("主持人：", "受访者：").
#pragma once

#include <cstddef>
#include <string>

namespace zelvo::editor {

struct Snippet {
  std::string text;
  bool withMarker = false;  // the current time marker goes before the text
  bool operator==(const Snippet&) const = default;
};

inline constexpr std::size_t kSnippetCount = 9;

}  // namespace zelvo::editor
