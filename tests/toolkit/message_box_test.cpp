// The text button on a real host, and the skinned message box driven from
// a thread timer while its modal loop runs: size and text placement, fitting
// to wide texts, button sets and focus, the ways to answer, the owner's
// disabled state, the icon tile, the sound, the owner's look, and boxes
// opened while another is open.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pictures.h"
#include "platform/text_codec.h"
#include "support/message_pump.h"
#include "toolkit/controls/control_paint.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/text_button.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/image_object.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/startup.h"

using namespace zelvo::toolkit;

namespace {

using Clock = std::chrono::steady_clock;

// startToolkit runs before CreateWindowExW because the window is made from kHostWindowClass. The
// popup is shown without taking activation, and a failed creation returns null with nothing shown.
HWND makeHostWindow(const wchar_t* title, int x, int y, int width, int height) {
  startToolkit();
  HWND hwnd = CreateWindowExW(0, kHostWindowClass, title, WS_POPUP, x, y, width, height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  return hwnd;
}

// Finds the window's record through its window number. A window that has no record gives null
// instead of a host.
HostWindow* hostOf(HWND hwnd) {
  const WindowRecord* record = windowRecord(windowNumberOf(hwnd));
  return record ? record->host : nullptr;
}

// ---------------------------------------------------------------------------
// Canvas pixels

int luminance(std::uint32_t bgra) { return static_cast<int>(((bgra >> 16) & 0xFF) + ((bgra >> 8) & 0xFF) + (bgra & 0xFF)) / 3; }

// The start values let the first pixel found replace every edge through min and max. While no
// pixel has been found, right stays at -1, which is what empty() tests. Width counts both end
// columns, so pixels at x 10 and x 12 give 3.
struct Box2 {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  int width() const { return right - left + 1; }
};

// Bounding box of the dark (caption) pixels inside a control, its borders
// left out.
Box2 darkPixels(const Surface& surface, const RectF& rect, int threshold = 110) {
  // The loops stay 2 pixels inside the rectangle so the button's border never counts as caption.
  // For a rectangle at x 20 with width 90, the columns read are 22 to 107.
  Box2 box;
  for (int y = static_cast<int>(rect.y) + 2; y < static_cast<int>(rect.y + rect.height) - 2; ++y)
    for (int x = static_cast<int>(rect.x) + 2; x < static_cast<int>(rect.x + rect.width) - 2; ++x)
      if (luminance(surface.pixel(x, y)) < threshold) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// Where a caption covers its face: each pixel's darkening against the same
// pixel of a blank button, and the centre of that coverage.
struct Coverage {
  // x and y first gather weighted positions and are then divided by total. When total stays 0,
  // nothing was darker than the blank face, and x and y stay 0.
  double x = 0, y = 0, total = 0;
};

// Reads the pixels row by row. coverageOf depends on this order when it indexes a pixel as y *
// width + x.
std::vector<std::uint32_t> snapshot(const Surface& surface, const RectF& rect) {
  std::vector<std::uint32_t> pixels;
  for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y)
    for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x)
      pixels.push_back(surface.pixel(x, y));
  return pixels;
}

// The pixels must come from a rectangle the size of rect, and blank must be at least that size.
// Positions are relative to each rectangle's corner, so a button and its blank twin compare pixel
// for pixel. Each pixel's weight is how much darker it is than the blank face, as a fraction. A
// face of 200 with a shown value of 50 weighs 0.75. Pixels that are not darker, or whose face is
// black, are skipped.
Coverage coverageOf(const std::vector<std::uint32_t>& pixels, const Surface& surface, const RectF& rect,
                    const RectF& blank) {
  Coverage c;
  const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      const int face = luminance(surface.pixel(static_cast<int>(blank.x) + x, static_cast<int>(blank.y) + y));
      const int shown = luminance(pixels[static_cast<size_t>(y * w + x)]);
      if (face <= 0 || shown >= face) continue;
      const double weight = static_cast<double>(face - shown) / face;
      c.x += weight * x;
      c.y += weight * y;
      c.total += weight;
    }
  if (c.total > 0) {
    c.x /= c.total;
    c.y /= c.total;
  }
  return c;
}

// Reads the current pixels of rect. The other overload takes pixels saved while a button was in
// some earlier state.
Coverage coverageOf(const Surface& surface, const RectF& rect, const RectF& blank) {
  return coverageOf(snapshot(surface, rect), surface, rect, blank);
}

// Same 2-pixel inset as darkPixels. A rectangle with no inner pixels returns 255.
int darkest(const Surface& surface, const RectF& rect) {
  int low = 255;
  for (int y = static_cast<int>(rect.y) + 2; y < static_cast<int>(rect.y + rect.height) - 2; ++y)
    for (int x = static_cast<int>(rect.x) + 2; x < static_cast<int>(rect.x + rect.width) - 2; ++x)
      low = std::min(low, luminance(surface.pixel(x, y)));
  return low;
}

