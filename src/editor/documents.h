// The transcript document: New, Open, Save, Save As and the prompt for
// unsaved changes that New, Open and exiting run first.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/draft_reader.h"
#include "editor/editor_state.h"
#include "transcript/transcript.h"

namespace zelvo::editor {

// What the type list of a document dialog said, where the name alone does
// not tell: a draft to read (the open dialog) or subtitles to write (the
// save dialog). ByName: the file's name decides, as it always did.
enum class ChosenType { ByName, Subtitles, TimestampedText, Srt, WebVtt };

struct DocumentChoice {
  DocumentChoice(std::string chosenPath, ChosenType chosenType = ChosenType::ByName)
      : path(std::move(chosenPath)), type(chosenType) {}
  std::string path;
  ChosenType type;
};

// What the document commands show and ask; the program wires these to the
// skinned message box, the message line and the file dialogs.
struct DocumentUi {
  // (text, title, button set, icon) -> result of the skinned message box.
  std::function<int(const std::string&, const std::string&, int, int)> messageBox;
  std::function<void(const std::string&)> notice;
  // The "另存为" dialog; nothing when cancelled.
  std::function<std::optional<DocumentChoice>()> chooseSavePath;
  // The open-document dialog; nothing when cancelled.
  std::function<std::optional<DocumentChoice>()> chooseOpenPath;
  // The length of the open recording in seconds; nothing without one.
  std::function<std::optional<double>()> recordingSeconds;
};

// Message-box results and sets used here.
inline constexpr int kResultCancel = 1, kResultYes = 5, kResultNo = 6;
inline constexpr int kButtonsOk = 0, kButtonsYesNoCancel = 3;
inline constexpr int kIconError = 16, kIconQuestion = 32, kIconWarning = 48;

class Documents {
 public:
  Documents(DocumentState& state, transcript::Transcript& editor, DocumentUi ui);

  // True: the caller's action is cancelled.
  bool confirmDiscardOrSave();
  void newDocument();
  void openDocument();
  bool saveDocument();
  // True when the transcript was saved; subtitles chosen in the dialog are
  // exported instead, and the transcript counts as not saved.
  bool saveDocumentAs();
  bool writeDocument(const std::string& path);

  // The editor's own open-document command: loads `path` into the editor
  // as RTF or text by its kind. False when the file cannot be read.
  bool loadDocument(const std::string& path);
  // A machine draft (editor/draft_reader.h) as a new, unsaved transcript:
  // it has no file of its own until it is saved. A file with no time in it
  // leaves the transcript as it was, and says so. True when read.
  bool importDraft(const std::string& path, DraftKind kind);
  // The transcript as subtitles (editor/subtitle_writer.h), chosen as SRT
  // or WebVTT in the "另存为" dialog's type list. An export, not a save: the
  // transcript keeps its file and stays unsaved. A name without an extension
  // gets the format's. True when written.
  bool exportSubtitles(const std::string& path, ChosenType format);

 private:
  void notice(const std::string& text) const;
  int ask(const std::string& text, const std::string& title, int buttons, int icon) const;

  DocumentState& state_;
  transcript::Transcript& editor_;
  DocumentUi ui_;
};

}  // namespace zelvo::editor
