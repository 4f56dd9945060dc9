// A transcript to a word processor and back, with the word processor on
// this machine (LibreOffice, headless): what we write opens there with
// every character, colour and size (read from its own text and its own
// document format), and what it writes opens here with all its text. The
// files go through the real document commands.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "editor/document_rules.h"
#include "editor/documents.h"
#include "editor_fixture.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "temp_dir.h"
#include "unix_tools.h"

using namespace zelvo;
using namespace zelvo::editor;

namespace {

// A transcript with what a client's word processor must keep: full-width
// punctuation inside runs of a Latin font (the control's writer put ASCII
// look-alikes there), colours, sizes, other scripts, a circled number.
struct FormattedRun {
  std::string text;
  CharFormat format;
};

const std::vector<FormattedRun>& transcriptRuns() {
  static const std::vector<FormattedRun> runs = {
      {"访谈记录：", {"Arial", 16, 0, kBold, kAutomaticColour}},
      {"\r【00:07】", {"宋体", 15, 0, 0, 255}},
      {"主持人：", {"Arial", 12, 0, 0, 16711680}},
      {"各位好，欢迎来到节目！“今天”我们聊聊①号方案；", {"Tahoma", 15, 0, 0, kAutomaticColour}},
      {"Привет, ελληνικά, ありがとう。", {"宋体", 20, 0, kItalic, 32768}},
      {"\r【01:05】受访者：好的……", {"Times New Roman", 9, 0, kUnderline, 8421504}},
  };
  return runs;
}

// A character as a document shows it: its text, colour and size.
struct Character {
  std::u16string text;
  std::uint32_t colour;
  int size;
};

// Letters of a script (Chinese, Japanese, Latin, Cyrillic, Greek): a word
// processor sizes them by their script's size; the others take either.
bool ownScript(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0x0370 && c <= 0x04FF) ||
         (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF);
}

// The characters of a Flat ODF text document with the colour and size its
// styles give each: a span's style, then the paragraph's, then their parent
// styles, then the default; Chinese and Japanese letters by their asian size.
class FlatOdf {
 public:
  explicit FlatOdf(const std::string& xml) {
    document_.load_buffer(xml.data(), xml.size());
    const pugi::xml_node root = document_.child("office:document");
    for (const char* section : {"office:styles", "office:automatic-styles"})
      for (const pugi::xml_node style : root.child(section).children("style:style"))
        styles_[style.attribute("style:name").value()] = style;
    for (const pugi::xml_node style : root.child("office:styles").children("style:default-style"))
      if (std::string_view(style.attribute("style:family").value()) == "paragraph") default_ = style;
    for (const pugi::xml_node paragraph : root.child("office:body").child("office:text").children())
      if (std::string_view(paragraph.name()) == "text:p" || std::string_view(paragraph.name()) == "text:h")
        walk(paragraph, {paragraph.attribute("text:style-name").value()});
  }
  const std::vector<Character>& characters() const { return characters_; }

