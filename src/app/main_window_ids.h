// The main window's buttons by number and the questions another process
// (tests, automation) may ask the main window. Nothing here needs the
// program's state, so a driver outside the program can include it alone.
#pragma once

namespace zelvo {

inline constexpr int kMainButtonCount = 25;
// Buttons by their place in the table of the main window.
enum MainButton : int {
  kPlayPauseButton = 0, kBackButton = 1, kForwardButton = 2, kOpenAudioButton = 3, kSpeedButton = 4,
  kNewDocumentButton = 5, kOpenDocumentButton = 6, kSaveDocumentButton = 7, kSaveAsButton = 8,
  kUndoButton = 9, kRedoButton = 10, kCutButton = 11, kCopyButton = 12, kPasteButton = 13,
  kCollapseButton = 14, kExpandButton = 15, kLectureButton = 16, kServiceButton = 17, kSupport1Button = 18,
  kSupport2Button = 19, kOffersButton = 20, kSearchButton = 21, kPlayAddressButton = 22,
  kDeleteEntryButton = 23, kClearEntriesButton = 24,
};

// The program's own caption buttons by their flag.
inline constexpr int kPaletteCaptionFlag = 64, kShopCaptionFlag = 128, kSettingsCaptionFlag = 256;

// Questions another process may ask the main window (tests, automation):
// SendMessage(main, RegisterWindowMessage(kInspectMessageName), what, arg).
inline constexpr wchar_t kInspectMessageName[] = L"Zelvo.Inspect";
enum InspectQuery : int {
  kInspectPositionSeconds = 1,  // the position label as seconds, -1 when empty
  kInspectLengthSeconds = 2,    // the length label likewise
  kInspectPauseIconsShown = 3,  // 1 while the play button shows the pause pictures
  kInspectStreamState = 4,      // the stream's activity state, -1 without one
  kInspectButtonX = 5,          // arg = button number: its left edge
  kInspectButtonY = 6,
  kInspectSpeedStep = 7,
  kInspectTipIndex = 8,
  kInspectSeekDragging = 9,
  kInspectEditorCollapsed = 10,
  kInspectHotkeysRegistered = 11,
  kInspectTickCount = 12,       // playback ticks so far: the player's own clock, 100 ms a tick
  kInspectLectureModeOn = 13,
  kInspectLectureButtonActive = 14,    // 1 while button 16 shows its active pictures
  kInspectLectureFollowerRunning = 15,
  kInspectLectureRestartPending = 16,  // the follower waits to start again
  kInspectHistoryRowCount = 20,
  kInspectHistorySelectedRow = 21,   // 0 when none
  kInspectHistoryRowMiddle = 22,     // arg = row: the client y of its middle, -1 when not shown
  kInspectNetworkBusy = 23,          // 1 while the busy animation beside the address box is shown
  kInspectNetworkThreads = 24,       // threads of address opens not yet ended, superseded ones too
  kInspectBusyFrames = 25,           // frames the last busy animation drew
  kInspectBusyMilliseconds = 26,     // how long the last busy animation was shown
  kInspectSupportOffline = 27,       // arg = 1 or 2: 1 while that customer-service button shows off line
  kInspectUpdateCheckDone = 28,      // 1 once the start-up update check has run to its end
  kInspectWindowAlpha = 90,          // the main window's alpha (0..255)
  kInspectCaptionButtonMiddle = 60,  // arg = caption flag: MAKELONG(client x, y) of its middle, -1 when none
  kInspectLogoX = 61,
  kInspectLogoY = 62,
  kInspectDocumentModified = 40,
  kInspectRecoveryChecked = 41,      // 1 once the start-up offer of left copies is over
  kInspectAutosaveCopies = 42,       // recovery copies this run has written
  kInspectVoiceCleanupShown = 70,    // 1 while the main window shows the voice clean-up on
  kInspectBoostShown = 71,           // the boost it shows, in dB (0: none)
};

}  // namespace zelvo
