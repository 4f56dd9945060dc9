// The four page panels of the settings window: plain white child windows of
// the class "Zelvo_SettingsPage", each holding the platform's controls.
// Places are in pixels relative to the page; the controls a group box holds
// are placed relative to that group box.
#include <algorithm>
#include <string>

#include "editor/format_rules.h"
#include "pictures.h"
#include "platform/text_codec.h"
#include "platform/window_class.h"
#include "settings/settings_window.h"
#include "toolkit/controls/control_paint.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::settings {
namespace {

// The page's place inside the settings window and its size, in unscaled pixels. kPageHeight also
// limits the option rows and places the options page's last line.
constexpr int kPageX = 14, kPageY = 79, kPageWidth = 530, kPageHeight = 277;
// handlePage uses this for the text of the two about-page links.
constexpr COLORREF kLinkColour = RGB(0, 0, 238);
// handlePage uses this for the keys page's status text, but only while keysPage_.warning() holds.
constexpr COLORREF kWarningColour = RGB(200, 0, 0);
// A speaker's label, not a paragraph: the box takes no more than this.
constexpr int kMaxSnippetLength = 200;

// A rectangle in unscaled page pixels. children_.create scales it with the page's scale when the
// control is made.
struct Place {
  int x, y, width, height;
};

// A label whose width PageBuilder::text measures from the text itself, always 16 pixels high.
struct Text {
  int x, y;
  const char* text;
};

// The help page's static texts, each a label sized to its text.
constexpr Text kHelpTexts[] = {
    {15, 46, "播放(暂停):"},
    {16, 63, "快退\\快进:"},
    {16, 85, "打开音频: Alt+O(字母O)"},
    {16, 102, "变速: (减) Alt+←  (增) Alt+→"},
    {16, 128, "打开文档: Ctrl+O(字母O)"},
    {16, 146, "新建文档: Ctrl+N   插入时间标记(当前秒数):Ctrl+M "},
    {16, 164, "保存文档: Ctrl+S     插入日期时间:Ctrl+T"},
    {16, 182, "另存文档: Ctrl+Shift+S   插入分隔线: Ctrl+L"},
    {16, 200, "全选:Ctrl+A  撤销:Ctrl+Z  重做:Ctrl+Y"},
    {16, 218, "剪切:Ctrl+X  复制:Ctrl+C  粘贴:Ctrl+V"},
    {16, 236, "粗体:Ctrl+B  斜体:Ctrl+I  下划线:Ctrl+U"},
    {16, 254, "字号: (增) Alt+↑ (减) Alt+↓ "},
    {338, 46, "常用字体快捷键:"},
    {338, 74, "Alt+Q:"},
    {338, 92, "Alt+W:"},
    {338, 110, "Alt+E:"},
    {338, 128, "Alt+R:"},
    {338, 146, "Alt+T:"},
    {338, 184, "常用颜色快捷键:"},
    {338, 216, "Alt+1:"},
    {433, 216, "Alt+2:"},
    {338, 235, "Alt+3:"},
    {433, 235, "Alt+4:"},
    {338, 254, "Alt+5:"},
    {433, 254, "Alt+6:"},
};

// One place per colour list, in the Alt+1 to Alt+6 order of the labels beside them. buildHelpPage
// adds kColourDropHeight to each height, so the first list is made 20 + 260 = 280 tall.
constexpr Place kColourListPlaces[kColourListCount] = {
    {378, 215, 48, 20}, {474, 215, 48, 20}, {378, 234, 48, 20},
    {474, 234, 48, 20}, {378, 253, 48, 20}, {474, 253, 48, 20},
};
// The drop-down part of a list, below its edit field.
constexpr int kFontDropHeight = 300, kColourDropHeight = 260;

// Shown with SS_LEFT, so unlike the other labels it wraps inside its 248 x 64 box.
constexpr char kAboutText[] =
    "Zelvo软件简介：\r\n    Zelvo软件致力于为工作生活中总结编写一些工作辅助性软件。欢迎您为发展中国民族软件事业贡献自己一份力量，"
    "您的支持是我们前行的不竭动力。\r\n         ";

// Where paintAboutPage stretches aboutPictures_[0..2], in unscaled page pixels; the world
// transform scales them.
constexpr Place kAboutPicturePlaces[3] = {{8, 8, 215, 215}, {245, 17, 267, 64}, {245, 84, 267, 40}};

// createPage calls this for every page it makes and gives up on that page when it returns false.
bool registerPageClass(WNDPROC proc) {
  return platform::registerWindowClass({.name = kPageClass,
                                        .procedure = proc,
                                        .cursor = LoadCursorW(nullptr, IDC_ARROW),
                                        .background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))});
}

