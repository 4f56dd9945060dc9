#include "editor/editor_window.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>

#include "editor/clipboard.h"
#include "platform/text_codec.h"
#include "platform/window_class.h"
#include "toolkit/core/toolkit.h"
#include "transcript/time_markers.h"

namespace zelvo::editor {
namespace {

constexpr int kRichEditId = 100;
constexpr UINT kRestoreFocusMessage = WM_APP + 1;

Box boxOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

void placeWindow(HWND window, const Box& box, UINT flags) {
  SetWindowPos(window, nullptr, box.left, box.top, box.width, box.height, flags | SWP_NOZORDER | SWP_NOACTIVATE);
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
  return platform::registerWindowClass({.name = kEditorWindowClass,
                                        .procedure = windowProcedure(),
                                        .cursor = LoadCursorW(nullptr, IDC_ARROW),
                                        .background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)});
}

bool EditorWindow::create(HWND owner, const EditorParts& parts, LocalClock clock) {
  if (handle_ || !registerClass()) return false;
  settings_ = &parts.settings;
  parts_ = {parts.send, parts.gotFocus};
  keys_.setParts({&parts.settings, parts.send, parts.chooseAudioFile});
  clock_ = clock ? std::move(clock) : LocalClock(systemLocalTime);
  RECT main{};
  if (owner) GetWindowRect(owner, &main);
  const float scale = toolkit::scaleOfWindow(owner);
  const Box place = movedEditor(
      boxOf(main),
      {0, 0, toolkit::deviceLength(kEditorCreatedWidth, scale), toolkit::deviceLength(kEditorCreatedHeight, scale)},
      band_, scale);
  // No frame: the window is a pane over the main window, not a window of
  // its own to the user (owned, so it has no taskbar button either).
  createWindow(0, kEditorWindowClass, L"", WS_POPUP | WS_CLIPCHILDREN, place.left, place.top, place.width,
               place.height, owner);
  if (!handle_) return false;
  ShowWindow(handle_, SW_SHOWNOACTIVATE);
  return true;
}

bool EditorWindow::createControls() {
  const auto scaled = [this](int length) { return toolkit::scaledLength(handle_, length); };
  if (!richEdit_.create(handle_, kRichEditId, scaled(kRichEditLeft), scaled(kRichEditTop), scaled(kRichEditWidth),
                        scaled(kRichEditHeight)))
    return false;
  // On a screen of another scale than the system's the text follows the screen.
  textScale_ = toolkit::scaleOfWindow(handle_);
  richEdit_.scaleZoom(textScale_ / toolkit::windowDpiScale(nullptr));
  richEdit_.onFormatChanged([this] { refreshFormatControls(); });
  FormatPanelEvents panelEvents;
  panelEvents.toolbarClicked = [this](int button) { onToolbarClicked(button); };
  panelEvents.autoPopupClicked = [this](bool ticked) { pane_.formatPanelAutoPopup = ticked; };
  panelEvents.colourSquareClicked = [this](std::uint32_t colour) {
    sendFormat(core::command::SetTextColour{colour});
    formatPanel_.hide();
  };
  panelEvents.fontChosen = [this](const std::string& face) { sendFormat(core::command::SetFontFace{face}); };
  panelEvents.sizeChosen = [this](const std::string& size) { sendFormat(core::command::SetFontSize{size}); };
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

void EditorWindow::setCommandSink(core::CommandSink send) {
  parts_.send = send;
  keys_.setCommandSink(std::move(send));
}

void EditorWindow::onEditorWindowActivated() {
  hotkeys().editorWindowActivated();
  // Coming back to the window (Alt+Tab, the taskbar) puts the caret back in
  // the transcript. Looked at once the activation is over: a SetFocus on one
  // of the panels' controls is what may have activated the window.
  PostMessageW(handle_, kRestoreFocusMessage, 0, 0);
}

void EditorWindow::onEditorWindowDeactivated(HWND activated) {
  const HWND owner = GetWindow(handle_, GW_OWNER);
  hotkeys().editorWindowDeactivated(activated && activated == owner);
}

void EditorWindow::registerHotkeys() { hotkeys().registerHotkeys(); }

void EditorWindow::releaseHotkeys() { hotkeys().releaseHotkeys(); }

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
  if (!parts_.send) return false;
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
  return send(core::command::SeekToSeconds{static_cast<double>(*marker->seconds)});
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
  namespace c = core::command;
  switch (button) {
    case kButtonBold: send(c::ToggleEffect{kBold}); break;
    case kButtonItalic: send(c::ToggleEffect{kItalic}); break;
    case kButtonUnderline: send(c::ToggleEffect{kUnderline}); break;
    case kButtonSelectAll: send(c::EditTranscript{c::Edit::SelectAll}); break;
    case kButtonDate: send(c::OpenDatePicker{}); break;
    case kButtonTimeMarker: send(c::InsertTimeMarker{}); break;
    case kButtonSeparator: send(c::InsertSeparator{}); break;
    case kButtonCut: send(c::EditTranscript{c::Edit::Cut}); break;
    case kButtonCopy: send(c::EditTranscript{c::Edit::Copy}); break;
    case kButtonPaste: send(c::EditTranscript{c::Edit::Paste}); break;
  }
}

void EditorWindow::sendFormat(const core::Command& command) {
  send(command);
  focusTranscript();
}

void EditorWindow::focusTranscript() { SetFocus(richEdit_.handle()); }

void EditorWindow::openDatePicker() { datePicker_.open(); }

void EditorWindow::confirmDate() {
  const std::string entry = datePicker_.selectedText();
  if (!entry.empty()) send(core::command::TypeText{entry});
  // The content is RTF again after a date, as it always was.
  richEdit_.setContentFormat(ContentFormat::Rtf);
  datePicker_.hide();
  focusTranscript();
}

void EditorWindow::cancelDate() { datePicker_.hide(); }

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
      keys_.dispatchHotkey(static_cast<int>(wParam));
      return 0;
    case WM_DPICHANGED:
      rescale();
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == richEdit_.handle() && richEdit_.handle()) {
        if (HIWORD(wParam) == EN_CHANGE) richEdit_.changedByUser();
        if (HIWORD(wParam) == EN_SETFOCUS && parts_.gotFocus) parts_.gotFocus();
      }
      return 0;
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void EditorWindow::onAttached() { keys_.attach(handle_); }

// The registrations die with the window; nothing may use them later.
void EditorWindow::onDetached() { keys_.detach(); }

}  // namespace zelvo::editor