 private:
  void walk(const pugi::xml_node node, std::vector<std::string> styles) {
    for (const pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_pcdata) {
        for (const char16_t c : text::utf8ToUtf16(child.value())) add(c, styles);
      } else if (std::string_view(child.name()) == "text:span") {
        std::vector<std::string> inner = styles;
        inner.insert(inner.begin(), child.attribute("text:style-name").value());
        walk(child, inner);
      } else if (std::string_view(child.name()) == "text:s") {
        for (int n = child.attribute("text:c").as_int(1); n > 0; --n) add(u' ', styles);
      } else if (std::string_view(child.name()) == "text:tab") {
        add(u'\t', styles);
      }
    }
  }

  // The first style in the chain that names the attribute.
  const char* property(const std::vector<std::string>& styles, const char* name) const {
    for (std::string style : styles) {
      for (int depth = 0; !style.empty() && depth < 20; ++depth) {
        const auto found = styles_.find(style);
        if (found == styles_.end()) break;
        if (const pugi::xml_attribute a = found->second.child("style:text-properties").attribute(name)) return a.value();
        style = found->second.attribute("style:parent-style-name").value();
      }
    }
    const pugi::xml_attribute a = default_.child("style:text-properties").attribute(name);
    return a ? a.value() : "";
  }

  void add(char16_t c, const std::vector<std::string>& styles) {
    const std::string colour = property(styles, "fo:color");
    std::uint32_t bgr = kAutomaticColour;
    if (colour.size() == 7 && colour[0] == '#') {
      const unsigned long rgb = std::stoul(colour.substr(1), nullptr, 16);
      bgr = static_cast<std::uint32_t>((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
    }
    const bool asian = c >= 0x3000;
    const int size = static_cast<int>(std::atof(property(styles, asian ? "style:font-size-asian" : "fo:font-size")));
    characters_.push_back({std::u16string(1, c), bgr, size});
  }

  pugi::xml_document document_;
  std::map<std::string, pugi::xml_node> styles_;
  pugi::xml_node default_;
  std::vector<Character> characters_;
};

std::vector<Character> charactersOfFlatOdf(const std::string& xml) { return FlatOdf(xml).characters(); }

class WordProcessor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::unixProgramExists("soffice")) << "LibreOffice is missing: scripts/deps installs it";
    DocumentUi ui;
    ui.messageBox = [](const std::string&, const std::string&, int, int) { return kResultNo; };
    ui.chooseSavePath = [this] { return choice(savePath); };
    ui.chooseOpenPath = [this] { return choice(openPath); };
    documents.emplace(fixture.state(), fixture.text(), std::move(ui));
  }

  static std::optional<DocumentChoice> choice(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    return DocumentChoice{*path};
  }

  // `soffice --convert-to`, the profile in the test's folder so that runs at
  // the same time do not share one. The converted file's path.
  std::filesystem::path convert(const std::filesystem::path& file, const std::string& to, const std::string& folder) {
    const std::filesystem::path out = dir / folder;
    std::filesystem::create_directories(out);
    const std::string command = "soffice -env:UserInstallation=file://" + test::unixPath(dir / "profile") +
                                " --headless --convert-to " + test::shellWord(to) + " --outdir " +
                                test::shellWord(test::unixPath(out)) + " " + test::shellWord(test::unixPath(file));
    const std::optional<int> code = test::runUnixCommand(command, dir / (folder + ".log"), std::chrono::seconds(180));
    EXPECT_EQ(code, 0) << files::readAll(dir / (folder + ".log")).value_or("");
    const std::string extension = to.substr(0, to.find(':'));
    return out / (file.stem().wstring() + L"." + std::wstring(extension.begin(), extension.end()));
  }

  void writeTranscript() {
    RichEdit& edit = fixture.text();
    fixture.setText("");
    for (const FormattedRun& run : transcriptRuns()) {
      const long start = edit.length();
      edit.select(start, start);
      edit.replaceSelection(run.text);
      edit.select(start, edit.length());
      edit.setSelectionFormat(run.format);
    }
    edit.select(0, 0);
    fixture.state().documentModified = true;
  }

  // Each character's text, colour and size, paragraph ends left out.
  std::vector<Character> characters() {
    RichEdit& edit = fixture.text();
    const std::u16string units = text::utf8ToUtf16(edit.positionText());
    std::vector<Character> out;
    for (long at = 0; at < static_cast<long>(units.size()); ++at) {
      if (units[static_cast<std::size_t>(at)] == u'\r') continue;  // a paragraph end has no look
      edit.select(at, at + 1);
      const CharFormat format = edit.selectionFormat();
      out.push_back({units.substr(static_cast<std::size_t>(at), 1), format.colour, format.size});
    }
    edit.select(0, 0);
    return out;
  }

  test::TempDir dir;
  test::EditorFixture fixture;
  std::optional<Documents> documents;
  std::optional<std::string> savePath, openPath;
};

// Line ends as LF, no byte-order mark, no line end at the end: the two
// programs' text files differ in nothing else.
std::string comparable(std::string text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' ? '\n' : text[i];
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A transcript as a word processor's own document (Flat ODF), with fonts
// of several scripts, colours, sizes and, when asked, a table.
std::string flatOdt(bool withTable) {
  std::string body =
      "<text:p text:style-name=\"P1\">访谈记录：第一次采访</text:p>"
      "<text:p>【00:07】<text:span text:style-name=\"T1\">主持人：</text:span>各位好，欢迎！“今天”聊聊①号方案。</text:p>"
      "<text:p>【01:05】<text:span text:style-name=\"T2\">受访者：</text:span>好的……Привет, ελληνικά, ありがとう。</text:p>"
      "<text:p>【12:34】主持人：最后一个问题，mixed English words, 3.5万元。</text:p>";
  if (withTable)
    body +=
        "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>"
        "<table:table-row><table:table-cell><text:p>时间</text:p></table:table-cell>"
        "<table:table-cell><text:p>发言人</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell><text:p>00:07</text:p></table:table-cell>"
        "<table:table-cell><text:p>主持人（张三）</text:p></table:table-cell></table:table-row></table:table>"
        "<text:p>表格之后的段落。</text:p>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
         "<office:font-face-decls><style:font-face style:name=\"Arial\" svg:font-family=\"Arial\"/>"
         "<style:font-face style:name=\"SimSun\" svg:font-family=\"SimSun\"/>"
         "<style:font-face style:name=\"Courier New\" svg:font-family=\"'Courier New'\"/></office:font-face-decls>"
         "<office:automatic-styles>"
         "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"18pt\" "
         "fo:font-weight=\"bold\" style:font-name=\"Arial\" style:font-name-asian=\"SimSun\"/></style:style>"
         "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:color=\"#c00000\" "
         "style:font-name=\"Courier New\"/></style:style>"
         "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties fo:color=\"#0000ff\" "
         "fo:font-size=\"9pt\" style:font-name-asian=\"SimSun\"/></style:style>"
         "</office:automatic-styles><office:body><office:text>" +
         body + "</office:text></office:body></office:document>";
}

}  // namespace

