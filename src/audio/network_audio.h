// Network audio: opening an address typed into the address box, or a row of
// the play history, through the audio library's URL streams. A share link of
// the netdisk service is resolved to its download link first (its share
// page fetched with the HTTP client).
//
// One open at a time, on the Worker: the job only fetches and waits. It
// resolves the share link, creates the stream, waits until enough of it has
// arrived (2 s at most) and hands the stream to the UI thread, which frees
// the previous stream, plays this one, adds the history row, flashes the
// next tip and removes the busy animation. A newer open (a second press, a
// history replay, a local file) supersedes a waiting one at once: every
// wait in the job ends on the stop, and a stream it still makes is freed,
// never played. The library's stream creation cannot be interrupted, so it
// runs on a thread of its own that the job stops waiting for when it is
// stopped or the creation takes too long; that thread frees what it made.
//
// Threads: every member function on the UI thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "audio/audio_engine.h"
#include "audio/playback_controller.h"
#include "audio/player_view.h"
#include "platform/worker.h"

namespace zelvo::audio {

struct NetworkTimings {
  std::chrono::milliseconds pageTimeout{10000};     // the share page's request, all of it
  std::size_t pageCap = std::size_t{4} << 20;       // the share page is cut off there
  std::chrono::milliseconds openTimeout{10000};     // creating the stream, at most
  std::chrono::milliseconds longestWait{2000};      // after creating the stream
  std::chrono::milliseconds pollEvery{50};          // how often the wait looks at the buffer
};

class NetworkAudio {
 public:
  // `showBusy(true)` shows the busy animation beside the address box,
  // `showBusy(false)` removes it; `post` hands work to the UI thread.
  NetworkAudio(AudioEngine& engine, PlaybackController& controller, PlayerView& view,
               std::function<void(bool)> showBusy, platform::UiPoster post, NetworkTimings timings = {});
  // Supersedes what is open.
  ~NetworkAudio();
  NetworkAudio(const NetworkAudio&) = delete;
  NetworkAudio& operator=(const NetworkAudio&) = delete;

  // Button 22, with the address box's text (historySuppressed cleared).
  void playNetworkAddress(const std::string& boxText);
  // A double-click on a history row (historySuppressed set): kind 0 opens a
  // local path, kind 1 an address, both through the same routine.
  void replayHistoryEntry(const std::string& text, int kind);
  // A local file is being opened: any waiting open is dropped.
  void cancel();

  // An open is waiting for its stream.
  bool busy() const { return busy_; }
  // Opens whose job still runs, and stream creations that were given up
  // but have not returned yet (each frees its stream when it does).
  int runningThreads() const;
  // Stream creations given up by any open that have not returned yet.
  static int lingeringCreations();

 private:
  void open(const std::string& text, int kind);
  void finish(StreamHandle stream, const std::string& source, int kind, const std::string& display);
  void showBusy(bool shown);

  AudioEngine& engine_;
  PlaybackController& controller_;
  PlayerView& view_;
  std::function<void(bool)> showBusy_;
  NetworkTimings timings_;
  bool busy_ = false;
  platform::Worker worker_;  // last: its job ends before the rest goes
};

}  // namespace zelvo::audio
