// New, Open, Save and Save As on the transcript (the real rich-edit control
// under Wine, the transcript in memory natively) and real files; the
// message box, the message line and the file dialogs are scripted
// stand-ins that record what the user would have seen.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "editor/documents.h"
#include "editor/transcript_search.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "support/transcript_fixture.h"
#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include "editor_fixture.h"
#include "platform/handles.h"
#endif

using namespace zelvo;
using namespace zelvo::editor;

namespace {

struct Box {
  std::string text, title;
  int buttons, icon;
};

class DocumentCommands : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    ASSERT_NE(fixture.editor().window().handle(), nullptr);
#endif
    // Each change marks the document modified, as the program does.
    fixture.text().onChanged([this] { document.documentModified = true; });
    DocumentUi ui;
    ui.messageBox = [this](const std::string& text, const std::string& title, int buttons, int icon) {
      boxes.push_back({text, title, buttons, icon});
      // With no scripted answer the box reports Cancel, so an unexpected question stops the action
      // instead of saving or discarding.
      if (answers.empty()) return kResultCancel;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    };
    ui.notice = [this](const std::string& text) { notices.push_back(text); };
    ui.chooseSavePath = [this]() -> std::optional<DocumentChoice> {
      ++saveDialogs;
      // An unset savePath stands for the user cancelling the dialog.
      if (!savePath) return std::nullopt;
      return DocumentChoice{*savePath, saveType};
    };
    ui.chooseOpenPath = [this]() -> std::optional<DocumentChoice> {
      ++openDialogs;
      if (!openPath) return std::nullopt;
      return DocumentChoice{*openPath, openType};
    };
    documents.emplace(document, fixture.text(), std::move(ui));
  }

  // Types into the transcript as the user would: the change marks it modified.
  void type(const std::string& utf8) {
    // select(-1, -1) puts the caret at the end, so typed text is appended.
    fixture.text().select(-1, -1);
    fixture.text().replaceSelection(text::utf8ToUtf16(utf8), true);
    // An ASSERT in this void helper only leaves the helper; the calling test goes on.
    ASSERT_TRUE(state().documentModified);
  }
  std::string pathOf(const std::string& name) const { return files::toUtf8(dir / name); }
  std::optional<std::string> onDisk(const std::string& path) const { return files::readAll(files::fromUtf8(path)); }
  DocumentState& state() { return document; }
  std::string text() { return fixture.text().text(); }
#ifdef _WIN32
  RichEdit& richEdit() { return fixture.editor().text(); }
#endif

  test::TranscriptFixture fixture;
  DocumentState document;
  test::TempDir dir;
  std::optional<Documents> documents;
  std::deque<int> answers;
  std::vector<Box> boxes;
  std::vector<std::string> notices;
  // Unset means the matching dialog is cancelled; saveType and openType are the file type that
  // dialog reports as chosen.
  std::optional<std::string> savePath, openPath;
  ChosenType saveType = ChosenType::ByName, openType = ChosenType::ByName;
  int saveDialogs = 0, openDialogs = 0;
};

const std::string kRtfStart = "{\\rtf";

}  // namespace

TEST_F(DocumentCommands, TextChosenInTheDialogIsGbkWithCrLfAndLaterSavesStayTextWithoutAsking) {
  // The lone CR typed here reaches the file as CRLF, and the file is written in GBK.
  type("第一行【00:07】\r第二行 line two");
  savePath = pathOf("notes.txt");
  ASSERT_TRUE(documents->saveDocument());
  EXPECT_EQ(saveDialogs, 1);
  EXPECT_EQ(onDisk(*savePath), text::utf8ToGbk("第一行【00:07】\r\n第二行 line two"));
  EXPECT_EQ(state().documentPath, *savePath);
  EXPECT_FALSE(state().documentModified);
  EXPECT_EQ(notices.back(), "保存成功! " + *savePath);

  type("\r第三行");
  ASSERT_TRUE(documents->saveDocument());
  EXPECT_EQ(saveDialogs, 1) << "a .txt document is saved again without asking";
  EXPECT_EQ(onDisk(*savePath), text::utf8ToGbk("第一行【00:07】\r\n第二行 line two\r\n第三行"));
}

