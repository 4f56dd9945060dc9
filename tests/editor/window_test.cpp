// The editor window itself: its controls, placement over the main window,
// the format panel's pop-up rule, the modified flag, and the hotkeys with
// their registration, dispatch and activation rules (notifications sent as
// messages here; typed keys are in hotkeys_e2e_test.cpp).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "editor/clipboard.h"
#include "editor/find_window.h"
#include "editor/toolbar_pictures.h"
#include "platform/handles.h"
#include "platform/text_codec.h"
#include "toolkit/core/animation_clock.h"
#include "toolkit/core/toolkit.h"
#include "editor_fixture.h"
#include "support/command_recorder.h"

using namespace zelvo;
using namespace zelvo::editor;

namespace {

// Gives the child's frame in the parent's client coordinates, which is how the form places
// controls: GetWindowRect yields screen coordinates, and MapWindowPoints then converts them.
RECT rectIn(HWND child, HWND parent) {
  RECT r{};
  GetWindowRect(child, &r);
  // A count of 2 treats the RECT as its two corner POINTs, top-left and bottom-right, so both
  // corners are mapped in one call.
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Checks origin and size, not the right and bottom edges, and tags every failure with `what` so a
// mismatch names the control.
void expectRect(const RECT& r, int x, int y, int w, int h, const char* what) {
  EXPECT_EQ(r.left, x) << what;
  EXPECT_EQ(r.top, y) << what;
  EXPECT_EQ(r.right - r.left, w) << what;
  EXPECT_EQ(r.bottom - r.top, h) << what;
}

// The frame in screen coordinates: placement is compared with the owner's frame, not with any
// client area.
RECT screenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// The height of the font a control shows, in device pixels.
int fontHeightOf(HWND control) {
  LOGFONTW font{};
  // WM_GETFONT returns the font the control draws with; lfHeight is negative when it gives the
  // character height rather than the cell height, so the sign is dropped.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return std::abs(font.lfHeight);
}

// The screen's scale as the toolkit reads it, put back when the test ends.
class ScreenScale {
 public:
  // Puts the scale back to 1.0 so that no later test starts on the scale an earlier one left.
  ~ScreenScale() { toolkit::globals().fixedScale = 1.0f; }
  // As when the window is dragged onto a screen of `scale`.
  void moveTo(float scale, HWND window, RECT suggested = {}) {
    // The scale is stored before the message is sent, so the window's handler already sees the new
    // value when it rescales.
    toolkit::globals().fixedScale = scale;
    // With no suggested rectangle the window's current frame is passed, so only the scale changes,
    // not the place.
    if (IsRectEmpty(&suggested)) GetWindowRect(window, &suggested);
    // Both words of wParam carry the new DPI, 96 times the scale: 192 for 2.0 and 96 for 1.0.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(96 * scale, 96 * scale), reinterpret_cast<LPARAM>(&suggested));
  }
};

// Each test gets a fresh EditorFixture whose command sinks lead into the recorder, so every
// command the editor runs comes back as a string through takeCalls.
class EditorWindowTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `recorder` exists before `fixture` takes its sinks;
  // attaching the text and state waits until the fixture is built.
  EditorWindowTest() : fixture(recorder.sinks()) {
    recorder.attach(fixture.text(), fixture.state());
    // The date picker command opens the window's own picker; the hotkey at position 28 relies on
    // this.
    recorder.onDatePicker([this] { fixture.window().openDatePicker(); });
  }
  // Positions are counted from 1 as in the hotkey table: position 1 reads index 0.
  int id(int position) const { return fixture.hotkeys().hotkeyIds[static_cast<std::size_t>(position - 1)]; }
  void hotkey(int identifier) {
    // Delivers WM_HOTKEY at once, with the identifier in wParam as the system would send it;
    // lParam carries no keys.
    SendMessageW(fixture.window().handle(), WM_HOTKEY, static_cast<WPARAM>(identifier), 0);
  }
  // The tests use this both to read the calls made since the last take and, discarding the result,
  // to start a clean list.
  std::vector<std::string> takeCalls() { return recorder.take(); }
  // The main window's editing buttons: redo and the clipboard's act with
  // the focus in the transcript.
  void editButton(core::command::Edit edit) {
    // Undo is sent wherever the focus is; every other edit first puts the focus in the transcript.
    if (edit != core::command::Edit::Undo) fixture.window().focusTranscript();
    fixture.send(core::command::EditTranscript{edit});
  }

  // The recorder's current time; the time-marker key writes it as 【01:05】.
  test::CommandRecorder recorder{"01:05"};
  // Mutable so that the const `id` can reach the fixture's hotkey state.
  mutable test::EditorFixture fixture;
};

}  // namespace

