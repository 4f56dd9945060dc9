/*
 * Searches a UTF-16 text for a needle, one position per UTF-16 unit. findMatch, findAllMatches and
 * isMatchAt each build a fresh Matcher. The Matcher folds the text and the needle when case is
 * ignored, and gathers the text's time markers unless the needle holds a bracket or a colon. It
 * finds candidates with a Boyer–Moore–Horspool searcher and keeps those that pass the whole-word
 * and marker checks. searchUnits brings a UTF-8 search text into the same line-end form, and
 * searchMessage turns an outcome into the user's message.
 */
#include "editor/text_search.h"

#include <algorithm>
#include <functional>

#include "platform/text_codec.h"
#include "transcript/time_markers.h"

namespace zelvo::editor {
namespace {

// Maps one unit to one unit, so a folded copy keeps every position of the original: 'A' (0x41)
// plus 32 gives 'a'. Units outside the listed ranges come back unchanged.
char16_t folded(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);              // full-width Latin
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);     // Latin-1
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 0x20);  // Greek
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}

bool isWordUnit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x4FF) ||
         (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

std::u16string foldedCopy(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = folded(c);
  return out;
}

// Finds the needle's matches in a text and decides which of them count.
class Matcher {
 public:
  // haystack_ and needle_ are views into either the caller's strings or the folded copies held
  // here. A Matcher must therefore stay where it was built, and the caller's text and needle must
  // outlive it.
  Matcher(std::u16string_view text, std::u16string_view needle, const SearchOptions& options)
      : text_(text), options_(options) {
    if (!options.matchCase) {
      foldedText_ = foldedCopy(text);
      foldedNeedle_ = foldedCopy(needle);
      haystack_ = foldedText_;
      needle_ = foldedNeedle_;
    } else {
      haystack_ = text;
      needle_ = needle;
    }
    // A needle holding 【, 】 or a colon counts as a search for markers: markers_ stays empty, and
    // no match is refused for overlapping one.
    touchesMarkers_ = needle.find_first_of(u"\u3010\u3011:") != std::u16string_view::npos;
    if (!touchesMarkers_) markers_ = transcript::markersIn(text, transcript::clockMarkerAt);
  }

  bool usable() const { return !needle_.empty() && needle_.size() <= haystack_.size(); }

  // Every accepted match starting in [from, to), left to right, none
  // overlapping; stops after the first when `first` is set.
  std::vector<TextMatch> matches(std::size_t from, std::size_t to, bool first) const {
    std::vector<TextMatch> found;
    if (!usable()) return found;
    const std::boyer_moore_horspool_searcher searcher(needle_.begin(), needle_.end());
    const auto begin = haystack_.begin();
    // The limit lets a match that starts just before `to` still be seen whole. With to = 10 and a
    // 3-unit needle the search runs up to 12, so a match covering [9, 12) is found.
    const auto limit = begin + static_cast<std::ptrdiff_t>(std::min(haystack_.size(), to + needle_.size() - 1));
    auto at = begin + static_cast<std::ptrdiff_t>(std::min(from, haystack_.size()));
    while (at < limit) {
      const auto hit = std::search(at, limit, searcher);
      if (hit == limit) break;
      const auto start = static_cast<std::size_t>(hit - begin);
      if (start >= to) break;
      if (accepted(start)) {
        found.push_back({start, start + needle_.size(), false});
        if (first) break;
        // After an accepted match the search resumes at its end, so matches never overlap. After a
        // refused one it moves on by one unit only, so a candidate overlapping the refused one can
        // still be accepted.
        at = hit + static_cast<std::ptrdiff_t>(needle_.size());
      } else {
        at = hit + 1;
      }
    }
    return found;
  }

  bool accepted(std::size_t start) const {
    const std::size_t end = start + needle_.size();
    if (end > haystack_.size()) return false;
    if (options_.wholeWord) {
      // Boundaries are read from text_; because folding keeps lengths, they agree with haystack_.
      // An edge unit of the match that is no word unit is never checked, so a needle that starts
      // with punctuation may directly follow a word.
      if (isWordUnit(text_[start]) && start > 0 && isWordUnit(text_[start - 1])) return false;
      if (isWordUnit(text_[end - 1]) && end < text_.size() && isWordUnit(text_[end])) return false;
    }
    if (!touchesMarkers_) {
      // The first marker that ends after the match starts: does it begin before the match ends?
      const auto marker = std::upper_bound(markers_.begin(), markers_.end(), start,
                                           [](std::size_t at, const transcript::TimeMarker& m) { return at < m.end; });
      if (marker != markers_.end() && marker->start < end) return false;
    }
    return true;
  }

  bool equalAt(std::size_t start, std::size_t end) const {
    return end - start == needle_.size() && end <= haystack_.size() &&
           std::u16string_view(haystack_).substr(start, end - start) == needle_;
  }

 private:
  std::u16string_view text_;
  SearchOptions options_;
  std::u16string foldedText_, foldedNeedle_;
  std::u16string_view haystack_, needle_;
  bool touchesMarkers_ = false;
  std::vector<transcript::TimeMarker> markers_;
};

// A search text as a message quotes it: its first 20 characters.
std::string quoted(std::string_view searchText) {
  // Cuts at 20 UTF-16 units and shows CR and LF as U+21B5, so the message stays on one line. The
  // ellipsis is added only when units were cut.
  const std::u16string units = text::utf8ToUtf16(searchText);
  std::u16string shown;
  for (const char16_t c : units.substr(0, 20)) shown += c == u'\r' || c == u'\n' ? u'\u21B5' : c;
  return "「" + text::utf16ToUtf8(shown) + (units.size() > 20 ? "…" : "") + "」";
}

}  // namespace