// ---------------------------------------------------------------------------
// TextButton

class TextButtons : public ::testing::Test {
 protected:
  // An ASSERT failing here ends the test before its body runs. TearDown still runs and copes with
  // a null window.
  void SetUp() override {
    hwnd = makeHostWindow(L"Buttons", 40, 40, 400, 200);
    ASSERT_NE(hwnd, nullptr);
    host = std::make_unique<HostWindow>();
    host->attach(hwnd, {.colour = 0xFFFFFF, .style = 0, .fade = 0, .fixedSize = 1});
    ASSERT_TRUE(host->attached());
    // Records each clicked control's id in order. altKey and the click checks read this list.
    host->setClickHandler([this](HWND, int id, Control*, int) { clicks.push_back(id); });
    // The host would start the system's move loop on a press that is not
    // on a button; the tests never want it.
    host->setMessageHook([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
      // Every message other than WM_NCLBUTTONDOWN gets -1 from the hook.
      return message == WM_NCLBUTTONDOWN ? 0 : -1;
    });
  }
  // The window is destroyed while the host still exists, and only then is the host released.
  void TearDown() override {
    if (hwnd) DestroyWindow(hwnd);
    host.reset();
  }
  // The surface the host paints into. Every pixel check in these tests reads it.
  const Surface& canvas() { return host->windowRecord()->canvas; }
  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageW(hwnd, message, wParam, lParam); }
  // Packs the control's centre into an lParam the way mouse messages carry client coordinates.
  // Fractions are dropped.
  static LPARAM centreOf(const Control& c) {
    const RectF r = c.bounds();
    return MAKELPARAM(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  }
  // Sends the letter as the key code of a system key press. It returns the id of the click this
  // produced, or 0 when the press clicked nothing.
  int altKey(char letter) {
    const size_t before = clicks.size();
    send(WM_SYSKEYDOWN, static_cast<WPARAM>(letter), 0);
    return clicks.size() > before ? clicks.back() : 0;
  }

  // Set in SetUp and destroyed in TearDown.
  HWND hwnd = nullptr;
  std::unique_ptr<HostWindow> host;
  std::vector<int> clicks;
};

// The three buttons sit 40 pixels apart. Each caption's dark box is therefore measured against its
// own top edge (20, 60 or 100).
TEST_F(TextButtons, AmpersandIsHiddenAndItsLetterBecomesTheAccessKey) {
  TextButton marked, plain, literal;
  const int id = marked.create(hwnd, "&Yes", 20, 20, 90, 24);
  plain.create(hwnd, "Yes", 20, 60, 90, 24);
  literal.create(hwnd, "&&Yes", 20, 100, 90, 24);
  ASSERT_GT(id, 0);

  const Box2 shown = darkPixels(canvas(), marked.bounds());
  const Box2 bare = darkPixels(canvas(), plain.bounds());
  const Box2 withAmpersand = darkPixels(canvas(), literal.bounds());
  ASSERT_FALSE(shown.empty());
  ASSERT_FALSE(bare.empty());
  // A hidden ampersand leaves the caption about as wide as the plain one. A drawn ampersand makes
  // it at least 4 pixels wider.
  EXPECT_NEAR(shown.width(), bare.width(), 2) << "the & is not drawn";
  EXPECT_GE(withAmpersand.width(), bare.width() + 4) << "&& shows one ampersand";
  EXPECT_GT(shown.bottom - 20, bare.bottom - 60) << "the access letter is underlined";

  // Both cases of the letter reach the button.
  EXPECT_EQ(altKey('Y'), id);
  EXPECT_EQ(altKey('y'), id);
  EXPECT_EQ(altKey('N'), 0) << "a caption without & registers nothing";
  // accessKeyOf returns 0 for a doubled ampersand and for an ampersand with no letter after it.
  // Otherwise it returns the letter that follows the ampersand.
  EXPECT_EQ(accessKeyOf("&&Yes"), 0);
  EXPECT_EQ(accessKeyOf("Save &As"), 'A');
  EXPECT_EQ(accessKeyOf("End&"), 0);
}

// The setter returns the caption it stores. After the change, only the new letter answers.
TEST_F(TextButtons, TextReRegistersTheAccessKey) {
  TextButton button;
  const int id = button.create(hwnd, "&Yes", 20, 20, 90, 24);
  EXPECT_EQ(button.text("&Keep"), "&Keep");
  EXPECT_EQ(altKey('K'), id);
  EXPECT_EQ(altKey('Y'), 0);
  // A caption that no longer names a key must not keep the old one alive.
  button.text("Plain");
  EXPECT_EQ(altKey('K'), 0);
  EXPECT_EQ(button.text(), "Plain");
}

