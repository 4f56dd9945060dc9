/*
 * Builds a child panel with a toolbar of ten buttons, a pop-up check box, font and size combo
 * boxes and a row of colour squares, and turns their notifications into FormatPanelEvents calls.
 * create makes everything except squares 2 onward and the font families, which createColourSquares
 * and addFontFamilies add later. The tooltip window must exist before any square is made, so that
 * the square's name can be attached. Toolbar buttons are addressed by kFirstButtonCommand plus
 * their index, and squares by kFirstSquareId plus their 1-based number. Setters and getters talk
 * straight to the controls and keep no copy of their state.
 */
#include "editor/format_panel.h"

#include <commctrl.h>

#include <set>

#include "platform/text_codec.h"

namespace zelvo::editor {
namespace {

enum : int {
  kToolbarId = 1001,
  kAutoPopupId = 1002,
  kFontListId = 1003,
  kSizeListId = 1004,
  // Square n gets id 1100 + n, so 1100 itself names no control, and onCommand tests strictly above
  // it.
  kFirstSquareId = 1100,
  kFirstButtonCommand = 2000,
};

// Indexed by ToolbarButton, in the enum's order.
constexpr const char* kButtonTips[kToolbarButtonCount] = {
    "粗体", "斜体", "下划线", "全选", "插入日期时间", "【时间标记】插入当前秒", "插入分隔线", "剪切", "复制", "粘贴",
};

// Square n sits at x = 1 + 18 (n - 1), leaving a one-pixel gap between squares: square 13 starts
// at 217 and ends at 234.
constexpr int kSquareSize = 17, kSquarePitch = 18, kSquareTop = 78, kSquareLeft = 1;

// Font families in the order the system lists them, each once (the system
// names a family again for every character set it supports).
int CALLBACK collectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM context) {
  auto* names = reinterpret_cast<std::vector<std::wstring>*>(context);
  names->emplace_back(font->lfFaceName);
  // A nonzero return keeps the enumeration going through every family and character set.
  return 1;
}

std::wstring comboText(HWND combo) {
  const int length = GetWindowTextLengthW(combo);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(combo, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

int FormatPanel::toolbarCommand(int button) { return kFirstButtonCommand + button; }

bool FormatPanel::create(HWND parent, FormatPanelEvents events) {
  events_ = std::move(events);
  if (!createPanel(parent, kFormatPanelLeft, kFormatPanelTop, kFormatPanelWidth, kFormatPanelHeight)) return false;

  toolbar_ = addChild(TOOLBARCLASSNAMEW, L"",
                      TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN, 1, 1, 233,
                      24, kToolbarId);
  // Must come before TB_ADDBUTTONSW so that the toolbar knows the TBBUTTON layout.
  SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // The image list is set before the buttons, whose iBitmap values index into it.
  setToolbarPictures();
  std::array<TBBUTTON, kToolbarButtonCount> buttons{};
  for (int n = 0; n < kToolbarButtonCount; ++n) {
    buttons[n].iBitmap = n;
    buttons[n].idCommand = toolbarCommand(n);
    buttons[n].fsState = TBSTATE_ENABLED;
    // Bold, italic and underline (indices 0 to 2) toggle and stay pressed; the rest are plain push
    // buttons.
    buttons[n].fsStyle = n <= kButtonUnderline ? BTNS_CHECK : BTNS_BUTTON;
    // A value of -1 gives no label; the tips are supplied through TTN_GETDISPINFOW in
    // handleMessage.
    buttons[n].iString = -1;
  }
  SendMessageW(toolbar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));

  autoPopupBox_ = addChild(L"BUTTON", text::widen("智能弹出格式栏 [去掉勾只能右键弹出]").c_str(),
                           BS_AUTOCHECKBOX, 1, 25, 233, 20, kAutoPopupId);
  addChild(L"STATIC", text::widen(" 字体：").c_str(), SS_CENTERIMAGE, 2, 48, 39, 28, -1);
  addDragArea({2, 48, 2 + 39, 48 + 28});
  // The heights include the dropped list.
  fontList_ = addChild(L"COMBOBOX", L"", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 44, 52, 100,
                       260, kFontListId);
  addChild(L"STATIC", text::widen(" 字号：").c_str(), SS_CENTERIMAGE, 146, 48, 40, 28, -1);
  addDragArea({146, 48, 146 + 40, 48 + 28});
  sizeList_ = addChild(L"COMBOBOX", L"", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 188, 52, 40, 260, kSizeListId);
  for (const char* size : kSizeList)
    SendMessageW(sizeList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text::widen(size).c_str()));

  // Made before square 1 so that createSquare can attach a tip. It is left out of the success test
  // below, so create still succeeds without it.
  tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle(), nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  squares_[0] = createSquare(1);
  return toolbar_ && autoPopupBox_ && fontList_ && sizeList_ && squares_[0];
}

void FormatPanel::setToolbarPictures() {
  // old keeps the previous image list alive until the toolbar has switched to the new one, and
  // frees it on return.
  ScopedImageList old = std::move(pictures_);
  pictures_ = loadToolbarPictures(scale());
  SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pictures_.get()));
  // At 100 % the toolbar's own sizes, which fit 16-pixel pictures.
  if (scale() != 1.0f || old.get()) {
    const int size = toolbarPictureSize(scale());
    SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(size, size));
    SendMessageW(toolbar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(size + 7, size + 6));
  }
  InvalidateRect(toolbar_, nullptr, TRUE);
}