TEST_F(DocumentCommands, KindOfTheCurrentPathDecidesHowCtrlSSaves) {
  struct Case {
    const char* name;
    bool dialog;  // asks for a name first
    bool rtf;     // what lands in the file
  };
  // The path's ending decides, in any letter case: .txt and .rtf paths save in place as text or
  // RTF, while a .doc path or no path opens the dialog.
  for (const Case& c : {Case{"a.TXT", false, false}, Case{"b.Txt", false, false}, Case{"c.rtf", false, true},
                        Case{"d.RTF", false, true}, Case{"e.doc", true, true}, Case{"", true, true}}) {
    SCOPED_TRACE(c.name);
    state().documentPath = *c.name ? pathOf(c.name) : "";
    saveDialogs = 0;
    // Every chosen name ends in .doc, so each save through the dialog must write RTF.
    savePath = pathOf(std::string("chosen-") + (*c.name ? c.name : "none") + ".doc");
    type("x");
    ASSERT_TRUE(documents->saveDocument());
    EXPECT_EQ(saveDialogs, c.dialog ? 1 : 0);
    const std::string written = c.dialog ? *savePath : pathOf(c.name);
    // In the dialog any name not ending in txt is written as RTF.
    EXPECT_EQ(onDisk(written).value_or("").starts_with(kRtfStart), c.rtf);
    EXPECT_EQ(state().documentPath, written);
  }
}

TEST_F(DocumentCommands, SaveRightAfterASaveTouchesNothing) {
  type("saved once");
  savePath = pathOf("once.rtf");
  ASSERT_TRUE(documents->saveDocument());
  // Overwriting the file with "marker" shows whether the second save writes anything.
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(*savePath), "marker"));
  // Nothing has changed since the save, so it is refused with a notice and no dialog.
  EXPECT_FALSE(documents->saveDocument());
  EXPECT_EQ(notices.back(), "提示：文档还未做任何修改，无法保存！");
  EXPECT_EQ(onDisk(*savePath), "marker");
  EXPECT_EQ(saveDialogs, 1);
}

TEST_F(DocumentCommands, UnsavedChangesPromptGuardsNewOpenAndExit) {
  enum Action { kNew, kOpen, kExit };
  struct Case {
    Action action;
    std::deque<int> answers;
    bool saveDialogGivesName;
    bool cancelled;
  };
  // Yes saves first and goes on only if the save dialog gives a name; No goes on without saving;
  // Cancel stops. For example {kNew, {kResultYes}, false, true}: Yes, the dialog is cancelled, so
  // New is cancelled and the text stays.
  const Case cases[] = {
      {kNew, {kResultNo}, false, false},     {kNew, {kResultCancel}, false, true},
      {kNew, {kResultYes}, false, true},     {kNew, {kResultYes}, true, false},
      {kOpen, {kResultNo}, false, false},    {kOpen, {kResultCancel}, false, true},
      {kOpen, {kResultYes}, false, true},    {kExit, {kResultNo}, false, false},
      {kExit, {kResultCancel}, false, true}, {kExit, {kResultYes}, false, true},
      {kExit, {kResultYes}, true, false},
  };
  const std::string other = pathOf("other.txt");
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(other), "other text"));
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(testing::Message() << "case " << n);
    fixture.setText("");
    state().documentPath.clear();
    // Each case starts from unsaved text with no path, so exactly one prompt is expected.
    type("unsaved " + std::to_string(n));
    const std::string before = text();
    answers = c.answers;
    boxes.clear();
    openDialogs = 0;
    savePath = c.saveDialogGivesName ? std::optional(pathOf("saved-" + std::to_string(n) + ".rtf")) : std::nullopt;
    openPath = other;
    bool cancelled = false;
    // Cancellation is read per action: New leaves the text as it was, Open never shows its dialog,
    // and confirmDiscardOrSave returns true.
    switch (c.action) {
      case kNew: documents->newDocument(); cancelled = text() == before; break;
      case kOpen: documents->openDocument(); cancelled = openDialogs == 0; break;
      case kExit: cancelled = documents->confirmDiscardOrSave(); break;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "文件已经被修改，是否保存？");
    EXPECT_EQ(boxes[0].title, "询问");
    EXPECT_EQ(boxes[0].buttons, kButtonsYesNoCancel);
    EXPECT_EQ(boxes[0].icon, kIconQuestion);
    EXPECT_EQ(cancelled, c.cancelled);
    if (c.cancelled) {
      EXPECT_EQ(text(), before) << "the user's text stays";
      EXPECT_TRUE(state().documentModified);
    }
  }
}

