/*
 * Core ties the program's services together: execute visits each Command with Runner, which calls
 * the playback controller, the play history, lecture mode, the document service, the editor
 * helpers or the windows, and answers whether it acted. Core also takes the calls that the
 * controller, lecture mode, the documents, autosave and the waveform reader make back to it
 * through the hosts built here, and passes them on as events to each subscribed CoreObserver
 * through tell. playback_, document_, positionText_ and options_ are the state these paths share.
 * The constructor applies the options first; recoverAndResume only offers left copies once
 * startAutosave has created autosave_, and prepareExit decides whether the program may end.
 */
#include "core/core.h"

#include <algorithm>
#include <type_traits>

#include "audio/level_meter.h"
#include "audio/phrase_finder.h"
#include "audio/playback_rules.h"
#include "core/recovery_offer.h"
#include "editor/transcript_edits.h"
#include "online/link_launcher.h"
#include "online/web_addresses.h"
#include "platform/text_codec.h"
#include "toolkit/core/present_batch.h"

namespace zelvo::core {
namespace {

// What the clean-up's key says on the message line.
constexpr const char* kVoiceCleanupOnNotice = "人声清晰化：开";
constexpr const char* kVoiceCleanupOffNotice = "人声清晰化：关";

// The warning icon of the skinned message box, for lecture mode's notices.
constexpr int kIconWarning = 48;
constexpr int kButtonsOk = 0;
// The previous-phrase key within this long of a phrase's start goes to the
// phrase before: pressed twice it steps back twice.
constexpr double kPreviousPhraseGraceSeconds = 0.5;
// The transcript's markers are looked for again once typing pauses this long.
constexpr unsigned kMarkerScanMilliseconds = 300;

// What the waveform says when it could not read every level.
std::string waveformNote(audio::PeakState state, std::size_t levels) {
  // StoppedEarly reports how far the read got as a clock text, turning the level count into
  // seconds; every other state, a complete read among them, gives an empty note.
  switch (state) {
    case audio::PeakState::StoppedEarly:
      return "波形只读到 " + playback::formatClock(audio::secondsOfLevel(levels)) + "，后面的部分无法解码";
    case audio::PeakState::ChangedWhileRead: return "读取波形时录音文件被改动，波形可能不准";
    case audio::PeakState::Unreadable: return "无法读取这段录音的波形";
    default: return "";
  }
}

std::string_view addressOf(command::Link link) {
  const online::WebAddresses& web = online::webAddresses();
  // Shop and Service lead to the same page.
  switch (link) {
    case command::Link::Shop:
    case command::Link::Service: return web.shopPage;
    case command::Link::Support1: return web.supportChat1;
    case command::Link::Support2: return web.supportChat2;
    case command::Link::Offers: return web.offersPage;
    case command::Link::Search: return web.searchPage;
  }
  // Reached only for a value that names no Link.
  return {};
}

}  // namespace

// The controller gets this object as its view, and the history callbacks, lecture host, document
// UI and peak host all capture this, so their events end up in tell.
Core::Core(CoreParts parts, const Options& options)
    : engine_(parts.engine),
      transcript_(parts.transcript),
      settings_(parts.settings),
      windows_(parts.windows),
      home_(std::move(parts.home)),
      liveCount_(transcript_, [this](const std::string& summary) { tell([&](CoreObserver& o) { o.countShown(summary); }); }),
      controller_(engine_, playback_, lectureState_.lectureModeOn, *this),
      history_({.loaded = [this](const auto& rows) { tell([&](CoreObserver& o) { o.historyLoaded(rows); }); },
                .added = [this](const auto& row) { tell([&](CoreObserver& o) { o.historyRowAdded(row); }); },
                .deleted = [this](int row) { tell([&](CoreObserver& o) { o.historyRowDeleted(row); }); },
                .cleared = [this] { tell([](CoreObserver& o) { o.historyCleared(); }); }}),
      lectureMode_(lectureState_, transcript_, lectureHost()),
      documents_(document_, transcript_, documentUi()),
      peaks_(engine_, parts.waveformCache, parts.post, peakHost()),
      network_(engine_, controller_, *this, [this](bool busy) { tell([&](CoreObserver& o) { o.addressOpening(busy); }); },
               std::move(parts.post), parts.networkTimings) {
  // An edit of any kind reaches contentChanged, which marks the document unsaved and feeds the
  // live count, autosave and the marker scan.
  transcript_.onChanged([this] { contentChanged(); });
  // autosave_ is still empty here, so the autosave lines of applyOptions do nothing until
  // startAutosave runs.
  applyOptions(options);
}

// The tick and marker-scan callbacks capture this, so they are stopped before the members go.
Core::~Core() {
  tick_.cancel();
  markerScan_.cancel();
}

// A second subscribe of the same observer is ignored, so each event reaches it once.
void Core::subscribe(CoreObserver& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

// May be called from inside an event: tell walks a copy and checks membership again before each
// call.
void Core::unsubscribe(CoreObserver& observer) { std::erase(observers_, &observer); }

template <typename Event>
void Core::tell(Event event) {
  // An observer may unsubscribe while it is told.
  const std::vector<CoreObserver*> observers = observers_;
  // An observer removed by an earlier one during this event is skipped; one added during it first
  // hears the next event.
  for (CoreObserver* observer : observers)
    if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) event(*observer);
}

// --- commands ------------------------------------------------------------

struct Core::Runner {
  Core& core;

