// SettingsWindow: the host window, its tab strip and the modal loop; the
// commands of the page controls and apply. The pages themselves are built in
// settings_pages.cpp.
#include "settings/settings_window.h"

#include <string>
#include <utility>

#include "editor/format_rules.h"
#include "online/feedback_rules.h"
#include "online/link_launcher.h"
#include "online/web_addresses.h"
#include "pictures.h"
#include "platform/text_codec.h"
#include "settings/font_families.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::settings {
namespace {

constexpr char kAppliedText[] = "生效成功！";
constexpr int kTabIconSize = 32;
constexpr int kBandThickness = 42;
// The icons' places in the strip's image list, in the order they are added.
constexpr int kOptionsIcon = 5, kKeysIcon = 6;

std::string windowTextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text::narrow(text);
}

void centreOver(HWND window, HWND owner) {
  RECT area{};
  if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int width = toolkit::scaledLength(window, kSettingsWidth),
            height = toolkit::scaledLength(window, kSettingsHeight);
  const int x = area.left + (area.right - area.left - width) / 2;
  const int y = area.top + (area.bottom - area.top - height) / 2;
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

SettingsWindow::SettingsWindow() = default;

SettingsWindow::~SettingsWindow() { close(); }

void SettingsWindow::showModal(HWND owner, SettingsWindowContext context) {
  SettingsWindow window;
  if (!window.open(owner, std::move(context))) return;
  window.runModalLoop();
}

HWND SettingsWindow::open(HWND owner, SettingsWindowContext context) {
  if (window_ || !context.settings) return nullptr;
  context_ = std::move(context);
  owner_ = owner;
  colourTouched_ = {};
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  window_ = CreateWindowExW(0, toolkit::kHostWindowClass, kSettingsTitle,
                            WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            kSettingsWidth, kSettingsHeight, owner, nullptr, instance, nullptr);
  if (!window_) return nullptr;
  if (owner) {
    if (HICON small = toolkit::windowIcon(owner))
      SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
  host_.setMessageHook([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    // The owner comes back before this window goes, so that the system
    // activates the owner and not some other program's window.
    if (message == WM_CLOSE && modal_) modal_->release();
    if (message == WM_DESTROY) {
      for (HWND& page : pages_) page = nullptr;
      children_.clear();
    }
    return -1;
  });
  host_.attach(window_, {.colour = static_cast<toolkit::ColorRef>(context_.uiColor), .style = 1024, .fixedSize = 1});
  // Centred once it has its size at the window's scale.
  centreOver(window_, owner);

  host_.setScaleChangedHandler([this](HWND, float scale) { rescale(scale); });
  font_.reset(toolkit::createNativeFont(12, toolkit::scaleOfWindow(window_), L"宋体", GB2312_CHARSET));
  pageBrush_.reset(CreateSolidBrush(RGB(255, 255, 255)));
  buildTabStrip();
  fillSettingsControls();
  feedback_.emplace(online::FeedbackHost{.showMessage = [this](const std::string& text) { showFeedbackMessage(text); },
                                         .enableSubmit = [this](bool enabled) {
                                           if (HWND submit = control(kIdSubmit)) EnableWindow(submit, enabled);
                                         }},
                    context_.guestBook);

  // The whole program waits for it, the editor pane included.
  modal_.emplace(window_);
  ShowWindow(window_, context_.showCommand);
  return window_;
}

void SettingsWindow::rescale(float scale) {
  const platform::ScopedFont oldFont =
      std::exchange(font_, platform::ScopedFont(toolkit::createNativeFont(12, scale, L"宋体", GB2312_CHARSET)));
  children_.rescale(scale, oldFont.get(), font_.get());
  keysPage_.setFont(font_.get());
  // The about page's pictures and the keys page's field are drawn at the scale.
  for (HWND page : pages_)
    if (page) InvalidateRect(page, nullptr, TRUE);
}

void SettingsWindow::buildTabStrip() {
  icons_.init(kTabIconSize, kTabIconSize);
  for (std::string_view icon : {pictures::kTabUpdate, pictures::kTabHelp, pictures::kTabFeedback, pictures::kTabAbout,
                                 pictures::kTabOptions, pictures::kTabKeys})
    icons_.addBytes(icon);

  tabs_.create(window_, 10, 35, 538, 325, {.pageColour = toolkit::argb(254, 255, 255, 255)});
  const toolkit::Argb white = toolkit::argb(254, 255, 255, 255);
  tabs_.setStyle({.bandThickness = kBandThickness,
                  .imageList = icons_.id(),
                  .fillNormal = toolkit::argb(254, 192, 192, 192),
                  .fillHover = toolkit::argb(254, 255, 128, 192),
                  .fillSelected = toolkit::argb(254, 128, 224, 0),
                  .glossNormal = white,
                  .glossHover = white,
                  .glossSelected = white});
  const char* titles[kOptionsTab] = {" 检查更新 ", " 帮助设置 ", " 反馈建议 ", " 关于Zelvo ", " 选项 "};
  int pageCount = context_.options.empty() ? kPageCount : kOptionsTab;
  for (int tab = 1; tab <= pageCount; ++tab) {
    tabs_.insertTab(titles[tab - 1], tab);
    pages_[tab - 1] = createPage(tab);
    tabs_.bindWindow(tab, pages_[tab - 1]);
  }
  // The optional pages take the next tabs; the icons go by the page, not by
  // where its tab falls. The snippets page comes after the keys page, so
  // that the keys tab stays where it was; the band scrolls to show it.
  auto addPage = [&](const char* title, int icon, int& tab) {
    tab = ++pageCount;
    tabs_.insertTab(title, icon);
    pages_[tab - 1] = createPage(tab);
    tabs_.bindWindow(tab, pages_[tab - 1]);
  };
  if (context_.keyBindings) addPage(" 快捷键 ", kKeysIcon, keysTab_);
  if (context_.snippets) addPage(" 常用语 ", kOptionsIcon, snippetsTab_);
  tabs_.selectTab(1, true);
}

HWND SettingsWindow::control(int id) const {
  for (HWND page : pages_)
    if (HWND found = page ? GetDlgItem(page, id) : nullptr) return found;
  return nullptr;
}

void SettingsWindow::fillSettingsControls() {
  const editor::EditorSettings& s = *context_.settings;
  CheckDlgButton(page(2), kIdTabBox, s.tabHotkeyEnabled ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page(2), kIdShiftBox, s.shiftHotkeyEnabled ? BST_CHECKED : BST_UNCHECKED);

  for (int n = 0; n < kColourListCount; ++n) {
    HWND list = control(kIdFirstColourList + n);
    int match = CB_ERR;
    for (int item = 0; item < static_cast<int>(editor::kColourTable.size()) && match == CB_ERR; ++item)
      if (std::to_string(editor::kColourTable[item].value) == s.shortcutColours[n]) match = item;
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(match), 0);
  }

  const std::vector<std::string> families =
      context_.fontFamilies.empty() ? installedFontFamilies() : context_.fontFamilies;
  std::vector<std::wstring> wide;
  wide.reserve(families.size());
  size_t characters = 0;
  for (const std::string& family : families) {
    wide.push_back(text::widen(family));
    characters += wide.back().size() + 1;
  }
  for (int n = 0; n < kFontListCount; ++n) {
    HWND list = control(kIdFirstFontList + n);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, CB_INITSTORAGE, wide.size(), characters * sizeof(wchar_t));
    for (const std::wstring& family : wide) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(family.c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    SetWindowTextW(list, text::widen(s.shortcutFonts[n]).c_str());
  }

  SetDlgItemTextW(page(2), kIdApplied, L"");
  SetDlgItemTextW(page(1), kIdLatestVersion, text::widen(context_.update.latestVersion).c_str());
  SetDlgItemTextW(page(1), kIdUpdateText, text::widen(context_.update.updateDescription).c_str());
}

void SettingsWindow::onCommand(int id, int code, HWND control) {
  editor::EditorSettings& s = *context_.settings;
  const online::WebAddresses& web = online::webAddresses();
  if (KeysPage::owns(id)) return keysPage_.onCommand(id, code);
  if (id >= kIdFirstColourList && id < kIdFirstColourList + kColourListCount) {
    if (code == CBN_SELCHANGE) colourTouched_[id - kIdFirstColourList] = true;
    return;
  }
  if (code != BN_CLICKED && code != STN_CLICKED) return;
  switch (id) {
    case kIdTabBox: s.tabHotkeyEnabled = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; break;
    case kIdShiftBox: s.shiftHotkeyEnabled = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; break;
    // Shown for information: the keys always work, so the boxes stay ticked.
    case kIdF4Box:
    case kIdF5F6Box: SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0); break;
    case kIdApply: apply(); break;
    case kIdSaveOptions: saveOptions(); break;
    case kIdSaveSnippets: saveSnippets(); break;
    case kIdMoreHelp: online::openInBrowser(web.helpPage); break;
    case kIdDownload: online::openWithShell(context_.update.downloadAddress); break;
    case kIdReplies: online::openWithShell(web.guestBookReplies); break;
    case kIdSubmit: submitFeedback(); break;
    case kIdSiteLink: online::openWithShell(web.vendorSite); break;
    case kIdShopLink: online::openWithShell(web.shopPage); break;
    default: break;
  }
}

