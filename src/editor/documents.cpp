/*
 * Carries out the document commands on the transcript control and the shared DocumentState, and
 * asks and tells the user only through the DocumentUi hooks; each hook is checked before use, so
 * any of them may be empty. New and Open run confirmDiscardOrSave first, and it can save. Open
 * either imports a draft, which leaves the document with no path and marked modified, or loads a
 * transcript file. Save picks the content format from the path's kind and goes to Save As when
 * there is no kind. Save As may export subtitles instead, which never counts as a save.
 * writeDocument records the path and clears the modified flag only after a complete write.
 */
#include "editor/documents.h"

#include "editor/document_rules.h"
#include "editor/subtitle_writer.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace zelvo::editor {

using transcript::ContentFormat;

namespace {

// The kind of draft a chosen file is read as; none for a transcript.
// Subtitles of no telling name are SRT unless they say WEBVTT first.
std::optional<DraftKind> draftKindOf(const DocumentChoice& choice) {
  // ByName and the save dialog's Srt and WebVtt types all go by the name, so "a.VTT" is read as
  // WebVTT and "a.rtf" gets none and loads as a transcript; the Subtitles type with "notes.txt" is
  // read as SRT, and importDraft may still switch it to WebVTT.
  switch (choice.type) {
    case ChosenType::TimestampedText: return DraftKind::TimestampedText;
    case ChosenType::Subtitles: return subtitleKindOfName(choice.path).value_or(DraftKind::Srt);
    default: return subtitleKindOfName(choice.path);
  }
}

}  // namespace

Documents::Documents(DocumentState& state, transcript::Transcript& editor, DocumentUi ui)
    : state_(state), editor_(editor), ui_(std::move(ui)) {}

void Documents::notice(const std::string& text) const {
  if (ui_.notice) ui_.notice(text);
}

// With no box hook the answer is kResultCancel, so confirmDiscardOrSave then cancels the caller's
// action.
int Documents::ask(const std::string& text, const std::string& title, int buttons, int icon) const {
  return ui_.messageBox ? ui_.messageBox(text, title, buttons, icon) : kResultCancel;
}

// An unmodified document returns false without asking. On Yes, any save that returns false (a
// cancelled Save As, a refused write, or an export of subtitles) cancels the action.
bool Documents::confirmDiscardOrSave() {
  if (!state_.documentModified) return false;
  switch (ask("文件已经被修改，是否保存？", "询问", kButtonsYesNoCancel, kIconQuestion)) {
    case kResultYes: return !saveDocument();
    case kResultNo: return false;
    default: return true;  // 取消, or the box closed without an answer
  }
}

void Documents::newDocument() {
  if (confirmDiscardOrSave()) return;
  editor_.setContent("");
  state_.documentPath.clear();
  state_.documentModified = false;  // after the change, which set it
}

bool Documents::loadDocument(const std::string& path) {
  const std::optional<std::string> bytes = files::readAll(files::fromUtf8(path));
  if (!bytes) return false;
  // Files of no known kind are sniffed: RTF when they look like it.
  const DocumentKind kind = documentKind(path);
  // An RTF name is always tried as RTF; a name of no known kind is tried as RTF only when its
  // bytes begin "{\rtf". A Text-kind name whose bytes begin that way is still read as text.
  const bool rtf = kind == DocumentKind::Rtf || (kind == DocumentKind::None && bytes->starts_with("{\\rtf"));
  if (rtf) {
    editor_.setContentFormat(ContentFormat::Rtf);
    editor_.setContent(*bytes);
    // A damaged RTF file that the control refuses still shows its text.
    if (editor_.length() > 0 || bytes->empty()) return true;
  }
  // Reached for every non-RTF file, and for RTF that the control left empty although the file had
  // bytes; its markup then shows as text.
  editor_.setContentFormat(ContentFormat::PlainText);
  editor_.setContent(decodeTextDocument(*bytes));
  return true;
}

bool Documents::importDraft(const std::string& path, DraftKind kind) {
  const std::optional<std::string> bytes = files::readAll(files::fromUtf8(path));
  if (!bytes) {
    ask(draftUnreadableText(path), "提示", kButtonsOk, kIconWarning);
    return false;
  }
  const std::string text = decodeTextDocument(*bytes);
  // Only the first 16 bytes of the decoded text are searched, so a WebVTT file saved under a .srt
  // name is still read as WebVTT.
  if (kind == DraftKind::Srt && std::string_view(text).substr(0, 16).find("WEBVTT") != std::string_view::npos)
    kind = DraftKind::WebVtt;
  const Draft draft = readDraft(text, kind);
  // The editor and the state are left untouched when no cue was found.
  if (draft.cues == 0) {
    ask(draftWithoutTimesText(path), "提示", kButtonsOk, kIconWarning);
    return false;
  }
  editor_.setContentFormat(ContentFormat::PlainText);
  editor_.setContent(draft.text);
  // Not the transcript's own file: saving asks where it goes.
  state_.documentPath.clear();
  state_.documentModified = true;
  notice(draftImportedNotice(path, draft.cues));
  return true;
}

