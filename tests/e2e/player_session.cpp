/*
 * Gives the end-to-end tests a private folder holding a copy of the program, its plugins and the
 * recording fixture under the chosen name, then drives the program there. start launches it and
 * attaches to its main window. openRecording clicks the open-audio button and answers the file
 * dialog. transcript and transcriptText find the editor's rich-edit child and read its text from
 * the other process.
 */
#include "player_session.h"

#include "editor/editor_window.h"

namespace zelvo::test {
namespace {

// Returning FALSE stops EnumChildWindows at the first child whose class starts with "RichEdit", in
// any case, after storing that handle through lParam.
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

PlayerSession::PlayerSession(const std::wstring& recordingName, const std::string& fixture)
    : recordingName_(recordingName) {
  namespace fs = std::filesystem;
  const fs::path dist = programDir();
  fs::copy_file(dist / "Zelvo.exe", dir_.path() / "Zelvo.exe");
  fs::copy(dist / "plugins", dir_.path() / "plugins", fs::copy_options::recursive);
  // The fixture is stored under recordingName_, because recording() joins the folder with that
  // name.
  fs::copy_file(buildPath("ZELVO_BINARY_DIR", "audio-fixtures/" + fixture), recording());
}

bool PlayerSession::start(const std::wstring& exeName) {
  const std::filesystem::path exe = dir_.path() / exeName;
  std::error_code error;
  // If the renamed copy already exists, nothing is copied and error stays clear, so the launch
  // goes ahead.
  if (!std::filesystem::exists(exe)) std::filesystem::copy_file(dir_.path() / "Zelvo.exe", exe, error);
  if (error || !program_.launch(exe, dir_.path())) return false;
  attach(program_.waitForWindow(L"Zelvo_MainWindow"));
  return window() != nullptr;
}

bool PlayerSession::openRecording() {
  return chooseRecording() && waitUntil([&] { return streamState() == kPlaying; });
}

bool PlayerSession::chooseRecording() {
  clickButton(kOpenAudioButton);
  // Answered as soon as it shows, while the button's own fade after the
  // click may still run.
  if (!program_.waitForWindow(L"#32770", std::chrono::seconds(20), L"选择要打开的音频文件")) return false;
  return program_.answerFileDialog(L"选择要打开的音频文件", recording().wstring());
}

bool PlayerSession::waitForTicks(int count) const {
  // A negative tick count fails at once instead of being waited on.
  const LRESULT start = inspect(kInspectTickCount);
  return start >= 0 && waitUntil([&] { return inspect(kInspectTickCount) >= start + count; });
}

HWND PlayerSession::editorWindow() const {
  return program_.waitForWindow(editor::kEditorWindowClass, std::chrono::seconds(5));
}

HWND PlayerSession::transcript() const {
  HWND found = nullptr;
  // If no editor window shows up within five seconds, found stays null and the caller gets no
  // control.
  if (HWND editor = editorWindow()) EnumChildWindows(editor, findRichEdit, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring PlayerSession::transcriptText() const {
  HWND text = transcript();
  if (!text) return L"";
  DWORD_PTR length = 0;
  SendMessageTimeoutW(text, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  // The extra character leaves room for the terminating null that WM_GETTEXT writes; resizing to
  // copied removes it. If a send times out, copied stays 0 and the text comes back empty.
  std::wstring buffer(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(text, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                      5000, &copied);
  buffer.resize(copied);
  return buffer;
}

}  // namespace zelvo::test
