/*
 * Builds and runs the key-binding page of the settings window: a list of actions with their
 * chords, a custom key field that captures a new chord, and buttons that unbind, reset or save.
 * The editing state lives in KeysPageModel; this code mirrors its rows into the list box, routes
 * clicks and key messages to it, and shows its outcome messages in the status line. capturing_
 * ties the parts together: set by startCapture, it decides which keys the field claims from the
 * dialog, how the field paints and whether key presses are read.
 */
#include "settings/keys_page.h"

#include <vector>

#include "platform/text_codec.h"
#include "platform/window_class.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::settings {
namespace {

constexpr char kHowTo[] = "选中一项，点“设定按键”或双击，再按新的按键（脚踏板的键也行）";
constexpr char kPressAKey[] = "请按下新的按键…";
constexpr char kCapturingHint[] = "按下新的按键（可加Ctrl、Alt、Shift）；Esc取消";
constexpr char kSavedText[] = "生效成功！";
constexpr char kSaveFailed[] = "保存失败：options.ini 写不进去，按键没有改变";
// The chord column starts here, in the list's dialog units (a quarter of
// an average character each): past the longest name.
constexpr int kChordColumn = 100;
// The field's background while it waits for a key, drawn by paintField.
constexpr COLORREF kCapturingColour = RGB(255, 248, 200);

// GetKeyState gives the modifier state as of the message being handled, not the live keyboard.
unsigned heldModifiers(UINT message, LPARAM lParam) {
  unsigned modifiers = 0;
  if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= editor::kModCtrl;
  // A WM_SYSKEYDOWN with the context bit is a key pressed with Alt.
  if ((GetKeyState(VK_MENU) & 0x8000) || (message == WM_SYSKEYDOWN && (lParam & (1 << 29)))) modifiers |= editor::kModAlt;
  if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= editor::kModShift;
  return modifiers;
}

std::wstring windowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  // One extra wide character leaves room for the terminator GetWindowTextW writes; the resize then
  // trims to the count it reported, or to empty on failure.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace

bool KeysPage::registerFieldClass() {
  // All KeysPage fields share this one class; objectWindowProc routes each field's messages to the
  // page object it was created for.
  return platform::registerWindowClass({.name = kKeyFieldClass,
                                        .procedure = platform::objectWindowProc<KeysPage, &KeysPage::handleField>,
                                        .style = CS_HREDRAW | CS_VREDRAW,
                                        .cursor = LoadCursorW(nullptr, IDC_HAND)});
}

HWND KeysPage::add(const wchar_t* windowClass, const std::string& text, DWORD style, Place at, int id, DWORD exStyle) {
  HWND control = children_->create(page_, windowClass, text::widen(text).c_str(), WS_VISIBLE | style,
                                  {at.x, at.y, at.width, at.height}, id, toolkit::scaleOfWindow(page_), exStyle, this);
  // Each control gets the page's font when one was given; otherwise it keeps its default font.
  if (control && font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

// The page is 530 x 277.
void KeysPage::build(HWND page, HFONT font, toolkit::ScaledChildren& children, editor::KeyBindings bindings,
                     SaveKeyBindings save) {
  page_ = page;
  font_ = font;
  children_ = &children;
  // Every member is set again here, so a build after forget starts fresh.
  model_ = KeysPageModel(std::move(bindings));
  save_ = std::move(save);
  capturing_ = warning_ = false;

  add(L"STATIC", kHowTo, SS_NOPREFIX | SS_LEFTNOWORDWRAP, {16, 10, 500, 16}, 0);
  list_ = add(L"LISTBOX", "", LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
              {16, 32, 300, 236}, kIdKeyList, WS_EX_CLIENTEDGE);
  // With LBS_USETABSTOPS, this single stop moves any tab in a row to kChordColumn.
  const int stops[] = {kChordColumn};
  SendMessageW(list_, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));

  add(L"STATIC", "按键：", SS_NOPREFIX, {330, 36, 40, 18}, 0);
  // If the field class cannot be registered, the page is built without a field; the methods that
  // use field_ check it for null first.
  field_ = registerFieldClass() ? add(kKeyFieldClass, "", 0, {370, 31, 144, 26}, kIdKeyField, WS_EX_CLIENTEDGE) : nullptr;
  add(L"BUTTON", "设定按键", BS_PUSHBUTTON | WS_TABSTOP, {330, 68, 90, 28}, kIdKeyCapture);
  add(L"BUTTON", "解除绑定", BS_PUSHBUTTON | WS_TABSTOP, {424, 68, 90, 28}, kIdKeyUnbind);
  add(L"STATIC", "", SS_NOPREFIX | SS_LEFT, {330, 106, 184, 84}, kIdKeyStatus);
  add(L"BUTTON", "恢复默认", BS_PUSHBUTTON | WS_TABSTOP, {330, 200, 90, 30}, kIdKeyDefaults);
  add(L"BUTTON", "保存", BS_PUSHBUTTON | WS_TABSTOP, {424, 200, 90, 30}, kIdKeySave);
  add(L"STATIC", "", SS_NOPREFIX, {330, 240, 184, 18}, kIdKeysSaved);

  fillList();
  SendMessageW(list_, LB_SETCURSEL, 0, 0);
  showSelectedChord();
}

void KeysPage::forget() {
  page_ = list_ = field_ = nullptr;
  font_ = nullptr;
  children_ = nullptr;
  save_ = {};
  capturing_ = warning_ = false;
}

void KeysPage::fillList() {
  const LRESULT selected = SendMessageW(list_, LB_GETCURSEL, 0, 0);
  // Redraw is off while the rows are added again, so the list paints once at the end.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  for (const std::string& row : model_.rows())
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text::widen(row).c_str()));
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
  if (selected != LB_ERR) SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void KeysPage::showRow(std::size_t slot) {
  const WPARAM row = static_cast<WPARAM>(slot);
  const LRESULT selected = SendMessageW(list_, LB_GETCURSEL, 0, 0);
  // Replaces one row in place; deleting and inserting can move the selection, so it is put back
  // afterwards.
  SendMessageW(list_, LB_DELETESTRING, row, 0);
  SendMessageW(list_, LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(text::widen(model_.rowText(slot)).c_str()));
  if (selected != LB_ERR) SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

std::optional<std::size_t> KeysPage::selectedSlot() const {
  const LRESULT row = list_ ? SendMessageW(list_, LB_GETCURSEL, 0, 0) : LB_ERR;
  // No list, no selection and any row past the binding table all yield nothing.
  if (row == LB_ERR || row < 0 || static_cast<std::size_t>(row) >= editor::kBindingTotal) return std::nullopt;
  return static_cast<std::size_t>(row);
}

void KeysPage::showSelectedChord() {
  if (!field_) return;
  const std::optional<std::size_t> slot = selectedSlot();
  SetWindowTextW(field_, slot ? text::widen(model_.chordText(*slot)).c_str() : L"");
  InvalidateRect(field_, nullptr, TRUE);
}

void KeysPage::showStatus(const std::string& text, bool warning) {
  warning_ = warning;
  SetDlgItemTextW(page_, kIdKeyStatus, text::widen(text).c_str());
  InvalidateRect(GetDlgItem(page_, kIdKeyStatus), nullptr, TRUE);
  // The saved mark tells of the last save only while nothing changed since.
  SetDlgItemTextW(page_, kIdKeysSaved, L"");
}

void KeysPage::onCommand(int controlId, int code) {
  if (!page_) return;
  if (controlId == kIdKeyList) {
    if (code == LBN_SELCHANGE) {
      if (capturing_) endCapture();
      showSelectedChord();
    } else if (code == LBN_DBLCLK) {
      startCapture();
    }
    return;
  }
  if (code != BN_CLICKED) return;
  const std::optional<std::size_t> slot = selectedSlot();
  switch (controlId) {
    case kIdKeyCapture: startCapture(); break;
    case kIdKeyUnbind: {
      // With no selection the model is given kBindingTotal, one past the last slot.
      const KeysPageModel::Outcome outcome = model_.unbind(slot.value_or(editor::kBindingTotal));
      if (outcome.ok) showRow(*slot);
      showStatus(outcome.message, !outcome.ok);
      showSelectedChord();
      break;
    }
    case kIdKeyDefaults: {
      const KeysPageModel::Outcome outcome = model_.resetToDefaults();
      // A reset can change every row, so the whole list is filled again.
      fillList();
      showStatus(outcome.message, false);
      showSelectedChord();
      break;
    }
    case kIdKeySave: save(); break;
    default: break;
  }
}

void KeysPage::startCapture() {
  const std::optional<std::size_t> slot = selectedSlot();
  // A non-empty refusal from the model stops the capture before anything changes; kBindingTotal
  // again stands for no selection.
  if (const std::string refusal = model_.refusalToCapture(slot.value_or(editor::kBindingTotal)); !refusal.empty()) {
    showStatus(refusal, true);
    return;
  }
  if (!field_) return;
  capturing_ = true;
  SetWindowTextW(field_, text::widen(kPressAKey).c_str());
  InvalidateRect(field_, nullptr, TRUE);
  showStatus(kCapturingHint, false);
  // Focus moves to the field so that its key-down messages arrive; leaving the field ends the
  // capture through WM_KILLFOCUS.
  SetFocus(field_);
}

// The field keeps the focus, so that the release of the keys just pressed
// (an Alt above all, which would open the system menu) ends there too.
void KeysPage::endCapture() {
  capturing_ = false;
  showSelectedChord();
}

void KeysPage::onKeyDown(UINT message, WPARAM key, LPARAM lParam) {
  if (!capturing_) return;
  const KeyPress press = readKeyPress(static_cast<unsigned>(key), heldModifiers(message, lParam));
  // A press that readKeyPress does not settle yet leaves the capture open for the next key.
  if (press.outcome == KeyPress::kWaiting) return;
  const std::optional<std::size_t> slot = selectedSlot();
  // A cancel, or a selection lost in the meantime, ends the capture with the status cleared and
  // nothing changed.
  if (press.outcome == KeyPress::kCancelled || !slot) {
    endCapture();
    showStatus("", false);
    return;
  }
  const KeysPageModel::Outcome outcome = model_.assign(*slot, press.chord);
  // Only a successful assign redraws its row; the outcome message shows either way, as a warning
  // on failure.
  if (outcome.ok) showRow(*slot);
  endCapture();
  showStatus(outcome.message, !outcome.ok);
}

void KeysPage::save() {
  if (capturing_) endCapture();
  // With no save callback this counts as a failure, and the bindings stay only in the model.
  const bool saved = save_ && save_(model_.bindings());
  if (saved) {
    showStatus("", false);
    // The saved mark is set after showStatus, because showStatus clears it.
    SetDlgItemTextW(page_, kIdKeysSaved, text::widen(kSavedText).c_str());
  } else {
    showStatus(kSaveFailed, true);
  }
}

void KeysPage::paintField(HWND field) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(field, &ps);
  RECT area{};
  GetClientRect(field, &area);
  // The capture colour shows that the field is waiting for a key.
  const COLORREF back = capturing_ ? kCapturingColour : GetSysColor(COLOR_WINDOW);
  SetDCBrushColor(dc, back);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  std::wstring text = windowText(field);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  EndPaint(field, &ps);
}

LRESULT KeysPage::handleField(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // While waiting, Tab, Enter, Esc and the arrows are keys like any
      // other; otherwise the dialog keys move on as usual.
      return capturing_ ? DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS : 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      onKeyDown(message, wParam, lParam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      // Swallowed: only key-downs count, and none of these reach DefWindowProcW.
      return 0;
    case WM_LBUTTONDOWN:
      startCapture();
      return 0;
    case WM_KILLFOCUS:
      // Clicking or tabbing away cancels the capture with nothing assigned.
      if (capturing_) {
        endCapture();
        showStatus("", false);
      }
      return 0;
    case WM_PAINT:
      paintField(field);
      return 0;
    case WM_ERASEBKGND:
      // paintField fills the whole client area, so erasing it first would only cause flicker.
      return 1;
    case WM_DESTROY:
      // Forgets the field so later calls skip it; the check stops another field window of this
      // class from clearing it.
      if (field == field_) field_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(field, message, wParam, lParam);
}

}  // namespace zelvo::settings