// Builds the controls of one page. Every control goes through add, which creates it through
// children_ at the page's scale and gives it the page font. The builder holds a reference to
// children_, so it lives only for one build call.
class PageBuilder {
 public:
  PageBuilder(HWND page, HFONT font, toolkit::ScaledChildren& children)
      : page_(page), font_(font), children_(children) {}

  // WS_VISIBLE is always added. The font is sent with FALSE, so setting it does not redraw the
  // control. A control that failed to be made comes back null and gets no font.
  HWND add(const wchar_t* windowClass, const std::string& text, DWORD style, Place at, int id = 0, DWORD exStyle = 0) {
    HWND control = children_.create(page_, windowClass, text::widen(text).c_str(), WS_VISIBLE | style,
                                    {at.x, at.y, at.width, at.height}, id, toolkit::scaleOfWindow(page_), exStyle);
    if (control && font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  }
  // One line, cut at the right edge rather than wrapped.
  HWND label(const std::string& text, Place at, int id = 0, DWORD style = SS_LEFTNOWORDWRAP) {
    // SS_NOPREFIX keeps an & in the text as a plain character instead of an underlined mnemonic.
    return add(L"STATIC", text, SS_NOPREFIX | style, at, id);
  }
  // A label as wide as its text.
  HWND text(const Text& t) { return label(t.text, {t.x, t.y, textWidth(t.text), 16}); }
  HWND group(const std::string& text, Place at) { return add(L"BUTTON", text, BS_GROUPBOX, at); }
  HWND button(const std::string& text, Place at, int id) { return add(L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP, at, id); }
  // A BS_CHECKBOX does not tick itself on a click; the F4 and F5\F6 boxes rely on that, and
  // onCommand ticks them again.
  HWND checkBox(const std::string& text, Place at, int id, bool automatic) {
    return add(L"BUTTON", text, (automatic ? BS_AUTOCHECKBOX : BS_CHECKBOX) | WS_TABSTOP, at, id);
  }
  // WS_EX_CLIENTEDGE gives the sunken frame; ES_AUTOHSCROLL lets text longer than the box scroll
  // instead of stopping.
  HWND edit(const std::string& text, Place at, int id, DWORD style) {
    return add(L"EDIT", text, ES_AUTOHSCROLL | WS_TABSTOP | style, at, id, WS_EX_CLIENTEDGE);
  }
  // SS_NOTIFY makes the label send STN_CLICKED, which onCommand takes like a button's BN_CLICKED.
  HWND link(const std::string& text, Place at, int id) { return label(text, at, id, SS_LEFTNOWORDWRAP | SS_NOTIFY); }

 private:
  // Measures the text in device pixels with the page font selected, then turns that into page
  // units at the page's scale. Adding 4 keeps the last glyph from being cut once create scales the
  // width back up. The old object is selected again before the DC is released.
  int textWidth(const std::string& text) const {
    HDC dc = GetDC(page_);
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE size{};
    const std::wstring wide = text::widen(text);
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(page_, dc);
    return toolkit::clientLength(size.cx, toolkit::scaleOfWindow(page_)) + 4;
  }

  HWND page_;
  HFONT font_;
  toolkit::ScaledChildren& children_;
};

// Moves a place from group-relative to page coordinates; only x and y shift. For example, group
// {16,24} and label {21,29} give {37,53}.
Place inGroup(Place group, Place at) { return {group.x + at.x, group.y + at.y, at.width, at.height}; }

}  // namespace