TEST_F(EditorWindowTest, ControlsSitWhereTheFormPutsThem) {
  EditorWindow& w = fixture.window();
  const RECT owner = screenRect(fixture.owner());
  const RECT editor = screenRect(w.handle());
  // The editor sits at the owner's origin plus (10, 120).
  EXPECT_EQ(editor.left, owner.left + 10);
  EXPECT_EQ(editor.top, owner.top + 120);
  EXPECT_EQ(editor.right - editor.left, 660);
  EXPECT_EQ(editor.bottom - editor.top, 308);
  EXPECT_EQ(GetWindow(w.handle(), GW_OWNER), fixture.owner());
  EXPECT_FALSE(GetWindowLongW(w.handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

  expectRect(rectIn(w.richEdit().handle(), w.handle()), 6, 7, 644, 293, "超级编辑框1");
  expectRect(w.formatPanel().rect(), 208, 120, 237, 98, "图片框_右键弹出");
  expectRect(w.datePicker().rect(), 464, 48, 176, 216, "图片框_日期选择");
  EXPECT_FALSE(w.formatPanel().visible());
  EXPECT_FALSE(w.datePicker().visible());
  expectRect(rectIn(w.formatPanel().toolbar(), w.formatPanel().handle()), 1, 1, 233, 24, "工具条1");
  // Ten buttons, the same ten whose tips are checked further down.
  EXPECT_EQ(SendMessageW(w.formatPanel().toolbar(), TB_BUTTONCOUNT, 0, 0), 10);
  EXPECT_TRUE(w.formatPanel().autoPopup());
  EXPECT_TRUE(fixture.pane().formatPanelAutoPopup);
  EXPECT_EQ(SendMessageW(w.formatPanel().sizeList(), CB_GETCOUNT, 0, 0), 16);
}

// Dragged onto a screen of 200 % and back: the transcript (its place and
// its text's size), the panels and their controls and font take each scale; the panels stay where they were
// on the pane, and at 100 % everything is back where the form puts it.
TEST_F(EditorWindowTest, AChangeOfScaleRescalesTheTranscriptAndThePanels) {
  EditorWindow& w = fixture.window();
  ScreenScale screen;
  // A zoom other than 1 is set first so the test can tell whether it is kept and multiplied by the
  // scale (1.5, then 3.0 at 200 %) rather than replaced.
  w.richEdit().scaleZoom(1.5f);  // the user's own zoom, with Ctrl+wheel
  // The button size as created; after 200 % and back, the last check expects it unchanged.
  const LRESULT buttonSize = SendMessageW(w.formatPanel().toolbar(), TB_GETBUTTONSIZE, 0, 0);
  const struct {
    float scale;
    int times;  // the scale in whole steps: 1 or 2
  } steps[] = {{2.0f, 2}, {1.0f, 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.scale);
    screen.moveTo(step.scale, w.handle());
    // Every form coordinate is multiplied by k: at 200 % the format panel's (208, 120) becomes
    // (416, 240).
    const int k = step.times;
    const RECT transcript = rectIn(w.richEdit().handle(), w.handle());
    EXPECT_EQ(transcript.left, 6 * k);
    EXPECT_EQ(transcript.top, 7 * k);
    expectRect(w.formatPanel().rect(), 208 * k, 120 * k, 237 * k, 98 * k, "图片框_右键弹出");
    expectRect(w.datePicker().rect(), 464 * k, 48 * k, 176 * k, 216 * k, "图片框_日期选择");
    expectRect(rectIn(w.formatPanel().toolbar(), w.formatPanel().handle()), 1 * k, 1 * k, 233 * k, 24 * k, "工具条1");
    expectRect(rectIn(w.formatPanel().autoPopupBox(), w.formatPanel().handle()), 1 * k, 25 * k, 233 * k, 20 * k,
               "智能弹出");
    EXPECT_EQ(rectIn(w.formatPanel().fontList(), w.formatPanel().handle()).left, 44 * k);
    EXPECT_EQ(fontHeightOf(w.formatPanel().autoPopupBox()), 12 * k);
    EXPECT_EQ(fontHeightOf(w.formatPanel().sizeList()), 12 * k);
    // The text follows the screen, not the system's DPI, and keeps the
    // user's zoom.
    EXPECT_DOUBLE_EQ(w.richEdit().zoom(), 1.5 * k);
    // The toolbar's pictures at the scale, in buttons that hold them.
    int width = 0, height = 0;
    ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(w.formatPanel().toolbar(), TB_GETIMAGELIST, 0, 0)),
                          &width, &height);
    // The pictures are 16 pixels wide at 100 % and 32 at 200 %.
    EXPECT_EQ(width, 16 * k);
    const LRESULT button = SendMessageW(w.formatPanel().toolbar(), TB_GETBUTTONSIZE, 0, 0);
    // Buttons must be larger than their picture in both directions to hold it at either scale.
    EXPECT_GT(LOWORD(button), 16 * k);
    EXPECT_GT(HIWORD(button), 16 * k);
  }
  EXPECT_EQ(SendMessageW(w.formatPanel().toolbar(), TB_GETBUTTONSIZE, 0, 0), buttonSize) << "back as it was made";
}

