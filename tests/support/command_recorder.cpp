/*
 * Records each command the editor sends, or runs the transcript-editing commands on an attached
 * transcript. sink() first offers a command to runOnTranscript. Only commands it does not handle
 * are turned into a name by nameOf and appended to calls_. take() hands that list back and clears
 * it. Every callback returned here captures this, so the recorder must outlive whatever holds
 * them.
 */
#include "support/command_recorder.h"

#include <utility>

#include "editor/transcript_edits.h"

namespace zelvo::test {
namespace {

namespace c = core::command;

// Merges the lambdas into one visitor. std::visit then calls the lambda whose parameter matches
// the held alternative exactly, and the generic auto lambda only catches the rest.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace

// Names that carry data are built with std::to_string, so SeekToSeconds{2.5} is written "seekTo
// 2.500000" and InsertSnippet{3} is written "insertSnippet 3". Any alternative without its own
// lambda is written "other".
std::string nameOf(const core::Command& command) {
  return std::visit(
      Overloaded{
          [](const c::TogglePlayPause&) -> std::string { return "togglePlayPause"; },
          [](const c::SeekBackward&) -> std::string { return "seekBackward"; },
          [](const c::SeekForward&) -> std::string { return "seekForward"; },
          [](const c::StepSpeed& s) -> std::string { return s.up ? "stepSpeed up" : "stepSpeed down"; },
          [](const c::NormalSpeed&) -> std::string { return "normalSpeed"; },
          [](const c::OpenAudioFile&) -> std::string { return "openAudioFile"; },
          [](const c::NewDocument&) -> std::string { return "newDocument"; },
          [](const c::OpenDocument&) -> std::string { return "openDocument"; },
          [](const c::SaveDocument&) -> std::string { return "saveDocument"; },
          [](const c::SaveDocumentAs&) -> std::string { return "saveDocumentAs"; },
          [](const c::ToggleVoiceCleanup&) -> std::string { return "toggleVoiceCleanup"; },
          [](const c::JumpToPhrase& j) -> std::string { return j.next ? "next phrase" : "previous phrase"; },
          [](const c::ShowFindWindow& f) -> std::string { return f.replace ? "replace" : "find"; },
          [](const c::FindAgain& f) -> std::string { return f.forward ? "find next" : "find previous"; },
          [](const c::HoldToPlay& h) -> std::string { return h.held ? "holdToPlay down" : "holdToPlay up"; },
          [](const c::SeekToSeconds& s) -> std::string { return "seekTo " + std::to_string(s.seconds); },
          [](const c::InsertTimeMarker&) -> std::string { return "insertTimeMarker"; },
          [](const c::InsertSeparator&) -> std::string { return "insertSeparator"; },
          [](const c::InsertSnippet& s) -> std::string { return "insertSnippet " + std::to_string(s.index); },
          [](const c::TypeText& t) -> std::string { return "type " + t.text; },
          [](const c::OpenDatePicker&) -> std::string { return "openDatePicker"; },
          [](const c::ToggleEffect& e) -> std::string { return "toggleEffect " + std::to_string(e.effect); },
          [](const c::StepSize& s) -> std::string { return s.up ? "size up" : "size down"; },
          [](const c::ShortcutColour& s) -> std::string { return "shortcutColour " + std::to_string(s.n); },
          [](const c::ShortcutFont& s) -> std::string { return "shortcutFont " + std::to_string(s.n); },
          [](const auto&) -> std::string { return "other"; },
      },
      command);
}

// Only pointers are kept, so both objects must outlive the recorder's use. Until this runs,
// runOnTranscript answers false and every command is written down by name.
void CommandRecorder::attach(transcript::Transcript& transcript, const editor::EditorSettings& settings) {
  transcript_ = &transcript;
  settings_ = &settings;
}

// The sink answers true whether the command was run or only recorded. Commands run on the
// transcript are not added to calls_.
core::CommandSink CommandRecorder::sink() {
  return [this](const core::Command& command) {
    if (runOnTranscript(command)) return true;
    calls_.push_back(nameOf(command));
    return true;
  };
}

// Writes down the focus event in the same list as the commands, so a test sees their order.
std::function<void()> CommandRecorder::gotFocus() {
  return [this] { calls_.emplace_back("editorGotFocus"); };
}

// Always answers the same path and never an empty optional, so a test never sees the dialog
// cancelled.
std::function<std::optional<std::filesystem::path>()> CommandRecorder::chooseAudioFile() {
  return [] { return std::optional<std::filesystem::path>("chosen.wav"); };
}

// std::exchange moves the list out and leaves an empty vector, so the next take() holds only calls
// made after this one.
std::vector<std::string> CommandRecorder::take() { return std::exchange(calls_, {}); }

bool CommandRecorder::runOnTranscript(const core::Command& command) {
  // A recorder without a transcript handles nothing here.
  if (!transcript_) return false;
  transcript::Transcript& text = *transcript_;
  return std::visit(
      Overloaded{
          [&](const c::InsertTimeMarker&) { return editor::insertTimeMarker(text, positionText_), true; },
          [&](const c::InsertSeparator&) { return editor::insertSeparator(text), true; },
          [&](const c::InsertSnippet& s) { return editor::insertSnippet(text, snippets_, s.index, positionText_), true; },
          [&](const c::TypeText& t) { return editor::typeText(text, t.text), true; },
          [&](const c::ToggleEffect& e) { return editor::toggleEffect(text, e.effect), true; },
          [&](const c::StepSize& s) { return editor::stepSize(text, s.up), true; },
          [&](const c::ShortcutColour& s) { return editor::applyShortcutColour(text, *settings_, s.n), true; },
          [&](const c::ShortcutFont& s) { return editor::applyShortcutFont(text, *settings_, s.n), true; },
          [&](const c::SetTextColour& s) { return editor::applyColour(text, s.colour), true; },
          [&](const c::SetFontFace& s) { return editor::applyFace(text, s.face), true; },
          [&](const c::SetFontSize& s) { return editor::applySize(text, s.sizeText), true; },
          [&](const c::OpenDatePicker&) {
            // With no picker set, this lambda answers false and the command falls through to be
            // recorded as "openDatePicker".
            if (datePicker_) datePicker_();
            return static_cast<bool>(datePicker_);
          },
          [&](const c::EditTranscript& e) {
            switch (e.edit) {
              case c::Edit::Undo: text.undo(); break;
              case c::Edit::Redo: text.redo(); break;
              case c::Edit::Cut: text.cut(); break;
              case c::Edit::Copy: text.copy(); break;
              case c::Edit::Paste: text.paste(); break;
              case c::Edit::SelectAll: text.select(0, -1); break;
            }
            // Every Edit value counts as handled, including ones the switch has no case for.
            return true;
          },
          [](const auto&) { return false; },
      },
      command);
}

}  // namespace zelvo::test