// The page's control id is 2000 + tab. Tabs 1 to 4 are the fixed pages. Any other tab is the keys
// page or the snippets page when it equals keysTab_ or snippetsTab_, and otherwise the options
// page. buildTabStrip sets those tab fields before it calls this, so the comparison sees the new
// value. `this` goes in as the creation data that objectWindowProc routes handlePage through.
HWND SettingsWindow::createPage(int tab) {
  if (!registerPageClass(platform::objectWindowProc<SettingsWindow, &SettingsWindow::handlePage>)) return nullptr;
  // Not clipping its children: a group box paints only its frame and
  // caption, and the page's white must show through the rest of it.
  HWND page = children_.create(window_, kPageClass, L"", WS_CLIPSIBLINGS, {kPageX, kPageY, kPageWidth, kPageHeight},
                               2000 + tab, toolkit::scaleOfWindow(window_), WS_EX_CONTROLPARENT, this);
  if (!page) return nullptr;
  switch (tab) {
    case 1: buildUpdatePage(page); break;
    case 2: buildHelpPage(page); break;
    case 3: buildFeedbackPage(page); break;
    case 4: buildAboutPage(page); break;
    default:
      if (tab == keysTab_)
        keysPage_.build(page, font_.get(), children_, *context_.keyBindings, context_.saveKeyBindings);
      else if (tab == snippetsTab_)
        buildSnippetsPage(page);
      else
        buildOptionsPage(page);
      break;
  }
  return page;
}

// The latest version label and the update text start empty; fillSettingsControls fills them after
// all pages exist.
void SettingsWindow::buildUpdatePage(HWND page) {
  PageBuilder b(page, font_.get(), children_);
  const Place check{16, 24, 500, 91};
  b.group("检查更新：", check);
  b.label("当前版本号： 6.1", inGroup(check, {21, 29, 109, 22}));
  b.label("最新版本号：", inGroup(check, {21, 54, 70, 22}));
  b.label("", inGroup(check, {99, 53, 50, 22}), kIdLatestVersion);
  b.button("立即下载", inGroup(check, {278, 29, 184, 40}), kIdDownload);
  const Place details{17, 137, 499, 124};
  b.group("更新详情：", details);
  b.edit("", inGroup(details, {10, 23, 480, 89}), kIdUpdateText,
         ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL);
}

