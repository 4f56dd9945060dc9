/*
 * Runs find, replace and replace-all on a Transcript. Each command converts the request's UTF-8
 * text with searchUnits and refuses an empty or over-long needle. It then reads the whole text
 * with units(0, -1), asks text_search for matches, and selects or replaces. replaceOne ends by
 * calling findText, so each replacement also moves on to the next match.
 */
#include "editor/transcript_search.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zelvo::editor {
namespace {

// A search that cannot run says why.
std::optional<SearchResult> refused(std::u16string_view needle) {
  if (needle.empty()) return SearchResult{SearchOutcome::NothingToFind};
  // The length is measured in UTF-16 units after line ends are folded, so a CR LF counts once.
  if (needle.size() > kLongestSearchText) return SearchResult{SearchOutcome::TooLong};
  return std::nullopt;
}

// Where the caret goes after the replacements: by the text it was by (a
// caret inside a match goes to the match's start).
long caretAfter(const std::vector<TextMatch>& matches, long caret, long growth) {
  long shift = 0;
  for (const TextMatch& match : matches) {
    // Example: matches [2, 5) and [10, 13), growth 2, caret 11. The first match ends before the
    // caret and adds 2; the second holds the caret, which moves to 10. The result is 12, where the
    // second replacement begins.
    if (static_cast<long>(match.end) <= caret) {
      shift += growth;
      continue;
    }
    if (static_cast<long>(match.start) < caret) caret = static_cast<long>(match.start);
    break;
  }
  return std::max(0L, caret + shift);
}

}  // namespace

SearchResult findText(transcript::Transcript& transcript, const SearchRequest& request, bool forward) {
  const std::u16string needle = searchUnits(request.text);
  if (const auto refusal = refused(needle)) return *refusal;
  const std::u16string text = transcript.units(0, -1);
  const transcript::Range selection = transcript.selection();
  // Forward starts at the selection's end, so the match already selected is not found again;
  // backward starts at its start.
  const auto from = static_cast<std::size_t>(std::max(0L, forward ? selection.end : selection.start));
  const std::optional<TextMatch> match = findMatch(text, needle, from, forward, request.options);
  if (!match) return {SearchOutcome::NotFound};
  transcript.select(static_cast<long>(match->start), static_cast<long>(match->end));
  transcript.scrollCaretIntoView();
  return {match->wrapped ? SearchOutcome::FoundAfterWrap : SearchOutcome::Found};
}

SearchResult replaceOne(transcript::Transcript& transcript, const SearchRequest& request) {
  const std::u16string needle = searchUnits(request.text);
  if (const auto refusal = refused(needle)) return *refusal;
  const transcript::Range selection = transcript.selection();
  const std::u16string text = transcript.units(0, -1);
  // The selection is replaced only when it is exactly one accepted match; otherwise the call only
  // finds the next one. Example: a 100-unit text, a 3-unit needle and a 10-unit replacement give
  // 107, which is refused above the limit.
  if (selection.start >= 0 &&
      isMatchAt(text, needle, static_cast<std::size_t>(selection.start), static_cast<std::size_t>(selection.end),
                request.options)) {
    const std::u16string replacement = searchUnits(request.replacement);
    if (static_cast<long long>(text.size()) - static_cast<long long>(needle.size()) +
            static_cast<long long>(replacement.size()) > transcript.limit())
      return {SearchOutcome::TooBig};
    transcript.replaceSelection(replacement, true);
  }
  return findText(transcript, request, true);
}

SearchResult replaceAll(transcript::Transcript& transcript, const SearchRequest& request) {
  const std::u16string needle = searchUnits(request.text);
  if (const auto refusal = refused(needle)) return *refusal;
  const std::u16string text = transcript.units(0, -1);
  const std::vector<TextMatch> matches = findAllMatches(text, needle, request.options);
  if (matches.empty()) return {SearchOutcome::NotFound};
  const std::u16string replacement = searchUnits(request.replacement);
  const long long growth = static_cast<long long>(replacement.size()) - static_cast<long long>(needle.size());
  // growth may be negative. The check covers all replacements at once, before any is made.
  if (static_cast<long long>(text.size()) + growth * static_cast<long long>(matches.size()) > transcript.limit())
    return {SearchOutcome::TooBig};
  std::vector<transcript::Range> ranges;
  ranges.reserve(matches.size());
  for (const TextMatch& match : matches) ranges.push_back({static_cast<long>(match.start), static_cast<long>(match.end)});
  transcript.replaceRanges(ranges, replacement,
                           caretAfter(matches, transcript.selection().start, static_cast<long>(growth)));
  return {SearchOutcome::Replaced, static_cast<int>(matches.size())};
}

}  // namespace zelvo::editor
