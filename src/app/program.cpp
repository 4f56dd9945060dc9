#include "app/program.h"

#include <commctrl.h>
#include <ole2.h>

#include "app/options_file.h"
#include "app/appearance.h"
#include "app/recovery_offer.h"
#include "audio/audio_library_start.h"
#include "platform/files.h"
#include "platform/module_path.h"
#include "platform/text_codec.h"
#include "platform/ui_thread.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/startup.h"

namespace zelvo {
namespace {

const UINT g_inspectMessage = RegisterWindowMessageW(kInspectMessageName);

bool registerMainWindowClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kMainWindowClass;
  return RegisterClassExW(&wc) != 0;
}

HWND createMainWindow(HINSTANCE instance, void* program) {
  // No system frame: everything visible is drawn by the toolkit host.
  constexpr DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
  return CreateWindowExW(WS_EX_APPWINDOW, kMainWindowClass, L"", style, kMainLeft, kMainTop, kMainWidth,
                         kMainHeight, nullptr, nullptr, instance, program);
}

int runMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

std::filesystem::path pluginsDirectory() { return platform::executableDirectory() / "plugins"; }
std::filesystem::path historyFile() { return platform::executableDirectory() / L"播放历史.txt"; }

}  // namespace

WindowSystem::WindowSystem() {
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

WindowSystem::~WindowSystem() { OleUninitialize(); }

UiTaskQueue::UiTaskQueue() { platform::startUiTaskQueue(); }
UiTaskQueue::~UiTaskQueue() { platform::stopUiTaskQueue(); }

Program::Program() : controls_(state_, editor_) {
  startupSteps_.mark("libraries-and-ole");
  // The toolkit's start-up comes after its objects exist, empty: GDI+, the
  // fonts, the caption sprite and the window class.
  toolkit::startToolkit();
  picturesAhead_.emplace(MainWindowControls::startupPictures());
  skinAhead_ = std::async(std::launch::async, [] { return startupSkin(platform::executableDirectory()); });
  historyAhead_ = std::async(std::launch::async, [] { return history::readPlayHistory(historyFile()); });
  startupSteps_.mark("toolkit");
}

Program::~Program() {
  // The main window takes the editor window (which it owns) and the toolkit
  // host's hold on it along; the members go after it.
  if (mainWindow_ && IsWindow(mainWindow_)) DestroyWindow(mainWindow_);
}

int Program::run() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registerMainWindowClass(instance, mainWindowProc)) return 1;
  // Its WM_CREATE runs onMainWindowCreated.
  mainWindow_ = createMainWindow(instance, this);
  if (!mainWindow_) return 1;
  ShowWindow(mainWindow_, SW_SHOWNORMAL);
  UpdateWindow(mainWindow_);
  startupSteps_.mark("shown");
  platform::postToUiThread([this] {
    startupSteps_.mark("message-loop");
    startupSteps_.write();
  });
  return runMessageLoop();
}

// The transcript's document commands speak through the main window: its
// skinned message box, its message line and its file dialogs.
void Program::createDocuments(HWND hwnd) {
  editor::DocumentUi ui;
  ui.messageBox = [hwnd](const std::string& text, const std::string& title, int buttons, int icon) {
    return toolkit::showMessageBox(hwnd, text, buttons, title, icon);
  };
  ui.notice = [this](const std::string& text) { controls_.flashMessage(text); };
  ui.chooseSavePath = [hwnd] { return editor::chooseSaveDocumentPath(hwnd); };
  ui.chooseOpenPath = [hwnd] { return editor::chooseOpenDocumentPath(hwnd); };
  documents_.emplace(state_.document, editor_.richEdit(), std::move(ui));
}