// The find window is a window of its own: it takes the system's suggested
// rectangle, and its fields, buttons and font take the new scale.
TEST_F(EditorWindowTest, TheFindWindowTakesANewScaleWithTheSuggestedRectangle) {
  editor::FindWindow find;
  find.show(fixture.owner(), false, "记者");
  ASSERT_NE(find.handle(), nullptr);
  ScreenScale screen;
  // An 880 by 320 rectangle at (100, 80), twice 440 by 160, as the system would suggest at 200 %.
  const RECT suggested{100, 80, 100 + 2 * 440, 80 + 2 * 160};
  screen.moveTo(2.0f, find.handle(), suggested);
  RECT frame{};
  GetWindowRect(find.handle(), &frame);
  // The window takes the suggested rectangle exactly, not one it works out itself.
  EXPECT_TRUE(EqualRect(&frame, &suggested));
  HWND field = GetDlgItem(find.handle(), kFindText);
  expectRect(rectIn(field, find.handle()), 160, 20, 460, 44, "查找内容");
  expectRect(rectIn(GetDlgItem(find.handle(), kFindReplaceAllButton), find.handle()), 640, 184, 200, 48, "全部替换");
  // The field's font is 24 device pixels high at 200 %.
  EXPECT_EQ(fontHeightOf(field), 24);
  wchar_t text[16] = L"";
  GetWindowTextW(field, text, 16);
  // Rescaling rebuilds the layout but must keep the text the field already holds.
  EXPECT_STREQ(text, L"记者") << "the fields keep what they hold";
  find.close();
}

