// Core: the program's middle. It owns the services (the playback
// controller, network audio, the play history and where each recording was
// left, lecture mode, the transcript's documents and their autosave, find
// and replace, the inserts and formats) and takes every user command
// through one entry, execute(). It works on the transcript through its
// interface and knows no window: the windows are views that turn clicks and
// keys into commands, subscribe to what changed (CoreObserver) and answer
// the questions only a person can (CoreWindows).
//
// Threads: UI thread only. Workers (network opens, autosave writes) hand
// their results back through the UI task queue.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/network_audio.h"
#include "audio/peak_reader.h"
#include "audio/play_history.h"
#include "audio/play_positions.h"
#include "audio/playback_controller.h"
#include "audio/playback_state.h"
#include "audio/player_view.h"
#include "core/autosave.h"
#include "core/command.h"
#include "core/core_observer.h"
#include "core/core_windows.h"
#include "core/live_count.h"
#include "core/options_file.h"
#include "core/recovery_folder.h"
#include "editor/documents.h"
#include "editor/editor_settings.h"
#include "editor/editor_state.h"
#include "editor/transcript_search.h"
#include "lecture/lecture_mode.h"
#include "lecture/lecture_rules.h"
#include "lecture/lecture_state.h"
#include "platform/worker.h"
#include "toolkit/core/animation_clock.h"
#include "transcript/transcript.h"

namespace zelvo::core {

struct CoreParts {
  audio::AudioEngine& engine;
  transcript::Transcript& transcript;
  // data.xml's values the format commands read (the shortcut colours and
  // fonts), as they are at each use.
  const editor::EditorSettings& settings;
  CoreWindows& windows;
  // Where the play history, the resume positions and the recovery copies
  // live (the executable's folder).
  std::filesystem::path home;
  // Hands worker results to the UI thread (platform::postToUiThread).
  platform::UiPoster post;
  // Where the waveform's levels are cached (the user's local application
  // data); empty: no cache.
  std::filesystem::path waveformCache;
  audio::NetworkTimings networkTimings = {};
};

class Core final : private audio::PlayerView {
 public:
  Core(CoreParts parts, const Options& options);
  ~Core() override;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // Observers are told of every change from now on, in the order they
  // subscribed; one must unsubscribe before it goes.
  void subscribe(CoreObserver& observer);
  void unsubscribe(CoreObserver& observer);

  // Runs one user command. True when it did something; false when it had
  // nothing to act on (no stream, no such row) or it was refused.
  bool execute(const Command& command);

  // Start-up, in this order: the history's rows (read ahead on a thread;
  // nothing leaves it empty) and the positions, then autosave, then, once
  // the window shows, the offer of left copies and the resume.
  void loadPlayHistory(std::optional<std::vector<history::HistoryRow>> rows);
  void loadPlayPositions();
  void startAutosave();
  void recoverAndResume();
  // The exit, after "确认退出吗？" was answered 是: remembers where the
  // recording is, writes the history and asks about an unsaved transcript.
  // False when the user kept the program running.
  bool prepareExit();

  // The main window repainted its background: lecture mode's follower
  // starts again, since the lines may have moved under it.
  void onBackgroundRepainted();

  // What the views and the inspection questions read.
  const audio::PlaybackState& playback() const { return playback_; }
  const lecture::LectureState& lecture() const { return lectureState_; }
  const editor::DocumentState& document() const { return document_; }
  const audio::PlayHistory& history() const { return history_; }
  const audio::PlayPositions& positions() const { return positions_; }
  const audio::NetworkAudio& networkAudio() const { return network_; }
  const lecture::LectureMode& lectureMode() const { return lectureMode_; }
  const Autosave* autosave() const { return autosave_ ? &*autosave_ : nullptr; }
  const audio::PeakReader& peaks() const { return peaks_; }
  const std::vector<lecture::MarkerLine>& markers() const { return markers_; }
  const Options& options() const { return options_; }
  // The position clock as the position label shows it ("" before a stream
  // played, and after it ended).
  const std::string& positionText() const { return positionText_; }
  audio::StreamState streamState() { return controller_.streamState(); }
  double positionSeconds() { return controller_.positionSeconds(); }
  // Playback ticks so far: the player's own clock, 100 ms a tick.
  int ticks() const { return ticks_; }
  bool recoveryChecked() const { return recoveryChecked_; }
  // The clean-up and the boost as last shown (a view made later starts
  // from them).
  struct VoiceFilterShown {
    bool cleanup = false;
    int boostDb = 0;
  };
  const VoiceFilterShown& voiceFilter() const { return voiceFilter_; }