void SettingsWindow::buildHelpPage(HWND page) {
  PageBuilder b(page, font_.get(), children_);
  for (const Text& t : kHelpTexts) b.text(t);
  // Two 1-pixel grey rectangles serve as rules: one under the playback keys, one between the two
  // columns.
  b.label("", {16, 122, 293, 1}, 0, SS_GRAYRECT);
  b.label("", {319, 46, 1, 223}, 0, SS_GRAYRECT);

  // The F4 and F5\F6 boxes only tell that those keys always work.
  SendMessageW(b.checkBox("F4键", {85, 46, 48, 18}, kIdF4Box, false), BM_SETCHECK, BST_CHECKED, 0);
  b.checkBox("Tab键", {168, 46, 53, 18}, kIdTabBox, true);
  SendMessageW(b.checkBox("F5键\\F6键", {85, 63, 77, 18}, kIdF5F6Box, false), BM_SETCHECK, BST_CHECKED, 0);
  b.checkBox("左Shift\\右Shift", {168, 63, 113, 18}, kIdShiftBox, true);

  // CBS_DROPDOWN is editable, so a family name not in the list can be typed; apply reads the
  // window text. The lists are 18 apart, so the third is at y = 109. fillSettingsControls adds the
  // entries.
  for (int n = 0; n < kFontListCount; ++n)
    b.add(L"COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
          {378, 73 + 18 * n, 143, 18 + kFontDropHeight}, kIdFirstFontList + n);
  // The item data holds each colour's value. fillSettingsControls matches the stored text against
  // it, and apply reads it back.
  for (int n = 0; n < kColourListCount; ++n) {
    Place at = kColourListPlaces[n];
    at.height += kColourDropHeight;
    HWND list = b.add(L"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, at, kIdFirstColourList + n);
    for (const editor::NamedColour& colour : editor::kColourTable) {
      const std::wstring name = text::widen(colour.name);
      const LRESULT item = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      // A failed CB_ADDSTRING returns a negative value, so no data is set on a missing item.
      if (item >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(item), colour.value);
    }
  }
  b.button("点此设置生效", {410, 8, 117, 30}, kIdApply);
  // Empty until apply writes its success text here.
  b.label("", {338, 14, 56, 24}, kIdApplied);
  b.button("点此获取更多详细帮助", {15, 3, 202, 36}, kIdMoreHelp);
}

void SettingsWindow::buildFeedbackPage(HWND page) {
  PageBuilder b(page, font_.get(), children_);
  b.label("内容：", {19, 36, 40, 24});
  b.edit("", {65, 38, 443, 168}, kIdMessage, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
  b.label("昵称：", {19, 224, 40, 24});
  // submitFeedback reads the nickname, QQ and message edits as they stand when the button is
  // clicked.
  b.edit("网友", {65, 225, 69, 22}, kIdNickname, 0);
  b.label("QQ：", {147, 224, 23, 24});
  b.edit("", {176, 225, 68, 22}, kIdQq, 0);
  b.button("提交留言", {264, 223, 113, 26}, kIdSubmit);
  b.button("查看回复", {395, 223, 113, 26}, kIdReplies);
}

void SettingsWindow::buildAboutPage(HWND page) {
  PageBuilder b(page, font_.get(), children_);
  const std::string_view pictures[3] = {pictures::kAboutEmblem, pictures::kAboutTitle, pictures::kAboutSlogan};
  // The pictures are not controls. They are only loaded here, and WM_PAINT draws them through
  // paintAboutPage.
  for (int n = 0; n < 3; ++n) aboutPictures_[n].loadFromBytes(pictures[n]);
  b.label(kAboutText, {257, 141, 248, 64}, 0, SS_LEFT);
  b.label("精彩分享  敬请关注", {58, 254, 140, 16});
  b.link("Zelvo官方网站", {271, 213, 120, 16}, kIdSiteLink);
  b.link("Zelvo网上商店", {276, 235, 120, 16}, kIdShopLink);
}

void SettingsWindow::buildOptionsPage(HWND page) {
  PageBuilder b(page, font_.get(), children_);
  int y = 24;
  // Rows close up as options are added, so that the save button stays
  // above the page's last line.
  const int step = std::min(32, (kPageHeight - 104) / std::max(1, static_cast<int>(context_.options.size())));
  for (size_t n = 0; n < context_.options.size(); ++n, y += step) {
    const OptionRow& row = context_.options[n];
    // saveOptions reads the rows back by the same id order.
    const int id = kIdFirstOption + static_cast<int>(n);
    if (row.choices.empty()) {
      HWND box = b.checkBox(row.label, {30, y, 420, 20}, id, true);
      // A row without choices is a check box, ticked when its value is nonzero.
      SendMessageW(box, BM_SETCHECK, row.value ? BST_CHECKED : BST_UNCHECKED, 0);
      continue;
    }
    b.label(row.label, {30, y + 3, 200, 18});
    HWND list = b.add(L"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {230, y, 90, 20 + 200}, id);
    for (const std::string& choice : row.choices)
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text::widen(choice).c_str()));
    // The value is the choice's index; an index the list lacks leaves no entry selected.
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(row.value), 0);
  }
  b.button("保存选项", {30, y + 8, 117, 30}, kIdSaveOptions);
  b.label("", {160, y + 14, 80, 24}, kIdOptionsSaved);
  b.label("这些选项保存在程序目录下的 options.ini 中。", {30, kPageHeight - 30, 400, 18});
}