TEST_F(WordProcessor, OurRtfOpensThereWithEveryCharacterColourAndSize) {
  writeTranscript();
  const std::string ours = fixture.text().text();
  const std::vector<Character> before = characters();
  savePath = files::toUtf8(dir / "transcript.rtf");
  ASSERT_TRUE(documents->saveDocument());

  // Its text of our file is our text, full-width punctuation and all.
  const std::filesystem::path text = convert(dir / "transcript.rtf", "txt:Text (encoded):UTF8", "text");
  EXPECT_EQ(comparable(files::readAll(text).value_or("")), comparable(ours));

  // Its own document of our file has every character's colour and size.
  const std::filesystem::path odf = convert(dir / "transcript.rtf", "fodt", "odf");
  const std::vector<Character> there = charactersOfFlatOdf(files::readAll(odf).value_or(""));
  ASSERT_EQ(there.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(there[i].text, before[i].text) << i;
    EXPECT_EQ(there[i].colour, before[i].colour) << i << " " << text::utf16ToUtf8(before[i].text);
    // The size of a character that belongs to no script of its own
    // (punctuation, digits, spaces) is the word processor's to choose.
    if (ownScript(before[i].text[0])) {
      EXPECT_EQ(there[i].size, before[i].size) << i << " " << text::utf16ToUtf8(before[i].text);
    }
  }
}

TEST_F(WordProcessor, ItsRtfOfAChineseTranscriptSavedHereAsTextIsItsOwnText) {
  ASSERT_TRUE(files::replaceAll(dir / "interview.fodt", flatOdt(false)));
  const std::filesystem::path rtf = convert(dir / "interview.fodt", "rtf", "rtf");
  const std::filesystem::path itsText = convert(dir / "interview.fodt", "txt:Text (encoded):UTF8", "text");
  const std::string rtfBytes = files::readAll(rtf).value_or("");
  ASSERT_NE(rtfBytes.find("\\u"), std::string::npos) << "its characters as Unicode escapes";
  ASSERT_NE(rtfBytes.find("\\colortbl"), std::string::npos);

  openPath = files::toUtf8(rtf);
  documents->openDocument();
  fixture.state().documentModified = true;
  savePath = files::toUtf8(dir / "ours.txt");
  ASSERT_TRUE(documents->saveDocumentAs());
  const std::string saved = decodeTextDocument(files::readAll(dir / "ours.txt").value_or(""));
  EXPECT_EQ(comparable(saved), comparable(files::readAll(itsText).value_or("")));
}

TEST_F(WordProcessor, ItsRtfSavedHereAsRtfReadsThereAsItsOwnText) {
  // Its runs of Latin fonts hold full-width punctuation: saved again here,
  // no character may turn into the font's look-alike.
  ASSERT_TRUE(files::replaceAll(dir / "interview.fodt", flatOdt(false)));
  const std::filesystem::path rtf = convert(dir / "interview.fodt", "rtf", "rtf");
  const std::filesystem::path itsText = convert(dir / "interview.fodt", "txt:Text (encoded):UTF8", "text");
  openPath = files::toUtf8(rtf);
  documents->openDocument();
  fixture.state().documentModified = true;
  savePath = files::toUtf8(dir / "ours.rtf");
  ASSERT_TRUE(documents->saveDocumentAs());
  const std::filesystem::path ourText = convert(dir / "ours.rtf", "txt:Text (encoded):UTF8", "ours");
  EXPECT_EQ(comparable(files::readAll(ourText).value_or("")), comparable(files::readAll(itsText).value_or("")));
}

TEST_F(WordProcessor, ItsRtfWithATableOpensWithAllItsText) {
  ASSERT_TRUE(files::replaceAll(dir / "table.fodt", flatOdt(true)));
  const std::filesystem::path rtf = convert(dir / "table.fodt", "rtf", "rtf");
  ASSERT_NE(files::readAll(rtf).value_or("").find("\\trowd"), std::string::npos) << "a table in its RTF";
  openPath = files::toUtf8(rtf);
  documents->openDocument();
  // Every piece of text, in order; how cells are separated is the control's.
  const std::string shown = fixture.text().text();
  std::size_t from = 0;
  for (const char* piece : {"访谈记录：第一次采访", "主持人：", "“今天”聊聊①号方案。", "Привет, ελληνικά, ありがとう。",
                            "3.5万元。", "时间", "发言人", "00:07", "主持人（张三）", "表格之后的段落。"}) {
    const std::size_t at = shown.find(piece, from);
    EXPECT_NE(at, std::string::npos) << piece << " in " << shown;
    if (at != std::string::npos) from = at;
  }
}
