#include "player_session.h"

#include <thread>

#include "editor/editor_window.h"

namespace zelvo::test {
namespace {

const UINT kInspectMessage = RegisterWindowMessageW(kInspectMessageName);
constexpr int kToolbarButtonSize = 45;

BOOL CALLBACK findRichEdit(HWND child, LPARAM lParam) {
  // RICHEDIT50W or RichEdit20W, whichever the system has.
  const std::wstring name = windowClassName(child);
  if (name.size() >= 8 && _wcsnicmp(name.c_str(), L"RichEdit", 8) == 0) {
    *reinterpret_cast<HWND*>(lParam) = child;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

PlayerSession::PlayerSession(const std::wstring& recordingName) : recordingName_(recordingName) {
  namespace fs = std::filesystem;
  const fs::path dist = buildPath("ZELVO_BINARY_DIR", "dist");
  fs::copy_file(dist / "Zelvo.exe", dir_.path() / "Zelvo.exe");
  fs::copy(dist / "plugins", dir_.path() / "plugins", fs::copy_options::recursive);
  fs::copy_file(buildPath("ZELVO_BINARY_DIR", "audio-fixtures/player.wav"), recording());
}

bool PlayerSession::start() {
  if (!program_.launch(dir_.path() / "Zelvo.exe", dir_.path())) return false;
  main_ = program_.waitForWindow(L"Zelvo_MainWindow");
  return main_ != nullptr;
}

bool PlayerSession::openRecording() {
  clickButton(kOpenAudioButton);
  if (!program_.answerFileDialog(L"选择要打开的音频文件", recording().wstring())) return false;
  return waitUntil([&] { return streamState() == kPlaying; });
}

LRESULT PlayerSession::inspect(InspectQuery what, LPARAM arg) const {
  DWORD_PTR answer = static_cast<DWORD_PTR>(-2);
  if (!SendMessageTimeoutW(main_, kInspectMessage, what, arg, SMTO_ABORTIFHUNG, 5000, &answer)) return -2;
  return static_cast<LRESULT>(answer);
}

RECT PlayerSession::buttonRect(int button) const {
  const int x = static_cast<int>(inspect(kInspectButtonX, button));
  const int y = static_cast<int>(inspect(kInspectButtonY, button));
  const int size = button <= kPasteButton ? kToolbarButtonSize : 16;
  return RECT{x, y, x + size, y + size};
}

void PlayerSession::clickButton(int button) const {
  const RECT r = buttonRect(button);
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(main_, WM_MOUSEMOVE, 0, at);
  PostMessageW(main_, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(main_, WM_LBUTTONUP, 0, at);
}

HWND PlayerSession::editorWindow() const {
  return program_.waitForWindow(editor::kEditorWindowClass, std::chrono::seconds(5));
}

HWND PlayerSession::transcript() const {
  HWND found = nullptr;
  if (HWND editor = editorWindow()) EnumChildWindows(editor, findRichEdit, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring PlayerSession::transcriptText() const {
  HWND text = transcript();
  if (!text) return L"";
  DWORD_PTR length = 0;
  SendMessageTimeoutW(text, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  std::wstring buffer(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(text, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                      5000, &copied);
  buffer.resize(copied);
  return buffer;
}

}  // namespace zelvo::test
