#include "core/rtf_slices.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <map>
#include <string_view>

namespace zelvo {
namespace {

// One control word or symbol at `at` (which holds a backslash).
struct Word {
  std::string_view name;  // letters of a word, or the symbol's one character
  bool hasNumber = false;
  long number = 0;
  std::size_t numberAt = 0, numberEnd = 0;  // where the number's digits are
  std::size_t end = 0;                      // past the word and its space delimiter
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<Word> readWord(std::string_view rtf, std::size_t at) {
  if (at + 1 >= rtf.size() || rtf[at] != '\\') return std::nullopt;
  Word word;
  std::size_t i = at + 1;
  if (!isLetter(rtf[i])) {
    word.name = rtf.substr(i, 1);
    word.end = i + 1;
    if (rtf[i] == '\'') {
      if (i + 2 >= rtf.size()) return std::nullopt;
      word.end = i + 3;
    }
    return word;
  }
  while (i < rtf.size() && isLetter(rtf[i])) ++i;
  word.name = rtf.substr(at + 1, i - at - 1);
  word.numberAt = i;
  if (i < rtf.size() && (rtf[i] == '-' || isDigit(rtf[i]))) {
    const std::size_t start = i;
    if (rtf[i] == '-') ++i;
    while (i < rtf.size() && isDigit(rtf[i])) ++i;
    const auto [end, error] = std::from_chars(rtf.data() + start, rtf.data() + i, word.number);
    if (error != std::errc{} || end != rtf.data() + i) return std::nullopt;
    word.hasNumber = true;
  }
  word.numberEnd = i;
  if (i < rtf.size() && rtf[i] == ' ') ++i;
  word.end = i;
  // \binN: N raw bytes follow, braces and backslashes among them.
  if (word.name == "bin") {
    if (!word.hasNumber || word.number < 0 || rtf.size() - word.end < static_cast<std::size_t>(word.number))
      return std::nullopt;
    word.end += static_cast<std::size_t>(word.number);
  }
  return word;
}

// The index of the brace that closes the group opened at `open`.
std::optional<std::size_t> groupEnd(std::string_view rtf, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < rtf.size();) {
    const char c = rtf[i];
    if (c == '\\') {
      const auto word = readWord(rtf, i);
      if (!word) return std::nullopt;
      i = word->end;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) return i;
    ++i;
  }
  return std::nullopt;
}

// The first control word of the group opened at `open`, past a "\*".
std::string_view groupName(std::string_view rtf, std::size_t open) {
  std::size_t i = open + 1;
  auto word = readWord(rtf, i);
  if (word && word->name == "*") word = readWord(rtf, word->end);
  return word ? word->name : std::string_view{};
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

struct Slice {
  std::string_view words;      // "\rtf1\ansi..." up to the first group
  std::optional<long> defaultFont;
  std::map<long, std::string_view> fonts;  // number -> the entry without its "\fN"
  std::vector<std::string_view> colours;   // entries without their ";"
  std::string_view generator;  // the whole group
  std::string_view body;
};

bool readFontTable(std::string_view rtf, std::size_t open, std::size_t close, Slice& slice) {
  std::size_t i = readWord(rtf, open + 1)->end;
  while (i < close) {
    if (isLineEnd(rtf[i]) || rtf[i] == ' ') {
      ++i;
      continue;
    }
    if (rtf[i] != '{') return false;
    const auto end = groupEnd(rtf, i);
    if (!end || *end > close) return false;
    const auto word = readWord(rtf, i + 1);
    if (!word || word->name != "f" || !word->hasNumber) return false;
    if (!slice.fonts.emplace(word->number, rtf.substr(word->end, *end - word->end)).second) return false;
    i = *end + 1;
  }
  return true;
}

bool readColourTable(std::string_view rtf, std::size_t open, std::size_t close, Slice& slice) {
  std::size_t i = readWord(rtf, open + 1)->end;
  std::string_view rest = rtf.substr(i, close - i);
  if (rest.find('{') != std::string_view::npos) return false;
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) {
      if (rest.find_first_not_of("\r\n ") != std::string_view::npos) return false;
      break;
    }
    std::string_view entry = rest.substr(0, semicolon);
    while (!entry.empty() && (isLineEnd(entry.front()) || entry.front() == ' ')) entry.remove_prefix(1);
    slice.colours.push_back(entry);
    rest.remove_prefix(semicolon + 1);
  }
  return true;
}

// Destinations that belong to a document's head; met in a body, the slice is
// of a form the join does not merge.
bool isHeadGroup(std::string_view name) {
  static constexpr std::string_view kNames[] = {"fonttbl",   "colortbl", "stylesheet", "listtable",
                                                "listoverridetable", "info", "rsidtbl", "generator",
                                                "themedata", "latentstyles", "pgdsctbl", "revtbl"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::optional<Slice> readSlice(std::string_view rtf) {
  Slice slice;
  if (!rtf.starts_with("{\\rtf")) return std::nullopt;
  std::size_t i = 1;
  while (i < rtf.size() && rtf[i] == '\\') {
    const auto word = readWord(rtf, i);
    if (!word || word->name == "bin") return std::nullopt;
    if (word->name == "deff" && word->hasNumber) slice.defaultFont = word->number;
    i = word->end;
  }
  slice.words = rtf.substr(1, i - 1);
  bool fonts = false, colours = false;
  for (;;) {
    while (i < rtf.size() && isLineEnd(rtf[i])) ++i;
    if (i >= rtf.size() || rtf[i] != '{') break;
    const std::string_view name = groupName(rtf, i);
    const auto end = groupEnd(rtf, i);
    if (!end) return std::nullopt;
    if (name == "fonttbl" && !fonts) {
      if (!readFontTable(rtf, i, *end, slice)) return std::nullopt;
      fonts = true;
    } else if (name == "colortbl" && !colours) {
      if (!readColourTable(rtf, i, *end, slice)) return std::nullopt;
      colours = true;
    } else if (name == "generator" && slice.generator.empty()) {
      slice.generator = rtf.substr(i, *end + 1 - i);
    } else {
      break;
    }
    i = *end + 1;
  }
  const auto close = groupEnd(rtf, 0);
  if (!close || *close < i) return std::nullopt;
  if (rtf.substr(*close + 1).find_first_not_of(std::string_view("\r\n \0", 4)) != std::string_view::npos)
    return std::nullopt;
  slice.body = rtf.substr(i, *close - i);
  return slice;
}

bool refersToFont(std::string_view name) { return name == "f" || name == "af"; }

// A table's rows and cells span paragraphs: a cut between two of its
// paragraphs would split a row.
bool belongsToTable(std::string_view name) {
  return name == "trowd" || name == "intbl" || name == "cell" || name == "row" || name == "nestcell" ||
         name == "itap";
}

// True when the body's text all has a font of its own: a font is set
// before the first text, and never reset to the default (\plain).
bool setsItsOwnFont(std::string_view body) {
  bool fontSet = false;
  for (std::size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (c == '\\') {
      const auto word = readWord(body, i);
      if (!word) return false;
      if (word->name == "plain") return false;
      if (word->name == "f") fontSet = true;
      const bool text = word->name.size() == 1 && !isLetter(word->name[0]) && word->name != "*";
      if (!fontSet && (text || word->name == "u")) return false;
      i = word->end;
      continue;
    }
    if (!fontSet && !isLineEnd(c)) return false;
    ++i;
  }
  return true;
}

bool refersToColour(std::string_view name) {
  static constexpr std::string_view kNames[] = {"cf",     "cb",     "highlight", "chcbpat", "chcfpat",
                                                "cbpat",  "cfpat",  "ulc",       "brdrcf",  "clcbpat",
                                                "clcfpat", "trcbpat", "trcfpat"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// The body with its font and colour numbers put through the maps.
bool renumber(std::string_view body, const std::map<long, long>& fonts, const std::vector<long>& colours,
              std::string& out) {
  std::size_t copied = 0;
  for (std::size_t i = 0; i < body.size();) {
    if (body[i] == '{') {
      if (isHeadGroup(groupName(body, i))) return false;
      ++i;
      continue;
    }
    if (body[i] != '\\') {
      ++i;
      continue;
    }
    const auto word = readWord(body, i);
    if (!word) return false;
    if (belongsToTable(word->name)) return false;
    const bool font = refersToFont(word->name), colour = refersToColour(word->name);
    if ((font || colour) && word->hasNumber) {
      long to = 0;
      if (font) {
        const auto found = fonts.find(word->number);
        if (found == fonts.end()) return false;
        to = found->second;
      } else {
        if (word->number < 0 || static_cast<std::size_t>(word->number) >= colours.size()) return false;
        to = colours[static_cast<std::size_t>(word->number)];
      }
      out.append(body.substr(copied, word->numberAt - copied));
      out += std::to_string(to);
      copied = word->numberEnd;
    }
    i = word->end;
  }
  out.append(body.substr(copied));
  return true;
}

}  // namespace

std::optional<std::string> joinRtfSlices(const std::vector<std::string>& texts) {
  if (texts.empty()) return std::nullopt;
  if (texts.size() == 1) return texts.front();
  std::vector<Slice> slices;
  std::size_t size = 0;
  for (const std::string& text : texts) {
    auto slice = readSlice(text);
    if (!slice || slice->words != (slices.empty() ? slice->words : slices.front().words)) return std::nullopt;
    slices.push_back(*slice);
    size += text.size();
  }

  // The merged tables: each entry once, in the order first met.
  std::vector<std::string_view> fontTable, colourTable;
  std::vector<std::map<long, long>> fontMaps;
  std::vector<std::vector<long>> colourMaps;
  bool anyColours = false;
  for (const Slice& slice : slices) {
    std::map<long, long> fonts;
    for (const auto& [number, entry] : slice.fonts) {
      auto found = std::find(fontTable.begin(), fontTable.end(), entry);
      if (found == fontTable.end()) found = fontTable.insert(fontTable.end(), entry);
      fonts[number] = found - fontTable.begin();
    }
    std::vector<long> colours;
    for (std::string_view entry : slice.colours) {
      auto found = std::find(colourTable.begin(), colourTable.end(), entry);
      if (found == colourTable.end()) found = colourTable.insert(colourTable.end(), entry);
      colours.push_back(found - colourTable.begin());
    }
    anyColours = anyColours || !slice.colours.empty();
    // Text without a font of its own is in the document's default font: it
    // must be the same in every slice, or the join would change it. (The
    // control names as the default the first font of the slice, and sets a
    // font before the first text.)
    if (slice.defaultFont && (fontMaps.empty() || !setsItsOwnFont(slice.body))) {
      const auto own = fonts.find(*slice.defaultFont);
      const long first = fontMaps.empty() ? *slice.defaultFont : fontMaps.front().at(*slice.defaultFont);
      if (own == fonts.end() || own->second != first) return std::nullopt;
    }
    fontMaps.push_back(std::move(fonts));
    colourMaps.push_back(std::move(colours));
  }

  std::string out;
  out.reserve(size + size / 16);
  out += '{';
  // The document words name the default font by number: it keeps its number,
  // the first slice's fonts being the merged table's first entries.
  out += slices.front().words;
  out += "{\\fonttbl";
  for (std::size_t n = 0; n < fontTable.size(); ++n) {
    out += "{\\f" + std::to_string(n);
    if (!fontTable[n].starts_with('\\') && !fontTable[n].starts_with('{')) out += ' ';
    out += fontTable[n];
    out += '}';
  }
  out += "}\r\n";
  if (anyColours) {
    out += "{\\colortbl";
    for (std::string_view entry : colourTable) out.append(entry) += ';';
    out += "}\r\n";
  }
  if (!slices.front().generator.empty()) out.append(slices.front().generator) += "\r\n";
  for (std::size_t k = 0; k < slices.size(); ++k) {
    if (k > 0) out += "\\plain ";
    if (!renumber(slices[k].body, fontMaps[k], colourMaps[k], out)) return std::nullopt;
  }
  out += '}';
  return out;
}

}  // namespace zelvo