// The enabled twin gives a dark reference for the caption, so the disabled caption can be shown to
// be lighter.
TEST_F(TextButtons, DisabledPaintsTheDisabledFaceAndIgnoresTheMouse) {
  TextButton enabled, off;
  enabled.create(hwnd, "Go", 20, 20, 90, 24);
  off.create(hwnd, "Go", 20, 60, 90, 24);
  off.disabled(1);
  EXPECT_EQ(off.face(), TextButtonFace::kDisabled);
  EXPECT_LT(darkest(canvas(), enabled.bounds()), 90) << "caption black at alpha 210";
  // Caption black at alpha 90 over the grey face: about 218 * 165 / 255 at its darkest.
  EXPECT_GT(darkest(canvas(), off.bounds()), 120);
  // The disabled face fill, grey (96, 96, 96) at alpha 60 over white.
  const std::uint32_t face = canvas().pixel(static_cast<int>(off.bounds().x) + 4, static_cast<int>(off.bounds().y) + 4);
  // The expected face is 255 - 159 * 60 / 255, that is 255 - 37 = 218, with 6 allowed either way.
  EXPECT_NEAR(luminance(face), 255 - (255 - 96) * 60 / 255, 6);

  // The point (60, 72) lies inside the disabled button, which spans x 20 to 110 and y 60 to 84.
  // Its pixel must not change through the mouse sequence.
  const std::uint32_t before = canvas().pixel(60, 72);
  send(WM_MOUSEMOVE, 0, centreOf(off));
  send(WM_LBUTTONDOWN, MK_LBUTTON, centreOf(off));
  send(WM_LBUTTONUP, 0, centreOf(off));
  EXPECT_EQ(off.face(), TextButtonFace::kDisabled);
  EXPECT_EQ(canvas().pixel(60, 72), before);
  EXPECT_TRUE(clicks.empty());
}

// The button is snapshotted while pressed. The blank twin is then pressed as well, so the saved
// pixels are compared with a face in the same pressed state.
TEST_F(TextButtons, PressingShiftsTheCaptionOnePixelRightAndDown) {
  // A blank twin gives the face without a caption, so that what the caption
  // covers can be told apart from the different gradients of the two states.
  TextButton button, blank;
  const int id = button.create(hwnd, "Press", 20, 20, 90, 24);
  blank.create(hwnd, "", 20, 60, 90, 24);
  ASSERT_EQ(button.face(), TextButtonFace::kNormal);
  const Coverage normal = coverageOf(canvas(), button.bounds(), blank.bounds());

  send(WM_MOUSEMOVE, 0, centreOf(button));
  EXPECT_EQ(button.face(), TextButtonFace::kHover);
  send(WM_LBUTTONDOWN, MK_LBUTTON, centreOf(button));
  EXPECT_EQ(button.face(), TextButtonFace::kPressed);
  const std::vector<std::uint32_t> pressedPixels = snapshot(canvas(), button.bounds());
  send(WM_LBUTTONUP, 0, centreOf(button));
  EXPECT_EQ(clicks, std::vector<int>{id});
  // Pressed buttons take the focus; the next plain paint shows it.
  button.redraw();
  EXPECT_EQ(button.face(), TextButtonFace::kFocused);

  send(WM_MOUSEMOVE, 0, centreOf(blank));
  send(WM_LBUTTONDOWN, MK_LBUTTON, centreOf(blank));
  ASSERT_EQ(blank.face(), TextButtonFace::kPressed);
  // This is compared only while the blank is held down. Once it is released, the blank's face
  // would no longer match the pressed gradient.
  const Coverage pressed = coverageOf(pressedPixels, canvas(), button.bounds(), blank.bounds());
  send(WM_LBUTTONUP, 0, centreOf(blank));

  ASSERT_GT(normal.total, 0);
  // The caption's centre of coverage must move by 1 pixel on each axis, within 0.15. Its total
  // weight must stay within 10%.
  EXPECT_NEAR(pressed.x - normal.x, 1.0, 0.15);
  EXPECT_NEAR(pressed.y - normal.y, 1.0, 0.15);
  EXPECT_NEAR(pressed.total, normal.total, normal.total * 0.1) << "the same caption, moved";
}

// A fade begins at 153 on hover and at 204 on press. After release, it must reach 0 through the
// button's own timer while pumpUntil pumps messages.
TEST_F(TextButtons, FadesStartFromTheirStateAndRoundingFollowsTheHost) {
  host->fadeSetting(1);
  TextButton button;
  button.create(hwnd, "Fade", 20, 20, 90, 24);
  EXPECT_EQ(button.rounded(), 1);
  send(WM_MOUSEMOVE, 0, centreOf(button));
  EXPECT_EQ(button.fadeAlpha(), 153);
  send(WM_LBUTTONDOWN, MK_LBUTTON, centreOf(button));
  EXPECT_EQ(button.fadeAlpha(), 204);
  send(WM_LBUTTONUP, 0, centreOf(button));
  // The button's own timer runs the fade out to the end.
  EXPECT_TRUE(zelvo::test::pumpUntil([&] { return button.fadeAlpha() == 0; }));

  // Only a button created after the host's corner size is set to 0 is checked. It is square.
  host->cornerSize(0);
  TextButton square;
  square.create(hwnd, "Square", 20, 60, 90, 24);
  EXPECT_EQ(square.rounded(), 0);
}