TEST_F(DocumentCommands, NewEmptiesAnUnmodifiedDocumentWithoutAsking) {
  fixture.setText("kept on disk");
  // Unmodified, so New asks nothing; it still empties the text and forgets the path.
  state().documentModified = false;
  state().documentPath = pathOf("old.rtf");
  documents->newDocument();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(text(), "");
  EXPECT_EQ(state().documentPath, "");
  EXPECT_FALSE(state().documentModified);
}

TEST_F(DocumentCommands, CancelledOpenKeepsTheTextButForgetsThePath) {
  fixture.setText("still here");
  state().documentModified = false;
  state().documentPath = pathOf("was.txt");
  openPath.reset();
  documents->openDocument();
  EXPECT_EQ(text(), "still here");
  EXPECT_EQ(state().documentPath, "");
  type(" and more");
  // The save dialog is cancelled too, so the save fails, while the counter shows the dialog was
  // asked for.
  savePath.reset();
  EXPECT_FALSE(documents->saveDocument());
  EXPECT_EQ(saveDialogs, 1) << "with no path the next save asks for a name";
}

#ifdef _WIN32
// What only the control keeps: character formats, a Latin font's
// look-alikes, files held by another program, a fresh control for a long
// text.
TEST_F(DocumentCommands, FormattedTranscriptSurvivesAnRtfRoundTrip) {
  // Lone CRs end the paragraphs, so each line end counts as one character; the three ranges get
  // different faces, sizes, effects and colours.
  fixture.setText("【00:07】 采访 interview\r【01:05】 第二段 second part\rend");
  RichEdit& edit = richEdit();
  edit.select(0, 6);
  edit.setSelectionFormat({"Arial", 12, 0, kBold, 255});
  edit.select(10, 19);
  edit.setSelectionFormat({"宋体", 20, 0, kItalic | kUnderline, 16711680});
  edit.select(20, 26);
  edit.setSelectionFormat({"Tahoma", 9, 0, kStrikeOut, 32768});
  const std::string plainBefore = text();
  std::vector<CharFormat> before;
  // Records the format of each of the first 40 characters one at a time, to compare after
  // reopening.
  for (long at = 0; at < 40; ++at) {
    edit.select(at, at + 1);
    before.push_back(edit.selectionFormat());
  }
  // saveDocument refuses an unmodified document, so the flag is set before saving.
  state().documentModified = true;
  savePath = pathOf("round trip.rtf");
  ASSERT_TRUE(documents->saveDocument());

  // New empties the control in between, so everything checked after the open came from the file.
  documents->newDocument();
  ASSERT_EQ(text(), "");
  openPath = savePath;
  documents->openDocument();
  EXPECT_EQ(state().documentPath, *savePath);
  EXPECT_FALSE(state().documentModified);
  EXPECT_EQ(notices.back(), "打开成功! " + *savePath);
  EXPECT_EQ(text(), plainBefore);
  for (long at = 0; at < 40; ++at) {
    edit.select(at, at + 1);
    EXPECT_EQ(edit.selectionFormat(), before[at]) << "character " << at;
  }
}

TEST_F(DocumentCommands, FullWidthPunctuationInALatinFontKeepsItsCharactersInRtf) {
  // As a word processor writes it: a Latin font (Western character set)
  // over Chinese text; the control's writer puts the font's look-alikes
  // (":" for "：") there.
  const std::string words = "访谈记录：你好，世界！“引号”①（括号）；";
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0\\fs24 ";
  for (const char16_t c : text::utf8ToUtf16(words)) rtf += "\\u" + std::to_string(static_cast<short>(c)) + "?";
  const std::string opened = pathOf("from a word processor.rtf");
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(opened), rtf + "\\par}"));
  openPath = opened;
  documents->openDocument();
  ASSERT_EQ(text(), words);
  type("");
  state().documentModified = true;
  savePath = pathOf("saved again.rtf");
  // Saved through Save As and reopened after New, so the characters and the Arial face checked
  // below come from the file the control wrote.
  ASSERT_TRUE(documents->saveDocumentAs());
  documents->newDocument();
  openPath = savePath;
  documents->openDocument();
  EXPECT_EQ(text(), words);
  richEdit().select(0, 1);
  EXPECT_EQ(richEdit().selectionFormat().faceName, "Arial");
}

