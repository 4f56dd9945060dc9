#include "editor/editor_window.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>

#include "editor/clipboard.h"
#include "platform/text_codec.h"
#include "toolkit/core/toolkit.h"
#include "transcript/time_markers.h"

namespace zelvo::editor {
namespace {

constexpr int kRichEditId = 100;
constexpr UINT kRestoreFocusMessage = WM_APP + 1;
constexpr UINT_PTR kHoldTimerId = 0x484F;
constexpr UINT kHoldPollMilliseconds = 30;

Box boxOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

void placeWindow(HWND window, const Box& box, UINT flags) {
  SetWindowPos(window, nullptr, box.left, box.top, box.width, box.height, flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

template <typename Hook, typename... Args>
void call(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace

LocalDateTime systemLocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wDayOfWeek, now.wHour, now.wMinute, now.wSecond};
}

EditorWindow::~EditorWindow() {
  // The panels' fonts must outlive their controls: take the window down
  // while the members still exist.
  if (handle_) DestroyWindow(handle_);
}

bool EditorWindow::registerClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kEditorWindowClass;
    return RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

bool EditorWindow::create(HWND owner, const EditorParts& parts, EditorCommands commands, LocalClock clock) {
  if (handle_ || !registerClass()) return false;
  settings_ = &parts.settings;
  commands_ = std::move(commands);
  clock_ = clock ? std::move(clock) : LocalClock(systemLocalTime);
  if (!keyState_) keyState_ = [](int key) { return GetAsyncKeyState(key); };
  RECT main{};
  if (owner) GetWindowRect(owner, &main);
  const float scale = toolkit::scaleOfWindow(owner);
  const Box place = movedEditor(
      boxOf(main),
      {0, 0, toolkit::deviceLength(kEditorCreatedWidth, scale), toolkit::deviceLength(kEditorCreatedHeight, scale)},
      band_, scale);
  // No frame: the window is a pane over the main window, not a window of
  // its own to the user (owned, so it has no taskbar button either).
  CreateWindowExW(0, kEditorWindowClass, L"", WS_POPUP | WS_CLIPCHILDREN, place.left, place.top, place.width,
                  place.height, owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!handle_) return false;
  ShowWindow(handle_, SW_SHOWNOACTIVATE);
  return true;
}

bool EditorWindow::createControls() {
  const auto scaled = [this](int length) { return toolkit::scaledLength(handle_, length); };
  if (!richEdit_.create(handle_, kRichEditId, scaled(kRichEditLeft), scaled(kRichEditTop), scaled(kRichEditWidth),
                        scaled(kRichEditHeight)))
    return false;
  SetWindowSubclass(richEdit_.handle(), transcriptProc, kTranscriptSubclass, reinterpret_cast<DWORD_PTR>(this));
  // On a screen of another scale than the system's the text follows the screen.
  textScale_ = toolkit::scaleOfWindow(handle_);
  richEdit_.scaleZoom(textScale_ / toolkit::windowDpiScale(nullptr));
  richEdit_.onRenewed([this](HWND fresh) {
    SetWindowSubclass(fresh, transcriptProc, kTranscriptSubclass, reinterpret_cast<DWORD_PTR>(this));
  });
  FormatPanelEvents panelEvents;
  panelEvents.toolbarClicked = [this](int button) { onToolbarClicked(button); };
  panelEvents.autoPopupClicked = [this](bool ticked) { pane_.formatPanelAutoPopup = ticked; };
  panelEvents.colourSquareClicked = [this](std::uint32_t colour) { applyColourSquare(colour); };
  panelEvents.fontChosen = [this](const std::string& face) { applyFont(face); };
  panelEvents.sizeChosen = [this](const std::string& size) { applySize(size); };
  // The list still opens and takes the pointer's choice; the caret stays in
  // the transcript, whose selection stays visible (no hide selection).
  panelEvents.listDroppingDown = [this] { focusTranscript(); };
  if (!formatPanel_.create(handle_, std::move(panelEvents))) return false;
  DatePickerEvents dateEvents{[this] { confirmDate(); }, [this] { cancelDate(); }};
  return datePicker_.create(handle_, std::move(dateEvents));
}

void EditorWindow::onEditorWindowCreated() {
  SetWindowPos(handle_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  formatPanel_.createColourSquares();
  // A selection pops the format panel up until the user unticks the box.
  pane_.formatPanelAutoPopup = true;
  formatPanel_.setAutoPopup(true);
  richEdit_.setDefaultFormat({"宋体", 15, 0, 0, kAutomaticColour});
  formatPanel_.addFontFamilies();
  registerHotkeys();
  // The date picker offers today's date in its forms, read once now.
  datePicker_.fill(dateEntries(clock_()));
}

void EditorWindow::onEditorWindowActivated() {
  hotkeys_.editorWindowActivated();
  // Coming back to the window (Alt+Tab, the taskbar) puts the caret back in
  // the transcript. Looked at once the activation is over: a SetFocus on one
  // of the panels' controls is what may have activated the window.
  PostMessageW(handle_, kRestoreFocusMessage, 0, 0);
}

void EditorWindow::onEditorWindowDeactivated(HWND activated) {
  const HWND owner = GetWindow(handle_, GW_OWNER);
  hotkeys_.editorWindowDeactivated(activated && activated == owner);
}

void EditorWindow::registerHotkeys() { hotkeys_.registerHotkeys(); }

void EditorWindow::releaseHotkeys() { hotkeys_.releaseHotkeys(); }

void EditorWindow::dispatchHotkey(int id) {
  // A box, a modal window or a file dialog of the program is open: the
  // keys wait for it like the rest of the program.
  if (handle_ && !IsWindowEnabled(handle_)) return;
  const HotkeyState& hotkeys = hotkeys_.state();
  if (id != 0 && id == hotkeys.holdToPlayId) return startHoldToPlay();
  for (std::size_t i = 0; id != 0 && i < kExtraBindingCount; ++i)
    if (hotkeys.extraIds[i] == id) return runHotkeyAction({kExtraBindings[i].command, kExtraBindings[i].argument});
  const HotkeyOptions options{settings_->tabHotkeyEnabled, settings_->shiftHotkeyEnabled};
  if (const auto action = resolveHotkey(hotkeys.hotkeyIds, id, options, keyState_)) {
    runHotkeyAction(*action);
    return;
  }
  // Tab stays registered while its option is off; the key the hotkey took
  // is typed into the transcript, as it would be without the hotkey.
  for (int i = 0; i < kHotkeyTotal; ++i)
    if (hotkeys.hotkeyIds[i] == id && kHotkeyTable[i].command == HotkeyCommand::TabPlayPause && !options.tabEnabled)
      richEdit_.replaceSelection("\t");
}

void EditorWindow::runHotkeyAction(const HotkeyAction& action) {
  using C = HotkeyCommand;
  switch (action.command) {
    case C::TogglePlayPause: call(commands_.togglePlayPause); break;
    case C::SeekBackward: call(commands_.seekBackward); break;
    case C::SeekForward: call(commands_.seekForward); break;
    case C::OpenAudioFile: call(commands_.openAudioFile); break;
    case C::SpeedDown: call(commands_.stepSpeed, -1); break;
    case C::SpeedUp: call(commands_.stepSpeed, +1); break;
    case C::SizeDown: changeSize(false); break;
    case C::SizeUp: changeSize(true); break;
    case C::ShortcutColour: applyShortcutColour(action.argument); break;
    case C::ShortcutFont: applyShortcutFont(action.argument); break;
    case C::OpenDocument: call(commands_.openDocument); break;
    case C::NewDocument: call(commands_.newDocument); break;
    case C::SaveDocument: call(commands_.saveDocument); break;
    case C::SaveDocumentAs: call(commands_.saveDocumentAs); break;
    case C::InsertTimeMarker: insertTimeMarker(); break;
    case C::InsertSeparator: insertSeparator(); break;
    case C::OpenDatePicker: openDatePicker(); break;
    case C::ToggleBold: toggleEffect(kBold); break;
    case C::ToggleItalic: toggleEffect(kItalic); break;
    case C::ToggleUnderline: toggleEffect(kUnderline); break;
    case C::ToggleVoiceCleanup: call(commands_.toggleVoiceCleanup); break;
    case C::ShowFind: call(commands_.showFindWindow, action.argument == 1); break;
    case C::FindAgain: call(commands_.findAgain, action.argument == 1); break;
    case C::NextPhrase: call(commands_.jumpToPhrase, true); break;
    case C::PreviousPhrase: call(commands_.jumpToPhrase, false); break;
    case C::InsertSnippet: insertSnippet(static_cast<std::size_t>(action.argument)); break;
    case C::TabPlayPause:
    case C::ShiftSeek: break;  // resolved into the commands above
  }
}

void EditorWindow::startHoldToPlay() {
  // The key repeats while held: only its first notification counts.
  if (hotkeys_.state().holdingToPlay) return;
  hotkeys_.setHoldingToPlay(true);
  call(commands_.holdToPlay, true);
  SetTimer(handle_, kHoldTimerId, kHoldPollMilliseconds, nullptr);
}

void EditorWindow::checkHoldToPlay() {
  const HotkeyState& hotkeys = hotkeys_.state();
  const unsigned key = hotkeys.bindings.chord(kHoldToPlaySlot).virtualKey;
  if (hotkeys.holdingToPlay && key != 0 && keyState_ && (keyState_(static_cast<int>(key)) & 0x8000)) return;
  KillTimer(handle_, kHoldTimerId);
  if (!hotkeys.holdingToPlay) return;
  hotkeys_.setHoldingToPlay(false);
  call(commands_.holdToPlay, false);
}

void EditorWindow::placeFormatPanel(int x, int y) {
  RECT editor{};
  GetWindowRect(richEdit_.handle(), &editor);
  const PanelCorner corner = formatPanelCorner(x, y, editor.right - editor.left, editor.bottom - editor.top,
                                               toolkit::scaledLength(handle_, kFormatPanelWidth),
                                               toolkit::scaledLength(handle_, kFormatPanelHeight));
  formatPanel_.moveTo(corner.left, corner.top);
  formatPanel_.show();
}

void EditorWindow::onSelectionChanged() {
  if (pane_.formatPanelAutoPopup) {
    if (richEdit_.selectedCount() <= 0) {
      formatPanel_.hide();
    } else {
      POINT mouse{};
      GetCursorPos(&mouse);
      RECT main{};
      GetWindowRect(GetWindow(handle_, GW_OWNER), &main);
      placeFormatPanel(mouse.x - main.left, mouse.y - main.top - 100);
    }
  }
  refreshFormatControls();
}

bool EditorWindow::jumpToMarkerAt(int x, int y) {
  if (!commands_.seekToSeconds) return false;
  const long at = richEdit_.positionFromPoint(x, y);
  if (at < 0) return false;
  // A marker is a few dozen characters at most: look only around the click.
  constexpr long kReach = 40;
  const std::u16string text = text::utf8ToUtf16(richEdit_.positionText());
  const auto start = static_cast<std::size_t>(std::max(0L, at - kReach));
  if (start >= text.size()) return false;
  const std::u16string_view around = std::u16string_view(text).substr(start, 2 * kReach + 1);
  const std::optional<transcript::TimeMarker> marker =
      transcript::markerAround(around, static_cast<std::size_t>(at) - start, transcript::lectureMarkerAt);
  if (!marker || !marker->seconds) return false;
  return commands_.seekToSeconds(static_cast<double>(*marker->seconds));
}

void EditorWindow::refreshFormatControls() {
  const bool selected = richEdit_.selectedCount() > 0;
  formatPanel_.setButtonEnabled(kButtonCut, selected);
  formatPanel_.setButtonEnabled(kButtonCopy, selected);
  formatPanel_.setButtonEnabled(kButtonPaste, clipboardHasText());
  formatPanel_.setButtonEnabled(kButtonSelectAll, !richEdit_.contentEmpty());
  const CharFormat format = richEdit_.selectionFormat();
  formatPanel_.setFontText(format.faceName);
  formatPanel_.setSizeText(format.size == 0 ? std::string{} : std::to_string(format.size));
  formatPanel_.setButtonPressed(kButtonBold, (format.effects & kBold) != 0);
  formatPanel_.setButtonPressed(kButtonItalic, (format.effects & kItalic) != 0);
  formatPanel_.setButtonPressed(kButtonUnderline, (format.effects & kUnderline) != 0);
}

void EditorWindow::onToolbarClicked(int button) {
  switch (button) {
    case kButtonBold: toggleEffect(kBold); break;
    case kButtonItalic: toggleEffect(kItalic); break;
    case kButtonUnderline: toggleEffect(kUnderline); break;
    case kButtonSelectAll: richEdit_.selectAll(); break;
    case kButtonDate: openDatePicker(); break;
    case kButtonTimeMarker: insertTimeMarker(); break;
    case kButtonSeparator: insertSeparator(); break;
    case kButtonCut: richEdit_.cut(); break;
    case kButtonCopy: richEdit_.copy(); break;
    case kButtonPaste: richEdit_.paste(); break;
  }
}

void EditorWindow::focusTranscript() { SetFocus(richEdit_.handle()); }

void EditorWindow::undo() { richEdit_.undo(); }

void EditorWindow::redo() {
  focusTranscript();
  // The control's own redo rather than a simulated Ctrl+Y: injected keys
  // would mix with whatever modifier the user still holds.
  richEdit_.redo();
}

void EditorWindow::cut() {
  focusTranscript();
  richEdit_.cut();
}

void EditorWindow::copy() {
  focusTranscript();
  richEdit_.copy();
}

void EditorWindow::paste() {
  focusTranscript();
  richEdit_.paste();
}

void EditorWindow::followMainWindow(const RECT& main) {
  if (!handle_) return;
  RECT editor{};
  GetWindowRect(handle_, &editor);
  placeWindow(handle_, movedEditor(boxOf(main), boxOf(editor), band_, toolkit::scaleOfWindow(handle_)), SWP_NOSIZE);
}

void EditorWindow::relayout(const RECT& main) {
  if (!handle_ || pane_.editorCollapsed) return;
  collapse_.cancel();
  const EditorPlacement place = relaidEditor(boxOf(main), band_, toolkit::scaleOfWindow(handle_));
  // Moving a window to where it is still costs the system a round of
  // messages and the control a new layout of its text.
  RECT window{}, control{};
  GetWindowRect(handle_, &window);
  GetWindowRect(richEdit_.handle(), &control);
  if (boxOf(window) != place.window) placeWindow(handle_, place.window, 0);
  if (control.right - control.left != place.richEditWidth || control.bottom - control.top != place.richEditHeight)
    SetWindowPos(richEdit_.handle(), nullptr, 0, 0, place.richEditWidth, place.richEditHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditorWindow::rescale() {
  if (!handle_) return;
  formatPanel_.rescale();
  datePicker_.rescale();
  const float scale = toolkit::scaleOfWindow(handle_);
  richEdit_.scaleZoom(scale / textScale_);
  textScale_ = scale;
  if (richEdit_.handle())
    SetWindowPos(richEdit_.handle(), nullptr, toolkit::scaledLength(handle_, kRichEditLeft),
                 toolkit::scaledLength(handle_, kRichEditTop), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (HWND main = GetWindow(handle_, GW_OWNER)) {
    RECT rect{};
    GetWindowRect(main, &rect);
    relayout(rect);
  }
}

void EditorWindow::collapseEditor() {
  pane_.editorCollapsed = true;
  if (!handle_ || collapse_.running()) return;
  collapse_ = toolkit::animateEvery(kCollapseFrameMilliseconds, [this] { return collapseOneFrame(); });
}

bool EditorWindow::collapseOneFrame() {
  if (!handle_) return false;
  // Each frame follows from where the window is, so a move of the main
  // window in the middle of the collapse is kept.
  RECT editor{};
  GetWindowRect(handle_, &editor);
  const std::vector<Box> frames = collapseFrames(boxOf(editor));
  placeWindow(handle_, frames.front(), 0);
  UpdateWindow(GetWindow(handle_, GW_OWNER));
  return frames.size() > 1;
}

void EditorWindow::expandEditor(const RECT& main) {
  pane_.editorCollapsed = false;
  relayout(main);
}

LRESULT EditorWindow::onNotify(const NMHDR& header, LPARAM lParam) {
  if (header.hwndFrom != richEdit_.handle()) return 0;
  if (header.code == EN_SELCHANGE) {
    onSelectionChanged();
  } else if (header.code == EN_MSGFILTER) {
    const auto* filter = reinterpret_cast<const MSGFILTER*>(lParam);
    const int x = static_cast<short>(LOWORD(filter->lParam)), y = static_cast<short>(HIWORD(filter->lParam));
    if (filter->msg == WM_LBUTTONDOWN) {
      formatPanel_.hide();
      // The control still gets the click: swallowing it here leaves the
      // control's own mouse state behind (its hotkeys stop reaching us
      // under Wine).
      if (filter->wParam & MK_CONTROL) jumpToMarkerAt(x, y);
    } else if (filter->msg == WM_LBUTTONDBLCLK) {
      jumpToMarkerAt(x, y);
    } else if (filter->msg == WM_RBUTTONDOWN) {
      placeFormatPanel(static_cast<short>(LOWORD(filter->lParam)), static_cast<short>(HIWORD(filter->lParam)));
    }
  }
  return 0;  // let the control handle the message as well
}

LRESULT EditorWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (!createControls()) return -1;
      onEditorWindowCreated();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        onEditorWindowDeactivated(reinterpret_cast<HWND>(lParam));
      else
        onEditorWindowActivated();
      return 0;
    case kRestoreFocusMessage: {
      const HWND focus = GetFocus();
      if (!focus || !IsChild(handle_, focus)) focusTranscript();
      return 0;
    }
    case WM_HOTKEY:
      dispatchHotkey(static_cast<int>(wParam));
      return 0;
    case WM_DPICHANGED:
      rescale();
      return 0;
    case WM_TIMER:
      if (wParam == kHoldTimerId) {
        checkHoldToPlay();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == richEdit_.handle() && richEdit_.handle()) {
        if (HIWORD(wParam) == EN_CHANGE) {
          if (!applyingOwnStep_) replacementUndo_.forgetRedo();
          call(commands_.contentChanged);
        }
        if (HIWORD(wParam) == EN_SETFOCUS) call(commands_.editorGotFocus);
      }
      return 0;
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK EditorWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<EditorWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->handle_ = hwnd;
    window->hotkeys_.attach(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<EditorWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The registrations die with the window; nothing may use them later.
    window->hotkeys_.detach();
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    window->handle_ = nullptr;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return window->handleMessage(message, wParam, lParam);
}

}  // namespace zelvo::editor