// Everything the editor's hotkeys and the main window's buttons run outside
// the editor itself; both reach the commands through this one table.
editor::EditorCommands Program::editorCommands() {
  audio::PlaybackController& player = controls_.controller();
  editor::Documents& documents = *documents_;
  editor::EditorCommands commands;
  commands.togglePlayPause = [&player] { player.togglePlayPause(); };
  commands.seekBackward = [&player] { player.seekBackward(); };
  commands.seekForward = [&player] { player.seekForward(); };
  commands.stepSpeed = [&player](int direction) { player.stepSpeed(direction > 0); };
  commands.openAudioFile = [&player] { player.openAudioFile(); };
  commands.seekToSeconds = [&player](double seconds) { return player.seekToSeconds(seconds); };
  commands.holdToPlay = [&player](bool held) { player.holdToPlay(held); };
  commands.positionText = [this] { return controls_.positionLabel().text(); };
  commands.newDocument = [&documents] { documents.newDocument(); };
  commands.openDocument = [&documents] { documents.openDocument(); };
  commands.saveDocument = [&documents] { documents.saveDocument(); };
  commands.saveDocumentAs = [&documents] { documents.saveDocumentAs(); };
  commands.contentChanged = [this] {
    if (autosave_) autosave_->contentChanged();
  };
  return commands;
}

LRESULT CALLBACK Program::mainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
  }
  auto* program = reinterpret_cast<Program*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!program) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return program->handleMainWindowMessage(hwnd, message, wParam, lParam);
}