TEST_F(DocumentCommands, TargetHeldOpenByAnotherProgramGivesTheErrorBoxAndKeepsTheDocument) {
  const std::string path = pathOf("held.rtf");
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(path), "previous save"));
  // Another program writing the file without sharing it.
  platform::ScopedHandle holder(CreateFileW(files::fromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
  // Share mode 0 denies every other open while the handle lives; releasing it before the last
  // check lets the file be read again.
  ASSERT_TRUE(holder);
  state().documentPath = path;
  type("new words");
  EXPECT_FALSE(documents->saveDocument());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "保存" + path + "失败！\r\n可能该文件已被打开。");
  EXPECT_EQ(boxes[0].title, "错误");
  EXPECT_EQ(boxes[0].buttons, kButtonsOk);
  EXPECT_EQ(boxes[0].icon, kIconError);
  // The failed save leaves the document modified and on the same path.
  EXPECT_TRUE(state().documentModified);
  EXPECT_EQ(state().documentPath, path);
  holder.reset();
  EXPECT_EQ(onDisk(path), "previous save");
}

TEST_F(DocumentCommands, WriteThatCannotReplaceTheFileKeepsThePreviousSave) {
  // The other program shares the file for writing but not for deletion:
  // the new text can be written beside it, yet cannot take its place.
  const std::string path = pathOf("shared.txt");
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(path), "previous save"));
  platform::ScopedHandle holder(CreateFileW(files::fromUtf8(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder);
  state().documentPath = path;
  type("new words");
  EXPECT_FALSE(documents->saveDocument());
  EXPECT_EQ(notices.back(), "保存失败! " + path);
  EXPECT_TRUE(state().documentModified);
  holder.reset();
  EXPECT_EQ(onDisk(path), "previous save");
  // The temporary file beside the target, the path with .zelvo-tmp added, must not remain after
  // the failed replace.
  EXPECT_FALSE(std::filesystem::exists(files::fromUtf8(path + ".zelvo-tmp")));
}
#endif

TEST_F(DocumentCommands, ReadOnlyTargetIsRefusedAndTheTextKept) {
  const std::string path = pathOf("locked.txt");
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(path), "old"));
  using std::filesystem::perms;
  // Write permission is removed for owner, group and others; the last line gives the owner's back.
  std::filesystem::permissions(files::fromUtf8(path), perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove);
  state().documentPath = path;
  type("words that must not be lost");
  EXPECT_FALSE(documents->saveDocument());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "错误");
  EXPECT_EQ(onDisk(path), "old");
  EXPECT_EQ(text(), "words that must not be lost");
  EXPECT_TRUE(state().documentModified);
  std::filesystem::permissions(files::fromUtf8(path), perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(DocumentCommands, OpenReadsTextFilesInEveryEncodingAndDamagedRtfAsText) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  // The encoding is told from the bytes alone: UTF-16 without a mark by its zeros, a lone high
  // surrogate shows as U+FFFD, and an RTF that cannot be read is shown as its raw text.
  const Case cases[] = {
      {"gbk.txt", text::utf8ToGbk("国标文字\r\n第二行"), "国标文字\r\n第二行"},
      {"utf8.txt", "UTF-8 文字 한국어", "UTF-8 文字 한국어"},
      {"bom.txt", "\xEF\xBB\xBF带 BOM 的文字", "带 BOM 的文字"},
      {"utf16.txt", std::string("\x55\x5F\xF3\x97\r\0\n\0o\0k\0", 12), "录音\r\nok"},
      {"surrogate.txt", std::string("\xFF\xFE\x3D\xD8!\0", 6), "\xEF\xBF\xBD!"},
      {"damaged.rtf", "{\\rtf1\\ansi {\\fonttbl", "{\\rtf1\\ansi {\\fonttbl"},
      {"empty.txt", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = pathOf(c.name);
    ASSERT_TRUE(files::replaceAll(files::fromUtf8(path), c.bytes));
    openPath = path;
    documents->openDocument();
    EXPECT_EQ(text(), c.shown);
    EXPECT_EQ(state().documentPath, path);
    // Each open sets the path to the file and leaves the document unmodified, the empty file
    // included.
    EXPECT_FALSE(state().documentModified);
  }
}

TEST_F(DocumentCommands, DraftsOpenAsUnsavedTranscriptsWithAMarkerAtEachCue) {
  struct Case {
    const char* name;
    std::string bytes;
    ChosenType type;
    std::string shown;
  };
  // Each draft becomes a transcript with a 【mm:ss】 marker at each cue: 00:00:01,000 becomes
  // 【00:01】, and the WebVTT voice tag <v 受访者> becomes the speaker's name and a full-width colon.
  const Case cases[] = {
      {"draft.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n主持人：你好\r\n第二行\r\n",
       ChosenType::ByName, "【00:01】主持人：你好\r\n第二行"},
      // Chosen as subtitles: its first word says WebVTT, whatever its name.
      {"captions.txt", "WEBVTT\n\n01:02.000 --> 01:03.000\n<v 受访者>好的\n", ChosenType::Subtitles,
       "【01:02】受访者：好的"},
      {"asr.txt", text::utf8ToGbk("[00:00:05] 第一句\r\n[00:00:09] 第二句\r\n"), ChosenType::TimestampedText,
       "【00:05】第一句\r\n【00:09】第二句"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture.setText("");
    state().documentModified = false;
    // A path is set beforehand so that the draft can be seen to clear it.
    state().documentPath = pathOf("earlier.rtf");
    const std::string path = pathOf(c.name);
    ASSERT_TRUE(files::replaceAll(files::fromUtf8(path), c.bytes));
    openPath = path;
    openType = c.type;
    documents->openDocument();
    EXPECT_EQ(text(), c.shown);
    EXPECT_EQ(state().documentPath, "") << "the draft is not the transcript's file";
    EXPECT_TRUE(state().documentModified);
    EXPECT_NE(notices.back().find(path), std::string::npos);
  }
  // Saving asks for a name instead of writing over the draft.
  savePath = pathOf("corrected.rtf");
  saveType = ChosenType::ByName;
  ASSERT_TRUE(documents->saveDocument());
  EXPECT_EQ(saveDialogs, 1);
  EXPECT_EQ(onDisk(pathOf("asr.txt")), text::utf8ToGbk("[00:00:05] 第一句\r\n[00:00:09] 第二句\r\n"));

  // A text file opened as a transcript stays text, times and all.
  openPath = pathOf("asr.txt");
  openType = ChosenType::ByName;
  documents->openDocument();
  EXPECT_EQ(text(), "[00:00:05] 第一句\r\n[00:00:09] 第二句\r\n");
}

TEST_F(DocumentCommands, ADraftWithoutTimesOrUnreadableLeavesTheTranscriptAsItWas) {
  const std::string plain = pathOf("no times.srt");
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(plain), "just words, no cue"));
  for (const std::string& path : {plain, pathOf("missing.srt")}) {
    SCOPED_TRACE(path);
    fixture.setText("my work");
    state().documentModified = true;
    state().documentPath = pathOf("work.rtf");
    // The document is modified, so the unsaved-changes prompt comes first; answering No lets the
    // import go on to its own box.
    answers = {kResultNo};  // not saved first
    boxes.clear();
    openPath = path;
    documents->openDocument();
    EXPECT_EQ(text(), "my work");
    EXPECT_EQ(state().documentPath, pathOf("work.rtf"));
    EXPECT_TRUE(state().documentModified);
    // Box 0 is that prompt and box 1 says the file was not imported, naming its path; a file
    // without cues and a missing file both end this way.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "提示");
    EXPECT_NE(boxes[1].text.find(path), std::string::npos);
    EXPECT_NE(boxes[1].text.find("未导入"), std::string::npos);
  }
}

