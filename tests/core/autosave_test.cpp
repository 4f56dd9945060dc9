// Autosave over the real rich-edit control, with the disk failing under it,
// and the recovery folder's one-copy-per-run rule with two runs at once.
#include "core/autosave.h"

#include <gtest/gtest.h>
#include <richedit.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor_fixture.h"
#include "platform/files.h"
#include "platform/ui_thread.h"
#include "support/message_pump.h"
#include "temp_dir.h"

using namespace zelvo;
using namespace std::chrono_literals;

namespace {

class UiQueue {
 public:
  UiQueue() { platform::startUiTaskQueue(); }
  ~UiQueue() { platform::stopUiTaskQueue(); }
};

std::string copyText(const std::filesystem::path& copy) {
  const RecoveryCopyRead read = readRecoveryCopy(files::readAll(copy).value_or(""));
  return read.state == RecoveryCopyState::Ready ? read.copy.rtf : "";
}

// A transcript with what a copy must keep: Chinese text, markers, colours,
// another font and size, bold protected runs, bold paragraphs, characters
// RTF escapes, one outside the Basic Multilingual Plane, centred
// paragraphs, full-width punctuation in a Latin font; the caret at its start.
void writeTranscript(test::EditorFixture& fixture) {
  std::string text;
  for (int line = 0; line < 40; ++line)
    text += "【00:0" + std::to_string(line % 10) + ":1" + std::to_string(line % 6) + "】受访者：我们那时候每天早上六点就要起来 {x}\\ 😀\r\n";
  fixture.setText(text);
  editor::RichEdit& edit = fixture.text();
  editor::CharFormat red = edit.selectionFormat();
  red.colour = 0x0000FF;
  editor::CharFormat marked = red;
  marked.faceName = "黑体";
  marked.size = 18;
  marked.effects = editor::kBold | editor::kProtected;
  for (long at = 0; at < 1200; at += 97) {
    edit.select(at, at + 9);
    edit.setSelectionFormat(at % 2 ? red : marked);
  }
  // Runs of a Latin font (Western character set) over "受访者：": the
  // control's writer puts an ASCII look-alike for the full-width colon
  // there, which a copy must not keep.
  CHARFORMAT2W latin{};
  latin.cbSize = sizeof latin;
  latin.dwMask = CFM_FACE | CFM_CHARSET;
  latin.bCharSet = ANSI_CHARSET;
  wcscpy(latin.szFaceName, L"Arial");
  for (long at = 1300; at < 1700; at += 150) {
    edit.select(at, at + 45);
    SendMessageW(edit.handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&latin));
  }
  // Every third paragraph bold to its end, so that slices end in it.
  editor::CharFormat bold = edit.selectionFormat();
  bold.effects = editor::kBold;
  long paragraph = 0;
  for (int line = 0; paragraph < edit.length(); ++line) {
    const long next = edit.nextParagraphStart(paragraph);
    if (line % 3 == 0) {
      edit.select(paragraph, next);
      edit.setSelectionFormat(bold);
    }
    paragraph = next;
  }
  // Paragraphs centred, as a document opened from elsewhere may have them:
  // the control writes their formatting once for the run of them.
  PARAFORMAT2 centred{};
  centred.cbSize = sizeof centred;
  centred.dwMask = PFM_ALIGNMENT;
  centred.wAlignment = PFA_CENTER;
  edit.select(200, 900);
  SendMessageW(edit.handle(), EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&centred));
  edit.select(0, 0);
}

// What the control makes of an RTF document: streamed into `into` and out again.
std::string readBack(test::EditorFixture& into, const std::string& rtf) {
  into.text().setContentFormat(editor::ContentFormat::Rtf);
  into.text().setContent(rtf);
  return into.text().content();
}

// The transcript above, modified, with an autosave that takes it in
// slices of 60 positions; `other` reads copies back.
class SlicedAutosave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.open(dir.path()));
    writeTranscript(fixture);
    fixture.state().documentModified = true;
    autosave = std::make_unique<Autosave>(folder, fixture.text(), fixture.state(), AutosaveHost{});
    autosave->setSliceLength(60);
  }
  void TearDown() override {
    if (autosave) autosave->discard();
  }

  UiQueue queue;
  test::TempDir dir;
  RecoveryFolder folder;
  test::EditorFixture fixture, other;
  std::unique_ptr<Autosave> autosave;
};

}  // namespace

TEST_F(SlicedAutosave, ACopyTakenInSlicesReadsBackAsTheWholeTranscript) {
  ASSERT_TRUE(autosave->writeNow());
  ASSERT_TRUE(test::pumpUntil([&] { return autosave->copiesWritten() == 1; }, 30s));
  EXPECT_GT(autosave->lastSliceCount(), 10);
  ASSERT_NE(fixture.text().content().find("\\qc"), std::string::npos) << "centred paragraphs";
  EXPECT_EQ(readBack(other, copyText(folder.copyPath())), readBack(other, fixture.text().content()));
  EXPECT_EQ(other.text().text(), fixture.text().text());
  EXPECT_EQ(fixture.text().selectedCount(), 0);
}