LRESULT Program::handleMainWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      onMainWindowCreated(hwnd);
      return 0;
    case WM_MOVE:
      onMainWindowMoved(hwnd);
      return 0;
    case WM_SIZE:
      controls_.relayoutMainWindow();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        onMainWindowDeactivated(hwnd);
      else
        onMainWindowActivated(hwnd);
      return 0;
    case WM_CLOSE:
      if (onMainWindowCloseRequested(hwnd)) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // Its requests end at once, whatever they wait for.
      updateCheck_.reset();
      PostQuitMessage(0);
      return 0;
  }
  if (message == g_inspectMessage) return inspect(wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Program::onMainWindowCreated(HWND hwnd) {
  AppState& state = state_;
  const std::filesystem::path home = platform::executableDirectory();

  state.tipIndex = 1;
  state.tips = defaultTips();

  state.settings.setDirectory(home);
  state.settings.loadSettings();
  state.settings.applySettings(state);
  // Never written here: a damaged file stays as it is and reads as defaults.
  state.options = loadOptions(home);
  state.playback.autoRewindSeconds = state.options.autoRewindSeconds;
  state.playback.keepPitch = state.options.keepPitch;
  state.hotkeys.bindings.applyChanges(state.options.keyBindings);
  startupSteps_.mark("settings");

  // The editor window over the lower area; its created handler registers
  // the hotkeys. Its playback and document commands are filled in once the
  // main window's controls exist, below.
  editor_.create(hwnd, {state.editor, state.hotkeys, state.document, state});
  startupSteps_.mark("editor");

  SetWindowTextW(hwnd, text::widen(kMainCaption).c_str());

  // The audio library and its plug-ins are loaded from plugins\ beside the
  // executable, whatever the current folder is.
  SetDllDirectoryW((pluginsDirectory().wstring() + L"\\").c_str());

  // A library that does not start, or a plug-in that does not load, leaves
  // start-up going: its streams then simply fail to open. Both load while
  // the window is skinned and its controls made; nothing uses the library
  // before the wait below.
  audio::AudioLibraryStart audioStart(state.audioPlayer, home);

  state.mainWindowHandle = hwnd;

  // A skin.jpg that is no picture the window can show gives the solid
  // colour; a stored opacity of 0 (or none that makes sense) an opaque
  // window, one under the floor a faint but findable one.
  settings::StartupSkin skin = skinAhead_.valid() ? skinAhead_.get() : startupSkin(home);
  const std::string& skinBytes = skin.bytes;
  // The host's load of the skin takes the picture the check decoded.
  std::optional<toolkit::PicturesAhead> skinPicture;
  if (!skinBytes.empty()) skinPicture.emplace(skinBytes, std::move(skin.picture));
  settleOpacity(state);
  // The toolkit takes the window over: skin or colour, caption buttons
  // (479: icon, title, close, maximise, minimise and the program's own
  // 64, 128, 256), opacity from the settings' percentage.
  state.mainHost.attach(hwnd, {.skinBytes = skinBytes,
                               .colour = static_cast<toolkit::ColorRef>(state.uiColor),
                               .style = 479,
                               .alpha = state.uiOpacityPercent * 255 / 100});
  startupSteps_.mark("skinned");

  controls_.createSeekBar(hwnd);
  controls_.createControls(hwnd);
  controls_.installCallbacks();
  picturesAhead_.reset();
  startupSteps_.mark("controls");
  audioStart.wait();
  startupSteps_.mark("audio-library");
  createDocuments(hwnd);
  editor_.setCommands(editorCommands());
  startupSteps_.mark("documents");
  controls_.history().loadPlayHistory(historyFile(), historyAhead_.valid() ? historyAhead_.get()
                                                                           : history::readPlayHistory(historyFile()));
  controls_.positions().load(home / L"播放位置.txt");
  startupSteps_.mark("history");
  startAutosave(hwnd);
  controls_.setOptionsChangedCallback([this](const Options& options) { applyOptions(options); });
  controls_.flashMessage(state.tips[0]);  // the first tip
  // Asked once the window shows, from the message loop.
  platform::postToUiThread([this, hwnd] { recoverAndResume(hwnd); });
  startupSteps_.mark("autosave");
  startUpdateCheck(hwnd);
}

void Program::startUpdateCheck(HWND hwnd) {
  online::UpdateCheckHost host;
  host.showDetails = [this](const online::UpdateDetails& details) { state_.update = details; };
  // Owned by the main window, without a sound: it comes by itself at start.
  // When the settings window already holds the main window disabled, the
  // box goes over that window instead, so that closing the box does not
  // enable the main window under an open modal window.
  host.askOffer = [hwnd](const std::string& text, const std::string& title) {
    HWND owner = hwnd;
    if (!IsWindowEnabled(hwnd))
      if (HWND popup = GetLastActivePopup(hwnd); popup && popup != hwnd && IsWindowEnabled(popup)) owner = popup;
    return toolkit::showMessageBox(owner, text, 4, title, toolkit::kIconInformation, {}, false) == toolkit::kResultYes;
  };
  host.showOffline = [this](int service) { controls_.showSupportOffline(service); };
  host.finished = [this] { updateCheckDone_ = true; };
  updateCheck_.emplace(std::move(host));
  updateCheck_->start();
}

void Program::onMainWindowMoved(HWND hwnd) {
  RECT main{};
  GetWindowRect(hwnd, &main);
  editor_.followMainWindow(main);
}

void Program::onMainWindowActivated(HWND) {
  if (!state_.hotkeys.hotkeysRegistered) editor_.registerHotkeys();
}

void Program::onMainWindowDeactivated(HWND) {
  if (state_.closing) return;
  if (!state_.hotkeys.editorActive) releaseHotkeys();
}

bool Program::onMainWindowCloseRequested(HWND hwnd) {
  // Anything but 是 (否, Esc, the box's close button) keeps the program
  // exactly as it was.
  if (toolkit::showMessageBox(hwnd, "确认退出吗？", 4, std::string("退出"), toolkit::kIconQuestion) !=
      toolkit::kResultYes)
    return false;
  releaseHotkeys();
  state_.closing = true;
  controls_.controller().rememberCurrentPosition();
  // Every change has been written already; this catches a file that was
  // removed or could not be written then. A failure is not reported.
  controls_.history().savePlayHistory();
  // An unsaved transcript: 取消, or 是 with a save that did not happen,
  // keeps the program running; the next activation takes the hotkeys back.
  if (documents_ && documents_->confirmDiscardOrSave()) return false;
  // The user has decided about the transcript: no copy outlives the run.
  if (autosave_) autosave_->discard();
  recovery_.close();
  return true;
}

void Program::startAutosave(HWND) {
  if (state_.options.autosave) recovery_.open(platform::executableDirectory());
  AutosaveHost host;
  host.recordingPlace = [this] {
    RecordingPlace place;
    if (state_.playback.currentStream == 0) return place;
    place.recording = state_.playback.currentSource;
    place.kind = state_.playback.currentSourceKind;
    place.seconds = controls_.controller().positionSeconds();
    return place;
  };
  host.notice = [this](const std::string& text) { controls_.flashMessage(text); };
  autosave_.emplace(recovery_, editor_.richEdit(), state_.document, std::move(host));
  autosave_->setEnabled(state_.options.autosave && recovery_.isOpen());
}

// Options saved in the settings window hold at once, as the hotkey options
// there do. The keys too: registered hotkeys are registered again with the
// new keys (hold to play among them); released ones take them at the next
// activation.
void Program::applyOptions(const Options& options) {
  state_.options = options;
  state_.playback.autoRewindSeconds = options.autoRewindSeconds;
  state_.playback.keepPitch = options.keepPitch;
  editor::KeyBindings bindings;
  bindings.applyChanges(options.keyBindings);
  if (bindings.changes() != state_.hotkeys.bindings.changes()) {
    state_.hotkeys.bindings = std::move(bindings);
    if (state_.hotkeys.hotkeysRegistered) editor_.registerHotkeys();
  }
  if (options.autosave && !recovery_.isOpen()) recovery_.open(platform::executableDirectory());
  if (autosave_) autosave_->setEnabled(options.autosave && recovery_.isOpen());
}

void Program::recoverAndResume(HWND hwnd) {
  bool restored = false;
  if (autosave_ && autosave_->enabled()) {
    RecoveryOfferHost host;
    host.ask = [hwnd](const std::string& text, const std::string& title, int buttons, int icon) {
      return toolkit::showMessageBox(hwnd, text, buttons, title, icon);
    };
    host.notice = [this](const std::string& text) { controls_.flashMessage(text); };
    host.restore = [this](const RecoveryCopy& copy) { restoreCopy(copy); };
    restored = offerLeftCopies(recovery_, host);
  }
  if (!restored && state_.options.resumeAtStart) {
    if (const auto last = controls_.positions().last())
      controls_.controller().openPaused(last->text,
                                        last->kind == 1 ? audio::SourceKind::NetworkAddress : audio::SourceKind::LocalFile,
                                        static_cast<double>(last->milliseconds) / 1000);
  }
  recoveryChecked_ = true;
}

void Program::restoreCopy(const RecoveryCopy& copy) {
  editor::RichEdit& edit = editor_.richEdit();
  edit.setContentFormat(editor::ContentFormat::Rtf);
  edit.setContent(copy.rtf);
  state_.document.documentPath = copy.documentPath;
  // Not saved anywhere yet: Ctrl+S writes it to its document, the exit asks.
  state_.document.documentModified = true;
  if (!copy.recording.empty())
    controls_.controller().openPaused(copy.recording,
                                      copy.recordingKind == 1 ? audio::SourceKind::NetworkAddress
                                                              : audio::SourceKind::LocalFile,
                                      copy.positionSeconds);
  if (autosave_) autosave_->copyAdopted();
}

LRESULT Program::inspect(WPARAM what, LPARAM arg) {
  switch (static_cast<int>(what)) {
    case kInspectDocumentModified: return state_.document.documentModified ? 1 : 0;
    case kInspectRecoveryChecked: return recoveryChecked_ ? 1 : 0;
    case kInspectAutosaveCopies: return autosave_ ? autosave_->copiesWritten() : 0;
    case kInspectUpdateCheckDone: return updateCheckDone_ ? 1 : 0;
    default: return controls_.inspect(what, arg);
  }
}

void Program::releaseHotkeys() {
  // Unregisters each of hotkeyIds from the editor window, which owns the
  // registrations.
  editor_.releaseHotkeys();
  state_.hotkeys.hotkeysRegistered = false;
}

}  // namespace zelvo