TEST_F(DocumentCommands, PathsLongerThanTheOldLimitSaveAndOpen) {
  std::filesystem::path folder = dir.path();
  // Six folders of 50 letters each add over 300 characters, so the path passes 260; the folders
  // are created through longPathForm.
  for (int i = 0; i < 6; ++i) folder /= std::string(50, static_cast<char>('a' + i));
  std::filesystem::create_directories(files::longPathForm(folder));
  const std::string path = files::toUtf8(folder / "长路径的文稿.rtf");
  ASSERT_GT(path.size(), 260u);
  type("deep down");
  savePath = path;
  ASSERT_TRUE(documents->saveDocument());
  documents->newDocument();
  openPath = path;
  documents->openDocument();
  EXPECT_EQ(text(), "deep down");
  EXPECT_EQ(state().documentPath, path);
}

TEST_F(DocumentCommands, LargeTranscriptSavesAndOpensWhole) {
  // 20 MB of transcript as plain text for the control (which reads RTF of
  // this size far too slowly under Wine for a test); a tenth of it in
  // memory, where the sanitizers' build walks every character slowly.
#ifdef _WIN32
  constexpr std::size_t kMegabytes = 20;
#else
  constexpr std::size_t kMegabytes = 2;
#endif
  const std::string line = "【12:34】 这是一段很长的录音整理文字 with some English words.\r\n";
  std::string big;
  const std::size_t lineBytes = text::utf8ToGbk(line).size();
  // The loop counts GBK bytes, so the file on disk is about kMegabytes MiB, while the control's
  // text is UTF-8 and is compared with big's UTF-8 size.
  for (std::size_t size = 0; size < kMegabytes * 1024 * 1024; size += lineBytes) big += line;
  const std::string path = pathOf("big.txt");
  ASSERT_TRUE(files::replaceAll(files::fromUtf8(path), text::utf8ToGbk(big)));
  openPath = path;
  documents->openDocument();
  EXPECT_EQ(text().size(), big.size());
  type("end");
  ASSERT_TRUE(documents->saveDocument());
  // The text opened from big.txt is saved back to it without a dialog; its size is the GBK size of
  // the text plus the 3 bytes of "end".
  EXPECT_EQ(onDisk(path).value_or("").size(), text::utf8ToGbk(big + "end").size());
}