// Above 100 % the toolbar's pixel art is enlarged pixel by pixel: at 200 %
// every picture pixel is a block of four, at 150 % a block of one to four,
// never a blend of two.
TEST(ToolbarPictures, AreEnlargedPixelByPixel) {
  // Draws the ten pictures side by side on a white canvas `size` high and ten times `size` wide,
  // then reads it back row by row.
  const auto pixelsOf = [](float scale) {
    const ScopedImageList list = loadToolbarPictures(scale);
    const int size = toolbarPictureSize(scale);
    std::vector<COLORREF> pixels;
    // The screen DC is needed only to create a matching DC and bitmap, so it is released as soon
    // as both exist.
    HDC screen = GetDC(nullptr);
    platform::ScopedMemoryDc dc(CreateCompatibleDC(screen));
    platform::ScopedBitmap canvas(CreateCompatibleBitmap(screen, size * 10, size));
    ReleaseDC(nullptr, screen);
    // The old object is saved so it can be selected back before the canvas bitmap is freed.
    const HGDIOBJ old = SelectObject(dc.get(), canvas.get());
    const RECT all{0, 0, size * 10, size};
    // The white background makes transparent picture pixels read as white; the count below treats
    // only non-white pixels as drawn.
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int n = 0; n < 10; ++n) ImageList_Draw(list.get(), n, dc.get(), n * size, 0, ILD_NORMAL);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size * 10; ++x) pixels.push_back(GetPixel(dc.get(), x, y));
    SelectObject(dc.get(), old);
    return pixels;
  };
  const std::vector<COLORREF> single = pixelsOf(1.0f);
  // Ten 16-pixel pictures in a row by 16 rows: 160 × 16 pixels.
  ASSERT_EQ(single.size(), 160u * 16);
  // More than 200 non-white pixels shows that the strip was decoded and drawn at all.
  EXPECT_GT(std::count_if(single.begin(), single.end(), [](COLORREF c) { return c != RGB(255, 255, 255); }), 200)
      << "the pictures are drawn";
  for (const float scale : {2.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    const int size = toolbarPictureSize(scale);
    const std::vector<COLORREF> larger = pixelsOf(scale);
    ASSERT_EQ(larger.size(), static_cast<std::size_t>(size) * 10 * size);
    int differing = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size * 10; ++x) {
        // Nearest pixel: x / size picks the picture and (x % size) * 16 / size the column within
        // it; with a size of 32, x = 37 reads picture 1, column 2, so fromX = 18.
        const int fromX = (x / size) * 16 + (x % size) * 16 / size, fromY = y * 16 / size;
        // The larger image is size × 10 pixels per row, the single one 160.
        differing += larger[static_cast<std::size_t>(y) * size * 10 + x] != single[static_cast<std::size_t>(fromY) * 160 + fromX];
      }
    // Zero mismatches means every enlarged pixel copies one source pixel and none is a blend.
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(EditorWindowTest, CreationRegistersThe31HotkeysWithRisingIdentifiers) {
  EXPECT_TRUE(fixture.hotkeys().hotkeysRegistered);
  for (int n = 1; n <= kHotkeyTotal; ++n) {
    // Every identifier is at least kFirstHotkeyId, and each after the first is one more than the
    // one before it.
    EXPECT_GE(id(n), kFirstHotkeyId) << n;
    if (n > 1) {
      EXPECT_EQ(id(n), id(n - 1) + 1) << n;
    }
  }
}

TEST_F(EditorWindowTest, EachNotificationRunsItsCommand) {
  // With Tab's option on, position 20 plays or pauses instead of typing a tab.
  fixture.state().tabHotkeyEnabled = true;
  const std::map<int, std::string> expected = {
      {1, "togglePlayPause"}, {2, "seekBackward"},  {3, "seekForward"},  {4, "openAudioFile"},
      {5, "stepSpeed down"},  {6, "stepSpeed up"},  {20, "togglePlayPause"}, {22, "openDocument"},
      {23, "newDocument"},    {24, "saveDocument"}, {25, "saveDocumentAs"},
  };
  for (const auto& [position, command] : expected) {
    hotkey(id(position));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{command}) << "hotkey " << position;
  }
  // Starting from empty text, the marker is the whole text afterwards.
  fixture.setText("");
  hotkey(id(26));
  EXPECT_EQ(fixture.text().text(), "【01:05】");
  hotkey(id(28));
  EXPECT_TRUE(fixture.window().datePicker().visible());
  // An identifier outside the table, and 0, run nothing.
  hotkey(12345);
  hotkey(0);
  EXPECT_TRUE(takeCalls().empty());
}