  // Like every player command wrapped in act, this answers false and does nothing when no stream
  // is open.
  bool operator()(const command::TogglePlayPause&) const { return act([&] { core.controller_.togglePlayPause(); }); }
  bool operator()(const command::SeekBackward&) const { return act([&] { core.controller_.seekBackward(); }); }
  bool operator()(const command::SeekForward&) const { return act([&] { core.controller_.seekForward(); }); }
  bool operator()(const command::CycleSpeed&) const { return act([&] { core.controller_.cycleSpeed(); }); }
  bool operator()(const command::StepSpeed& c) const { return act([&] { core.controller_.stepSpeed(c.up); }); }
  // Step by step, so the speed button and the engine see each step's rules.
  bool operator()(const command::NormalSpeed&) const {
    return act([&] {
      const auto step = [&] {
        return core.playback_.speedStep == 0 ? playback::kNormalStep : core.playback_.speedStep;
      };
      // Each pass moves one step toward 10: from 15 it steps down five times, from 5 (pitch kept)
      // up five times. The guard ends the loop after 20 calls if the step stops moving short of
      // 10.
      for (int guard = 0; step() != playback::kNormalStep && guard < 20; ++guard)
        core.controller_.stepSpeed(step() < playback::kNormalStep);
    });
  }
  bool operator()(const command::OpenAudioFile& c) const {
    // An empty path changes nothing, not even a network open that is still running.
    if (c.path.empty()) return false;
    // A local file chosen while an address still opens replaces that open.
    core.network_.cancel();
    return core.controller_.openAudioFile(c.path);
  }
  bool operator()(const command::HoldSeekBar& c) const {
    // Always answers true, with or without a stream, since the drag state is recorded either way.
    core.playback_.seekDragging = c.held;
    // A release that seeks restarts the follower through the seek; one that
    // ends a drag off the bar, without a seek, must restart it too.
    if (!c.held) core.lectureMode_.restartLectureFollower();
    return true;
  }
  bool operator()(const command::SeekToPercent& c) const {
    // A value out of range is held to the ends (130 becomes 100); the controller sees the change
    // even without a stream, but the answer is true only with one.
    core.controller_.onSeekBarChanged(std::clamp(c.percent, 0, 100));
    return core.playback_.currentStream != 0;
  }
  bool operator()(const command::SeekToSeconds& c) const { return core.controller_.seekToSeconds(c.seconds); }
  bool operator()(const command::HoldToPlay& c) const { return act([&] { core.controller_.holdToPlay(c.held); }); }
  bool operator()(const command::JumpToPhrase& c) const { return core.jumpToPhrase(c.next); }