std::string searchMessage(const SearchResult& result, std::string_view searchText, bool forward) {
  switch (result.outcome) {
    case SearchOutcome::Found: return "";
    case SearchOutcome::FoundAfterWrap:
      return forward ? "已到文稿末尾，从开头找到" + quoted(searchText) : "已到文稿开头，从末尾找到" + quoted(searchText);
    case SearchOutcome::NotFound: return "文稿中没有找到" + quoted(searchText);
    case SearchOutcome::NothingToFind: return "请输入要查找的内容";
    case SearchOutcome::TooLong:
      return "查找内容太长（最多 " + std::to_string(kLongestSearchText) + " 个字），请缩短后再查找";
    case SearchOutcome::Replaced: return "已全部替换，共 " + std::to_string(result.replaced) + " 处";
    case SearchOutcome::TooBig: return "替换后文稿会超出编辑框能容纳的长度，没有替换";
  }
  return "";
}

std::u16string searchUnits(std::string_view utf8) {
  const std::u16string units = text::utf8ToUtf16(utf8);
  std::u16string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Each CR LF becomes one CR, and a lone LF becomes CR: "a\r\nb\nc" comes out as "a\rb\rc".
    if (units[i] == u'\n' && i > 0 && units[i - 1] == u'\r') continue;
    out += units[i] == u'\n' ? u'\r' : units[i];
  }
  return out;
}

std::optional<TextMatch> findMatch(std::u16string_view text, std::u16string_view needle, std::size_t from,
                                   bool forward, const SearchOptions& options) {
  const Matcher matcher(text, needle, options);
  if (!matcher.usable()) return std::nullopt;
  from = std::min(from, text.size());
  if (forward) {
    std::vector<TextMatch> found = matcher.matches(from, text.size(), true);
    if (found.empty()) {
      // The wrap searches only starts before `from`, yet such a match may still end past `from`.
      found = matcher.matches(0, from, true);
      if (!found.empty()) found.front().wrapped = true;
    }
    if (found.empty()) return std::nullopt;
    return found.front();
  }
  // Backward: the last match that ends at or before `from`, else the last one.
  std::vector<TextMatch> found = matcher.matches(0, text.size(), false);
  std::optional<TextMatch> best;
  // Example: with matches [2, 4) and [8, 10), from = 9 gives [2, 4). With from = 1 neither match
  // ends by 1, so [8, 10) comes back marked wrapped.
  for (const TextMatch& match : found)
    if (match.end <= from) best = match;
  if (!best && !found.empty()) {
    best = found.back();
    best->wrapped = true;
  }
  return best;
}

std::vector<TextMatch> findAllMatches(std::u16string_view text, std::u16string_view needle, const SearchOptions& options) {
  return Matcher(text, needle, options).matches(0, text.size(), false);
}

bool isMatchAt(std::u16string_view text, std::u16string_view needle, std::size_t start, std::size_t end,
               const SearchOptions& options) {
  const Matcher matcher(text, needle, options);
  // usable() comes first, so accepted never runs for an empty needle, whose end - 1 would fall
  // before start.
  return matcher.usable() && matcher.equalAt(start, end) && matcher.accepted(start);
}

}  // namespace zelvo::editor
