// The one file chooser, driven from a second thread as a person would: a
// cancel chooses nothing, a name is chosen as typed (UTF-16, whatever the
// code page), and a name longer than the dialog holds chooses nothing and
// leaves no window behind.
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/wait.h"
#include "temp_dir.h"

namespace zelvo::platform {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kTitle[] = L"选择文件测试";

BOOL CALLBACK findNameField(HWND child, LPARAM lParam) {
  wchar_t name[32] = L"";
  GetClassNameW(child, name, 32);
  if (std::wstring(name) != L"Edit" || !IsWindowVisible(child)) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = child;
  const int id = GetDlgCtrlID(child), parentId = GetDlgCtrlID(GetParent(child));
  return id == 0x480 || parentId == 0x47C ? FALSE : TRUE;
}

// Puts `text` on the clipboard, as a person copying a name would.
void copyToClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(block)));
    GlobalUnlock(block);
    if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

// Answers the dialog titled kTitle with `name` (Cancel when empty), typed
// in or pasted, then dismisses whatever the dialog says back (its default
// button on any box of its own), and cancels the dialog if it is still
// there, until it has gone.
class Answerer {
 public:
  enum class Way { Typed, Pasted };
  explicit Answerer(std::wstring name, Way way = Way::Typed)
      : thread_([this, name = std::move(name), way] { run(name, way); }) {}
  ~Answerer() {
    stop_ = true;
    thread_.join();
  }

 private:
  void run(const std::wstring& name, Way way) {
    bool answered = false;
    while (!stop_) {
      HWND dialog = FindWindowW(L"#32770", kTitle);
      if (dialog && !IsWindowEnabled(dialog)) {
        // A box of the dialog's own over it: take its default button.
        if (HWND box = GetLastActivePopup(dialog); box && box != dialog) PostMessageW(box, WM_COMMAND, IDOK, 0);
      } else if (dialog && !answered) {
        HWND field = nullptr;
        EnumChildWindows(dialog, findNameField, reinterpret_cast<LPARAM>(&field));
        if (field) {
          if (!name.empty() && way == Way::Typed) SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
          if (!name.empty() && way == Way::Pasted) {
            copyToClipboard(name);
            SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
            SendMessageW(field, WM_PASTE, 0, 0);
          }
          PostMessageW(dialog, WM_COMMAND, name.empty() ? IDCANCEL : IDOK, 0);
          answered = true;
        }
      } else if (dialog) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);  // it did not take the name
      }
      std::this_thread::sleep_for(100ms);
    }
  }

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

FileChoice openChoice() {
  FileChoice choice;
  choice.title = kTitle;
  choice.filters = {{L"所有文件(*.*)", L"*.*"}};
  return choice;
}

FileChoice saveChoice() {
  FileChoice choice;
  choice.save = true;
  choice.title = kTitle;
  choice.filters = {{L"文本文件(*.txt)", L"*.txt"}, {L"所有文件(*.*)", L"*.*"}};
  choice.defaultExtension = L"txt";
  return choice;
}

TEST(FileChooser, ACancelChoosesNothing) {
  const Answerer answer(L"");
  EXPECT_EQ(chooseFile(nullptr, saveChoice()), std::nullopt);
  EXPECT_EQ(FindWindowW(L"#32770", kTitle), nullptr);
}

TEST(FileChooser, ANameIsChosenAsTyped) {
  test::TempDir dir;
  const std::filesystem::path name = dir.path() / L"인터뷰 Peña 😀";
  const Answerer answer(name.wstring());
  const std::optional<ChosenFile> chosen = chooseFile(nullptr, saveChoice());
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->path, std::filesystem::path(name.wstring() + L".txt"));
  EXPECT_EQ(chosen->filter, 1);
}

TEST(FileChooser, ANameOfFortyThousandCharactersChoosesNothingAndLeavesNoWindow) {
  const Answerer answer(L"C:\\" + std::wstring(40000, L'x'), Answerer::Way::Pasted);
  EXPECT_EQ(chooseFile(nullptr, openChoice()), std::nullopt);
  EXPECT_TRUE(test::waitUntil([] { return FindWindowW(L"#32770", kTitle) == nullptr; }));
}

TEST(FileChooser, TheFoldersTheDialogsStartIn) {
  EXPECT_TRUE(std::filesystem::is_directory(desktopFolder())) << desktopFolder();
  EXPECT_TRUE(std::filesystem::is_directory(localAppDataFolder())) << localAppDataFolder();
}

}  // namespace
}  // namespace zelvo::platform