void SettingsWindow::apply() {
  editor::EditorSettings& s = *context_.settings;
  for (int n = 0; n < kFontListCount; ++n) s.shortcutFonts[n] = windowTextOf(control(kIdFirstFontList + n));
  for (int n = 0; n < kColourListCount; ++n) {
    HWND list = control(kIdFirstColourList + n);
    const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (selected != CB_ERR)
      s.shortcutColours[n] = std::to_string(static_cast<unsigned>(SendMessageW(list, CB_GETITEMDATA, selected, 0)));
    else if (colourTouched_[n])
      s.shortcutColours[n] = "-1";
    // else: a value from data.xml that is not in the table, which the user
    // left alone, stays as it was.
  }
  const bool saved = context_.saveEditorSettings && context_.saveEditorSettings(s);
  SetDlgItemTextW(page(2), kIdApplied, saved ? text::widen(kAppliedText).c_str() : L"");
}

void SettingsWindow::saveOptions() {
  std::vector<int> values;
  for (size_t n = 0; n < context_.options.size(); ++n) {
    HWND row = control(kIdFirstOption + static_cast<int>(n));
    const bool isChoice = !context_.options[n].choices.empty();
    values.push_back(isChoice ? static_cast<int>(SendMessageW(row, CB_GETCURSEL, 0, 0))
                              : SendMessageW(row, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
  }
  const bool saved = context_.saveOptions && context_.saveOptions(values);
  SetDlgItemTextW(page(kOptionsTab), kIdOptionsSaved, saved ? text::widen(kAppliedText).c_str() : L"");
}

void SettingsWindow::saveSnippets() {
  Snippets snippets;
  for (std::size_t n = 0; n < snippets.size(); ++n) {
    std::string text = windowTextOf(control(kIdFirstSnippetText + static_cast<int>(n)));
    // A line end or tab pasted into the box would end the snippet's line
    // in options.ini; the text keeps its other characters.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    snippets[n] = {std::move(text),
                   IsDlgButtonChecked(page(snippetsTab_), kIdFirstSnippetMarker + static_cast<int>(n)) == BST_CHECKED};
  }
  const bool saved = context_.saveSnippets && context_.saveSnippets(snippets);
  SetDlgItemTextW(page(snippetsTab_), kIdSnippetsSaved, saved ? text::widen(kAppliedText).c_str() : L"");
}

void SettingsWindow::submitFeedback() {
  if (!feedback_) return;
  feedback_->submitFeedback({.nickname = windowTextOf(control(kIdNickname)),
                             .qq = windowTextOf(control(kIdQq)),
                             .message = windowTextOf(control(kIdMessage))});
}

void SettingsWindow::showFeedbackMessage(const std::string& text) {
  if (context_.showFeedbackMessage) return context_.showFeedbackMessage(text);
  MessageBoxW(nullptr, text::widen(text).c_str(), text::widen(online::kFeedbackTitle).c_str(), MB_OK | MB_TASKMODAL);
}

bool SettingsWindow::handleDialogKey(MSG& msg) {
  if (!window_ || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  // The page that holds the control the key went to, however deep.
  HWND page = GetAncestor(msg.hwnd, GA_PARENT);
  while (page && GetParent(page) && GetParent(page) != window_) page = GetParent(page);
  return page && GetParent(page) == window_ && IsDialogMessageW(page, &msg);
}

void SettingsWindow::runModalLoop() {
  // The program ending closes the window; the quit goes on to the loop
  // that waits for it.
  platform::runModalLoop([this] { return !window_ || !IsWindow(window_); },
                         [this](MSG& msg) { return handleDialogKey(msg); });
  close();
}

void SettingsWindow::close() {
  // A post on its way ends here, without a message.
  feedback_.reset();
  modal_.reset();
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  pages_ = {};
  keysPage_.forget();
  keysTab_ = 0;
  snippetsTab_ = 0;
  // The strip and the icons leave the host before it detaches.
  tabs_.destroy();
  icons_.clear();
  host_.detach();
  for (toolkit::ImageObject& picture : aboutPictures_) picture.clear();
  font_.reset();
  pageBrush_.reset();
  if (owner_ && IsWindow(owner_)) SetForegroundWindow(owner_);
  owner_ = nullptr;
}

}  // namespace zelvo::settings
