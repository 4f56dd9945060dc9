// What the player keeps for the whole run: the open stream and how it is
// played. The application owns the record; the playback controller works on
// it. UI thread only.
#pragma once

#include <cstdint>
#include <string>

namespace zelvo::audio {

struct PlaybackState {
  std::uint32_t currentStream = 0;  // the open stream, 0 when none
  float baseFrequency = 0;          // its sample rate when it was opened
  int speedStep = 0;                // tenths of normal speed, 6..15; 0 reads as 10
  bool historySuppressed = false;   // the stream being opened comes from the play history
  std::string selectedHistoryText;  // the history entry being replayed
  bool seekDragging = false;        // the left button is down on the seek bar

  // Options of the options file, set at start-up.
  int autoRewindSeconds = 0;  // 0..5: back this far on each resume after a pause
  bool keepPitch = false;     // the speed commands change the tempo, not the pitch
  bool voiceCleanup = false;  // streams play through the voice clean-up
  int boostDb = 0;            // 0..12: streams play this much louder, through a limiter
  // The audio library answered that it has no time stretch: the speed
  // commands change the sample rate for the rest of the run.
  bool stretchUnavailable = false;
  // The open recording as the history names it (what was typed or chosen,
  // or the replayed row's text) and its kind, for remembering where it was
  // left; empty when nothing is open.
  std::string currentSource;
  int currentSourceKind = 0;
};

}  // namespace zelvo::audio