#ifdef _WIN32
TEST_F(DocumentCommands, ALongTranscriptOpenedOrReplacedKeepsHowTheTranscriptBehaves) {
  // A long text goes into a fresh control in the old one's place: the new
  // one must be where the old was and behave as it did.
  std::string longText;
  while (longText.size() < 64 * 1024) longText += "【01:05】 受访者：张三那时候每天早上六点就要起来。\r\n";
  const std::string shortText = "【00:07】 张三说\r\n";
  struct Case {
    const char* name;
    std::string before, opened;
    bool rtf;
  };
  // Long text opened over short, short over long and long over long, from text files and from RTF
  // files.
  const Case cases[] = {
      {"long over short, text", shortText, longText, false},
      {"long over short, RTF", shortText, longText, true},
      {"short over long, RTF", longText, shortText, true},
      {"long over long, text", longText, longText + "末尾", false},
  };
  RichEdit& edit = richEdit();
  // A zoom the user chose (or the screen's scale asked for) stays.
  edit.scaleZoom(1.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file to open: what a save of the text writes.
    fixture.setText(c.opened);
    const std::string path = pathOf(c.rtf ? "long.rtf" : "long.txt");
    edit.setContentFormat(c.rtf ? ContentFormat::Rtf : ContentFormat::PlainText);
    ASSERT_TRUE(files::replaceAll(files::fromUtf8(path), c.rtf ? edit.content() : text::utf8ToGbk(c.opened)));
    fixture.setText(c.before);
    // Unmodified, so the open asks nothing first.
    state().documentModified = false;

    openPath = path;
    documents->openDocument();
    // Compared whole, but not printed: the texts are long.
    EXPECT_TRUE(text() == c.opened) << "the opened text, " << text().size() << " bytes";
    EXPECT_FALSE(state().documentModified);
    EXPECT_FALSE(edit.canUndo()) << "undo starts empty after an open";
    // Looking up the control's id in the editor window must return the current control's handle,
    // so the new control took the old one's id and parent.
    EXPECT_EQ(GetDlgItem(fixture.editor().window().handle(), GetDlgCtrlID(edit.handle())), edit.handle());
    EXPECT_TRUE(IsWindowVisible(edit.handle()));
    EXPECT_DOUBLE_EQ(edit.zoom(), 1.5);

    // Typing is a change of the document, in the transcript's own font.
    type("字");
    edit.select(edit.length() - 1, edit.length());
    const CharFormat typed = edit.selectionFormat();
    // The typed character must carry the transcript's font, 宋体 at size 15.
    EXPECT_EQ(typed.faceName, "宋体");
    EXPECT_EQ(typed.size, 15);
    // The window's own undo steps still reach the control.
    ASSERT_GT(replaceAll(edit, {"张三", "李四", {}}).replaced, 0);
    edit.undo();
    EXPECT_TRUE(text() == c.opened + "字") << "the replacement undone";
  }
}
#endif