 private:
  struct Runner;  // one execute() overload per command

  // PlayerView: what the controller shows and asks.
  void showPlayIcons() override;
  void showPauseIcons() override;
  void showSpeedIcons(int speedStep) override;
  void showVoiceFilter(bool cleanup, int boostDb) override;
  void setPositionText(const std::string& text) override;
  void setLengthText(const std::string& text) override;
  void setSeekValue(float percent) override;
  void setSeekSecondaryValue(float percent) override;
  void setTickInterval(int milliseconds) override;
  void setCaption(const std::string& caption) override;
  void showNextTip() override;
  void showLectureModeOff() override;
  void restartLectureFollower() override;
  void addHistoryEntry(const std::string& text, int kind) override;
  void showNotice(const std::string& text) override;
  void rememberPosition(const std::string& text, int kind, double seconds) override;
  std::optional<double> resumePosition(const std::string& text, int kind) override;
  void streamOpened(const std::string& source) override;
  void streamEnded() override;
  void streamFreed() override;
  void showPosition(double seconds) override;

  template <typename Event>
  void tell(Event event);
  lecture::LectureHost lectureHost();
  editor::DocumentUi documentUi();
  AutosaveHost autosaveHost();
  void applyOptions(const Options& options);
  void toggleVoiceCleanup();
  void restoreCopy(const RecoveryCopy& copy);
  // Tells the observers when the document's name or modified flag changed.
  void noteDocument();
  void contentChanged();
  void replayHistoryEntry(int row);
  void showFindWindow(bool replace);
  // Tells the find window and the message line what a search came to;
  // true when it found or replaced something.
  bool reportSearch(const command::Search& search, const editor::SearchResult& result, bool forward);
  audio::PeakHost peakHost();
  // The phrase keys' seek; false when there is no phrase that way.
  bool jumpToPhrase(bool next);
  // Finds the transcript's markers again and tells when they changed.
  void scanMarkers();

  audio::AudioEngine& engine_;
  transcript::Transcript& transcript_;
  const editor::EditorSettings& settings_;
  CoreWindows& windows_;
  std::filesystem::path home_;
  Options options_;
  std::vector<CoreObserver*> observers_;

  audio::PlaybackState playback_;
  lecture::LectureState lectureState_;
  editor::DocumentState document_;
  std::string positionText_;
  int ticks_ = 0;
  toolkit::AnimationTicket tick_;
  std::string shownDocumentPath_;
  bool shownDocumentModified_ = false;
  bool recoveryChecked_ = false;
  bool voiceFilterApplied_ = false;  // the options' clean-up and boost went to the player once
  VoiceFilterShown voiceFilter_;
  // What F3 searches for again.
  std::optional<command::Search> lastSearch_;
  LiveCount liveCount_;

  audio::PlaybackController controller_;
  audio::PlayHistory history_;
  audio::PlayPositions positions_;
  lecture::LectureMode lectureMode_;
  editor::Documents documents_;
  RecoveryFolder recovery_;
  std::optional<Autosave> autosave_;
  std::vector<lecture::MarkerLine> markers_;
  // A change of the transcript looks for markers once typing pauses.
  toolkit::AnimationTicket markerScan_;
  audio::PeakReader peaks_;
  // Last: its threads end before anything they report to goes.
  audio::NetworkAudio network_;
};

}  // namespace zelvo::core