  bool operator()(const command::PlayNetworkAddress& c) const {
    // Cleared so that the address counts as a new entry; replayHistoryEntry sets it for a replay.
    core.playback_.historySuppressed = false;
    core.network_.playNetworkAddress(c.text);
    return true;
  }
  bool operator()(const command::ReplayHistoryEntry& c) const {
    // A row that names no entry (0 when none is selected) answers false before anything is
    // changed.
    if (!core.history_.entry(c.row)) return false;
    core.replayHistoryEntry(c.row);
    return true;
  }
  bool operator()(const command::DeleteHistoryEntry& c) const {
    if (!core.history_.entry(c.row)) return false;
    core.history_.deleteHistoryEntry(c.row);
    return true;
  }
  bool operator()(const command::ClearHistory&) const {
    core.history_.clearHistory();
    return true;
  }

  // Without a recording it only says why it cannot start.
  bool operator()(const command::ToggleLectureMode&) const {
    // Always called, so that without a recording lecture mode can say why; the answer reports
    // whether a stream is open.
    core.lectureMode_.toggleLectureMode();
    return core.playback_.currentStream != 0;
  }

  bool operator()(const command::NewDocument&) const { return document([&] { core.documents_.newDocument(); }); }
  bool operator()(const command::OpenDocument&) const { return document([&] { core.documents_.openDocument(); }); }
  bool operator()(const command::SaveDocument&) const {
    bool saved = false;
    // document always answers true, so the save's own result is returned; noteDocument runs even
    // after a failed or cancelled save.
    document([&] { saved = core.documents_.saveDocument(); });
    return saved;
  }
  bool operator()(const command::SaveDocumentAs&) const {
    bool saved = false;
    document([&] { saved = core.documents_.saveDocumentAs(); });
    return saved;
  }
  bool operator()(const command::EditTranscript& c) const {
    transcript::Transcript& text = core.transcript_;
    switch (c.edit) {
      case command::Edit::Undo: text.undo(); break;
      case command::Edit::Redo: text.redo(); break;
      case command::Edit::Cut: text.cut(); break;
      case command::Edit::Copy: text.copy(); break;
      case command::Edit::Paste: text.paste(); break;
      case command::Edit::SelectAll: text.select(0, -1); break;
    }
    return true;
  }