void SettingsWindow::buildSnippetsPage(HWND page) {
  PageBuilder b(page, font_.get(), children_);
  constexpr int kTop = 12, kStep = 24;
  int y = kTop;
  // One row per snippet, 24 pixels apart from y = 12. The save button follows the last row, at 12
  // + 24 × count + 8.
  for (std::size_t n = 0; n < context_.snippets->size(); ++n, y += kStep) {
    const editor::Snippet& snippet = (*context_.snippets)[n];
    const int row = static_cast<int>(n);
    b.label("常用语" + std::to_string(n + 1) + "：", {30, y + 3, 62, 18});
    HWND text = b.edit(snippet.text, {94, y, 270, 21}, kIdFirstSnippetText + row, 0);
    // Limits what can be typed into the box to kMaxSnippetLength characters.
    SendMessageW(text, EM_LIMITTEXT, kMaxSnippetLength, 0);
    HWND marker = b.checkBox("前加时间标记", {378, y + 1, 130, 20}, kIdFirstSnippetMarker + row, true);
    SendMessageW(marker, BM_SETCHECK, snippet.withMarker ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  b.button("保存常用语", {30, y + 8, 117, 30}, kIdSaveSnippets);
  b.label("", {160, y + 14, 80, 24}, kIdSnippetsSaved);
  b.label("按键在「快捷键」页设定，默认 Ctrl+1～Ctrl+9。", {250, y + 14, 270, 18});
}

// Draws the three about pictures with GDI+. If no Graphics can be made from the DC, nothing is
// drawn. The world transform maps the unscaled places to device pixels, while imageHandleAt picks
// the image for the scale. A picture without an image is skipped.
void SettingsWindow::paintAboutPage(HWND page, HDC dc) {
  toolkit::GpGraphics* raw = nullptr;
  if (toolkit::gp::GdipCreateFromHDC(dc, &raw) != Gdiplus::Ok) return;
  const toolkit::GraphicsPtr graphics(raw);
  const float scale = toolkit::scaleOfWindow(page);
  if (scale != 1.0f) toolkit::gp::GdipScaleWorldTransform(raw, scale, scale, Gdiplus::MatrixOrderPrepend);
  for (int n = 0; n < 3; ++n) {
    const Place p = kAboutPicturePlaces[n];
    if (toolkit::GpImage* image = aboutPictures_[n].imageHandleAt(scale))
      toolkit::drawImageStretched(graphics.get(), image,
                                  toolkit::makeRectF(float(p.x), float(p.y), float(p.width), float(p.height)), {}, false);
  }
}

LRESULT SettingsWindow::handlePage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // The page's controls send their notices to the page, so the control id, notification code
      // and control handle go on to onCommand.
      onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      // Labels, check boxes and group boxes draw their text without a background of their own; the
      // returned brush fills behind them, with the stock white as the fallback when pageBrush_ is
      // empty.
      SetBkMode(dc, TRANSPARENT);
      if (id == kIdSiteLink || id == kIdShopLink) SetTextColor(dc, kLinkColour);
      if (id == kIdKeyStatus && keysPage_.warning()) SetTextColor(dc, kWarningColour);
      // The read-only update text keeps the edit's own white.
      if (id == kIdUpdateText) SetBkColor(dc, RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(pageBrush_.get() ? pageBrush_.get() : GetStockObject(WHITE_BRUSH));
    }
    case WM_SETCURSOR: {
      // For WM_SETCURSOR, wParam is the window under the cursor. Returning TRUE keeps the default
      // handling from resetting the hand.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
      if (id == kIdSiteLink || id == kIdShopLink) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_PAINT:
      // pages_[3] holds tab 4, the about page; it is the only page that paints anything itself.
      if (page == pages_[3]) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(page, &ps);
        paintAboutPage(page, dc);
        EndPaint(page, &ps);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(page, message, wParam, lParam);
}

}  // namespace zelvo::settings
