// EditorWindow: the pane, owned by the main window, that holds the
// transcript (超级编辑框1), the format panel and the date picker. It is a
// view: its toolbar, panels and the clicks on time markers send commands;
// what the commands change reaches it through the transcript. The
// program's keys are registered on it (it receives WM_HOTKEY) and kept in a
// room of their own (GlobalKeys).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "core/command.h"
#include "editor/date_picker.h"
#include "editor/editor_layout.h"
#include "editor/editor_settings.h"
#include "editor/editor_state.h"
#include "editor/format_panel.h"
#include "editor/global_keys.h"
#include "editor/insert_texts.h"
#include "editor/rich_edit.h"
#include "platform/native_window.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo::editor {

inline constexpr wchar_t kEditorWindowClass[] = L"Zelvo_EditorWindow";
inline constexpr int kRichEditLeft = 6, kRichEditTop = 7, kRichEditWidth = 644, kRichEditHeight = 293;

using LocalClock = std::function<LocalDateTime()>;

LocalDateTime systemLocalTime();

// What the editor window works by. The settings must outlive the window and
// are read as they are at each use. The pane's record and the keys are the
// window's own; a change of the transcript goes out through the
// transcript's change signal, and whoever owns the document marks it
// modified.
struct EditorParts {
  const EditorSettings& settings;
  // Where the pane's and the keys' commands go.
  core::CommandSink send = {};
  // "选择要打开的音频文件", for Alt+O.
  std::function<std::optional<std::filesystem::path>()> chooseAudioFile = {};
  // The transcript got the keyboard focus: the main window's host moves its
  // own focus to the expand-editor button, away from the address box.
  std::function<void()> gotFocus = {};
};

class EditorWindow : public platform::NativeWindow {
 public:
  EditorWindow() = default;
  ~EditorWindow() override;

  // Loads the window as a non-modal window owned by `owner`, placed over the
  // owner's lower area, and runs onEditorWindowCreated. The clock fills the
  // date picker once, now.
  bool create(HWND owner, const EditorParts& parts, LocalClock clock = systemLocalTime);
  // Where the commands go from now on (a test's core made after the pane).
  void setCommandSink(core::CommandSink send);
  const core::CommandSink& commandSink() const { return parts_.send; }
  // GetAsyncKeyState unless replaced.
  void setKeyStateReader(KeyStateReader reader) { keys_.setKeyStateReader(std::move(reader)); }

  const EditorState& pane() const { return pane_; }
  GlobalKeys& keys() { return keys_; }
  HotkeyRegistration& hotkeys() { return keys_.registration(); }
  const HotkeyRegistration& hotkeys() const { return keys_.registration(); }
  RichEdit& richEdit() { return richEdit_; }
  FormatPanel& formatPanel() { return formatPanel_; }
  DatePicker& datePicker() { return datePicker_; }

  // Window events and hotkeys.
  void onEditorWindowCreated();
  void onEditorWindowActivated();
  // `activated` is the window taking over; the keys stay when it is the
  // main window.
  void onEditorWindowDeactivated(HWND activated);
  void registerHotkeys();
  void releaseHotkeys();
  void dispatchHotkey(int id) { keys_.dispatchHotkey(id); }
  void placeFormatPanel(int x, int y);
  void onSelectionChanged();
  // Ctrl+click or double-click at a point of the transcript: a time marker
  // there takes the recording to its time. True when it did.
  bool jumpToMarkerAt(int x, int y);

  // The date picker (Ctrl+T): its choice goes in at the caret.
  void openDatePicker();
  void confirmDate();
  void cancelDate();
  // The keyboard focus to the transcript (the main window's editing
  // buttons, before their command).
  void focusTranscript();

  // Placement over the main window (its outer rectangle, screen pixels).
  // `band` pixels under the player belong to the main window (its waveform);
  // the pane starts below them. Takes effect at the next placement.
  void setBand(int band) { band_ = band; }
  int band() const { return band_; }
  void followMainWindow(const RECT& main);
  // Place and size after a resize; nothing while the editor is collapsed.
  // Ends a collapse that is still moving.
  void relayout(const RECT& main);
  // The pane moved to a screen of another scale (WM_DPICHANGED, or a test
  // that changed the scale): its transcript and panels take that scale. The
  // pane itself follows the main window, not the system's suggestion.
  void rescale();
  // Starts shrinking the window to nothing, one frame per tick of the
  // animation clock; returns at once, and the program goes on answering
  // meanwhile.
  void collapseEditor();
  void expandEditor(const RECT& main);
  bool collapsing() const { return collapse_.running(); }

 private:
  static bool registerClass();
  bool send(const core::Command& command) const { return parts_.send && parts_.send(command); }
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void onAttached() override;
  void onDetached() override;
  bool createControls();
  LRESULT onNotify(const NMHDR& header, LPARAM lParam);
  void onToolbarClicked(int button);
  // The toolbar's enabled and pressed states and the font and size boxes,
  // after the selection or its format changed.
  void refreshFormatControls();
  // A choice of the format panel, then the caret back in the transcript.
  void sendFormat(const core::Command& command);
  // One frame of the collapse from where the window is now; false after the
  // last one (or when the window has gone).
  bool collapseOneFrame();

  // The scale the transcript's text is drawn at (its zoom times the system's).
  float textScale_ = 1.0f;
  int band_ = 0;
  EditorState pane_;
  // Null until create(): the window was never loaded.
  const EditorSettings* settings_ = nullptr;
  toolkit::AnimationTicket collapse_;
  struct Sinks {
    core::CommandSink send;
    std::function<void()> gotFocus;
  } parts_;
  LocalClock clock_;
  GlobalKeys keys_;
  RichEdit richEdit_;
  FormatPanel formatPanel_;
  DatePicker datePicker_;
};

}  // namespace zelvo::editor
