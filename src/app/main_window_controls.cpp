/*
 * Creates the main window's controls from a placement table and turns their clicks into core
 * commands sent through execute, which drops them when no core is connected. The core, once
 * connected, calls back through the shown methods to change pictures, labels, the seek bar, the
 * waveform strip and the history list. Every control of the lower area sits at its table place
 * plus waveformBand(), and relayoutMainWindow ties the right and bottom controls to the window's
 * edges. Display flags and timings kept along the way go to answerProbe when inspect is asked.
 */
#include "app/main_window_controls.h"

#include <algorithm>

#include "audio/level_meter.h"
#include "app/appearance.h"
#include "app/audio_file_filters.h"
#include "app/probe_answers.h"
#include "app/options_page.h"
#include "editor/document_dialogs.h"
#include "audio/playback_rules.h"
#include "core/options_file.h"
#include "online/update_rules.h"
#include "pictures.h"
#include "platform/file_dialog.h"
#include "platform/module_path.h"
#include "platform/text_codec.h"
#include "settings/settings_window.h"
#include "toolkit/controls/caption_button.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/dialogs/message_box.h"

namespace zelvo {
namespace {

namespace pics = pictures;

// The normal, hover and pressed pictures of an image button, in the order create and setImages
// take them.
struct Pictures {
  std::string_view normal, hover, pressed;
};

// A button's place in client pixels, its tooltip and pictures; an entry's index in kButtons is the
// button's constant (kPlayPauseButton and the rest), which also indexes buttons_, so the table's
// order must match those constants.
struct ButtonPlace {
  int x, y, width, height;
  const char* tooltip;
  Pictures pictures;
};

// The main window's buttons in creation order (client pixels at 680 x 440).
const ButtonPlace kButtons[kMainButtonCount] = {
    {110, 35, 45, 45, "播放/暂停 F4,Tab", {pics::kPlayNormal, pics::kPlayHover, pics::kPlayPressed}},
    {65, 35, 45, 45, "快退5秒 F5,左shift", {pics::kBackNormal, pics::kBackHover, pics::kBackPressed}},
    {155, 35, 45, 45, "快进5秒 F6,右shift", {pics::kForwardNormal, pics::kForwardHover, pics::kForwardPressed}},
    {20, 35, 45, 45, "打开音频 Alt+O", {pics::kOpenAudioNormal, pics::kOpenAudioHover, pics::kOpenAudioPressed}},
    {200, 35, 45, 45, "变速播放 Alt+←,→", {pics::kSpeed10Normal, pics::kSpeed10Hover, pics::kSpeed10Pressed}},
    {260, 35, 45, 45, "新建文档 Ctrl+N", {pics::kNewDocumentNormal, pics::kNewDocumentHover, pics::kNewDocumentPressed}},
    {305, 35, 45, 45, "打开文档 Ctrl+O", {pics::kOpenDocumentNormal, pics::kOpenDocumentHover, pics::kOpenDocumentPressed}},
    {350, 35, 45, 45, "保存文档 Ctrl+S", {pics::kSaveDocumentNormal, pics::kSaveDocumentHover, pics::kSaveDocumentPressed}},
    {395, 35, 45, 45, "另存文档 Ctrl+Shift+S",
     {pics::kSaveDocumentAsNormal, pics::kSaveDocumentAsHover, pics::kSaveDocumentAsPressed}},
    {440, 35, 45, 45, "撤销 Ctrl+Z", {pics::kUndoNormal, pics::kUndoHover, pics::kUndoPressed}},
    {485, 35, 45, 45, "重做 Ctrl+Y", {pics::kRedoNormal, pics::kRedoHover, pics::kRedoPressed}},
    {530, 35, 45, 45, "剪切 Ctrl+X", {pics::kCutNormal, pics::kCutHover, pics::kCutPressed}},
    {575, 35, 45, 45, "复制 Ctrl+C", {pics::kCopyNormal, pics::kCopyHover, pics::kCopyPressed}},
    {620, 35, 45, 45, "粘贴 Ctrl+V", {pics::kPasteNormal, pics::kPasteHover, pics::kPastePressed}},
    {652, 98, 16, 16, "收缩编辑框", {pics::kCollapseEditorNormal, pics::kCollapseEditorHover, pics::kCollapseEditorPressed}},
    {15, 395, 32, 32, "展开编辑框", {pics::kExpandEditorNormal, pics::kExpandEditorHover, pics::kExpandEditorPressed}},
    {550, 98, 50, 20, "讲课模式", {pics::kLectureNormal, pics::kLectureHover, pics::kLecturePressed}},
    {430, 362, 64, 64, " Zelvo打字团队\r\n录音整理服务介绍", {pics::kServiceNormal, pics::kServiceHover, pics::kServicePressed}},
    {520, 362, 64, 64, "Zelvo打字团队\r\n客服01:（在线）", {pics::kSupport1Normal, pics::kSupport1Hover, pics::kSupport1Pressed}},
    {590, 362, 64, 64, "Zelvo打字团队\r\n客服02:（在线）", {pics::kSupport2Normal, pics::kSupport2Hover, pics::kSupport2Pressed}},
    {350, 364, 60, 60, "优选特卖", {pics::kOffersNormal, pics::kOffersHover, pics::kOffersPressed}},
    {270, 364, 60, 60, "百度", {pics::kSearchNormal, pics::kSearchHover, pics::kSearchPressed}},
    {610, 145, 32, 32, "播放网络音频", {pics::kPlayAddressNormal, pics::kPlayAddressHover, pics::kPlayAddressPressed}},
    {610, 210, 32, 32, "删除一条记录", {pics::kDeleteEntryNormal, pics::kDeleteEntryHover, pics::kDeleteEntryPressed}},
    {610, 255, 32, 32, "清空全部记录", {pics::kClearEntriesNormal, pics::kClearEntriesHover, pics::kClearEntriesPressed}},
};

// The step goes through playback::effectiveStep, is clamped into the kept range and offset from
// kSlowestKeptStep, so a step at the slowest end picks the first row and one at the fastest the
// last; the table needs one row for each step of that range.
Pictures speedPictures(int step) {
  static const Pictures kSpeeds[] = {
      {pics::kSpeed5Normal, pics::kSpeed5Hover, pics::kSpeed5Pressed},
      {pics::kSpeed6Normal, pics::kSpeed6Hover, pics::kSpeed6Pressed},
      {pics::kSpeed7Normal, pics::kSpeed7Hover, pics::kSpeed7Pressed},
      {pics::kSpeed8Normal, pics::kSpeed8Hover, pics::kSpeed8Pressed},
      {pics::kSpeed9Normal, pics::kSpeed9Hover, pics::kSpeed9Pressed},
      {pics::kSpeed10Normal, pics::kSpeed10Hover, pics::kSpeed10Pressed},
      {pics::kSpeed11Normal, pics::kSpeed11Hover, pics::kSpeed11Pressed},
      {pics::kSpeed12Normal, pics::kSpeed12Hover, pics::kSpeed12Pressed},
      {pics::kSpeed13Normal, pics::kSpeed13Hover, pics::kSpeed13Pressed},
      {pics::kSpeed14Normal, pics::kSpeed14Hover, pics::kSpeed14Pressed},
      {pics::kSpeed15Normal, pics::kSpeed15Hover, pics::kSpeed15Pressed},
      {pics::kSpeed16Normal, pics::kSpeed16Hover, pics::kSpeed16Pressed},
      {pics::kSpeed17Normal, pics::kSpeed17Hover, pics::kSpeed17Pressed},
      {pics::kSpeed18Normal, pics::kSpeed18Hover, pics::kSpeed18Pressed},
      {pics::kSpeed19Normal, pics::kSpeed19Hover, pics::kSpeed19Pressed},
      {pics::kSpeed20Normal, pics::kSpeed20Hover, pics::kSpeed20Pressed},
  };
  step = std::clamp(playback::effectiveStep(step), playback::kSlowestKeptStep, playback::kFastestKeptStep);
  return kSpeeds[step - playback::kSlowestKeptStep];
}

constexpr toolkit::Argb kWhite = toolkit::toArgb(0xFFFFFF);
constexpr unsigned kMessageShownMilliseconds = 3000, kFadeStepMilliseconds = 50;
constexpr int kFadeSteps = 50;

// The address box's first text: what to type there, with an example.
constexpr char kAddressHint[] =
    "请输入网络音频地址，支持百度网盘地址解析（https://pan.baidu.com/share/link?shareid=1234567890&uk=1234567890）";

RECT windowRectOf(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

// The window's size in the client pixels its controls are placed in.
SIZE clientSizeOf(HWND hwnd) {
  // The window rectangle is converted with the window's scale into the client pixels the placement
  // table uses.
  const RECT rect = windowRectOf(hwnd);
  const float scale = toolkit::scaleOfWindow(hwnd);
  return {toolkit::clientLength(rect.right - rect.left, scale), toolkit::clientLength(rect.bottom - rect.top, scale)};
}

// The waveform strip under the labels, as wide as the seek bar in a window
// of the first size and following the window's width.
constexpr int kWaveformLeft = 20, kWaveformTop = 121, kWaveformHeight = 53, kWaveformMargins = 40;
// The controls of the lower area, which sit below the waveform's band.
constexpr int kAddressBoxY = 150, kHistoryListY = 190, kBusyY = 151;
// The clean-up and boost label, just over the address box: it moves down with
// it, where it would otherwise sit on the strip.
constexpr int kVoiceFilterLabelY = 122;
// A marker's tooltip shows its line up to this many characters.
constexpr std::size_t kMarkerTipCharacters = 60;

// The tooltip is the marker's line, or the marker in 【】 when the line is empty; it is counted in
// UTF-16 units, so a line of 61 units shows as its first 60 and an ellipsis, and one of 60 shows
// whole.
std::string markerTip(const lecture::MarkerLine& marker) {
  const std::u16string line = text::utf8ToUtf16(marker.line.empty() ? "【" + marker.marker + "】" : marker.line);
  if (line.size() <= kMarkerTipCharacters) return text::utf16ToUtf8(line);
  return text::utf16ToUtf8(line.substr(0, kMarkerTipCharacters)) + "…";
}


}  // namespace

MainWindowControls::MainWindowControls(AppState& state, editor::EditorWindow& editor)
    : state_(state), editor_(editor), findWindow_(editor) {}

// The fade is cancelled first, so no message-line tick runs on a dying object; connect(nullptr)
// detaches the find window as well.
MainWindowControls::~MainWindowControls() {
  fade_.cancel();
  connect(nullptr);
}

// The old core is unsubscribed before the new one is taken, and the find window follows the same
// core.
void MainWindowControls::connect(core::Core* core) {
  if (core_) core_->unsubscribe(*this);
  core_ = core;
  if (core_) core_->subscribe(*this);
  findWindow_.connect(core);
}

// With no core connected every command is dropped and false comes back.
bool MainWindowControls::execute(const core::Command& command) { return core_ && core_->execute(command); }

// The seek bar's two thumb pictures, each button's normal picture in table order, then the logo:
// the pictures shown as the window first appears.
std::vector<std::string_view> MainWindowControls::startupPictures() {
  std::vector<std::string_view> pictures{pics::kSeekThumb, pics::kSeekThumbHover};
  for (const ButtonPlace& place : kButtons) pictures.push_back(place.pictures.normal);
  pictures.push_back(pics::kLogo);
  return pictures;
}

// Records hwnd_ too, so later calls have the window even before createControls runs.
void MainWindowControls::createSeekBar(HWND hwnd) {
  hwnd_ = hwnd;
  seekBar_.create(hwnd, 20, 80, 640, 21,
                  {.trackHeight = 6,
                   .value = 0,
                   .playedColour1 = toolkit::toArgb(0x00FF00),
                   .secondaryColour = toolkit::toArgb(0xECECEC),
                   .thumb = 1,
                   .thumbImage = pics::kSeekThumb,
                   .thumbHoverImage = pics::kSeekThumbHover,
                   .rounded = 0});
}

void MainWindowControls::createControls(HWND hwnd) {
  hwnd_ = hwnd;
  // Each button is created at its table place; the lower-area controls below are created already
  // shifted by the current band.
  for (int n = 0; n < kMainButtonCount; ++n) {
    const ButtonPlace& place = kButtons[n];
    buttons_[n].create(hwnd, place.x, place.y, place.width, place.height, place.pictures.normal,
                       place.pictures.hover, place.pictures.pressed);
    buttons_[n].tooltip(std::string(place.tooltip));
  }
  // A freshly created play button shows the play pictures, so the flag starts false.
  pauseIconsShown_ = false;
  const toolkit::LabelOptions white{.textColour = kWhite};
  positionLabel_.create(hwnd, "", 30, 100, 40, 16, white);
  toolkit::LabelOptions right = white;
  right.alignment = 5;
  lengthLabel_.create(hwnd, "", 610, 100, 40, 16, right);
  messageLine_.create(hwnd, "", 100, 100, 430, 16, white);
  // Under the lecture button and the length, over the address box.
  voiceFilterLabel_.create(hwnd, "", 500, kVoiceFilterLabelY + waveformBand(), 150, 16, right);
  for (toolkit::Label* label : {&positionLabel_, &lengthLabel_, &messageLine_, &voiceFilterLabel_})
    label->automaticContrast(1);
  // Without a connected core the label stays empty until the core reports its filter.
  if (core_) voiceFilterShown(core_->voiceFilter().cleanup, core_->voiceFilter().boostDb);
  createWaveform(hwnd);
  createHistoryList(hwnd);
  addressBox_.create(hwnd, kAddressHint, 50, kAddressBoxY + waveformBand(), 550, 20,
                     {.textColour = toolkit::argb(230, 192, 192, 192),
                      .backgroundColour = toolkit::argb(30, 0, 0, 0),
                      .border = toolkit::argb(190, 0, 96, 192)});
  logo_.create(hwnd, 80, 370, 165, 45, pics::kLogo, false, false);
  for (toolkit::ImageButton& button : buttons_) button.cursor(32649);  // the hand
  // The same placement relayout uses, so the lower controls match the band from the start.
  placeLowerControls();
}

void MainWindowControls::createWaveform(HWND hwnd) {
  // The width is the client width less 40, so at 680 it is 640, the seek bar's width from x 20;
  // max keeps it at zero in a very narrow window. It starts visible only if waveformShown_ is
  // already set.
  waveform_.create(hwnd, kWaveformLeft, kWaveformTop, std::max(0, int(clientSizeOf(hwnd).cx) - kWaveformMargins),
                   kWaveformHeight, {}, waveformShown_ ? 1 : 0);
  // A click or a drag seeks, holding lecture mode's follower as the seek
  // bar's thumb does.
  waveform_.setEvents({.seek = [this](double seconds) { execute(core::command::SeekToSeconds{seconds}); },
                       .held = [this](bool held) { execute(core::command::HoldSeekBar{held}); }});
}

// The list at (50, 190), 550 x 146, columns " 序号 " and " 播放历史 ".
void MainWindowControls::createHistoryList(HWND hwnd) {
  // The two columns take 40 + 492 = 532 of the list's 550 pixels.
  historyList_.create(hwnd, 50, kHistoryListY + waveformBand(), 550, 146);
  historyList_.insertColumn(std::nullopt, " 序号 ", 40);
  historyList_.insertColumn(std::nullopt, " 播放历史 ", 492);
}

void MainWindowControls::installCallbacks() {
  // Clicks on every host control come to dispatchMainCommand; the seek bar's press and release
  // bracket a drag with HoldSeekBar true and false, and each change between becomes a
  // SeekToPercent.
  host_.setClickHandler([this](HWND hwnd, int id, toolkit::Control* control, int kind) {
    dispatchMainCommand(hwnd, id, control, kind);
  });
  historyList_.setDoubleClickCallback([this](int row) { onHistoryDoubleClick(row); });
  host_.setSizeHandler([this](HWND, int, int) { relayoutMainWindow(); });
  seekBar_.setChangeCallback([this](int percent, int) { execute(core::command::SeekToPercent{percent}); });
  seekBar_.bindEvent(WM_LBUTTONDOWN, [this](int, int, WPARAM, LPARAM, int) { execute(core::command::HoldSeekBar{true}); });
  seekBar_.bindEvent(WM_LBUTTONUP, [this](int, int, WPARAM, LPARAM, int) { execute(core::command::HoldSeekBar{false}); });
  host_.setBackgroundRepaintedHandler([this](HWND, toolkit::GpGraphics*, HDC, int, int) {
    // A repaint of the host's background reaches the core only when one is connected.
    if (core_) core_->onBackgroundRepainted();
  });
}

std::optional<core::Command> MainWindowControls::buttonCommand(int button) {
  using namespace core::command;
  // Only the open-audio case does work here: it asks for the file first, so a cancelled dialog
  // sends no command. An index with no case gives nullopt.
  switch (button) {
    case kPlayPauseButton: return TogglePlayPause{};
    case kBackButton: return SeekBackward{};
    case kForwardButton: return SeekForward{};
    case kOpenAudioButton: {
      std::optional<std::filesystem::path> chosen = chooseAudioFile();
      if (!chosen) return std::nullopt;
      return OpenAudioFile{std::move(*chosen)};
    }
    case kSpeedButton: return CycleSpeed{};
    case kNewDocumentButton: return NewDocument{};
    case kOpenDocumentButton: return OpenDocument{};
    case kSaveDocumentButton: return SaveDocument{};
    case kSaveAsButton: return SaveDocumentAs{};
    case kUndoButton: return EditTranscript{Edit::Undo};
    case kRedoButton: return EditTranscript{Edit::Redo};
    case kCutButton: return EditTranscript{Edit::Cut};
    case kCopyButton: return EditTranscript{Edit::Copy};
    case kPasteButton: return EditTranscript{Edit::Paste};
    case kCollapseButton: return CollapseEditor{};
    case kExpandButton: return ExpandEditor{};
    case kLectureButton: return ToggleLectureMode{};
    case kPlayAddressButton: return PlayNetworkAddress{addressBox_.text()};
    case kDeleteEntryButton: return DeleteHistoryEntry{historyList_.selectedRow()};
    case kClearEntriesButton: return ClearHistory{};
    case kServiceButton: return OpenLink{Link::Service};
    case kSupport1Button: return OpenLink{Link::Support1};
    case kSupport2Button: return OpenLink{Link::Support2};
    case kOffersButton: return OpenLink{Link::Offers};
    case kSearchButton: return OpenLink{Link::Search};
    default: return std::nullopt;
  }
}

void MainWindowControls::dispatchMainCommand(HWND, int controlId, toolkit::Control*, int kind) {
  // Caption buttons are told apart by the flag the host gives them, not by their id; an unknown
  // flag does nothing.
  if (kind == toolkit::kKindCaptionButton) {
    switch (host_.captionButtonFlag(controlId)) {
      case kPaletteCaptionFlag: execute(core::command::ShowPaletteWindow{}); break;
      case kSettingsCaptionFlag: execute(core::command::ShowSettingsWindow{}); break;
      case kShopCaptionFlag: execute(core::command::OpenLink{core::command::Link::Shop}); break;
      default: break;
    }
    return;
  }
  // Other control kinds are ignored; the clicked button is found by comparing control ids across
  // the table.
  if (kind != toolkit::kKindImageButton) return;
  for (int n = 0; n < kMainButtonCount; ++n) {
    if (buttons_[n].controlId() != controlId) continue;
    const std::optional<core::Command> command = buttonCommand(n);
    if (!command) return;
    // Redo and the clipboard's buttons act as their keys would in the
    // transcript: with the focus there.
    if (const auto* edit = std::get_if<core::command::EditTranscript>(&*command);
        edit && edit->edit != core::command::Edit::Undo)
      editor_.focusTranscript();
    execute(*command);
    return;
  }
}

void MainWindowControls::onHistoryDoubleClick(int row) {
  // Rows below 1 send nothing.
  if (row >= 1) execute(core::command::ReplayHistoryEntry{row});
}

// --- what the core asks ----------------------------------------------------------

void MainWindowControls::openDatePicker() { editor_.openDatePicker(); }

// The editor's keys are rebound from the key lines the options carry.
void MainWindowControls::optionsApplied(const Options& options) { editor_.keys().bindAsOptionsSay(options.keyBindings); }

// Returns nullopt when the dialog is cancelled; the filters come from audioFileFilters, all files
// first.
std::optional<std::filesystem::path> MainWindowControls::chooseAudioFile() {
  platform::FileChoice choice;
  choice.title = L"选择要打开的音频文件";
  // Everything first, as always; then what the audio library plays, as the
  // recordings and the videos (of which the sound is played) people send.
  for (AudioFileFilter& filter : audioFileFilters())
    choice.filters.push_back({std::move(filter.name), std::move(filter.pattern)});
  choice.initialFolder = platform::desktopFolder();
  // The name as the system gave it, UTF-16 all the way to the audio library.
  const std::optional<platform::ChosenFile> chosen = platform::chooseFile(hwnd_, choice);
  if (!chosen) return std::nullopt;
  return chosen->path;
}

std::optional<editor::DocumentChoice> MainWindowControls::chooseOpenDocumentPath() {
  return editor::chooseOpenDocumentPath(hwnd_);
}

std::optional<editor::DocumentChoice> MainWindowControls::chooseSaveDocumentPath() {
  return editor::chooseSaveDocumentPath(hwnd_);
}

void MainWindowControls::showFindWindow(bool replace, const std::string& text) {
  findWindow_.show(hwnd_, replace, text);
}

int MainWindowControls::showMessageBox(const std::string& text, const std::string& title, int buttons, int icon) {
  return toolkit::showMessageBox(hwnd_, text, buttons, title, icon);
}

// options.ini is written first: when that fails the state, the core and the strip stay as they
// were and false goes back to the page; on success all three follow the new options.
bool MainWindowControls::saveOptionsFile(const Options& options) {
  if (!saveOptions(platform::executableDirectory(), options)) return false;
  state_.options = options;
  execute(core::command::ApplyOptions{options});
  showWaveform(hwnd_, options.showWaveform);
  return true;
}

// Modal over the main window; the hotkey options it changes hold at once,
// fonts and colours once applied, which also writes data.xml.
void MainWindowControls::showSettingsWindow() {
  settings::SettingsWindowContext context;
  context.settings = &state_;
  context.uiColor = state_.uiColor;
  context.update = state_.update;
  context.saveEditorSettings = [this](const editor::EditorSettings& from) {
    return state_.settings.saveEditorSettings(from);
  };
  // The options page works on options.ini: read afresh, written back with
  // what it does not show (unknown keys) kept.
  const std::filesystem::path home = platform::executableDirectory();
  // Read once, for what the pages show when the window opens.
  const Options onFile = loadOptions(home);
  context.options = optionRows(onFile);
  // Each save handler reads options.ini again before changing only its own part, so saves from two
  // pages in one session keep each other's changes instead of going back to the file as it was at
  // opening.
  context.saveOptions = [this, home](const std::vector<int>& values) {
    Options options = loadOptions(home);
    applyOptionRows(options, values);
    return saveOptionsFile(options);
  };
  // The snippets page likewise: only the snippet lines change.
  context.snippets = onFile.snippets;
  context.saveSnippets = [this, home](const settings::Snippets& snippets) {
    Options options = loadOptions(home);
    options.snippets = snippets;
    return saveOptionsFile(options);
  };
  // The keys page starts from the keys in force and writes the key lines
  // of options.ini; lines for bindings this version does not know stay.
  context.keyBindings = editor_.hotkeys().state().bindings;
  context.saveKeyBindings = [this, home](const editor::KeyBindings& bindings) {
    Options options = loadOptions(home);
    options.keyBindings = keyBindingLines(options.keyBindings, bindings);
    return saveOptionsFile(options);
  };
  // Returns once the settings window closes.
  settings::SettingsWindow::showModal(hwnd_, std::move(context));
}

void MainWindowControls::showPaletteWindow() {
  // The palette window runs over this object's host and window.
  zelvo::showPaletteWindow(state_, host_, hwnd_, platform::executableDirectory());
}

// --- layout ----------------------------------------------------------------------

void MainWindowControls::relayoutMainWindow() {
  // Nothing to lay out before the window exists.
  if (!hwnd_) return;
  const RECT main = windowRectOf(hwnd_);
  const SIZE client = clientSizeOf(hwnd_);
  const int width = client.cx, height = client.cy;
  // A control already in its place is not drawn again (the WM_SIZE after
  // WM_CREATE, a restore).
  auto moveTo = [&](int n, std::optional<float> x, std::optional<float> y) {
    const toolkit::RectF at = buttons_[n].bounds();
    if ((!x || *x == at.x) && (!y || *y == at.y)) return;
    buttons_[n].setBounds(x, y, std::nullopt, std::nullopt);
  };
  // Positions follow the client size: at 680 x 440 the collapse button lands at x 652 and the
  // expand button at y 395, their places in the table.
  moveTo(kCollapseButton, float(width - 28), std::nullopt);
  moveTo(kExpandButton, std::nullopt, float(height - 45));
  moveTo(kSupport2Button, float(width - 80), float(height - 78));
  moveTo(kSupport1Button, float(width - 160), float(height - 78));
  moveTo(kServiceButton, float(width - 240), float(height - 78));
  moveTo(kOffersButton, float(width - 325), float(height - 78));
  moveTo(kSearchButton, float(width - 420), float(height - 78));
  // Like the buttons, the logo moves only when a coordinate differs.
  if (logo_.bounds().x != float(width - 595) || logo_.bounds().y != float(height - 68))
    logo_.setBounds(float(width - 595), float(height - 68), std::nullopt, std::nullopt);
  // Only the width follows the window; the strip's left, top and height stay.
  if (const float wide = float(std::max(0, width - kWaveformMargins)); waveform_.bounds().width != wide)
    waveform_.setBounds(std::nullopt, std::nullopt, wide, std::nullopt);
  // The lower controls are placed after the buttons, and the editor follows the window's rectangle
  // last.
  placeLowerControls();
  editor_.relayout(main);
}

void MainWindowControls::placeLowerControls() {
  // Each lower control goes to its table y plus the band and is left alone when already there; the
  // label and the busy animation are checked for creation because they may not exist yet, and the
  // animation exists only while an address opens.
  const float band = float(waveformBand());
  for (int n : {kPlayAddressButton, kDeleteEntryButton, kClearEntriesButton})
    if (const float y = float(kButtons[n].y) + band; buttons_[n].bounds().y != y)
      buttons_[n].setBounds(std::nullopt, y, std::nullopt, std::nullopt);
  if (const float y = float(kAddressBoxY) + band; addressBox_.bounds().y != y)
    addressBox_.setBounds(std::nullopt, y, std::nullopt, std::nullopt);
  if (const float y = float(kVoiceFilterLabelY) + band; voiceFilterLabel_.isCreated() && voiceFilterLabel_.bounds().y != y)
    voiceFilterLabel_.setBounds(std::nullopt, y, std::nullopt, std::nullopt);
  if (const float y = float(kHistoryListY) + band; historyList_.bounds().y != y)
    historyList_.setBounds(std::nullopt, y, std::nullopt, std::nullopt);
  if (const float y = float(kBusyY) + band; busyAnimation_.isCreated() && busyAnimation_.bounds().y != y)
    busyAnimation_.setBounds(std::nullopt, y, std::nullopt, std::nullopt);
}

void MainWindowControls::showWaveform(HWND hwnd, bool shown) {
  hwnd_ = hwnd;
  // An unchanged state does nothing. grow is taken while waveformBand() still gives the band
  // before the change, so it is the new band less the old.
  if (shown == waveformShown_) return;
  const int grow = (shown ? kWaveformBand : 0) - waveformBand();
  waveformShown_ = shown;
  // The editor learns the new band even before the window exists.
  editor_.setBand(waveformBand());
  if (!hwnd_) return;
  // A maximised window keeps its size: the editor gives the band up instead.
  if (!IsZoomed(hwnd_) && !IsIconic(hwnd_)) {
    // In client pixels until the host is attached, which scales the whole.
    const RECT main = windowRectOf(hwnd_);
    // The height changes by the band converted to device pixels with the host's scale; a negative
    // grow shrinks the window as the strip hides.
    const int height = main.bottom - main.top + toolkit::deviceLength(grow, host_.scale());
    SetWindowPos(hwnd_, nullptr, 0, 0, main.right - main.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Before createWaveform has run only the flag and the window size change; creating the strip
  // reads the flag.
  if (!waveform_.isCreated()) return;
  // Positions reported while the strip was hidden were dropped, so it takes the current one before
  // it shows.
  if (shown && core_) waveform_.setPosition(core_->positionSeconds());
  waveform_.visible(shown ? 1 : 0);
  relayoutMainWindow();
}

void MainWindowControls::editorPaneShown(bool collapsed) {
  // Expanding needs the window's rectangle, so without a window only collapsing happens.
  if (collapsed)
    editor_.collapseEditor();
  else if (hwnd_)
    editor_.expandEditor(windowRectOf(hwnd_));
}

// --- the message line ------------------------------------------------------------

void MainWindowControls::flashMessage(const std::string& text) {
  // A new message cancels any fade under way and starts in full white, so an older message's
  // timers cannot empty the new one.
  fade_.cancel();
  messageLine_.setTextColour(kWhite);
  messageLine_.text(text);
  // Three seconds as it is, then 50 steps of 50 ms that dim it, then empty.
  // Both phases run on the UI thread's animation clock: the first one hands
  // over to the second by replacing the ticket, which ends it.
  fade_ = toolkit::animateEvery(kMessageShownMilliseconds, [this] {
    // The first dim frame is drawn here; the new ticker's counter starts at 1 and is incremented
    // before each call, so its ticks pass 2 to 51, and at 51 the line empties and the ticker
    // stops.
    fadeMessageLine(1);
    fade_ = toolkit::animateEvery(kFadeStepMilliseconds, [this, step = 1]() mutable { return fadeMessageLine(++step); });
    // Returning false ends the three-second ticket; fade_ already holds the fading one.
    return false;
  });
}

bool MainWindowControls::fadeMessageLine(int step) {
  // Past the last step the line empties and goes back to white for the next message.
  if (step > kFadeSteps) {
    messageLine_.text("");
    messageLine_.setTextColour(kWhite);
    return false;
  }
  // Alpha falls by 5 a step: step 1 gives 250 and step 50 gives 5, so kFadeSteps and the factor 5
  // must change together.
  messageLine_.setTextColour(toolkit::withAlpha(kWhite, 255 - 5 * step));
  return true;
}

void MainWindowControls::showFirstTip() {
  // tipIndex_ counts from 1, so tip n is tips_[n - 1].
  tipIndex_ = 1;
  flashMessage(tips_[0]);
}

void MainWindowControls::tipDue() {
  // nextTipIndex gives the tip after the current one, shown as tips_[index - 1].
  tipIndex_ = nextTipIndex(tipIndex_);
  flashMessage(tips_[static_cast<std::size_t>(tipIndex_ - 1)]);
}

void MainWindowControls::lectureMessageShown(const std::string& text) {
  // A tip still fading would empty the line under the follower.
  fade_.cancel();
  messageLine_.setTextColour(kWhite);
  // Setting only a changed text spares a redraw on each follower update.
  if (messageLine_.text() != text) messageLine_.text(text);
}

void MainWindowControls::showSupportOffline(int service) {
  // Only services 1 and 2 have buttons; any other number is ignored. Service n sets
  // supportOffline_[n - 1].
  if (service != 1 && service != 2) return;
  toolkit::ImageButton& button = buttons_[service == 1 ? kSupport1Button : kSupport2Button];
  if (service == 1)
    button.setImages(pics::kSupport1OfflineNormal, pics::kSupport1OfflineHover, pics::kSupport1OfflinePressed);
  else
    button.setImages(pics::kSupport2OfflineNormal, pics::kSupport2OfflineHover, pics::kSupport2OfflinePressed);
  button.tooltip(online::offlineTooltip(service));
  supportOffline_[service - 1] = true;
}

// --- the player bar --------------------------------------------------------------

void MainWindowControls::playingShown(bool pausePictures) {
  // pauseIconsShown_ records which pictures are up, for inspect; the play pictures are the
  // table's.
  if (pausePictures) {
    buttons_[kPlayPauseButton].setImages(pics::kPauseNormal, pics::kPauseHover, pics::kPausePressed);
  } else {
    const Pictures& p = kButtons[kPlayPauseButton].pictures;
    buttons_[kPlayPauseButton].setImages(p.normal, p.hover, p.pressed);
  }
  pauseIconsShown_ = pausePictures;
}

void MainWindowControls::speedShown(int speedStep) {
  const Pictures p = speedPictures(speedStep);
  buttons_[kSpeedButton].setImages(p.normal, p.hover, p.pressed);
}

void MainWindowControls::voiceFilterShown(bool cleanup, int boostDb) {
  // Cleanup alone shows 人声清晰化; a 6 dB boost alone shows 音量 +6 dB; both show 人声清晰化  +6 dB; a boost
  // of 0 or less adds nothing. The values kept here go to inspect.
  voiceCleanupShown_ = cleanup;
  boostShown_ = boostDb;
  std::string text = cleanup ? "人声清晰化" : "";
  if (boostDb > 0) text += (text.empty() ? "音量 +" : "  +") + std::to_string(boostDb) + " dB";
  if (voiceFilterLabel_.text() != text) voiceFilterLabel_.text(text);
}

void MainWindowControls::positionShown(const std::string& text) {
  // Set only when the text changes, sparing a redraw.
  if (positionLabel_.text() != text) positionLabel_.text(text);
}

void MainWindowControls::lengthShown(const std::string& text) { lengthLabel_.text(text); }
// The seek bar's main value is the played part and its secondary value the buffered part.
void MainWindowControls::seekShown(float percent) { seekBar_.value(percent); }
void MainWindowControls::bufferedShown(float percent) { seekBar_.secondaryValue(percent); }

void MainWindowControls::captionShown(const std::string& caption) {
  // captionKnown_ keeps countShown from reading the window's text over this caption.
  caption_ = caption;
  captionKnown_ = true;
  showCaption();
}

// The live count follows the caption: the one place of the main window
// that stays in sight beside the editor pane.
void MainWindowControls::countShown(const std::string& summary) {
  // Before any caption has been reported, the window's current text is taken once as the caption,
  // so the count is added to it instead of replacing it.
  if (!captionKnown_ && hwnd_) {
    const int length = GetWindowTextLengthW(hwnd_);
    // One extra character leaves room for the terminator GetWindowTextW writes; the string is then
    // cut to the count it returns, zero on failure.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(hwnd_, text.data(), length + 1))));
    caption_ = text::narrow(text);
    captionKnown_ = true;
  }
  countSummary_ = summary;
  showCaption();
}

void MainWindowControls::showCaption() {
  if (!hwnd_) return;
  // Two ideographic spaces part caption and count; with an empty count the caption shows alone.
  const std::string shown = countSummary_.empty() ? caption_ : caption_ + "\u3000\u3000" + countSummary_;
  SetWindowTextW(hwnd_, text::widen(shown).c_str());
}

void MainWindowControls::lectureModeShown(bool on) {
  if (on) {
    buttons_[kLectureButton].setImages(pics::kLectureOnNormal, pics::kLectureOnHover, pics::kLectureOnPressed);
  } else {
    const Pictures& p = kButtons[kLectureButton].pictures;
    buttons_[kLectureButton].setImages(p.normal, p.hover, p.pressed);
  }
  // Recorded for inspect.
  lectureButtonActive_ = on;
}

void MainWindowControls::addressOpening(bool busy) {
  // When the busy report ends, the frames drawn and the milliseconds since it began are kept for
  // inspect before the animation goes.
  if (!busy) {
    if (busyAnimation_.isCreated()) {
      lastBusyFrames_ = busyAnimation_.framesDrawn();
      lastBusyMilliseconds_ = static_cast<int>(GetTickCount64() - busySince_);
    }
    busyAnimation_.destroy();
    return;
  }
  // A busy report while one runs keeps the first animation and its start time.
  if (busyAnimation_.isCreated() || !hwnd_) return;
  busySince_ = GetTickCount64();
  const std::vector<std::string> frames = {std::string(pics::kBusy1), std::string(pics::kBusy2),
                                           std::string(pics::kBusy3), std::string(pics::kBusy4),
                                           std::string(pics::kBusy5), std::string(pics::kBusy6)};
  // Placed at its table y plus the band, where placeLowerControls keeps it.
  busyAnimation_.create(hwnd_, 30, kBusyY + waveformBand(), 16, 16, frames);
}

// --- the waveform ------------------------------------------------------------------

void MainWindowControls::playbackPositionShown(double seconds) {
  // A hidden strip is given the position again when it shows.
  if (waveformShown_) waveform_.setPosition(seconds);
}

void MainWindowControls::waveformOpened(double lengthSeconds) {
  // A new recording clears the drawn time until its levels are painted.
  waveformDrawnAt_.reset();
  waveform_.setRecording(lengthSeconds, audio::kLevelsPerSecond);
}

void MainWindowControls::waveformLevels(std::span<const std::uint8_t> levels) { waveform_.appendLevels(levels); }

void MainWindowControls::waveformRead(const std::string& note) {
  // The drawn time is taken only while the strip shows and every level read has been painted.
  waveform_.setNote(note);
  // The strip paints as it is told: by now it shows what was read.
  if (waveformShown_ && waveform_.levelsPainted() == waveform_.levelCount())
    waveformDrawnAt_ = std::chrono::steady_clock::now();
}

void MainWindowControls::waveformClosed() {
  waveformDrawnAt_.reset();
  // A closed recording leaves an empty strip of length 0.
  waveform_.setRecording(0, audio::kLevelsPerSecond);
}

void MainWindowControls::markersShown(const std::vector<lecture::MarkerLine>& markers) {
  std::vector<toolkit::WaveformMarker> ticks;
  ticks.reserve(markers.size());
  // Each marker becomes a tick at its second, with its line as the tooltip.
  for (const lecture::MarkerLine& marker : markers) ticks.push_back({double(marker.seconds), markerTip(marker)});
  waveform_.setMarkers(std::move(ticks));
}

// --- the history list ------------------------------------------------------------

void MainWindowControls::appendHistoryRow(history::HistoryRow row) {
  // The row's number goes in as the new row's first text, and its text into column 2.
  const int added = historyList_.insertRow(std::nullopt, std::move(row.number), 0, row.kind);
  historyList_.cellText(added, 2, std::move(row.text));
}

void MainWindowControls::historyLoaded(const std::vector<history::HistoryRow>& rows) {
  // Clearing and refilling run inside one BatchUpdate, which lasts to the end of the method.
  const toolkit::ListBox::BatchUpdate batch(historyList_);
  historyList_.clearRows();
  for (const history::HistoryRow& row : rows) appendHistoryRow(row);
}

void MainWindowControls::historyRowAdded(const history::HistoryRow& row) { appendHistoryRow(row); }
void MainWindowControls::historyRowDeleted(int row) { historyList_.deleteRow(row); }
void MainWindowControls::historyCleared() { historyList_.clearRows(); }

// --- questions from other processes ------------------------------------------------

LRESULT MainWindowControls::inspect(WPARAM what, LPARAM arg, bool updateCheckDone) {
  // Hands the controls and every kept display flag and timing to answerProbe with what and arg;
  // the editor's collapsed pane and hotkey state are read from the editor at the moment of asking.
  return answerProbe({.core = core_,
                           .host = host_,
                           .buttons = buttons_,
                           .positionLabel = positionLabel_,
                           .lengthLabel = lengthLabel_,
                           .historyList = historyList_,
                           .busyAnimation = busyAnimation_,
                           .logo = logo_,
                           .waveform = waveform_,
                           .pauseIconsShown = pauseIconsShown_,
                           .lectureButtonActive = lectureButtonActive_,
                           .voiceCleanupShown = voiceCleanupShown_,
                           .boostShown = boostShown_,
                           .tipIndex = tipIndex_,
                           .supportOffline = supportOffline_,
                           .waveformShown = waveformShown_,
                           .waveformDrawnAt = waveformDrawnAt_,
                           .lastBusyFrames = lastBusyFrames_,
                           .lastBusyMilliseconds = lastBusyMilliseconds_,
                           .editorCollapsed = editor_.pane().editorCollapsed,
                           .hotkeysRegistered = editor_.hotkeys().state().hotkeysRegistered,
                           .updateCheckDone = updateCheckDone},
                          what, arg);
}

}  // namespace zelvo
