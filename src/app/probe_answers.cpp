/*
 * Answers another process's inspection questions about the main window. Each question code has one
 * row in a constexpr table, pairing the code with a function that reads a MainWindowProbed
 * snapshot and the question's argument. answerProbe scans the table for the code and calls that
 * row's function. An unknown code gives -1. At compile time, a check makes sure no code appears in
 * two rows.
 */
#include "app/probe_answers.h"

#include <string>

#include "core/core.h"
#include "toolkit/controls/frame_animation.h"
#include "toolkit/controls/image_button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/waveform_strip.h"
#include "toolkit/core/host_window.h"

namespace zelvo {
namespace {

using Seen = MainWindowProbed;

// "mm:ss" back to seconds; -1 when the text is no clock.
int clockSeconds(const std::string& text) {
  // "12:34" gives 12 × 60 + 34 = 754. Empty text has no colon, and ":34" has nothing before it, so
  // both give -1.
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return -1;
  try {
    // stoi throws on text that starts with no number, and that becomes -1. Text after the leading
    // digits is ignored, so "1:02:03" reads as 62.
    return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
  } catch (...) {
    return -1;
  }
}

LRESULT flag(bool value) { return value ? 1 : 0; }

// This is false both without a core and without a current stream, so streamState and
// positionSeconds are only asked for when a stream exists.
bool hasStream(const Seen& s) { return s.core && s.core->playback().currentStream; }

LRESULT buttonEdge(const Seen& s, LPARAM button, bool left) {
  // The number is checked against the span's size before indexing, so a bad argument gives -1 and
  // not a read outside the buttons.
  if (button < 0 || button >= kMainButtonCount) return -1;
  toolkit::ImageButton& b = s.buttons[static_cast<std::size_t>(button)];
  return left ? b.left() : b.top();
}

LRESULT captionButtonMiddle(const Seen& s, LPARAM captionFlag) {
  for (const auto& button : s.host.captionButtons()) {
    // The first caption button whose flag equals the argument answers. With no match the loop ends
    // and -1 is returned.
    if (s.host.captionButtonFlag(button->controlId()) != static_cast<int>(captionFlag)) continue;
    const toolkit::RectF r = button->bounds();
    // Each middle coordinate is truncated and packed with x in the low word and y in the high
    // word. A button at x 100, width 20, y 4, height 16 gives MAKELONG(110, 12), which is 786542.
    return MAKELONG(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  }
  return -1;
}

// arg 0..3: the wave part's x, y, width, height; 4..7 the overview's.
LRESULT waveformPart(const Seen& s, LPARAM arg) {
  // Any argument outside 0..7 gives -1 before it indexes anything.
  if (arg < 0 || arg >= 8) return -1;
  const toolkit::WaveformParts parts = s.waveform.parts();
  const toolkit::RectF& part = arg < 4 ? parts.wave : parts.overview;
  const float values[4] = {part.x, part.y, part.width, part.height};
  // The argument modulo 4 picks the field, so argument 5 gives the overview's y. The float is
  // truncated.
  return static_cast<LRESULT>(values[arg % 4]);
}

LRESULT waveformRead(const Seen& s) {
  if (!s.core) return 0;
  const audio::PeakState state = s.core->peaks().state();
  if (state == audio::PeakState::ReadToEnd) return 1;
  // No core, no state or reading gives 0, read to the end gives 1, and any other state gives 2.
  return state == audio::PeakState::None || state == audio::PeakState::Reading ? 0 : 2;
}

// arg 0: from the open to every level read; 1: to the strip drawn with them.
LRESULT waveformMilliseconds(const Seen& s, LPARAM arg) {
  if (!s.core) return -1;
  const audio::PeakReader& peaks = s.core->peaks();
  // This returns the stored duration's own count, or -1 before the levels have been timed.
  if (arg == 0) return peaks.timeToLevels() ? static_cast<LRESULT>(peaks.timeToLevels()->count()) : -1;
  // Any argument other than 0 asks for the drawn time, and this gives -1 until the strip has been
  // drawn with the levels.
  if (!s.waveformDrawnAt) return -1;
  return static_cast<LRESULT>(
      std::chrono::duration_cast<std::chrono::milliseconds>(*s.waveformDrawnAt - peaks.openedAt()).count());
}

LRESULT historyRowMiddle(const Seen& s, LPARAM row) {
  toolkit::RectF rect{};
  // A row that rowRectangle cannot place gives -1. Otherwise the middle y is truncated.
  if (!s.historyList.rowRectangle(static_cast<int>(row), rect)) return -1;
  return static_cast<LRESULT>(rect.y + rect.height / 2);
}

// The answer is a plain function pointer. Captureless lambdas convert to it, which lets kRows be
// constexpr and checked at compile time.
struct Row {
  InspectQuery what;
  LRESULT (*answer)(const Seen&, LPARAM);
};

// One row a question, in the order of their codes' declaration.
constexpr Row kRows[] = {
    {kInspectPositionSeconds, [](const Seen& s, LPARAM) -> LRESULT { return clockSeconds(s.positionLabel.text()); }},
    {kInspectLengthSeconds, [](const Seen& s, LPARAM) -> LRESULT { return clockSeconds(s.lengthLabel.text()); }},
    {kInspectPauseIconsShown, [](const Seen& s, LPARAM) { return flag(s.pauseIconsShown); }},
    {kInspectStreamState,
     [](const Seen& s, LPARAM) { return hasStream(s) ? static_cast<LRESULT>(s.core->streamState()) : -1; }},
    {kInspectButtonX, [](const Seen& s, LPARAM arg) { return buttonEdge(s, arg, true); }},
    {kInspectButtonY, [](const Seen& s, LPARAM arg) { return buttonEdge(s, arg, false); }},
    {kInspectSpeedStep, [](const Seen& s, LPARAM) -> LRESULT { return s.core ? s.core->playback().speedStep : 0; }},
    {kInspectTipIndex, [](const Seen& s, LPARAM) -> LRESULT { return s.tipIndex; }},
    {kInspectSeekDragging, [](const Seen& s, LPARAM) { return flag(s.core && s.core->playback().seekDragging); }},
    {kInspectEditorCollapsed, [](const Seen& s, LPARAM) { return flag(s.editorCollapsed); }},
    {kInspectHotkeysRegistered, [](const Seen& s, LPARAM) { return flag(s.hotkeysRegistered); }},
    {kInspectTickCount, [](const Seen& s, LPARAM) -> LRESULT { return s.core ? s.core->ticks() : 0; }},
    {kInspectLectureModeOn, [](const Seen& s, LPARAM) { return flag(s.core && s.core->lecture().lectureModeOn); }},
    {kInspectLectureButtonActive, [](const Seen& s, LPARAM) { return flag(s.lectureButtonActive); }},
    {kInspectLectureFollowerRunning,
     [](const Seen& s, LPARAM) { return flag(s.core && s.core->lectureMode().followerRunning()); }},
    {kInspectLectureRestartPending,
     [](const Seen& s, LPARAM) { return flag(s.core && s.core->lectureMode().restartPending()); }},
    {kInspectHistoryRowCount, [](const Seen& s, LPARAM) -> LRESULT { return s.historyList.rowCount(); }},
    {kInspectHistorySelectedRow, [](const Seen& s, LPARAM) -> LRESULT { return s.historyList.selectedRow(); }},
    {kInspectHistoryRowMiddle, historyRowMiddle},
    {kInspectNetworkBusy, [](const Seen& s, LPARAM) { return flag(s.busyAnimation.isCreated()); }},
    {kInspectNetworkThreads,
     [](const Seen& s, LPARAM) -> LRESULT { return s.core ? s.core->networkAudio().runningThreads() : 0; }},
    {kInspectBusyFrames, [](const Seen& s, LPARAM) -> LRESULT { return s.lastBusyFrames; }},
    {kInspectBusyMilliseconds, [](const Seen& s, LPARAM) -> LRESULT { return s.lastBusyMilliseconds; }},
    {kInspectSupportOffline,
     [](const Seen& s, LPARAM arg) -> LRESULT {
       // Arguments 1 and 2 map to indices 0 and 1, and any other argument gives -1.
       return arg == 1 || arg == 2 ? flag(s.supportOffline[static_cast<std::size_t>(arg - 1)]) : -1;
     }},
    {kInspectUpdateCheckDone, [](const Seen& s, LPARAM) { return flag(s.updateCheckDone); }},
    {kInspectWindowAlpha, [](const Seen& s, LPARAM) -> LRESULT { return s.host.opacity(); }},
    {kInspectCaptionButtonMiddle, captionButtonMiddle},
    {kInspectLogoX, [](const Seen& s, LPARAM) -> LRESULT { return s.logo.left(); }},
    {kInspectLogoY, [](const Seen& s, LPARAM) -> LRESULT { return s.logo.top(); }},
    {kInspectDocumentModified,
     [](const Seen& s, LPARAM) { return flag(s.core && s.core->document().documentModified); }},
    {kInspectRecoveryChecked, [](const Seen& s, LPARAM) { return flag(s.core && s.core->recoveryChecked()); }},
    {kInspectAutosaveCopies,
     [](const Seen& s, LPARAM) -> LRESULT {
       // autosave() is checked before use, so there are 0 copies both without a core and without
       // autosave.
       return s.core && s.core->autosave() ? s.core->autosave()->copiesWritten() : 0;
     }},
    {kInspectVoiceCleanupShown, [](const Seen& s, LPARAM) { return flag(s.voiceCleanupShown); }},
    {kInspectBoostShown, [](const Seen& s, LPARAM) -> LRESULT { return s.boostShown; }},
    {kInspectWaveformShown, [](const Seen& s, LPARAM) { return flag(s.waveformShown); }},
    {kInspectWaveformPart, waveformPart},
    {kInspectWaveformLevels, [](const Seen& s, LPARAM) { return static_cast<LRESULT>(s.waveform.levelCount()); }},
    {kInspectWaveformRead, [](const Seen& s, LPARAM) { return waveformRead(s); }},
    {kInspectWaveformTicks, [](const Seen& s, LPARAM) { return static_cast<LRESULT>(s.waveform.markers().size()); }},
    {kInspectWaveformTickX,
     [](const Seen& s, LPARAM arg) -> LRESULT {
       // A negative argument, or a tick that tickX cannot place, gives -1.
       return arg >= 0 ? s.waveform.tickX(static_cast<std::size_t>(arg)).value_or(-1) : -1;
     }},
    {kInspectWaveformSpanMs,
     [](const Seen& s, LPARAM) { return static_cast<LRESULT>(s.waveform.view().span() * 1000); }},
    {kInspectWaveformMilliseconds, waveformMilliseconds},
    {kInspectWaveformFromCache, [](const Seen& s, LPARAM) { return flag(s.core && s.core->peaks().fromCache()); }},
    {kInspectPositionMilliseconds,
     [](const Seen& s, LPARAM) {
       // Seconds are scaled and truncated, so 12.3456 s becomes 12345. Without a stream the answer
       // is -1.
       return hasStream(s) ? static_cast<LRESULT>(s.core->positionSeconds() * 1000) : -1;
     }},
};

// Every pair of rows is compared. A repeated code would otherwise go unnoticed, because
// answerProbe only ever reaches the first row with that code.
constexpr bool eachCodeOnce() {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    for (std::size_t j = i + 1; j < std::size(kRows); ++j)
      if (kRows[i].what == kRows[j].what) return false;
  return true;
}
static_assert(eachCodeOnce(), "two rows answer one question");

}  // namespace

// This is a linear scan of a small table, and the first row whose code matches gives the answer.
// Rows may themselves return -1, so -1 does not alone mean an unknown code.
LRESULT answerProbe(const MainWindowProbed& seen, WPARAM what, LPARAM arg) {
  for (const Row& row : kRows)
    if (row.what == static_cast<int>(what)) return row.answer(seen, arg);
  return -1;
}

}  // namespace zelvo