  bool operator()(const command::InsertTimeMarker&) const {
    // Uses positionText_, the clock text last shown, rather than reading the engine again.
    editor::insertTimeMarker(core.transcript_, core.positionText_);
    return true;
  }
  bool operator()(const command::InsertSeparator&) const {
    editor::insertSeparator(core.transcript_);
    return true;
  }
  bool operator()(const command::InsertSnippet& c) const {
    return editor::insertSnippet(core.transcript_, core.options_.snippets, c.index, core.positionText_);
  }
  bool operator()(const command::TypeText& c) const {
    editor::typeText(core.transcript_, c.text);
    return true;
  }
  bool operator()(const command::OpenDatePicker&) const {
    core.windows_.openDatePicker();
    return true;
  }
  bool operator()(const command::ToggleEffect& c) const {
    editor::toggleEffect(core.transcript_, c.effect);
    return true;
  }
  bool operator()(const command::StepSize& c) const {
    editor::stepSize(core.transcript_, c.up);
    return true;
  }
  bool operator()(const command::ShortcutColour& c) const {
    return editor::applyShortcutColour(core.transcript_, core.settings_, c.n);
  }
  bool operator()(const command::ShortcutFont& c) const {
    return editor::applyShortcutFont(core.transcript_, core.settings_, c.n);
  }
  bool operator()(const command::SetTextColour& c) const {
    editor::applyColour(core.transcript_, c.colour);
    return true;
  }
  bool operator()(const command::SetFontFace& c) const { return editor::applyFace(core.transcript_, c.face); }
  bool operator()(const command::SetFontSize& c) const { return editor::applySize(core.transcript_, c.sizeText); }
  bool operator()(const command::ShowFindWindow& c) const {
    core.showFindWindow(c.replace);
    return true;
  }
  bool operator()(const command::FindNext& c) const {
    // Stored so that FindAgain (F3 / Shift+F3) repeats this search.
    core.lastSearch_ = c.search;
    return core.reportSearch(c.search, editor::findText(core.transcript_, requestOf(c.search), c.forward),
                             c.forward);
  }
  bool operator()(const command::FindAgain& c) const {
    // Without an earlier search the find window opens and the answer is false; otherwise the
    // search runs again through FindNext in the direction asked.
    if (!core.lastSearch_) {
      core.showFindWindow(false);
      return false;
    }
    return (*this)(command::FindNext{*core.lastSearch_, c.forward});
  }
  bool operator()(const command::ReplaceNext& c) const {
    core.lastSearch_ = c.search;
    // Replacements are always reported as going forward.
    return core.reportSearch(c.search, editor::replaceOne(core.transcript_, requestOf(c.search)), true);
  }
  bool operator()(const command::ReplaceAll& c) const {
    core.lastSearch_ = c.search;
    return core.reportSearch(c.search, editor::replaceAll(core.transcript_, requestOf(c.search)), true);
  }
  static editor::SearchRequest requestOf(const command::Search& search) {
    return {search.text, search.replacement, {search.matchCase, search.wholeWord}};
  }
  // The pane takes its place from the main window: the view moves it.
  bool operator()(const command::CollapseEditor&) const {
    core.tell([](CoreObserver& o) { o.editorPaneShown(true); });
    return true;
  }
  bool operator()(const command::ExpandEditor&) const {
    core.tell([](CoreObserver& o) { o.editorPaneShown(false); });
    return true;
  }

  bool operator()(const command::ShowSettingsWindow&) const {
    core.windows_.showSettingsWindow();
    return true;
  }
  bool operator()(const command::ShowPaletteWindow&) const {
    core.windows_.showPaletteWindow();
    return true;
  }
  // The answer is whatever the shell open reports.
  bool operator()(const command::OpenLink& c) const { return online::openWithShell(addressOf(c.link)); }
  bool operator()(const command::ApplyOptions& c) const {
    core.applyOptions(c.options);
    return true;
  }
  bool operator()(const command::ToggleVoiceCleanup&) const {
    core.toggleVoiceCleanup();
    return true;
  }

