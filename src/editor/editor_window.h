// EditorWindow: the top-level window, owned by the main window, that holds
// the transcript (超级编辑框1), the format panel, the date picker, and
// receives the 31 global hotkeys.
//
// Sections of the implementation:
//   editor_window.cpp      creation, events, hotkeys, selection, placement
//   editor_insert.cpp      time marker, separator, date picker
//   editor_formatting.cpp  effects, sizes, shortcut colours and fonts
//   editor_search.cpp      find, replace, and the undo of a replace-all
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "editor/date_picker.h"
#include "editor/editor_commands.h"
#include "editor/editor_layout.h"
#include "editor/editor_settings.h"
#include "editor/editor_state.h"
#include "editor/format_panel.h"
#include "editor/hotkey_registration.h"
#include "editor/hotkey_table.h"
#include "editor/insert_texts.h"
#include "editor/replacement_undo.h"
#include "editor/rich_edit.h"
#include "editor/snippet.h"
#include "editor/text_search.h"
#include "platform/native_window.h"
#include "toolkit/core/animation_clock.h"

namespace zelvo::editor {

inline constexpr wchar_t kEditorWindowClass[] = L"Zelvo_EditorWindow";
inline constexpr int kRichEditLeft = 6, kRichEditTop = 7, kRichEditWidth = 644, kRichEditHeight = 293;

using LocalClock = std::function<LocalDateTime()>;

// What find and replace look for (UTF-8, line ends of any kind) and what
// they put in its place.
struct SearchRequest {
  std::string text;
  std::string replacement;
  SearchOptions options;
};
LocalDateTime systemLocalTime();

// The settings the editor window works by; they must outlive the window and
// are read as they are at each use. The pane's record and the hotkeys are
// the window's own; a change of the transcript goes out through the
// contentChanged command, and whoever owns the document marks it modified.
struct EditorParts {
  const EditorSettings& settings;
};

class EditorWindow : public platform::NativeWindow {
 public:
  EditorWindow() = default;
  ~EditorWindow() override;

  // Loads the window as a non-modal window owned by `owner`, placed over the
  // owner's lower area, and runs onEditorWindowCreated. The clock fills the
  // date picker once, now.
  bool create(HWND owner, const EditorParts& parts, EditorCommands commands = {}, LocalClock clock = systemLocalTime);
  void setCommands(EditorCommands commands) { commands_ = std::move(commands); }
  const EditorCommands& commands() const { return commands_; }
  // GetAsyncKeyState unless replaced.
  void setKeyStateReader(KeyStateReader reader) { keyState_ = std::move(reader); }

  const EditorState& pane() const { return pane_; }
  HotkeyRegistration& hotkeys() { return hotkeys_; }
  const HotkeyRegistration& hotkeys() const { return hotkeys_; }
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
  void dispatchHotkey(int id);
  void placeFormatPanel(int x, int y);
  void onSelectionChanged();
  // Ctrl+click or double-click at a point of the transcript: a time marker
  // there takes the recording to its time. True when it did.
  bool jumpToMarkerAt(int x, int y);

  // Insert commands.
  void insertTimeMarker();
  void insertSeparator();
  // The speaker snippets on their keys (options.ini's), and one of them at
  // the caret; nothing for an empty one.
  void setSnippets(const std::array<Snippet, kSnippetCount>& snippets) { snippets_ = snippets; }
  void insertSnippet(std::size_t index);
  void openDatePicker();
  void confirmDate();
  void cancelDate();

  // Formatting.
  void toggleEffect(int bit);
  void changeSize(bool up);
  void applyShortcutColour(int n);
  void applyShortcutFont(int n);
  void applyColourSquare(std::uint32_t colour);
  void applyFont(const std::string& face);
  void applySize(const std::string& sizeText);

  // Find and replace. What is found is selected and brought into view; the
  // selection stays visible while the find window has the focus.
  SearchResult findText(const SearchRequest& request, bool forward);
  // Replaces the selection when it is a match (one undo step), then finds
  // the next one.
  SearchResult replaceOne(const SearchRequest& request);
  // Every match, in one undo step (ReplacementUndo); nothing at all when
  // the transcript would grow past what the control holds.
  SearchResult replaceAll(const SearchRequest& request);

  // The main window's editing buttons 9 to 13. Undo and redo (also Ctrl+Z
  // and Ctrl+Y in the transcript) take the control's own steps first, then
  // a replace-all's.
  void undo();
  void redo();
  void cut();
  void copy();
  void paste();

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
  // The transcript control's messages pass here first: undo and redo reach
  // the replace-all's step, and a new content forgets it.
  static LRESULT CALLBACK transcriptProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR window);
  // The replace-all's undo (or redo) when the control has no step of its
  // own; false when there was none to take.
  bool takeOwnUndoStep(bool undo);
  static constexpr UINT_PTR kTranscriptSubclass = 0x5A45;
  static bool registerClass();
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void onAttached() override;
  void onDetached() override;
  bool createControls();
  LRESULT onNotify(const NMHDR& header, LPARAM lParam);
  void runHotkeyAction(const HotkeyAction& action);
  // The hold-to-play key: its first notification starts playback and a
  // timer that looks for its release (a hotkey says nothing when let go).
  void startHoldToPlay();
  void checkHoldToPlay();
  void onToolbarClicked(int button);
  // The toolbar's enabled and pressed states and the font and size boxes,
  // after the selection changed.
  void refreshFormatControls();
  void writeSelectionFormat(const CharFormat& format);
  void focusTranscript();
  void insertThroughClipboard(const std::string& text);
  // One frame of the collapse from where the window is now; false after the
  // last one (or when the window has gone).
  bool collapseOneFrame();

  // The scale the transcript's text is drawn at (its zoom times the system's).
  float textScale_ = 1.0f;
  int band_ = 0;
  EditorState pane_;
  HotkeyRegistration hotkeys_;
  // Null until create(): the window was never loaded.
  const EditorSettings* settings_ = nullptr;
  toolkit::AnimationTicket collapse_;
  EditorCommands commands_;
  LocalClock clock_;
  KeyStateReader keyState_;
  std::array<Snippet, kSnippetCount> snippets_{};
  RichEdit richEdit_;
  ReplacementUndo replacementUndo_;
  bool applyingOwnStep_ = false;
  FormatPanel formatPanel_;
  DatePicker datePicker_;
};

}  // namespace zelvo::editor
