#include "app/program.h"

#include <commctrl.h>
#include <ole2.h>

#include "core/options_file.h"
#include "app/appearance.h"
#include "core/recovery_offer.h"
#include "audio/audio_library_start.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/module_path.h"
#include "platform/text_codec.h"
#include "platform/ui_thread.h"
#include "platform/window_class.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/startup.h"

namespace zelvo {
namespace {

const UINT g_inspectMessage = RegisterWindowMessageW(kInspectMessageName);

bool registerMainWindowClass(WNDPROC proc) {
  return platform::registerWindowClass({.name = kMainWindowClass,
                                        .procedure = proc,
                                        .style = CS_DBLCLKS,
                                        .cursor = LoadCursorW(nullptr, IDC_ARROW),
                                        .background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                                        .icon = toolkit::programIcon(GetSystemMetrics(SM_CXICON)),
                                        .smallIcon = toolkit::programIcon(GetSystemMetrics(SM_CXSMICON))});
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
  // Every window lays itself out in client pixels: on a screen of more than
  // 96 DPI each draws at that screen's scale.
  toolkit::globals().followDpi = true;
  picturesAhead_.emplace(MainWindowControls::startupPictures());
  skinAhead_ = std::async(std::launch::async, [] { return startupSkin(platform::executableDirectory()); });
  historyAhead_ = std::async(std::launch::async, [] { return history::readPlayHistory(historyFile()); });
  startupSteps_.mark("toolkit");
}

Program::~Program() {
  // The main window takes the editor window (which it owns) and the toolkit
  // host's hold on it along; the members go after it, the core before the
  // view that watches it.
  if (mainWindow_ && IsWindow(mainWindow_)) DestroyWindow(mainWindow_);
  controls_.connect(nullptr);
}

int Program::run() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registerMainWindowClass(platform::objectWindowProc<Program, &Program::handleMainWindowMessage>)) return 1;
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

  state.settings.setDirectory(home);
  state.settings.loadSettings();
  state.settings.applySettings(state);
  // Never written here: a damaged file stays as it is and reads as defaults.
  state.options = loadOptions(home);
  // With the waveform shown the window is its band taller than the player
  // alone, so the editor starts under it at its own size.
  controls_.showWaveform(hwnd, state.options.showWaveform);
  const std::filesystem::path localData = platform::localAppDataFolder();
  core_.emplace(core::CoreParts{.engine = audioPlayer_,
                                .transcript = editor_.richEdit(),
                                .settings = state,
                                .windows = controls_,
                                .home = home,
                                .post = platform::postToUiThread,
                                .waveformCache = localData.empty() ? localData : localData / "Zelvo" / "waveforms"},
                state.options);
  controls_.connect(&*core_);
  startupSteps_.mark("settings");

  // The editor window over the lower area; its created handler registers
  // the keys, bound as options.ini says. Its commands and the keys' go to
  // the core.
  controls_.optionsApplied(state.options);
  editor_.create(hwnd, {.settings = state,
                        .send = [this](const core::Command& command) { return core_->execute(command); },
                        .chooseAudioFile = [this] { return controls_.chooseAudioFile(); }});
  startupSteps_.mark("editor");

  SetWindowTextW(hwnd, text::widen(kMainCaption).c_str());

  // The audio library and its plug-ins are loaded from plugins\ beside the
  // executable, whatever the current folder is.
  SetDllDirectoryW((pluginsDirectory().wstring() + L"\\").c_str());

  // A library that does not start, or a plug-in that does not load, leaves
  // start-up going: its streams then simply fail to open. Both load while
  // the window is skinned and its controls made; nothing uses the library
  // before the wait below.
  audio::AudioLibraryStart audioStart(audioPlayer_, pluginsDirectory());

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
  controls_.host().attach(hwnd, {.skinBytes = skinBytes,
                                 .colour = static_cast<toolkit::ColorRef>(state.uiColor),
                                 .style = 479,
                                 .alpha = state.uiOpacityPercent * 255 / 100});
  startupSteps_.mark("skinned");

  controls_.createSeekBar(hwnd);
  controls_.createControls(hwnd);
  controls_.installCallbacks();
  picturesAhead_.reset();
  startupSteps_.mark("controls");
  (void)audioStart.wait();  // a library that did not start fails each open
  startupSteps_.mark("audio-library");
  startupSteps_.mark("documents");
  core_->loadPlayHistory(historyAhead_.valid() ? historyAhead_.get() : history::readPlayHistory(historyFile()));
  core_->loadPlayPositions();
  startupSteps_.mark("history");
  core_->startAutosave();
  controls_.showFirstTip();
  // Asked once the window shows, from the message loop.
  platform::postToUiThread([this] { core_->recoverAndResume(); });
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

void Program::onMainWindowActivated(HWND) { editor_.hotkeys().mainWindowActivated(); }

void Program::onMainWindowDeactivated(HWND) { editor_.hotkeys().mainWindowDeactivated(closing_); }

bool Program::onMainWindowCloseRequested(HWND hwnd) {
  // Anything but 是 (否, Esc, the box's close button) keeps the program
  // exactly as it was.
  if (toolkit::showMessageBox(hwnd, "确认退出吗？", 4, std::string("退出"), toolkit::kIconQuestion) !=
      toolkit::kResultYes)
    return false;
  editor_.hotkeys().releaseHotkeys();
  closing_ = true;
  // An unsaved transcript the user keeps (取消, or a save that did not
  // happen) keeps the program running; the next activation takes the
  // hotkeys back.
  return !core_ || core_->prepareExit();
}

LRESULT Program::inspect(WPARAM what, LPARAM arg) { return controls_.inspect(what, arg, updateCheckDone_); }

}  // namespace zelvo