void Documents::openDocument() {
  if (confirmDiscardOrSave()) return;
  // A missing hook or a cancelled dialog gives an empty path.
  const std::optional<DocumentChoice> chosen = ui_.chooseOpenPath ? ui_.chooseOpenPath() : std::nullopt;
  std::string path = chosen ? chosen->path : std::string{};
  if (!path.empty()) {
    if (const std::optional<DraftKind> kind = draftKindOf(*chosen)) {
      importDraft(path, *kind);
      return;
    }
  }
  // A failed read empties the path as well. The empty path is stored at the next step, no notice
  // is shown, and documentModified keeps its value.
  if (!path.empty() && !loadDocument(path)) path.clear();
  state_.documentPath = path;
  if (!path.empty()) {
    notice(openedNotice(path));
    state_.documentModified = false;
  }
}

bool Documents::saveDocument() {
  // The notice is the only feedback. confirmDiscardOrSave never reaches this branch, because it
  // asks only when the document is modified.
  if (!state_.documentModified) {
    notice("提示：文档还未做任何修改，无法保存！");
    return false;
  }
  // An empty path is of kind None and goes to the dialog.
  switch (documentKind(state_.documentPath)) {
    case DocumentKind::Text:
      editor_.setContentFormat(ContentFormat::PlainText);
      return writeDocument(state_.documentPath);
    case DocumentKind::Rtf:
      editor_.setContentFormat(ContentFormat::Rtf);
      return writeDocument(state_.documentPath);
    case DocumentKind::None: return saveDocumentAs();
  }
  // Reached only for a value outside the enumerators.
  return false;
}

bool Documents::saveDocumentAs() {
  const std::optional<DocumentChoice> chosen = ui_.chooseSavePath ? ui_.chooseSavePath() : std::nullopt;
  if (!chosen || chosen->path.empty()) return false;
  const std::string& path = chosen->path;
  // The export's result is dropped and false is returned, so a Yes in confirmDiscardOrSave that
  // ends in an export still cancels.
  if (chosen->type == ChosenType::Srt || chosen->type == ChosenType::WebVtt) {
    exportSubtitles(path, chosen->type);
    return false;
  }
  // Every name not of the Text kind, including one with no extension, is written as RTF.
  editor_.setContentFormat(documentKind(path) == DocumentKind::Text ? ContentFormat::PlainText : ContentFormat::Rtf);
  return writeDocument(path);
}

bool Documents::exportSubtitles(const std::string& chosenPath, ChosenType format) {
  // Any format other than WebVtt writes SRT.
  const bool srt = format != ChosenType::WebVtt;
  std::string path = chosenPath;
  // The extension is added only when there is none: "talk" becomes "talk.srt", while "talk.txt"
  // keeps its name.
  if (files::fromUtf8(path).extension().empty()) path += srt ? ".srt" : ".vtt";
  const std::optional<double> recording = ui_.recordingSeconds ? ui_.recordingSeconds() : std::nullopt;
  // The recording's length is passed on as given, and it may be nothing.
  const std::vector<SubtitleCue> cues = subtitleCues(editor_.text(), recording);
  if (cues.empty()) {
    ask(noSubtitlesText(), "提示", kButtonsOk, kIconWarning);
    return false;
  }
  // An unwritable path gets an error box; a failure of the write itself only gets a notice.
  if (!files::canOpenForWriting(files::fromUtf8(path))) {
    ask(saveFailedBoxText(path), "错误", kButtonsOk, kIconError);
    return false;
  }
  if (!files::replaceAll(files::fromUtf8(path), srt ? srtOf(cues) : webVttOf(cues))) {
    notice(saveFailedNotice(path));
    return false;
  }
  // documentPath and documentModified are left alone: the transcript stays unsaved.
  notice(subtitlesExportedNotice(path, static_cast<int>(cues.size())));
  return true;
}

bool Documents::writeDocument(const std::string& path) {
  if (!files::canOpenForWriting(files::fromUtf8(path))) {
    ask(saveFailedBoxText(path), "错误", kButtonsOk, kIconError);
    return false;
  }
  const std::string content = editor_.content();
  // Plain text passes through encodeTextDocument (GBK, or UTF-8 with a mark), while RTF is written
  // as the control gives it.
  const std::string bytes = editor_.contentFormat() == ContentFormat::PlainText ? encodeTextDocument(content) : content;
  // The new text goes to a file beside the old one and replaces it only
  // when it is complete, so a failed write never destroys the last save.
  if (!files::replaceAll(files::fromUtf8(path), bytes)) {
    notice(saveFailedNotice(path));
    return false;
  }
  // Set only after replaceAll succeeded, so a failed Save As keeps the old path.
  state_.documentPath = path;
  state_.documentModified = false;
  notice(savedNotice(path));
  return true;
}

}  // namespace zelvo::editor
