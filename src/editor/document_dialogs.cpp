// The document dialogs: "请输入欲打开文档的文件名:" and "另存为", with the
// transcript's own types first, then drafts to read and subtitles to write.
#include "editor/document_dialogs.h"

#include "platform/file_dialog.h"
#include "platform/files.h"

namespace zelvo::editor {
namespace {

// The type lists: after the transcript's own types, drafts to read and
// subtitles to write (their place in the list is what the dialog answers).
enum OpenType : int { kOpenRtf = 1, kOpenText, kOpenSubtitles, kOpenTimestampedText, kOpenAny };
enum SaveType : int { kSaveRtf = 1, kSaveText, kSaveSrt, kSaveWebVtt };

ChosenType chosenType(bool save, int filter) {
  if (save) return filter == kSaveSrt ? ChosenType::Srt : filter == kSaveWebVtt ? ChosenType::WebVtt : ChosenType::ByName;
  return filter == kOpenSubtitles         ? ChosenType::Subtitles
         : filter == kOpenTimestampedText ? ChosenType::TimestampedText
                                          : ChosenType::ByName;
}

// The dialog's answer as the document's path. A name the program's text
// cannot hold (a lone UTF-16 surrogate, which no name should have) would be
// written as another file: it is refused like a cancel.
std::optional<DocumentChoice> documentChoice(const std::optional<platform::ChosenFile>& chosen, bool save) {
  if (!chosen) return std::nullopt;
  std::string path = files::toUtf8(chosen->path);
  if (files::fromUtf8(path) != chosen->path) return std::nullopt;
  return DocumentChoice{std::move(path), chosenType(save, chosen->filter)};
}

std::optional<DocumentChoice> runFileDialog(HWND owner, bool save) {
  platform::FileChoice choice;
  choice.save = save;
  if (save) {
    choice.title = L"另存为";
    choice.filters = {{L"RTF文件(*.rtf)", L"*.rtf"},
                      {L"文本文件(*.txt)", L"*.txt"},
                      {L"SRT字幕(*.srt)", L"*.srt"},
                      {L"WebVTT字幕(*.vtt)", L"*.vtt"}};
    choice.defaultExtension = L"RTF";
  } else {
    choice.title = L"请输入欲打开文档的文件名:";
    choice.filters = {{L"RTF文件(*.rtf)", L"*.rtf"},
                      {L"文本文件(*.txt)", L"*.txt"},
                      {L"字幕草稿(*.srt;*.vtt)", L"*.srt;*.vtt"},
                      {L"带时间的文本草稿(*.txt)", L"*.txt"},
                      {L"所有文件(*.*)", L"*.*"}};
  }
  return documentChoice(platform::chooseFile(owner, choice), save);
}

}  // namespace

std::optional<DocumentChoice> chooseSaveDocumentPath(HWND owner) { return runFileDialog(owner, true); }
std::optional<DocumentChoice> chooseOpenDocumentPath(HWND owner) { return runFileDialog(owner, false); }

}  // namespace zelvo::editor
