// The help and settings window "帮助及设置" (558 x 370): a toolkit host with
// a tab strip over four page panels (update, help and settings, feedback,
// about), and the options, snippets and keys pages when the owner gives
// them. The panels are plain child windows with the platform's labels,
// check boxes, combo boxes and buttons, bound to their tabs.
//
// The hotkey options change the editor's settings at once; the shortcut
// fonts and colours only through apply, which also writes data.xml. A colour
// list that shows no entry (the stored value is not in the colour table) and
// that the user did not touch keeps the stored text on apply. The feedback
// page sends its form on a worker (online/feedback_sender.h); closing the
// window ends a post still on its way.
//
// UI thread only. Each opening builds the window afresh from the settings.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_settings.h"
#include "online/feedback_sender.h"
#include "online/update_details.h"
#include "editor/key_bindings.h"
#include "editor/snippet.h"
#include "platform/handles.h"
#include "platform/modal.h"
#include "settings/keys_page.h"
#include "settings/option_row.h"
#include "settings/settings_window_ids.h"
#include "toolkit/controls/tab_strip.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/image_list.h"
#include "toolkit/core/image_object.h"
#include "toolkit/core/scaled_children.h"

namespace zelvo::settings {

using Snippets = std::array<editor::Snippet, editor::kSnippetCount>;

struct SettingsWindowContext {
  editor::EditorSettings* settings = nullptr;  // read at opening; hotkey options and apply write it
  int uiColor = 0;                             // the background, 0x00BBGGRR
  online::UpdateDetails update;
  // Writes the editor settings to data.xml; true when the file was written.
  std::function<bool(const editor::EditorSettings&)> saveEditorSettings;
  // The feedback page: where its form goes (empty: the guest book of this
  // build) and how its messages show (empty: the system's plain message box
  // "信息：", task-modal).
  std::string guestBook;
  std::function<void(const std::string& text)> showFeedbackMessage;
  // The font lists' entries; empty: the installed font families.
  std::vector<std::string> fontFamilies;
  // The page " 选项 " (shown only with rows): the rows' values go back
  // in order on its save button; true when they were written.
  std::vector<OptionRow> options;
  std::function<bool(const std::vector<int>&)> saveOptions;
  // The page " 常用语 " (shown only with snippets): the texts on the
  // snippet keys and whether the current time marker goes before each; its
  // save button hands all nine back, true when they were written.
  std::optional<Snippets> snippets;
  std::function<bool(const Snippets&)> saveSnippets;
  // The page " 快捷键 " (shown only with bindings): the bindings in force;
  // its save button hands the whole edited set back, true when it was
  // written (the owner then applies it to the running program).
  std::optional<editor::KeyBindings> keyBindings;
  SaveKeyBindings saveKeyBindings;
  // How the window shows (tests open it hidden too: under Wine without a
  // window manager, every shown window takes two seconds to go).
  int showCommand = SW_SHOWNORMAL;
};

class SettingsWindow {
 public:
  SettingsWindow();
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // Shows the window owned by `owner` (disabled while it is open) and
  // returns once it is closed.
  static void showModal(HWND owner, SettingsWindowContext context);

  // The two halves of showModal, for tests: open builds and shows the
  // window (null when it could not be made); the window then lives until it
  // is closed or this object goes.
  HWND open(HWND owner, SettingsWindowContext context);
  void runModalLoop();
  void close();
  // Tab and the arrow keys move between a page's controls, as in a dialog;
  // true when the key was used so.
  bool handleDialogKey(MSG& msg);

  HWND window() const { return window_; }
  bool isOpen() const { return window_ != nullptr; }
  toolkit::TabStrip& tabStrip() { return tabs_; }
  HWND page(int tab) const { return tab >= 1 && tab <= kMaxPageCount ? pages_[tab - 1] : nullptr; }
  // The tab of the keys page; 0 when it is not shown.
  int keysTab() const { return keysTab_; }
  // The tab of the snippets page; 0 when it is not shown.
  int snippetsTab() const { return snippetsTab_; }
  const KeysPage& keysPage() const { return keysPage_; }
  // The control with this id on any page; null when there is none.
  HWND control(int id) const;

 private:
  LRESULT handlePage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

  void buildTabStrip();
  HWND createPage(int tab);
  void buildUpdatePage(HWND page);
  void buildHelpPage(HWND page);
  void buildFeedbackPage(HWND page);
  void buildAboutPage(HWND page);
  void buildOptionsPage(HWND page);
  void saveOptions();
  void buildSnippetsPage(HWND page);
  void saveSnippets();
  void fillSettingsControls();
  void onCommand(int id, int code, HWND control);
  void apply();
  void submitFeedback();
  void showFeedbackMessage(const std::string& text);
  void paintAboutPage(HWND page, HDC dc);
  // The window moved to a screen of another scale: the pages, their
  // controls and the font take it.
  void rescale(float scale);

  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  // The rest of the program, held while the window is open.
  std::optional<platform::ModalScope> modal_;
  SettingsWindowContext context_;
  toolkit::HostWindow host_;
  toolkit::ImageList icons_;
  toolkit::TabStrip tabs_;
  std::array<HWND, kMaxPageCount> pages_{};
  std::array<bool, kColourListCount> colourTouched_{};
  platform::ScopedFont font_;
  // The pages and every control on them, at their client places.
  toolkit::ScaledChildren children_;
  platform::ScopedBrush pageBrush_;
  std::array<toolkit::ImageObject, 3> aboutPictures_;
  KeysPage keysPage_;
  int keysTab_ = 0;
  int snippetsTab_ = 0;
  // While the window is open; closing it ends a post on its way.
  std::optional<online::FeedbackSender> feedback_;
};

}  // namespace zelvo::settings