// The keys beyond the table are registered with the others and run their
// commands; a snippet's key types its text.
TEST_F(EditorWindowTest, TheKeysOfTheProgramsOwnCommandsRunThem) {
  const std::map<std::string, std::string> expected = {
      {"voice_cleanup", "toggleVoiceCleanup"}, {"find", "find"},
      {"replace", "replace"},                  {"find_next", "find next"},
      {"find_previous", "find previous"},      {"next_phrase", "next phrase"},
      {"previous_phrase", "previous phrase"},  {"normal_speed", "normalSpeed"}};
  std::array<Snippet, kSnippetCount> snippets{};
  // Each snippet gets its own text, so the typed text shows which snippet index a key used.
  for (std::size_t i = 0; i < kSnippetCount; ++i) snippets[i].text = "说话人" + std::to_string(i + 1) + "：";
  recorder.setSnippets(snippets);
  std::size_t snippetKeys = 0;
  for (std::size_t i = 0; i < kExtraBindingCount; ++i) {
    const ExtraBinding& binding = kExtraBindings[i];
    const int identifier = fixture.hotkeys().extraIds[i];
    EXPECT_GE(identifier, kFirstHotkeyId) << binding.name;
    const core::Command command = binding.command();
    // A snippet key types its text into the transcript and records no call; every other extra
    // binding must give exactly the call listed under its name.
    if (const auto* snippet = std::get_if<core::command::InsertSnippet>(&command)) {
      fixture.setText("");
      hotkey(identifier);
      EXPECT_EQ(fixture.text().text(), snippets.at(snippet->index).text) << binding.name;
      EXPECT_TRUE(takeCalls().empty()) << binding.name;
      ++snippetKeys;
      continue;
    }
    hotkey(identifier);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{expected.at(binding.name)}) << binding.name;
  }
  // Every extra binding is either named in the map or a snippet, and there are as many snippet
  // keys as snippets.
  EXPECT_EQ(expected.size() + snippetKeys, kExtraBindingCount);
  EXPECT_EQ(snippetKeys, kSnippetCount);
}

TEST_F(EditorWindowTest, TabWithItsOptionOffTypesATabAndShiftIsSwallowed) {
  fixture.state().tabHotkeyEnabled = false;
  fixture.state().shiftHotkeyEnabled = false;
  // Every key reads as 1: low bit set, high bit clear, so no key counts as held down.
  fixture.window().setKeyStateReader([](int) { return short{1}; });
  fixture.setText("ab");
  hotkey(id(20));
  hotkey(id(21));
  EXPECT_TRUE(takeCalls().empty());
  std::string text = fixture.text().text();
  // Tab with its option off types one tab; Shift with its option off types and runs nothing.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 1) << "one tab at the caret: " << text;
  std::erase(text, '\t');
  EXPECT_EQ(text, "ab") << "Shift typed nothing";
}

TEST_F(EditorWindowTest, ShiftRuleWithAStubbedKeyState) {
  fixture.state().shiftHotkeyEnabled = true;
  std::map<int, short> keys;
  fixture.window().setKeyStateReader([&keys](int key) { return keys[key]; });
  // Keys 160 and 161 are the left and right Shift. Only the right one nonzero seeks forward, only
  // the left one seeks backward, and both with their high bit set run nothing: three
  // notifications, two calls.
  keys = {{160, 0}, {161, 1}};
  hotkey(id(21));
  keys = {{160, 1}, {161, 0}};
  hotkey(id(21));
  keys = {{160, short(0x8001)}, {161, short(0x8000)}};
  hotkey(id(21));
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"seekForward", "seekBackward"}));
}

TEST_F(EditorWindowTest, ReleasedAndRegisteredAgainTheIdentifiersAreNewAndStillWork) {
  const auto before = fixture.hotkeys().hotkeyIds;
  fixture.window().releaseHotkeys();
  EXPECT_FALSE(fixture.hotkeys().hotkeysRegistered);
  // A notification for a released key must run nothing.
  hotkey(before[0]);
  EXPECT_TRUE(takeCalls().empty()) << "a notification for a released key runs nothing";
  fixture.window().registerHotkeys();
  const auto after = fixture.hotkeys().hotkeyIds;
  std::set<int> old(before.begin(), before.end());
  for (int n = 0; n < kHotkeyTotal; ++n) {
    EXPECT_EQ(old.count(after[n]), 0u) << n;
    // New identifiers are above every old one, so a late notification for an old key cannot match
    // a new one.
    EXPECT_GT(after[n], before[kHotkeyTotal - 1]) << n;
  }
  // After registering again, the old identifier is ignored and only the new one runs the command.
  hotkey(before[0]);
  hotkey(after[0]);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"togglePlayPause"});
}

