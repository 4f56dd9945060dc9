#include "editor/rtf_fidelity.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "editor/rtf_tokens.h"
#include "platform/text_codec.h"

namespace zelvo::editor {
namespace {

using Kind = RtfToken::Kind;

// The code page a font's character set stands for, as the reader takes it.
unsigned codePageOfCharset(long charset, unsigned documentPage) {
  switch (charset) {
    case 0: return 1252;
    case 2: return 42;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return documentPage;  // 1, the default set, and anything unknown
  }
}

// Groups whose text the reader does not show.
bool isHiddenDestination(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "fonttbl", "colortbl", "stylesheet", "info",     "pict",     "object",   "objdata", "generator",
      "header",  "footer",   "headerl",    "headerr",  "headerf",  "footerl",  "footerr", "footerf",
      "footnote", "annotation", "xe",      "tc",       "listtable", "listoverridetable", "rsidtbl",
      "themedata", "colorschememapping", "latentstyles", "datastore", "fldinst", "pgdsctbl", "revtbl",
      "userprops", "nonshppict", "bkmkstart", "bkmkend", "listtext", "pntext", "pntxta", "pntxtb",
  };
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Words that stand for one character of the text, and the characters the
// control may hold for it (a soft line break is a space in some versions).
struct CharacterWord {
  std::string_view name;
  std::u16string_view characters;
};
constexpr CharacterWord kCharacterWords[] = {
    {"par", u"\r"},       {"sect", u"\r"},      {"page", u"\r\f"},     {"line", u" \v\u2028"},
    {"tab", u"\t"},       {"emdash", u"\u2014"}, {"endash", u"\u2013"}, {"emspace", u" \u2003"},
    {"enspace", u" \u2002"}, {"qmspace", u" \u2005"}, {"bullet", u"\u2022"}, {"lquote", u"\u2018"},
    {"rquote", u"\u2019"}, {"ldblquote", u"\u201C"}, {"rdblquote", u"\u201D"}, {"zwj", u"\u200D"},
    {"zwnj", u"\u200C"},  {"ltrmark", u"\u200E"}, {"rtlmark", u"\u200F"},
};
// Table cells and rows end in a character in some versions of the control
// and in none in others.
constexpr CharacterWord kMaybeCharacterWords[] = {{"cell", u"\t\r\a"}, {"row", u"\r"}, {"nestcell", u"\t\r\a"}};

std::string unicodeEscapes(std::u16string_view characters, int fallbackCount) {
  std::string out;
  for (const char16_t c : characters) {
    if (c >= 0x20 && c < 0x80) {
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    out += "\\u" + std::to_string(static_cast<short>(c));
    if (fallbackCount <= 0) {
      out += ' ';
    } else {
      out.append(static_cast<std::size_t>(fallbackCount), '?');
    }
  }
  return out;
}

class Aligner {
 public:
  Aligner(std::string_view rtf, std::u16string_view text) : tokens_(rtf), rtf_(rtf), text_(text) {}

  // The corrected RTF; none when nothing needed correcting or the two do
  // not line up.
  std::optional<std::string> run() {
    groups_.push_back({});
    for (RtfToken token = tokens_.next(); token.kind != Kind::End; token = tokens_.next()) {
      if (!take(token)) return std::nullopt;
      if (closed_) break;
    }
    if (!flushRun()) return std::nullopt;
    if (at_ != text_.size() || !changed_) return std::nullopt;
    out_.append(rtf_.substr(copied_));
    return std::move(out_);
  }

 private:
  struct Group {
    int fallbackCount = 1;  // \ucN
    long font = -1;         // -1: the document's default font
    bool hidden = false;
    bool fontTable = false;
    bool fresh = true;  // no token of the group seen yet
    bool picture = false;
  };

  Group& group() { return groups_.back(); }

  unsigned currentCodePage() const {
    long font = groups_.back().font;
    if (font < 0) font = defaultFont_;
    const auto found = fontPages_.find(font);
    return found != fontPages_.end() ? found->second : documentPage_;
  }

  bool take(const RtfToken& token) {
    const bool fresh = group().fresh;
    group().fresh = false;
    switch (token.kind) {
      case Kind::Open:
        if (!flushRun()) return false;
        fallbackLeft_ = 0;
        groups_.push_back(groups_.back());
        group().fresh = true;
        group().fontTable = false;
        return true;
      case Kind::Close: {
        if (!flushRun()) return false;
        fallbackLeft_ = 0;
        if (groups_.size() <= 1) return false;  // a close with no group open: damaged RTF
        const bool picture = group().picture;
        groups_.pop_back();
        closed_ = groups_.size() <= 1;
        // A picture is one object character in the text of some versions.
        if (picture && !group().hidden && at_ < text_.size() && text_[at_] == u'\uFFFC') ++at_;
        return true;
      }
      case Kind::Word: return takeWord(token, fresh);
      case Kind::Symbol: return takeSymbol(token, fresh);
      case Kind::Hex:
      case Kind::Text:
        if (group().hidden) return true;
        if (fallbackLeft_ > 0) {
          --fallbackLeft_;
          return true;
        }
        if (run_.empty()) runBegin_ = token.begin;
        run_ += static_cast<char>(token.byte);
        runEnd_ = token.end;
        runPage_ = currentCodePage();
        return true;
      case Kind::Binary:
      case Kind::End: return flushRun();
    }
    return true;
  }

  bool takeWord(const RtfToken& token, bool fresh) {
    fallbackLeft_ = 0;
    if (fresh && (isHiddenDestination(token.name) || group().hidden)) {
      group().picture = !group().hidden && (token.name == "pict" || token.name == "object");
      group().hidden = true;
      group().fontTable = token.name == "fonttbl";
    }
    if (group().fontTable || (group().hidden && groups_.size() > 2 && groups_[groups_.size() - 2].fontTable)) {
      readFontTableWord(token);
      return true;
    }
    if (token.name == "ansicpg" && token.hasParameter) documentPage_ = static_cast<unsigned>(token.parameter);
    if (token.name == "deff" && token.hasParameter) defaultFont_ = token.parameter;
    if (group().hidden) return true;
    if (token.name == "uc" && token.hasParameter) {
      group().fallbackCount = static_cast<int>(std::clamp(token.parameter, 0L, 8L));
      return true;
    }
    if (!flushRun()) return false;
    if (token.name == "f" && token.hasParameter) {
      group().font = token.parameter;
      return true;
    }
    if (token.name == "plain") {
      group().font = -1;
      return true;
    }
    if (token.name == "u" && token.hasParameter) {
      const auto unit = static_cast<char16_t>(token.parameter < 0 ? token.parameter + 65536 : token.parameter);
      if (at_ >= text_.size() || text_[at_] != unit) return false;
      ++at_;
      fallbackLeft_ = group().fallbackCount;
      return true;
    }
    for (const CharacterWord& word : kCharacterWords) {
      if (word.name != token.name) continue;
      // The paragraph end the writer puts after the last paragraph is no
      // character of the text.
      if (at_ == text_.size() && (token.name == "par" || token.name == "sect")) return true;
      if (at_ >= text_.size() || word.characters.find(text_[at_]) == std::u16string_view::npos) return false;
      ++at_;
      return true;
    }
    for (const CharacterWord& word : kMaybeCharacterWords)
      if (word.name == token.name && at_ < text_.size() && word.characters.find(text_[at_]) != std::u16string_view::npos)
        ++at_;
    return true;
  }

  void readFontTableWord(const RtfToken& token) {
    if (!token.hasParameter) return;
    if (token.name == "f") {
      tableFont_ = token.parameter;
      fontPages_.emplace(tableFont_, documentPage_);
    } else if (token.name == "fcharset") {
      fontPages_[tableFont_] = codePageOfCharset(token.parameter, documentPage_);
    } else if (token.name == "cpg") {
      fontPages_[tableFont_] = static_cast<unsigned>(token.parameter);
    }
  }

  bool takeSymbol(const RtfToken& token, bool fresh) {
    fallbackLeft_ = 0;
    const char symbol = token.name.empty() ? '\0' : token.name.front();
    if (symbol == '*') {
      if (fresh) group().hidden = true;
      return true;
    }
    if (group().hidden) return true;
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
      // An escaped brace or backslash is a byte of the text like any other.
      if (run_.empty()) runBegin_ = token.begin;
      run_ += symbol;
      runEnd_ = token.end;
      runPage_ = currentCodePage();
      return true;
    }
    if (!flushRun()) return false;
    const char16_t character = symbol == '~' ? u'\u00A0' : symbol == '_' ? u'\u2011' : symbol == '-' ? u'\u00AD' : 0;
    if (character == 0) return true;
    if (at_ < text_.size() && text_[at_] == character) {
      ++at_;
    } else if (symbol != '-') {
      return false;  // an optional hyphen may be no character of the text
    }
    return true;
  }

  // The bytes of text since the last control word, read as the reader
  // reads them; where they read back as other characters than the text
  // holds, the text's characters take their place.
  bool flushRun() {
    if (run_.empty()) return true;
    std::u16string read;
    if (std::all_of(run_.begin(), run_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      read.assign(run_.begin(), run_.end());
    } else {
      read = text::decodeCodePage(runPage_, run_);
    }
    run_.clear();
    if (at_ + read.size() > text_.size()) return false;
    const std::u16string_view wanted = text_.substr(at_, read.size());
    if (wanted != read) {
      // The writer maps only characters beyond ASCII; any other difference
      // means the RTF and the text are not of one range.
      for (std::size_t i = 0; i < read.size(); ++i)
        if (wanted[i] != read[i] && wanted[i] < 0x80) return false;
      out_.append(rtf_.substr(copied_, runBegin_ - copied_));
      out_ += unicodeEscapes(wanted, group().fallbackCount);
      copied_ = runEnd_;
      changed_ = true;
    }
    at_ += read.size();
    return true;
  }

  RtfTokenizer tokens_;
  std::string_view rtf_;
  std::u16string_view text_;
  std::vector<Group> groups_;
  std::map<long, unsigned> fontPages_;
  long tableFont_ = 0;
  long defaultFont_ = 0;
  unsigned documentPage_ = 1252;
  int fallbackLeft_ = 0;
  std::string run_;
  std::size_t runBegin_ = 0, runEnd_ = 0;
  unsigned runPage_ = 1252;
  std::size_t at_ = 0;  // in the text
  std::string out_;
  std::size_t copied_ = 0;  // of the RTF, into out_
  bool changed_ = false;
  bool closed_ = false;
};

}  // namespace

std::string withTrueCharacters(std::string_view rtf, std::u16string_view text) {
  if (std::optional<std::string> corrected = Aligner(rtf, text).run()) return std::move(*corrected);
  return std::string(rtf);
}

}  // namespace zelvo::editor