TEST_F(SlicedAutosave, AChangeBetweenTwoSlicesStartsTheSlicesOverAndASelectionStaysPut) {
  const struct {
    const char* what;
    std::function<void(editor::RichEdit&)> change;
  } changes[] = {
      // Formatting sends the editor no change notification.
      {"formatting", [](editor::RichEdit& edit) {
         editor::CharFormat bold = edit.selectionFormat();
         bold.effects = editor::kBold;
         edit.select(2, 30);
         edit.setSelectionFormat(bold);
         edit.select(0, 0);
       }},
      {"typing", [](editor::RichEdit& edit) { edit.replaceSelection("新"); }},
      {"undo", [](editor::RichEdit& edit) { edit.undo(); }},
      // No change, but a selection the slices must not move: they wait,
      // then take the whole transcript at once.
      {"a selection", [](editor::RichEdit& edit) { edit.select(5, 40); }},
  };
  for (const auto& c : changes) {
    const int written = autosave->copiesWritten();
    ASSERT_TRUE(autosave->writeNow());
    ASSERT_TRUE(test::pumpUntil([&] { return autosave->slicesTaken() >= 3; }, 10s)) << c.what;
    c.change(fixture.text());
    ASSERT_TRUE(test::pumpUntil([&] { return autosave->copiesWritten() > written; }, 30s)) << c.what;
    EXPECT_EQ(readBack(other, copyText(folder.copyPath())), readBack(other, fixture.text().content())) << c.what;
  }
  EXPECT_EQ(fixture.text().selectedCount(), 35);
}

TEST(Autosave, AFullDiskKeepsThePreviousCopyAndSaysSoOnce) {
  UiQueue queue;
  test::TempDir dir;
  RecoveryFolder folder;
  ASSERT_TRUE(folder.open(dir.path()));
  test::EditorFixture fixture;
  bool diskFull = false;
  std::vector<std::string> notices;
  AutosaveHost host;
  host.notice = [&](const std::string& text) { notices.push_back(text); };
  host.writeFile = [&](const std::filesystem::path& path, std::string_view bytes) {
    return !diskFull && files::replaceAll(path, bytes);
  };
  Autosave autosave(folder, fixture.text(), fixture.state(), host);

  fixture.setText("first words");
  fixture.state().documentModified = true;
  autosave.contentChanged();
  ASSERT_TRUE(test::pumpUntil([&] { return autosave.copiesWritten() == 1; }, 15s));
  EXPECT_NE(copyText(folder.copyPath()).find("first words"), std::string::npos);
  const auto firstCopy = files::readAll(folder.copyPath());

  diskFull = true;
  fixture.setText("second words");
  autosave.contentChanged();
  ASSERT_TRUE(test::pumpUntil([&] { return autosave.copiesFailed() >= 2; }, 20s));
  EXPECT_EQ(files::readAll(folder.copyPath()), firstCopy) << "the previous copy must stay whole";
  ASSERT_EQ(notices.size(), 1u) << "said once, not at every try";
  EXPECT_NE(notices[0].find("自动保存失败"), std::string::npos);
  EXPECT_EQ(fixture.text().text(), "second words");

  diskFull = false;
  ASSERT_TRUE(test::pumpUntil([&] { return autosave.copiesWritten() == 2; }, 15s));
  EXPECT_NE(copyText(folder.copyPath()).find("second words"), std::string::npos);

  // Saved: the copy goes.
  fixture.state().documentModified = false;
  EXPECT_TRUE(test::pumpUntil([&] { return !std::filesystem::exists(folder.copyPath()); }, 5s));
}

TEST(RecoveryFolder, EachRunHasItsOwnCopyAndOnlyLeftCopiesAreClaimed) {
  test::TempDir dir;
  auto first = std::make_unique<RecoveryFolder>();
  RecoveryFolder second;
  ASSERT_TRUE(first->open(dir.path()));
  ASSERT_TRUE(second.open(dir.path()));
  ASSERT_NE(first->copyPath(), second.copyPath());
  const std::filesystem::path firstCopy = first->copyPath();
  ASSERT_TRUE(files::replaceAll(firstCopy, "copy of the first run"));
  EXPECT_TRUE(second.claimLeftCopies().empty()) << "the first run is alive";

  // The first run ends without cleaning up: its copy is left, its lock gone.
  first.reset();
  ASSERT_TRUE(std::filesystem::exists(firstCopy));
  std::vector<LeftCopy> claimed = second.claimLeftCopies();
  ASSERT_EQ(claimed.size(), 1u);
  EXPECT_EQ(claimed[0].copy, firstCopy);
  // While claimed, a third run starting at the same time leaves it alone.
  RecoveryFolder third;
  ASSERT_TRUE(third.open(dir.path()));
  EXPECT_TRUE(third.claimLeftCopies().empty());
  claimed.clear();
  EXPECT_EQ(third.claimLeftCopies().size(), 1u);

  // A confirmed exit removes the run's own copy and its lock.
  ASSERT_TRUE(files::replaceAll(second.copyPath(), "copy of the second run"));
  second.close();
  EXPECT_FALSE(std::filesystem::exists(second.copyPath()));
  EXPECT_FALSE(std::filesystem::exists(lockPathOf(second.copyPath())));
}

TEST(RecoveryFolder, AFolderThatCannotBeWrittenGivesWayToTheUsersOwn) {
  test::TempDir dir;
  // A file where the folder should be: nothing can be created there.
  ASSERT_TRUE(files::replaceAll(dir / "recovery", "not a folder"));
  RecoveryFolder folder;
  ASSERT_TRUE(folder.open(dir.path()));
  const std::vector<std::filesystem::path> folders = recoveryFolders(dir.path());
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folder.folder(), folders[1]);
  EXPECT_EQ(files::readAll(dir / "recovery"), std::optional<std::string>("not a folder"));
  folder.close();
  EXPECT_FALSE(std::filesystem::exists(lockPathOf(folder.copyPath())));
}