TEST_F(EditorWindowTest, AKeyTakenElsewhereGetsZeroAndTheOthersWork) {
  fixture.window().releaseHotkeys();
  // A second fixture registers every key while the first holds none; releasing them lets its owner
  // take F6 alone under identifier 1.
  test::EditorFixture other;  // holds every key now
  ASSERT_TRUE(other.hotkeys().hotkeysRegistered);
  other.window().releaseHotkeys();
  ASSERT_TRUE(RegisterHotKey(other.owner(), 1, 0, 0x75));  // F6 belongs to someone else
  fixture.window().registerHotkeys();
  // Position 3's key is F6, held elsewhere, so its slot holds 0 while every other key still
  // registers.
  EXPECT_EQ(id(3), 0);
  for (int n = 1; n <= kHotkeyTotal; ++n)
    if (n != 3) {
      EXPECT_NE(id(n), 0) << n;
    }
  hotkey(id(1));
  hotkey(id(2));
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"togglePlayPause", "seekBackward"}));
  // F6 is given up so later tests can register it again.
  UnregisterHotKey(other.owner(), 1);
}

TEST_F(EditorWindowTest, ActivationRules) {
  const editor::HotkeyState& state = fixture.hotkeys();
  HWND editor = fixture.window().handle();
  // Editor to main window: kept.
  SendMessageW(editor, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(state.editorActive);
  const int first = id(1);
  // lParam is the window being activated: the owner, so the keys stay registered with the same
  // identifiers.
  SendMessageW(editor, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(fixture.owner()));
  EXPECT_FALSE(state.editorActive);
  EXPECT_TRUE(state.hotkeysRegistered);
  EXPECT_EQ(id(1), first);
  // Editor to another program: released.
  SendMessageW(editor, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(state.hotkeysRegistered);
  // Back to the editor: registered again, with new identifiers.
  SendMessageW(editor, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(state.hotkeysRegistered);
  // Registered again with identifiers above the earlier ones.
  EXPECT_GT(id(1), first);
  // Main window deactivated while the editor is not active: released; the
  // main window's activation takes them again.
  SendMessageW(editor, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(fixture.owner()));
  // The owner losing activation while the editor is inactive releases the keys; its activation
  // takes them back.
  SendMessageW(fixture.owner(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(state.hotkeysRegistered);
  SendMessageW(fixture.owner(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(state.hotkeysRegistered);
}

TEST_F(EditorWindowTest, RightButtonPlacesTheFormatPanelFlippedAtTheEdges) {
  EditorWindow& w = fixture.window();
  // Each case is the click point and the panel's expected top-left. The panel is 237 by 98, so at
  // x = 600 it does not fit to the right and ends at the click, 600 − 237 = 363; at y = 280 it
  // goes above it, 280 − 98 = 182.
  struct Case {
    int x, y, left, top;
  } cases[] = {{100, 50, 100, 50}, {600, 50, 363, 50}, {100, 280, 100, 182}, {600, 280, 363, 182}};
  for (const Case& c : cases) {
    SendMessageW(w.richEdit().handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.x, c.y));
    SendMessageW(w.richEdit().handle(), WM_RBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    EXPECT_TRUE(w.formatPanel().visible());
    const RECT r = w.formatPanel().rect();
    EXPECT_EQ(r.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(r.top, c.top) << c.x << "," << c.y;
  }
  // A left click anywhere in the transcript hides the panel.
  SendMessageW(w.richEdit().handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(w.richEdit().handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(w.formatPanel().visible());
}

TEST_F(EditorWindowTest, SelectingPopsThePanelUpOnlyWhileTheBoxIsTicked) {
  EditorWindow& w = fixture.window();
  fixture.setText("some words to select");
  // A non-empty selection pops the panel up; collapsing the selection to a caret hides it again.
  w.richEdit().select(0, 4);
  EXPECT_TRUE(w.formatPanel().visible());
  w.richEdit().select(2, 2);
  EXPECT_FALSE(w.formatPanel().visible());
  // Unticking the box also clears the pane's setting, and later selections then pop nothing up.
  SendMessageW(w.formatPanel().autoPopupBox(), BM_CLICK, 0, 0);
  EXPECT_FALSE(fixture.pane().formatPanelAutoPopup);
  w.richEdit().select(0, 4);
  EXPECT_FALSE(w.formatPanel().visible());
}

TEST_F(EditorWindowTest, EveryTextChangeMarksTheDocumentModified) {
  // The flag is cleared before each change so that each one must set it on its own: a typed
  // character, a time marker, a loaded text.
  fixture.state().documentModified = false;
  SendMessageW(fixture.text().handle(), WM_CHAR, L'a', 0);
  EXPECT_TRUE(fixture.state().documentModified);
  fixture.state().documentModified = false;
  fixture.send(core::command::InsertTimeMarker{});
  EXPECT_TRUE(fixture.state().documentModified);
  fixture.state().documentModified = false;
  fixture.setText("loaded");
  EXPECT_TRUE(fixture.state().documentModified);
}

TEST_F(EditorWindowTest, ToolbarAndEditingButtons) {
  EditorWindow& w = fixture.window();
  fixture.setText("abc def");
  SendMessageW(w.formatPanel().handle(), WM_COMMAND, FormatPanel::toolbarCommand(kButtonSelectAll), 0);
  // All of it; the control counts its final paragraph mark in as well.
  EXPECT_GE(w.richEdit().selectedCount(), 7);
  editButton(core::command::Edit::Copy);
  // Only the first 7 characters are compared, since the copied selection may include the final
  // paragraph mark.
  EXPECT_EQ(clipboardText(w.handle()).value_or("").substr(0, 7), "abc def");
  // Selecting "abc " and cutting leaves "def"; paste puts "abc " back at the caret at the start.
  w.richEdit().select(0, 4);
  editButton(core::command::Edit::Cut);
  EXPECT_EQ(w.richEdit().text(), "def");
  editButton(core::command::Edit::Undo);
  EXPECT_EQ(w.richEdit().text(), "abc def");
  editButton(core::command::Edit::Redo);
  EXPECT_EQ(w.richEdit().text(), "def");
  editButton(core::command::Edit::Paste);
  EXPECT_EQ(w.richEdit().text(), "abc def");
  // The buttons leave the focus in the transcript.
  EXPECT_EQ(GetFocus(), w.richEdit().handle());
  w.richEdit().select(1, 1);
  // Paste stays enabled with only a caret, as long as the clipboard holds text.
  EXPECT_TRUE(w.formatPanel().buttonEnabled(kButtonPaste));
}

TEST_F(EditorWindowTest, FollowsRelaysOutCollapsesAndExpands) {
  EditorWindow& w = fixture.window();
  SetWindowPos(fixture.owner(), nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT editor = screenRect(w.handle());
  // With the owner at (200, 100), the editor keeps its offset of (10, 120) and lands at (210,
  // 220).
  EXPECT_EQ(editor.left, 210);
  EXPECT_EQ(editor.top, 220);
  EXPECT_EQ(editor.right - editor.left, 660) << "a move keeps the size";

  w.relayout({200, 100, 200 + 780, 100 + 500});
  editor = screenRect(w.handle());
  expectRect(editor, 210, 220, 760, 370, "editor after a resize");
  const RECT text = screenRect(w.richEdit().handle());
  // The transcript is the editor's size less 10 each way: 760 − 10 = 750 and 370 − 10 = 360.
  EXPECT_EQ(text.right - text.left, 750);
  EXPECT_EQ(text.bottom - text.top, 360);

  // The collapse returns at once and shrinks the window from the message
  // loop, down to nothing.
  w.collapseEditor();
  EXPECT_TRUE(fixture.pane().editorCollapsed);
  EXPECT_TRUE(w.collapsing());
  // Right after the call the window still has width, so the shrinking is left to the message loop.
  EXPECT_GT(screenRect(w.handle()).right - screenRect(w.handle()).left, 0) << "the collapse blocked until its end";
  ASSERT_TRUE(test::pumpUntil([&] { return !w.collapsing(); }));
  editor = screenRect(w.handle());
  EXPECT_EQ(editor.right - editor.left, 0);
  EXPECT_EQ(editor.bottom - editor.top, 0);
  // While collapsed, a relayout keeps the window at zero size.
  w.relayout({200, 100, 200 + 780, 100 + 500});
  editor = screenRect(w.handle());
  EXPECT_EQ(editor.right - editor.left, 0) << "a resize does not bring it back";

  w.expandEditor({200, 100, 200 + 780, 100 + 500});
  EXPECT_FALSE(fixture.pane().editorCollapsed);
  expectRect(screenRect(w.handle()), 210, 220, 760, 370, "editor expanded");

  // Expanded again before the collapse got far: the collapse stops there
  // and later ticks leave the window where the expansion put it.
  w.collapseEditor();
  // Pumps until the collapse has started shrinking the window, then expands it partway through.
  ASSERT_TRUE(test::pumpUntil([&] { return screenRect(w.handle()).right - screenRect(w.handle()).left < 760; }));
  w.expandEditor({200, 100, 200 + 780, 100 + 500});
  EXPECT_FALSE(w.collapsing());
  // Expanding stops the collapse animation, so no tick is left to run.
  EXPECT_EQ(toolkit::runningAnimationCount(), 0) << "a tick of the collapse is still to come";
  // Pumping again would deliver any pending tick; the window must stay where the expansion put it.
  test::pumpMessages();
  expectRect(screenRect(w.handle()), 210, 220, 760, 370, "editor expanded during the collapse");
}

TEST_F(EditorWindowTest, ToolbarTipsAndColourNamesAreShown) {
  FormatPanel& panel = fixture.window().formatPanel();
  const char* tips[] = {"粗体", "斜体", "下划线", "全选", "插入日期时间", "【时间标记】插入当前秒", "插入分隔线",
                        "剪切", "复制", "粘贴"};
  // Asks the panel for each tip the way the tooltip control would: TTN_GETDISPINFOW with the
  // button's command as idFrom, and the panel fills lpszText.
  for (int n = 0; n < kToolbarButtonCount; ++n) {
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessageW(panel.toolbar(), TB_GETTOOLTIPS, 0, 0));
    info.hdr.idFrom = static_cast<UINT_PTR>(FormatPanel::toolbarCommand(n));
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(panel.handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr) << n;
    EXPECT_EQ(text::narrow(info.lpszText), tips[n]) << n;
  }
  EXPECT_TRUE(SendMessageW(panel.toolbar(), TB_GETSTYLE, 0, 0) & TBSTYLE_TOOLTIPS);
  TBBUTTON bold{};
  SendMessageW(panel.toolbar(), TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&bold));
  // Bold is a check button, so it stays pressed while on.
  EXPECT_TRUE(bold.fsStyle & BTNS_CHECK);
  HIMAGELIST pictures = reinterpret_cast<HIMAGELIST>(SendMessageW(panel.toolbar(), TB_GETIMAGELIST, 0, 0));
  EXPECT_EQ(ImageList_GetImageCount(pictures), kToolbarPictureCount) << "the embedded strip decoded";
}

TEST_F(EditorWindowTest, FocusInTheTranscriptTellsTheMainWindow) {
  SetFocus(fixture.owner());
  // Calls from focusing the owner are discarded, so only the transcript's focus call is compared.
  takeCalls();
  SetFocus(fixture.text().handle());
  // Pumped so that anything posted while the focus changes is handled before the calls are read.
  test::pumpMessages();
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"editorGotFocus"});
}

TEST_F(EditorWindowTest, ActivationPutsTheCaretBackInTheTranscript) {
  SetFocus(fixture.owner());
  SendMessageW(fixture.window().handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  test::pumpMessages();
  EXPECT_EQ(GetFocus(), fixture.text().handle());
  // With the date picker open, activation leaves the focus in its list instead of moving it to the
  // transcript.
  fixture.window().openDatePicker();
  SendMessageW(fixture.window().handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  test::pumpMessages();
  EXPECT_EQ(GetFocus(), fixture.window().datePicker().list()) << "a panel keeps its focus";
}

TEST(EditorWindowNotLoaded, HotkeyCallsDoNothing) {
  // A window that was never created: the hotkey and placement calls run without one, and the
  // handle stays null.
  EditorWindow never;
  never.registerHotkeys();
  never.releaseHotkeys();
  never.followMainWindow({0, 0, 100, 100});
  EXPECT_EQ(never.handle(), nullptr);
}
