/*
 * Builds a top-level owner window for the tests and puts the real EditorWindow over it. The
 * fixture keeps its own pointer in the owner's GWLP_USERDATA, which lets ownerProc pass activation
 * to the editor's hotkeys and moves to followMainWindow. The constructor starts COM and the common
 * controls, then makes the owner, then creates the editor with the sinks, then hooks the recorder
 * and the change callback. The destructor undoes this in reverse, so no owner message can reach an
 * editor that has already gone.
 */
#include "editor_fixture.h"

#include <commctrl.h>
#include <ole2.h>

namespace zelvo::test {
namespace {

constexpr wchar_t kOwnerClass[] = L"Zelvo_TestMainWindow";

// Once per process: COM (clipboard, rich edit) and the common controls.
void startWindowSystem() {
  // The static local runs its lambda once, on the first call. The results of OleInitialize and
  // InitCommonControlsEx are not checked.
  static const bool started = [] {
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return true;
  }();
  (void)started;
}

}  // namespace

// The pointer read here is null until the constructor stores it and again after the destructor
// clears it. Messages sent during CreateWindowExW therefore go straight to DefWindowProcW.
LRESULT CALLBACK EditorFixture::ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* fixture = reinterpret_cast<EditorFixture*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_ACTIVATE && fixture && fixture->editor_ && fixture->editor_->handle()) {
    editor::HotkeyRegistration& hotkeys = fixture->editor_->hotkeys();
    // Any activation except WA_INACTIVE, including a click, counts as activated. A deactivation
    // passes on whether the exit was confirmed. WM_ACTIVATE is answered here and never reaches
    // DefWindowProcW.
    if (LOWORD(wParam) != WA_INACTIVE)
      hotkeys.mainWindowActivated();
    else
      hotkeys.mainWindowDeactivated(fixture->state_->closing);
    return 0;
  }
  if (message == WM_MOVE && fixture && fixture->editor_ && fixture->editor_->handle()) {
    RECT main{};
    // The owner's screen rectangle is passed on, and WM_MOVE then still goes on to DefWindowProcW.
    GetWindowRect(hwnd, &main);
    fixture->editor_->followMainWindow(main);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

EditorFixture::EditorFixture(ViewSinks sinks, editor::LocalClock clock, Owner kind)
    : state_(std::make_unique<EditorTestState>()), editor_(std::make_unique<editor::EditorWindow>()) {
  startWindowSystem();
  // The window class is registered once per process, however many fixtures are made.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = kOwnerClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  // See Owner in the header for why the exit takes two seconds without a window manager.
  const DWORD exStyle = kind == Owner::Managed ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  owner_.reset(CreateWindowExW(exStyle, kOwnerClass, L"stand-in main window", WS_POPUP, 50, 50, 680, 440,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  SetWindowLongPtrW(owner_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The owner is shown without being activated.
  ShowWindow(owner_.get(), SW_SHOWNOACTIVATE);
  // An empty send replaces every sink with the recorder's, including the chooseAudioFile and
  // gotFocus sinks the test passed.
  if (!sinks.send) sinks = recorder_.sinks();
  const editor::EditorParts parts{*state_, std::move(sinks.send), std::move(sinks.chooseAudioFile),
                                  std::move(sinks.gotFocus)};
  // An empty clock falls back to systemLocalTime.
  editor_->create(owner_.get(), parts, clock ? std::move(clock) : editor::LocalClock(editor::systemLocalTime));
  // The recorder needs the rich edit, so it can only be attached after create.
  recorder_.attach(editor_->richEdit(), *state_);
  recorder_.onDatePicker([this] { editor_->openDatePicker(); });
  editor_->richEdit().onChanged([this] {
    state_->documentModified = true;
    if (changed_) changed_();
  });
  pumpMessages();
}

EditorFixture::~EditorFixture() {
  // The editor window goes first, while the records it writes still exist.
  editor_.reset();
  SetWindowLongPtrW(owner_.get(), GWLP_USERDATA, 0);
  owner_.reset();
  pumpMessages();
}

// Loading under PlainText keeps the UTF-8 from being read as markup. The previous format is put
// back afterwards, and select(-1, -1) moves the caret to the end.
void EditorFixture::setText(const std::string& utf8) {
  editor::RichEdit& edit = editor_->richEdit();
  const editor::ContentFormat previous = edit.contentFormat();
  edit.setContentFormat(editor::ContentFormat::PlainText);
  edit.setContent(utf8);
  edit.setContentFormat(previous);
  edit.select(-1, -1);
}

}  // namespace zelvo::test
