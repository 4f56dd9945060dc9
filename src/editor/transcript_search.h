// Find and replace on the transcript: what is found is selected and brought
// into view; a replace-all is one undo step. The matching rules are
// text_search.h's. Portable.
#pragma once

#include <string>

#include "editor/text_search.h"
#include "transcript/transcript.h"

namespace zelvo::editor {

// What find and replace look for (UTF-8, line ends of any kind) and what
// they put in its place.
struct SearchRequest {
  std::string text;
  std::string replacement;
  SearchOptions options;
};

SearchResult findText(transcript::Transcript& transcript, const SearchRequest& request, bool forward);
// Replaces the selection when it is a match (one undo step), then finds
// the next one.
SearchResult replaceOne(transcript::Transcript& transcript, const SearchRequest& request);
// Every match, in one undo step; nothing at all when the transcript would
// grow past what it holds. The caret stays by the text it was by.
SearchResult replaceAll(transcript::Transcript& transcript, const SearchRequest& request);

}  // namespace zelvo::editor