// ---------------------------------------------------------------------------
// Message box

// Runs steps from a thread timer while a modal box pumps messages. A step
// returns true when it is done and the next may run; steps may open boxes
// of their own (the timer then fires inside their loops). Past the deadline
// every box is destroyed, so that a failing test ends instead of hanging.
class BoxDriver {
 public:
  using Step = std::function<bool()>;

  // Only one driver can be current, since the static pointer holds the latest. The thread timer
  // has no window, so it fires inside whatever message loop this thread runs, including a box's
  // modal loop. The driver must therefore exist before showMessageBox blocks.
  explicit BoxDriver(std::vector<Step> steps) : steps_(std::move(steps)), running_(steps_.size(), false) {
    current_ = this;
    deadline_ = Clock::now() + std::chrono::seconds(20);
    timer_ = SetTimer(nullptr, 0, 20, &BoxDriver::tick);
  }
  // Clearing current_ makes a timer message still in the queue do nothing.
  ~BoxDriver() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  // Copies are refused because current_ stores this object's address.
  BoxDriver(const BoxDriver&) = delete;
  BoxDriver& operator=(const BoxDriver&) = delete;

  bool finished() const { return next_ >= steps_.size(); }
  bool timedOut() const { return timedOut_; }
  // For a step that opens a box: lets the following steps run inside it.
  void advancePast(size_t step) { next_ = std::max(next_, step + 1); }
  size_t currentStep() const { return next_; }

 private:
  // A thread timer callback gets no user pointer, so the static current_ is how it finds the
  // driver.
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) current_->run();
  }
  void run() {
    // Past the deadline every box goes, also once the steps are done: a box
    // the steps did not close would otherwise keep the test waiting for ever.
    if (Clock::now() > deadline_ && (!finished() || anyBoxOpen())) {
      timedOut_ = true;
      std::vector<HWND> boxes;
      // Collects the boxes first and destroys them afterwards, rather than destroying windows
      // during the enumeration.
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND hwnd, LPARAM list) {
            if (isBox(hwnd)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&boxes));
      for (HWND box : boxes) DestroyWindow(box);
      // Marks every step done so that later ticks run none of them.
      next_ = steps_.size();
      return;
    }
    // The running_ flag stops re-entry. A step that opens a box pumps messages, the timer fires
    // again inside that loop, and without the flag the same step would start again.
    if (finished()) return;
    const size_t i = next_;
    if (running_[i]) return;
    running_[i] = true;
    const bool done = steps_[i]();
    running_[i] = false;
    // next_ only moves on when nothing moved it while the step ran. Example: step 2 calls
    // advancePast(2), steps 3 and 4 run inside its box, and step 2 returns with next_ already past
    // it. In that case next_ is left as it is.
    if (done && next_ == i) next_ = i + 1;
  }
  // Looks only at this thread's top-level windows.
  static bool anyBoxOpen() {
    bool open = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) {
          if (isBox(hwnd)) *reinterpret_cast<bool*>(found) = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&open));
    return open;
  }
  // A box is a host-class window with the topmost extended style. The windows from makeHostWindow
  // use extended style 0, so the owner never counts. A class name longer than the buffer is cut
  // short.
  static bool isBox(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return std::wstring(name) == kHostWindowClass && (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  }

  static inline BoxDriver* current_ = nullptr;
  std::vector<Step> steps_;
  std::vector<bool> running_;
  size_t next_ = 0;
  UINT_PTR timer_ = 0;
  Clock::time_point deadline_;
  bool timedOut_ = false;
};

// FindWindowW looks only at top-level windows. It gives null when no host-class window has that
// exact title.
HWND findBox(const std::string& title) { return FindWindowW(kHostWindowClass, zelvo::text::widen(title).c_str()); }

// If a box had several labels or close buttons, the last one found in the record would be the one
// kept.
struct BoxView {
  RECT window{};
  HostWindow* host = nullptr;
  std::vector<std::pair<RectF, TextButton*>> buttons;  // left to right
  std::optional<RectF> label;
  std::optional<RectF> closeButton;
};