  // A player command acts only on an open stream.
  template <typename F>
  bool act(F run) const {
    // The single check that makes the player commands do nothing when no stream is open.
    if (core.playback_.currentStream == 0) return false;
    run();
    return true;
  }
  template <typename F>
  bool document(F run) const {
    run();
    // Run after the action so that observers hear of a changed path or modified flag at once.
    core.noteDocument();
    return true;
  }
};

// Every alternative of Command needs an operator() in Runner, or std::visit does not compile.
bool Core::execute(const Command& command) { return std::visit(Runner{*this}, command); }

void Core::replayHistoryEntry(int row) {
  const std::optional<history::HistoryRow> entry = history_.entry(row);
  if (!entry) return;
  // Both are set before the replay starts, marking the stream about to open as one taken from the
  // history.
  playback_.historySuppressed = true;
  playback_.selectedHistoryText = entry->text;
  network_.replayHistoryEntry(entry->text, entry->kind);
}

// Every change of the transcript (typed, pasted, loaded, formatted) leaves
// it unsaved until a save.
void Core::contentChanged() {
  liveCount_.contentChanged();
  // Set here and cleared only by the document service, so autosave's step sees an unsaved
  // document.
  document_.documentModified = true;
  if (autosave_) autosave_->contentChanged();
  noteDocument();
  // Returning false makes the scan a single shot; the ticket is replaced on every change, so the
  // scan follows the pause after the latest change.
  markerScan_ = toolkit::animateEvery(kMarkerScanMilliseconds, [this] {
    scanMarkers();
    return false;
  });
}

void Core::scanMarkers() {
  std::vector<lecture::MarkerLine> markers = lecture::markerLines(transcript_.positionText());
  // Observers hear of markers only when the lines differ from the last ones sent.
  if (markers == markers_) return;
  markers_ = std::move(markers);
  tell([&](CoreObserver& o) { o.markersShown(markers_); });
}

void Core::noteDocument() {
  // Observers are told only when the path or the modified flag differs from what they last heard.
  if (document_.documentPath == shownDocumentPath_ && document_.documentModified == shownDocumentModified_) return;
  shownDocumentPath_ = document_.documentPath;
  shownDocumentModified_ = document_.documentModified;
  tell([&](CoreObserver& o) { o.documentShown(shownDocumentPath_, shownDocumentModified_); });
}

// --- find and replace --------------------------------------------------------

// The find window starts from the selection when it is a few words on one
// line (what the user would search for next), else from the last search.
void Core::showFindWindow(bool replace) {
  const transcript::Range selection = transcript_.selection();
  std::string text = lastSearch_ ? lastSearch_->text : std::string{};
  constexpr long kLongestSelection = 100;
  // The selection takes the place of the last search only when it is non-empty and at most 100
  // UTF-16 units: 12 units are used, 150 keep the last search's text.
  if (selection.end > selection.start && selection.end - selection.start <= kLongestSelection) {
    const std::u16string selected = transcript_.units(selection.start, selection.end);
    // A selection that crosses a line end (CR, LF or vertical tab) is not used.
    if (selected.find_first_of(u"\r\n\v") == std::u16string::npos) text = text::utf16ToUtf8(selected);
  }
  windows_.showFindWindow(replace, text);
}

bool Core::reportSearch(const command::Search& search, const editor::SearchResult& result, bool forward) {
  const std::string message = editor::searchMessage(result, search.text, forward);
  // Observers hear every message, an empty one too; only a non-empty one goes to the message line.
  tell([&](CoreObserver& o) { o.searchReported(message); });
  if (!message.empty()) showNotice(message);
  // Found, found after wrapping and replaced count as success; every other outcome answers false.
  return result.outcome == editor::SearchOutcome::Found || result.outcome == editor::SearchOutcome::FoundAfterWrap ||
         result.outcome == editor::SearchOutcome::Replaced;
}

// --- options ---------------------------------------------------------------

// Options saved in the settings window hold at once. The keys too: the
// views are told, and the keys' owner registers them again.
void Core::applyOptions(const Options& options) {
  options_ = options;
  playback_.autoRewindSeconds = options.autoRewindSeconds;
  playback_.keepPitch = options.keepPitch;
  // The filter is applied again only when the clean-up or the boost changed, or when it has never
  // been applied.
  if (playback_.voiceCleanup != options.voiceCleanup || playback_.boostDb != options.boostDb || !voiceFilterApplied_) {
    playback_.voiceCleanup = options.voiceCleanup;
    playback_.boostDb = options.boostDb;
    voiceFilterApplied_ = true;
    controller_.applyVoiceFilter();
  }
  // The recovery folder opens here only when autosave is switched on after start-up, and only once
  // autosave_ exists.
  if (options.autosave && !recovery_.isOpen() && autosave_) recovery_.open(home_);
  // A folder that could not be opened leaves autosave off; switching it off removes this run's
  // copy.
  if (autosave_) autosave_->setEnabled(options.autosave && recovery_.isOpen());
  tell([&](CoreObserver& o) { o.optionsApplied(options_); });
}

// The key turns the clean-up over at once and keeps the choice in
// options.ini as the options page would (the file read afresh: its other
// lines stay as they are). A file that cannot be written leaves the choice
// for this run.
void Core::toggleVoiceCleanup() {
  options_.voiceCleanup = !options_.voiceCleanup;
  // Reading the file afresh keeps the other options as they are on disk; only the clean-up line
  // follows the key.
  Options onDisk = loadOptions(home_);
  onDisk.voiceCleanup = options_.voiceCleanup;
  (void)saveOptions(home_, onDisk);
  // Set before applyVoiceFilter, which works from playback_.
  playback_.voiceCleanup = options_.voiceCleanup;
  showNotice(options_.voiceCleanup ? kVoiceCleanupOnNotice : kVoiceCleanupOffNotice);
  controller_.applyVoiceFilter();
}

// --- start-up and exit ---------------------------------------------------------

void Core::loadPlayHistory(std::optional<std::vector<history::HistoryRow>> rows) {
  // Rows handed in are passed through together with the file in the home folder.
  history_.loadPlayHistory(home_ / L"播放历史.txt", std::move(rows));
}

void Core::loadPlayPositions() { positions_.load(home_ / L"播放位置.txt"); }

AutosaveHost Core::autosaveHost() {
  AutosaveHost host;
  host.recordingPlace = [this] {
    RecordingPlace place;
    // With no stream open the copy names no recording.
    if (playback_.currentStream == 0) return place;
    place.recording = playback_.currentSource;
    place.kind = playback_.currentSourceKind;
    place.seconds = controller_.positionSeconds();
    return place;
  };
  host.notice = [this](const std::string& text) { showNotice(text); };
  return host;
}

void Core::startAutosave() {
  // The folder opens only when the option asks for it; autosave_ is created in every case, so
  // applyOptions can enable it later.
  if (options_.autosave) recovery_.open(home_);
  autosave_.emplace(recovery_, transcript_, document_, autosaveHost());
  autosave_->setEnabled(options_.autosave && recovery_.isOpen());
}

void Core::recoverAndResume() {
  bool restored = false;
  // Left copies are offered only while autosave is enabled, which needs an open recovery folder.
  if (autosave_ && autosave_->enabled()) {
    RecoveryOfferHost host;
    host.ask = [this](const std::string& text, const std::string& title, int buttons, int icon) {
      return windows_.showMessageBox(text, title, buttons, icon);
    };
    host.notice = [this](const std::string& text) { showNotice(text); };
    host.restore = [this](const RecoveryCopy& copy) { restoreCopy(copy); };
    restored = offerLeftCopies(recovery_, host);
  }
  // A restored copy opens its own recording, so the last position is resumed only when nothing was
  // restored; stored milliseconds become seconds, 83500 giving 83.5.
  if (!restored && options_.resumeAtStart) {
    if (const auto last = positions_.last())
      controller_.openPaused(audio::AudioSource::fromText(last->text, last->kind),
                             static_cast<double>(last->milliseconds) / 1000);
  }
  // Set whichever way the check went.
  recoveryChecked_ = true;
}

void Core::restoreCopy(const RecoveryCopy& copy) {
  // The copy holds RTF, so the format is switched before the content is set.
  transcript_.setContentFormat(transcript::ContentFormat::Rtf);
  transcript_.setContent(copy.rtf);
  document_.documentPath = copy.documentPath;
  // Not saved anywhere yet: Ctrl+S writes it to its document, the exit asks.
  document_.documentModified = true;
  noteDocument();
  if (!copy.recording.empty())
    controller_.openPaused(audio::AudioSource::fromText(copy.recording, copy.recordingKind), copy.positionSeconds);
  // The copy on disk becomes this run's copy, and autosave keeps ticking for it.
  if (autosave_) autosave_->copyAdopted();
}

bool Core::prepareExit() {
  // The position is remembered before the transcript is asked about, so it is kept even if the
  // exit is then cancelled.
  controller_.rememberCurrentPosition();
  // Every change has been written already; this catches a file that was
  // removed or could not be written then. A failure is not reported.
  (void)history_.savePlayHistory();
  // An unsaved transcript: 取消, or 是 with a save that did not happen,
  // keeps the program running.
  if (documents_.confirmDiscardOrSave()) {
    // A save made before the refusal may have changed the path or the flag, so observers are
    // brought up to date.
    noteDocument();
    return false;
  }
  // The user has decided about the transcript: no copy outlives the run.
  if (autosave_) autosave_->discard();
  recovery_.close();
  return true;
}

void Core::onBackgroundRepainted() { lectureMode_.onBackgroundRepainted(); }

// --- what the services ask and show ----------------------------------------

lecture::LectureHost Core::lectureHost() {
  lecture::LectureHost host;
  // Lecture mode reads the core's state through these calls when it needs it rather than holding
  // copies of it.
  host.streamOpen = [this] { return playback_.currentStream != 0; };
  host.positionText = [this] { return positionText_; };
  host.seekDragging = [this] { return playback_.seekDragging; };
  host.showMessage = [this](const std::string& text) { tell([&](CoreObserver& o) { o.lectureMessageShown(text); }); };
  host.showButtonActive = [this](bool active) { tell([&](CoreObserver& o) { o.lectureModeShown(active); }); };
  host.notice = [this](const std::string& text, const std::string& title) {
    // Lecture mode's notices come as a message box with one OK button and the warning icon.
    windows_.showMessageBox(text, title, kButtonsOk, kIconWarning);
  };
  return host;
}

editor::DocumentUi Core::documentUi() {
  editor::DocumentUi ui;
  ui.messageBox = [this](const std::string& text, const std::string& title, int buttons, int icon) {
    return windows_.showMessageBox(text, title, buttons, icon);
  };
  ui.notice = [this](const std::string& text) { showNotice(text); };
  ui.chooseSavePath = [this] { return windows_.chooseSaveDocumentPath(); };
  ui.chooseOpenPath = [this] { return windows_.chooseOpenDocumentPath(); };
  ui.recordingSeconds = [this]() -> std::optional<double> {
    // Without an open stream the recording's length is unknown.
    if (playback_.currentStream == 0) return std::nullopt;
    return engine_.getLength(playback_.currentStream);
  };
  return ui;
}

// Play icons mean that nothing plays, pause icons that playback runs: hence false and true.
void Core::showPlayIcons() { tell([](CoreObserver& o) { o.playingShown(false); }); }
void Core::showPauseIcons() { tell([](CoreObserver& o) { o.playingShown(true); }); }
void Core::showSpeedIcons(int speedStep) { tell([&](CoreObserver& o) { o.speedShown(speedStep); }); }

void Core::showVoiceFilter(bool cleanup, int boostDb) {
  // Kept so that the filter last shown stays known after the event.
  voiceFilter_ = {cleanup, boostDb};
  tell([&](CoreObserver& o) { o.voiceFilterShown(cleanup, boostDb); });
}

void Core::setPositionText(const std::string& text) {
  // Observers hear only a changed text; positionText_ is what time markers, snippets and lecture
  // mode read.
  if (text == positionText_) return;
  positionText_ = text;
  tell([&](CoreObserver& o) { o.positionShown(positionText_); });
}

void Core::setLengthText(const std::string& text) {
  // Not filtered for repeats, and the live count hears of the length as well.
  tell([&](CoreObserver& o) { o.lengthShown(text); });
  liveCount_.lengthChanged(text);
}
void Core::setSeekValue(float percent) { tell([&](CoreObserver& o) { o.seekShown(percent); }); }
void Core::setSeekSecondaryValue(float percent) { tell([&](CoreObserver& o) { o.bufferedShown(percent); }); }

void Core::setTickInterval(int milliseconds) {
  // Zero or less stops the tick; any other value replaces the running tick with one at the new
  // interval.
  if (milliseconds <= 0) {
    tick_.cancel();
    return;
  }
  tick_ = toolkit::animateEvery(static_cast<unsigned>(milliseconds), [this] {
    ++ticks_;
    // The seek bar, the labels and the waveform strip go to the screen at
    // once, not one hand-over of the window's picture each.
    const toolkit::PresentBatch batch;
    // Returning true keeps the tick going until it is cancelled.
    controller_.onPlaybackTick();
    return true;
  });
}

void Core::setCaption(const std::string& caption) { tell([&](CoreObserver& o) { o.captionShown(caption); }); }
void Core::showNextTip() { tell([](CoreObserver& o) { o.tipDue(); }); }

void Core::showLectureModeOff() {
  // Lecture mode ends before observers are told, so they see it already off.
  lectureMode_.onLectureModeEnded();
  tell([](CoreObserver& o) { o.lectureModeShown(false); });
}

void Core::restartLectureFollower() { lectureMode_.restartLectureFollower(); }

void Core::addHistoryEntry(const std::string& text, int kind) { history_.addHistoryEntry(text, kind); }
void Core::showNotice(const std::string& text) { tell([&](CoreObserver& o) { o.noticeShown(text); }); }

void Core::rememberPosition(const std::string& text, int kind, double seconds) {
  positions_.remember(text, kind, seconds);
}

std::optional<double> Core::resumePosition(const std::string& text, int kind) { return positions_.find(text, kind); }

void Core::streamOpened(const std::string& source) {
  tell([&](CoreObserver& o) { o.streamOpened(source); });
  // The waveform reads the recording a second time, beside its playing.
  const std::optional<double> length = engine_.getLength(playback_.currentStream);
  tell([&](CoreObserver& o) { o.waveformOpened(length.value_or(0)); });
  // The waveform source is rebuilt from the text and kind the history uses for the open recording.
  peaks_.open(audio::AudioSource::fromText(playback_.currentSource, playback_.currentSourceKind),
              playback_.currentStream, length);
}

void Core::streamEnded() { tell([](CoreObserver& o) { o.streamEnded(); }); }

void Core::streamFreed() { peaks_.close(); }

void Core::showPosition(double seconds) { tell([&](CoreObserver& o) { o.playbackPositionShown(seconds); }); }

audio::PeakHost Core::peakHost() {
  audio::PeakHost host;
  host.levelsArrived = [this](std::size_t from, std::size_t count) {
    // Observers get a view into the levels read so far, from index from for count levels, not a
    // copy.
    const std::span<const std::uint8_t> levels = peaks_.levels().subspan(from, count);
    tell([&](CoreObserver& o) { o.waveformLevels(levels); });
  };
  host.stateChanged = [this](audio::PeakState state) {
    // Reading needs no event here, because streamOpened has already sent waveformOpened.
    if (state == audio::PeakState::Reading) return;  // told with the stream's opening
    if (state == audio::PeakState::None) return tell([](CoreObserver& o) { o.waveformClosed(); });
    // The note is empty for a complete read and names how far the read got when it stopped early.
    const std::string note = waveformNote(state, peaks_.levels().size());
    tell([&](CoreObserver& o) { o.waveformRead(note); });
  };
  return host;
}

bool Core::jumpToPhrase(bool next) {
  const std::span<const std::uint8_t> levels = peaks_.levels();
  // Without an open stream or any levels read yet, the key does nothing and answers false.
  if (playback_.currentStream == 0 || levels.empty()) return false;
  const audio::PhraseRule rule = audio::phraseRule(peaks_.histogram());
  const double position = controller_.positionSeconds();
  const std::optional<std::size_t> start =
      next ? audio::nextPhraseStart(levels, audio::levelIndexAt(position), rule)
           : audio::previousPhraseStart(levels, audio::levelIndexAt(position - kPreviousPhraseGraceSeconds), rule);
  // True only when a phrase start was found and the seek to it succeeded.
  return start && controller_.seekToSeconds(audio::secondsOfLevel(*start));
}

}  // namespace zelvo::core
