// Find and replace over the transcript's text, one unit per UTF-16 unit
// and a paragraph end as one CR, as the editor counts positions.
//
// A search text's line ends (CR LF, LF, CR) match the transcript's
// paragraph ends, so a search can run across a line end. Without "match
// case", letters of Latin, Greek and Cyrillic scripts and full-width Latin
// letters match in either case; Chinese has no case. "Whole word" matters
// for words of letters and digits: such a match may not continue a word on
// either side; a Chinese character is a word of its own.
//
// Time markers are left alone: a match that overlaps a marker (【01:05】) is
// skipped, unless the search text itself holds a bracket or a colon, as a
// search meant for markers does ("【01", "12:3").
//
// Portable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::editor {

struct SearchOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool operator==(const SearchOptions&) const = default;
};

struct TextMatch {
  std::size_t start = 0;
  std::size_t end = 0;
  bool wrapped = false;  // found only after going round the end of the text
  bool operator==(const TextMatch&) const = default;
};

// The longest search text: longer ones are refused with a message rather
// than searched (a pasted page is no search).
inline constexpr std::size_t kLongestSearchText = 10000;

// What a search or a replacement came to, and what the user is told.
enum class SearchOutcome { Found, FoundAfterWrap, NotFound, NothingToFind, TooLong, Replaced, TooBig };
struct SearchResult {
  SearchOutcome outcome = SearchOutcome::NotFound;
  int replaced = 0;
  bool operator==(const SearchResult&) const = default;
};
std::string searchMessage(const SearchResult& result, std::string_view searchText, bool forward = true);

// A search or replacement text as the transcript holds it (UTF-8 in, line
// ends as CR).
std::u16string searchUnits(std::string_view utf8);

// The first match at or after `from` going forward, or the last one ending
// at or before `from` going backward, going round the text's end once.
std::optional<TextMatch> findMatch(std::u16string_view text, std::u16string_view needle, std::size_t from,
                                   bool forward, const SearchOptions& options);
// Every match, left to right, none overlapping another.
std::vector<TextMatch> findAllMatches(std::u16string_view text, std::u16string_view needle, const SearchOptions& options);
// True when `text` at [start, end) is a match (the selection replace one
// replaces).
bool isMatchAt(std::u16string_view text, std::u16string_view needle, std::size_t start, std::size_t end,
               const SearchOptions& options);

}  // namespace zelvo::editor