// When the box has no window record, only its screen rectangle is filled in. dynamic_cast gives a
// null button for an object that is not a TextButton. Buttons are sorted by their left edge.
BoxView inspect(HWND box) {
  BoxView view;
  GetWindowRect(box, &view.window);
  const WindowRecord* record = windowRecord(windowNumberOf(box));
  if (!record) return view;
  view.host = record->host;
  for (const ControlRecord& c : record->controls) {
    if (c.kind == kKindTextButton) view.buttons.emplace_back(c.rect, dynamic_cast<TextButton*>(c.object));
    if (c.kind == kKindLabel) view.label = c.rect;
    if (c.kind == kKindCaptionButton) view.closeButton = c.rect;
  }
  std::sort(view.buttons.begin(), view.buttons.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
  return view;
}

// Posting queues the message, so the step returns first and the box handles the message in its own
// loop.
void post(HWND box, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { PostMessageW(box, message, wParam, lParam); }

// Mouse lParam for the centre of a control rectangle, in the box's client coordinates.
LPARAM centreOf(const RectF& r) {
  return MAKELPARAM(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
}

// These counters are globals because the replacement beep is a plain function pointer with nowhere
// to keep state.
int beepCalls = 0;
UINT lastBeep = 0;
BOOL WINAPI countingBeep(UINT type) {
  ++beepCalls;
  lastBeep = type;
  return TRUE;
}

class MessageBoxes : public ::testing::Test {
 protected:
  // The owner's colour, 0x336699, is what the look test expects the box to copy.
  void SetUp() override {
    owner = makeHostWindow(L"Owner", 30, 30, 500, 300);
    ASSERT_NE(owner, nullptr);
    ownerHost = std::make_unique<HostWindow>();
    // No caption buttons and a fixed size: the owner is no managed window.
    // Wine waits for a window manager's word before it closes a managed one,
    // two seconds where none runs (scripts/wm-state gives that word on the
    // tests' display); only the box needs to be one.
    ownerHost->attach(owner, {.colour = 0x336699, .style = 0, .corner = 0, .fade = 0, .fixedSize = 1});
    // The function that was replaced is kept and put back in TearDown.
    previousBeep = replaceMessageBeep(&countingBeep);
    beepCalls = 0;
  }
  void TearDown() override {
    replaceMessageBeep(previousBeep);
    if (owner) DestroyWindow(owner);
    ownerHost.reset();
  }
  // Opens a box and runs the steps inside it; the last step must answer it.
  int run(const std::string& text, int buttons, const std::string& title, int icon, std::vector<BoxDriver::Step> steps,
          bool beep = true) {
    BoxDriver driver(std::move(steps));
    const int result = showMessageBox(owner, text, buttons, title, icon, {}, beep);
    EXPECT_FALSE(driver.timedOut()) << "the steps did not finish: stopped at " << driver.currentStep();
    EXPECT_TRUE(driver.finished());
    return result;
  }
  // The step counts as done after one try, whether or not the box was there.
  static BoxDriver::Step pressEscape(const std::string& title) {
    return [title] {
      if (HWND box = findBox(title)) post(box, WM_KEYDOWN, VK_ESCAPE, 0);
      return true;
    };
  }

  HWND owner = nullptr;
  std::unique_ptr<HostWindow> ownerHost;
  MessageBeepFunction previousBeep = nullptr;
};

// A one-line text gives 320 by 150, centred on the screen. The label spans 320 - 2 * 30 = 260.
TEST_F(MessageBoxes, OneLineTextGivesThe320By150BoxWithTheTextAt30_47) {
  BoxView view;
  bool ownerEnabledMeanwhile = true;
  const int result = run("确认退出吗？", 4, "one line", 0,
                         {[&] {
                            HWND box = findBox("one line");
                            // The step waits until the box is shown, so the owner is read while
                            // the box holds it.
                            if (!box || !IsWindowVisible(box)) return false;
                            view = inspect(box);
                            ownerEnabledMeanwhile = IsWindowEnabled(owner) != FALSE;
                            return true;
                          },
                          pressEscape("one line")});
  EXPECT_EQ(result, kResultCancel);
  EXPECT_EQ(view.window.right - view.window.left, 320);
  EXPECT_EQ(view.window.bottom - view.window.top, 150);
  EXPECT_EQ(view.window.left, (GetSystemMetrics(SM_CXSCREEN) - 320) / 2);
  EXPECT_EQ(view.window.top, (GetSystemMetrics(SM_CYSCREEN) - 150) / 2);
  ASSERT_TRUE(view.label.has_value());
  EXPECT_EQ(view.label->x, 30);
  EXPECT_EQ(view.label->y, 47) << "a text lower than 30 px moves down by 4";
  EXPECT_EQ(view.label->width, 260);
  EXPECT_FALSE(ownerEnabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(findBox("one line"), nullptr);
}

// On a screen of twice the DPI the box is twice the size, centred, with
// its layout still in client pixels.
TEST_F(MessageBoxes, AtTwiceTheScaleTheBoxIsTwiceTheSizeWithTheSameLayout) {
  globals().fixedScale = 2.0f;
  BoxView view;
  run("确认退出吗？", 4, "twice", 0,
      {[&] {
         HWND box = findBox("twice");
         if (!box || !IsWindowVisible(box)) return false;
         view = inspect(box);
         return true;
       },
       pressEscape("twice")});
  globals().fixedScale = 1.0f;
  // The window is 640 by 300 on screen, while the client width is still 320 and the label is still
  // at (30, 47).
  EXPECT_EQ(view.window.right - view.window.left, 640);
  EXPECT_EQ(view.window.bottom - view.window.top, 300);
  EXPECT_EQ(view.window.left, (GetSystemMetrics(SM_CXSCREEN) - 640) / 2);
  ASSERT_TRUE(view.label.has_value());
  EXPECT_EQ(view.label->x, 30);
  EXPECT_EQ(view.label->y, 47);
  ASSERT_TRUE(view.host);
  EXPECT_EQ(view.host->clientWidth(), 320);
}

// Without an icon, the label sits at x 30 and the margin is 60. With icon 64, the label moves to x
// 85 and the margin is 120.
TEST_F(MessageBoxes, WideTextWidensTheBoxByItsMarginsAndCentresIt) {
  struct Case {
    int icon;
    int labelX;
    int margin;
  };
  const std::string text = "这是一条很长的消息，它比文字区域宽得多，所以消息框必须变宽才能放下。";
  for (const Case& c : {Case{0, 30, 60}, Case{64, 85, 120}}) {
    SCOPED_TRACE(c.icon);
    BoxView view;
    run(text, 0, "wide", c.icon,
        {[&] {
           HWND box = findBox("wide");
           if (!box) return false;
           view = inspect(box);
           return true;
         },
         pressEscape("wide")});
    const int width = view.window.right - view.window.left;
    ASSERT_TRUE(view.label.has_value());
    EXPECT_GT(width, 320);
    // W = text width + margin, and the label is the text width + 10.
    EXPECT_NEAR(width - view.label->width, c.margin - 10, 1);
    EXPECT_EQ(view.label->x, c.labelX);
    EXPECT_EQ(view.window.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(view.window.bottom - view.window.top, 150);
    ASSERT_EQ(view.buttons.size(), 1u);
    // Set 0 has one button. Its right edge must be 13 pixels short of the window's width, since
    // -83 + 70 = -13.
    EXPECT_EQ(view.buttons[0].first.x + view.buttons[0].first.width, width - 83 + 70);
  }
}

// 600 wide characters are far wider than any screen. The box must stay on screen, grow taller, and
// keep all 3 buttons inside its width.
TEST_F(MessageBoxes, TextWiderThanTheScreenWrapsInsteadOfPushingTheButtonsAway) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "长";
  BoxView view;
  run(text, 3, "huge", 0,
      {[&] {
         HWND box = findBox("huge");
         if (!box) return false;
         view = inspect(box);
         return true;
       },
       pressEscape("huge")});
  const int width = view.window.right - view.window.left;
  EXPECT_LE(width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GE(view.window.left, 0);
  EXPECT_GT(view.window.bottom - view.window.top, 150) << "the wrapped lines make it taller " << width << " label "
      << view.label->x << "," << view.label->y << "," << view.label->width << "," << view.label->height << " screen "
      << GetSystemMetrics(SM_CXSCREEN);
  ASSERT_EQ(view.buttons.size(), 3u);
  for (const auto& [rect, button] : view.buttons) EXPECT_LE(rect.x + rect.width, width);
}

// Each set is checked for its captions from left to right, for focus on the rightmost button, and
// for Return giving that button's answer.
TEST_F(MessageBoxes, ButtonSetsShowTheirCaptionsLeftToRightAndEnterAnswersWithTheRightmost) {
  struct Case {
    int set;
    std::vector<std::string> captions;
    int enterResult;
  };
  const Case cases[] = {
      {0, {"确认"}, kResultOk},
      {1, {"确认", "取消"}, kResultCancel},
      {2, {"忽略", "重试", "放弃"}, kResultAbort},
      {3, {"是", "否", "取消"}, kResultCancel},
      {4, {"是", "否"}, kResultNo},
      {5, {"重试", "取消"}, kResultCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    std::vector<std::string> captions;
    std::string focused;
    const int result = run("按钮", c.set, "set", 0,
                           {[&] {
                              HWND box = findBox("set");
                              if (!box) return false;
                              const BoxView view = inspect(box);
                              for (const auto& [rect, button] : view.buttons) {
                                captions.push_back(button->text());
                                if (button->hasFocus()) focused = button->text();
                              }
                              post(box, WM_KEYDOWN, VK_RETURN, 0);
                              return true;
                            }});
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(focused, c.captions.back());
    EXPECT_EQ(result, c.enterResult);
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
}

// Set 3 and icon 32 are used for all three ways. Clicking the leftmost button answers "是".
TEST_F(MessageBoxes, EscTheCloseButtonAndAClickAnswerAndGiveTheOwnerBack) {
  enum How { kEscape, kCloseButton, kClickYes };
  struct Case {
    How how;
    int expected;
  };
  for (const Case& c : {Case{kEscape, kResultCancel}, Case{kCloseButton, kResultCancel}, Case{kClickYes, kResultYes}}) {
    SCOPED_TRACE(c.how);
    const int result = run("退出？", 3, "answer", 32,
                           {[&] {
                              HWND box = findBox("answer");
                              // The step waits until the owner is disabled, which shows the box
                              // has taken it.
                              if (!box || IsWindowEnabled(owner)) return false;
                              const BoxView view = inspect(box);
                              if (c.how == kEscape) {
                                post(box, WM_KEYDOWN, VK_ESCAPE, 0);
                              } else {
                                // With no close button, an empty rectangle is used, whose centre
                                // is (0, 0).
                                const RectF target = c.how == kCloseButton ? view.closeButton.value_or(RectF{})
                                                                           : view.buttons.front().first;
                                post(box, WM_MOUSEMOVE, 0, centreOf(target));
                                post(box, WM_LBUTTONDOWN, MK_LBUTTON, centreOf(target));
                                post(box, WM_LBUTTONUP, 0, centreOf(target));
                              }
                              return true;
                            }});
    EXPECT_EQ(result, c.expected);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(findBox("answer"), nullptr);
  }
}

// Share of the strip tile's opaque pixels that the box's background shows
// at (30, 40).
double tileMatch(const Surface& background, const ImageObject& strip, int tileLeft) {
  int opaque = 0, same = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const Argb want = strip.pixel(tileLeft + x, y);
      if ((want >> 24) < 250) continue;
      ++opaque;
      const std::uint32_t got = background.pixel(30 + x, 40 + y);
      bool close = true;
      for (int shift : {0, 8, 16}) close = close && std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)) <= 24;
      same += close;
    }
  return opaque ? static_cast<double>(same) / opaque : 0;
}

// The strip is 200 pixels wide, which gives five tiles of 40. The box's background surface is
// read, not its canvas.
TEST_F(MessageBoxes, IconDrawsItsTileOfTheStrip) {
  ImageObject strip;
  ASSERT_NE(strip.loadFromBytes(zelvo::pictures::kMessageIcons), nullptr);
  ASSERT_EQ(strip.width(), 200);
  struct Case {
    int icon;
    int tile;  // -1: none
  };
  // Icon 32 draws the tile at 80, icon 16 the tile at 0, and icon 64 the tile at 120. Icon 0 draws
  // none.
  for (const Case& c : {Case{32, 80}, Case{16, 0}, Case{64, 120}, Case{0, -1}}) {
    SCOPED_TRACE(c.icon);
    std::vector<double> matches;
    run("图标", 0, "icon", c.icon,
        {[&] {
           HWND box = findBox("icon");
           if (!box) return false;
           const Surface& background = windowRecord(windowNumberOf(box))->background;
           for (int tile = 0; tile < 200; tile += 40) matches.push_back(tileMatch(background, strip, tile));
           return true;
         },
         pressEscape("icon")});
    ASSERT_EQ(matches.size(), 5u);
    for (int tile = 0; tile < 5; ++tile) {
      // Without an icon, every tile stays under 0.5. With one, the chosen tile must exceed 0.9 and
      // every other tile must stay at least 0.03 below it.
      if (c.tile < 0) EXPECT_LT(matches[tile], 0.5) << "tile at " << tile * 40;
      else if (tile * 40 == c.tile) EXPECT_GT(matches[tile], 0.9);
      else EXPECT_LT(matches[tile], matches[c.tile / 40] - 0.03) << "tile at " << tile * 40;
    }
  }
}

// A beep needs both an icon and beep set. The beep type passed is the icon value.
TEST_F(MessageBoxes, BeepsOnlyWithAnIconAndWhenAsked) {
  struct Case {
    int icon;
    bool beep;
    int calls;
  };
  for (const Case& c : {Case{32, true, 1}, Case{64, false, 0}, Case{0, true, 0}}) {
    SCOPED_TRACE(c.icon);
    beepCalls = 0;
    lastBeep = 0;
    run("声音", 4, "beep", c.icon, {pressEscape("beep")}, c.beep);
    EXPECT_EQ(beepCalls, c.calls);
    if (c.calls) {
      EXPECT_EQ(lastBeep, static_cast<UINT>(c.icon));
    }
  }
}

// After the owner's cornerSize(1), the box is expected to show the colour 0xFF8800 and corner 5
// instead of the owner's values.
TEST_F(MessageBoxes, TakesOverTheOwnersColourAndCornerButNotANineGridSkin) {
  struct Look {
    ColorRef colour;
    int corner;
  };
  std::optional<Look> seen;
  BoxDriver::Step look = [&] {
    HWND box = findBox("look");
    if (!box) return false;
    HostWindow* host = hostOf(box);
    seen = Look{host->backgroundColour(), host->corner()};
    return true;
  };
  run("外观", 0, "look", 0, {look, pressEscape("look")});
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->colour, 0x336699u);
  EXPECT_EQ(seen->corner, 0);

  ownerHost->cornerSize(1);
  seen.reset();
  run("外观", 0, "look", 0, {look, pressEscape("look")});
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->colour, 0xFF8800u);
  EXPECT_EQ(seen->corner, 5);
}

// Step 2 opens the second box, and steps 3 and 4 run inside it. Step 4 waits for that box's
// answer, which only exists once step 2's call has returned. So step 4 runs back in the first
// box's loop, where it answers "取消".
TEST_F(MessageBoxes, ABoxOpenedWhileOneIsOpenLeavesTheFirstIntact) {
  std::optional<int> second;
  std::optional<int> otherThread;
  HWND first = nullptr;
  std::vector<std::string> firstCaptions;
  bool ownerDisabledAfterSecond = false;
  BoxDriver* driver = nullptr;
  std::vector<BoxDriver::Step> steps = {
      [&] {
        first = findBox("first");
        return first != nullptr;
      },
      [&] {
        // Another thread is refused at once: the toolkit's windows are ours.
        std::thread([&] { otherThread = showMessageBox(nullptr, "别的线程", 0, "other thread"); }).join();
        return true;
      },
      [&] {
        driver->advancePast(2);
        second = showMessageBox(owner, "第二个", 4, "second", 0);
        return true;
      },
      [&] {
        HWND box = findBox("second");
        if (!box) return false;
        post(box, WM_KEYDOWN, VK_RETURN, 0);  // "否"
        return true;
      },
      [&] {
        if (!second) return false;
        ownerDisabledAfterSecond = IsWindowEnabled(owner) == FALSE;
        for (const auto& [rect, button] : inspect(first).buttons) firstCaptions.push_back(button->text());
        post(first, WM_KEYDOWN, VK_RETURN, 0);  // "取消"
        return true;
      },
  };
  BoxDriver running(std::move(steps));
  // The pointer only needs to be set before the first tick. No tick can come before showMessageBox
  // starts pumping on the next line.
  driver = &running;
  const int result = showMessageBox(owner, "第一个", 3, "first", 0);
  EXPECT_FALSE(running.timedOut()) << "stopped at " << running.currentStep();
  EXPECT_EQ(otherThread, kResultCancel);
  EXPECT_EQ(second, kResultNo);
  EXPECT_TRUE(ownerDisabledAfterSecond) << "the first box still holds the owner";
  EXPECT_EQ(firstCaptions, (std::vector<std::string>{"是", "否", "取消"}));
  EXPECT_EQ(result, kResultCancel);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(findBox("first"), nullptr);
  EXPECT_EQ(findBox("other thread"), nullptr);
}

// The callback gets the built box and its client size, 320 by 150. The driver is used directly
// here, so whether its steps finished is not checked.
TEST_F(MessageBoxes, CustomiseSeesTheBuiltBox) {
  HWND customised = nullptr;
  int width = 0, height = 0;
  BoxDriver driver({pressEscape("custom")});
  showMessageBox(owner, "定制", 0, "custom", 0, [&](HWND box, int w, int h) {
    customised = box;
    width = w;
    height = h;
  });
  EXPECT_NE(customised, nullptr);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 150);
}

// PostQuitMessage inside the box answers it with kResultCancel. The WM_QUIT it posted must still
// be in the queue afterwards, with its exit code of 7.
TEST_F(MessageBoxes, QuitWhileOpenEndsTheBoxAndReachesTheOuterLoop) {
  const int result = run("退出", 0, "quit", 0, {[] {
                           if (!findBox("quit")) return false;
                           PostQuitMessage(7);
                           return true;
                         }});
  EXPECT_EQ(result, kResultCancel);
  EXPECT_EQ(findBox("quit"), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(MessageBoxes, AWindowThatCannotBeCreatedAnswers1AtOnce) {
  // An owner that is no window makes the creation fail.
  const HWND bogus = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF1234));
  // The test first confirms the handle really is not a window before relying on it. Even with icon
  // 32, no box appears and no beep is made.
  ASSERT_FALSE(IsWindow(bogus));
  EXPECT_EQ(showMessageBox(bogus, "无", 4, "never", 32), kResultCancel);
  EXPECT_EQ(findBox("never"), nullptr);
  EXPECT_EQ(beepCalls, 0);
}

}  // namespace
