/*
 * Defers the transcript count. Each edit moves the due time kPause ahead and starts a 100 ms
 * ticker if none is running. The ticker's step counts the whole transcript once the due time has
 * passed, and the callback hears the summary only when its text differs from the last one.
 */
#include "core/live_count.h"

namespace zelvo::core {
namespace {

// How often a pending count looks whether the pause has come.
constexpr unsigned kLookMilliseconds = 100;

}  // namespace

LiveCount::LiveCount(const transcript::Transcript& edit, std::function<void(const std::string&)> shown)
    : edit_(edit), shown_(std::move(shown)) {}

void LiveCount::contentChanged() {
  due_ = Clock::now() + kPause;
  if (!ticker_.running()) ticker_ = toolkit::animateEvery(kLookMilliseconds, [this] { return step(); });
}

void LiveCount::lengthChanged(const std::string& lengthText) {
  lengthText_ = lengthText;
  show();
}

bool LiveCount::step() {
  if (Clock::now() < due_) return true;
  count();
  return false;
}

void LiveCount::countNow() {
  ticker_.cancel();
  count();
}

void LiveCount::count() {
  count_ = editor::countTranscript(edit_.units(0, -1));
  show();
}

void LiveCount::show() {
  std::string summary = editor::countSummary(count_, lengthText_);
  // A length change or a recount that leaves the text as it was sends nothing.
  if (summary == summary_) return;
  summary_ = std::move(summary);
  if (shown_) shown_(summary_);
}

}  // namespace zelvo::core