HWND FormatPanel::createSquare(int n) {
  const NamedColour& colour = kColourTable[static_cast<std::size_t>(n - 1)];
  HWND square = addChild(L"BUTTON", L"", BS_OWNERDRAW, kSquareLeft + kSquarePitch * (n - 1), kSquareTop,
                         kSquareSize, kSquareSize, kFirstSquareId + n);
  if (square && tooltips_) {
    // Stored in squareTips_ because the tooltip keeps the lpszText pointer; each square has its
    // own slot.
    squareTips_[static_cast<std::size_t>(n - 1)] = text::widen(colour.name);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is identified by the square's handle, and the tooltip subclasses the square to see
    // its mouse moves.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = handle();
    tool.uId = reinterpret_cast<UINT_PTR>(square);
    tool.lpszText = squareTips_[static_cast<std::size_t>(n - 1)].data();
    SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  return square;
}

void FormatPanel::createColourSquares() {
  // Starts at 2 because create made square 1, and squares that exist are skipped, so a second call
  // makes none.
  for (int n = 2; n <= kColourSquareCount; ++n) {
    if (!squares_[static_cast<std::size_t>(n - 1)]) squares_[static_cast<std::size_t>(n - 1)] = createSquare(n);
  }
}

void FormatPanel::addFontFamilies() {
  std::vector<std::wstring> names;
  LOGFONTW wanted{};
  // DEFAULT_CHARSET with an empty face name asks for every family in every character set.
  wanted.lfCharSet = DEFAULT_CHARSET;
  platform::ScopedWindowDc dc(handle());
  EnumFontFamiliesExW(dc.get(), &wanted, collectFamily, reinterpret_cast<LPARAM>(&names), 0);
  std::set<std::wstring> seen;
  for (const std::wstring& name : names) {
    // Keeps each face's first occurrence, so the list follows the enumeration order with each face
    // listed once.
    if (!seen.insert(name).second) continue;
    SendMessageW(fontList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

void FormatPanel::setAutoPopup(bool ticked) {
  SendMessageW(autoPopupBox_, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool FormatPanel::autoPopup() const { return SendMessageW(autoPopupBox_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void FormatPanel::setFontText(const std::string& face) { SetWindowTextW(fontList_, text::widen(face).c_str()); }
void FormatPanel::setSizeText(const std::string& size) { SetWindowTextW(sizeList_, text::widen(size).c_str()); }
std::string FormatPanel::fontText() const { return text::narrow(comboText(fontList_)); }
std::string FormatPanel::sizeText() const { return text::narrow(comboText(sizeList_)); }

void FormatPanel::setButtonPressed(int button, bool pressed) {
  SendMessageW(toolbar_, TB_CHECKBUTTON, toolbarCommand(button), MAKELPARAM(pressed ? TRUE : FALSE, 0));
}

void FormatPanel::setButtonEnabled(int button, bool enabled) {
  SendMessageW(toolbar_, TB_ENABLEBUTTON, toolbarCommand(button), MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

bool FormatPanel::buttonPressed(int button) const {
  return SendMessageW(toolbar_, TB_ISBUTTONCHECKED, toolbarCommand(button), 0) != 0;
}

bool FormatPanel::buttonEnabled(int button) const {
  return SendMessageW(toolbar_, TB_ISBUTTONENABLED, toolbarCommand(button), 0) != 0;
}

HWND FormatPanel::colourSquare(int n) const {
  if (n < 1 || n > kColourSquareCount) return nullptr;
  return squares_[static_cast<std::size_t>(n - 1)];
}

std::uint32_t FormatPanel::colourSquareValue(int n) const {
  if (n < 1 || n > kColourSquareCount) return 0;
  return kColourTable[static_cast<std::size_t>(n - 1)].value;
}

std::string FormatPanel::chosenEntry(HWND list) const {
  const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
  // When no list item is chosen, the typed text is returned instead.
  if (index == CB_ERR) return text::narrow(comboText(list));
  // Read from the list item because, during CBN_SELCHANGE, the edit part still shows the previous
  // text.
  const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR || length <= 0) return {};
  std::wstring entry(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(entry.data()));
  entry.resize(static_cast<std::size_t>(length));
  return text::narrow(entry);
}

void FormatPanel::onCommand(int id, int code, HWND control) {
  if (id >= kFirstButtonCommand && id < kFirstButtonCommand + static_cast<int>(kToolbarButtonCount)) {
    if (events_.toolbarClicked) events_.toolbarClicked(id - kFirstButtonCommand);
    return;
  }
  // Example: id 1105 is square 5 and reports kColourTable[4].value.
  if (id > kFirstSquareId && id <= kFirstSquareId + kColourSquareCount && code == BN_CLICKED) {
    if (events_.colourSquareClicked) events_.colourSquareClicked(colourSquareValue(id - kFirstSquareId));
    return;
  }
  switch (id) {
    case kAutoPopupId:
      // Reports the box's state after the auto check box has toggled itself.
      if (code == BN_CLICKED && events_.autoPopupClicked) events_.autoPopupClicked(autoPopup());
      break;
    case kFontListId:
    case kSizeListId:
      if (code == CBN_SELCHANGE) {
        const std::string entry = chosenEntry(control);
        if (id == kFontListId && events_.fontChosen) events_.fontChosen(entry);
        if (id == kSizeListId && events_.sizeChosen) events_.sizeChosen(entry);
      } else if (code == CBN_DROPDOWN && events_.listDroppingDown) {
        events_.listDroppingDown();
      }
      break;
  }
}

void FormatPanel::drawSquare(const DRAWITEMSTRUCT& item) const {
  const int n = static_cast<int>(item.CtlID) - kFirstSquareId;
  // Only the low three bytes are kept, the part that COLORREF reads as the colour.
  const COLORREF colour = colourSquareValue(n) & 0x00FFFFFF;
  // Flat: the colour fills the square in every state.
  platform::ScopedBrush brush(CreateSolidBrush(colour));
  FillRect(item.hDC, &item.rcItem, brush.get());
}

LRESULT FormatPanel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // On this panel, only the colour squares are owner-drawn buttons.
      if (item->CtlType == ODT_BUTTON) {
        drawSquare(*item);
        return TRUE;
      }
      break;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        const int button = static_cast<int>(header->idFrom) - kFirstButtonCommand;
        if (button >= 0 && button < kToolbarButtonCount) {
          // Static because the tooltip reads the text after this handler returns; each tip is
          // widened once and shared by every panel.
          static std::array<std::wstring, kToolbarButtonCount> tips;
          if (tips[button].empty()) tips[button] = text::widen(kButtonTips[button]);
          info->lpszText = tips[button].data();
        }
        return 0;
      }
      break;
    }
  }
  // Everything not handled here, including other notifications, goes to Panel.
  return Panel::handleMessage(message, wParam, lParam);
}

}  // namespace zelvo::editor
