/*
 * Turns the find window's buttons into the core's find and replace commands, and shows what the
 * core reports of a search on the window's status line; connect picks the core and subscribes this
 * view to it.
 */
#include "app/find_window_view.h"

namespace zelvo {

FindWindowView::FindWindowView(editor::EditorWindow& editor) : editor_(editor) {
  editor::FindWindowEvents events;
  events.findNext = [this](const editor::SearchFields& fields, bool forward) {
    // With no core connected a button does nothing.
    if (core_) core_->execute(core::command::FindNext{searchOf(fields), forward});
  };
  events.replaceNext = [this](const editor::SearchFields& fields) {
    if (core_) core_->execute(core::command::ReplaceNext{searchOf(fields)});
  };
  events.replaceAll = [this](const editor::SearchFields& fields) {
    if (core_) core_->execute(core::command::ReplaceAll{searchOf(fields)});
  };
  // Back to the transcript, where the last match is selected.
  events.closed = [this] {
    if (editor_.handle()) SetActiveWindow(editor_.handle());
  };
  window_.setEvents(std::move(events));
}

// Disconnecting here leaves the core holding no pointer to this view.
FindWindowView::~FindWindowView() { connect(nullptr); }

void FindWindowView::connect(core::Core* core) {
  // The old core is unsubscribed before the new one is taken, so this is never subscribed twice.
  if (core_) core_->unsubscribe(*this);
  core_ = core;
  if (core_) core_->subscribe(*this);
}

void FindWindowView::show(HWND owner, bool replace, const std::string& text) { window_.show(owner, replace, text); }

core::command::Search FindWindowView::searchOf(const editor::SearchFields& fields) {
  return {fields.text, fields.replacement, fields.matchCase, fields.wholeWord};
}

}  // namespace zelvo
