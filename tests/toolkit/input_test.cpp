// Input routing on a real host: presses and clicks, window dragging, resize
// zones, keyboard focus and Tab, access keys, control timers and the
// fade-in that pauses all of it. Input is sent as window messages (and once
// as real input from the X server).
#include "host_fixture.h"

#include "toolkit/controls/caption_button.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

// One recorded host callback: the name given to the handler factory in SetUp, then the id, control
// pointer and kind the host passed.
struct Call {
  std::string what;
  int id;
  Control* handle;
  int kind;
};

// Each test starts with a host holding two focusable buttons side by side at y 100 and a
// non-focusable label to their right, and with every host callback appending to calls in the order
// the host fires them.
class Input : public HostFixture {
 protected:
  void SetUp() override {
    attachHost({.colour = 0x808080, .style = 479});
    // Factory that turns a callback name into a handler, so all eight callbacks share one
    // recorder; each handler also checks that the host reports the fixture's own window.
    auto record = [this](const char* what) {
      return [this, what](HWND window, int id, Control* handle, int kind) {
        EXPECT_EQ(window, hwnd);
        calls.push_back({what, id, handle, kind});
      };
    };
    host->setClickHandler(record("click"));
    host->setMouseDownHandler(record("down"));
    host->setMouseUpHandler(record("up"));
    host->setDoubleClickHandler(record("double"));
    host->setFocusGainedHandler(record("gained"));
    host->setFocusLostHandler(record("lost"));
    host->setMouseEnterHandler(record("enter"));
    host->setMouseLeaveHandler(record("leave"));
    button.create(hwnd, {100, 100, 45, 45});
    other.create(hwnd, {200, 100, 45, 45});
    // The label is visible (1) but not focusable (0), so presses on it fall through to the
    // window-drag path tested below.
    label.create(hwnd, {300, 100, 45, 45}, 1, /*focusable=*/0, kKindLabel);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.what);
    return out;
  }
  int calledFor(const std::string& what, const Control& c) const {
    int n = 0;
    // The comparison yields a bool, which adds 0 or 1, so n counts the calls with both the given
    // name and the given control.
    for (const Call& call : calls) n += call.what == what && call.handle == &c;
    return n;
  }
  // Sets or clears the high bit of VK_CONTROL in this thread's keyboard state, so key handlers
  // that read the key state see Ctrl down; each test that sets it must clear it again or later
  // keys would arrive as Ctrl combinations.
  void setCtrl(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }

  TestControl button, other, label;
  std::vector<Call> calls;
};

}  // namespace

TEST_F(Input, PressAndReleaseInsideClicks) {
  // (110, 110) lies inside the first button (100..145 on both axes); the press captures the mouse
  // and moves the focus to it.
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(110, 110));
  EXPECT_EQ(GetCapture(), hwnd);
  EXPECT_TRUE(button.hasFocus());
  send(WM_LBUTTONUP, 0, point(120, 120));
  EXPECT_EQ(button.count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(button.count(WM_LBUTTONUP), 1);
  EXPECT_EQ(button.count(kMsgClick), 1);
  EXPECT_NE(GetCapture(), hwnd);
  // The click callback fires before the mouse up callback, and focus gained comes before the
  // press, so calls[2] is the click.
  EXPECT_EQ(names(), (std::vector<std::string>{"gained", "down", "click", "up"}));
  const Call& click = calls[2];
  EXPECT_EQ(click.id, button.controlId());
  EXPECT_EQ(click.handle, &button);
  EXPECT_EQ(click.kind, kKindTextButton);
  EXPECT_FALSE(host->pressed());
}

TEST_F(Input, ReleaseOutsideGivesNoClick) {
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(110, 110));
  send(WM_MOUSEMOVE, MK_LBUTTON, point(210, 110));
  send(WM_LBUTTONUP, 0, point(210, 110));
  // The pressed control got the move and the release, the one under the
  // pointer only the mouse up callback.
  EXPECT_EQ(button.count(WM_MOUSEMOVE), 1);
  EXPECT_EQ(button.count(WM_LBUTTONUP), 1);
  EXPECT_EQ(button.count(kMsgClick), 0);
  EXPECT_EQ(other.count(WM_LBUTTONUP), 0);
  // Neither control is clicked, because the release was not over the control that took the press.
  EXPECT_EQ(calledFor("click", button) + calledFor("click", other), 0);
  EXPECT_EQ(calledFor("up", other), 1);
  EXPECT_EQ(calledFor("up", button), 0);
  // Released over nothing: no mouse up callback at all. (A press on the
  // focused control reports the focus as gained again.)
  calls.clear();
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(110, 110));
  send(WM_LBUTTONUP, 0, point(400, 300));
  EXPECT_EQ(names(), (std::vector<std::string>{"gained", "down"}));
}

TEST_F(Input, PressOnANonFocusableControlOrTheBackgroundMovesTheWindow) {
  // (310, 110) is inside the non-focusable label: the label still receives the press, but the host
  // asks the system to drag the window by its caption instead of entering the pressed state.
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(310, 110));
  EXPECT_EQ(requestCount(WM_NCLBUTTONDOWN, HTCAPTION), 1);
  EXPECT_EQ(label.count(WM_LBUTTONDOWN), 1);
  EXPECT_FALSE(host->pressed());
  send(WM_LBUTTONUP, 0, point(310, 110));
  EXPECT_EQ(label.count(kMsgClick), 0);
  // A press on bare background, away from all three controls, also starts a caption drag.
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(400, 300));
  EXPECT_EQ(requestCount(WM_NCLBUTTONDOWN, HTCAPTION), 2);
  // A disabled button moves the window as well.
  button.disabled(1);
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(110, 110));
  EXPECT_EQ(requestCount(WM_NCLBUTTONDOWN, HTCAPTION), 3);
  EXPECT_FALSE(host->pressed());
  // Drag flag bit 0: neither moves it.
  host->backgroundDrag(0);
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(400, 300));
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(310, 110));
  EXPECT_EQ(requestCount(WM_NCLBUTTONDOWN, HTCAPTION), 3);
}

TEST_F(Input, ResizeZonesSetTheCursorAndStartTheSizeLoop) {
  struct Case {
    int x, y, edge;
    const wchar_t* cursor;
  };
  // Each case is a point near an edge or corner, the cursor expected there, and the sizing edge
  // added to SC_SIZE: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8
  // bottom-right, matching the Win32 WMSZ numbering.
  const Case cases[] = {{5, 100, 1, IDC_SIZEWE},   {675, 100, 2, IDC_SIZEWE},   {300, 3, 3, IDC_SIZENS},
                        {4, 4, 4, IDC_SIZENWSE},   {675, 4, 5, IDC_SIZENESW},   {300, 435, 6, IDC_SIZENS},
                        {4, 435, 7, IDC_SIZENESW}, {675, 435, 8, IDC_SIZENWSE}};
  for (const Case& c : cases) {
    // Resetting to the arrow first means a passing check proves the move itself set the sizing
    // cursor.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    send(WM_MOUSEMOVE, 0, point(c.x, c.y));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor)) << c.x << "," << c.y;
    send(WM_LBUTTONDOWN, MK_LBUTTON, point(c.x, c.y));
    EXPECT_EQ(requestCount(WM_SYSCOMMAND, SC_SIZE + c.edge), 1) << c.edge;
  }
  EXPECT_EQ(requestCount(WM_NCLBUTTONDOWN, HTCAPTION), 0);
  // Inside: no resize.
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(400, 300));
  // One SC_SIZE request per case plus the single caption drag from the inside press, and nothing
  // else.
  EXPECT_EQ(requests.size(), std::size(cases) + 1);
  // Fixed size or maximised: the edges are ordinary background.
  requests.clear();
  host->fixedSize(1);
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(5, 100));
  EXPECT_EQ(requestCount(WM_SYSCOMMAND, SC_SIZE + 1), 0);
  host->fixedSize(0);
  maximise(hwnd);
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(5, 100));
  EXPECT_EQ(requestCount(WM_SYSCOMMAND, SC_SIZE + 1), 0);
  // Both edge presses, with a fixed size and then when maximised, became plain caption drags.
  EXPECT_EQ(requestCount(WM_NCLBUTTONDOWN, HTCAPTION), 2);
}

TEST_F(Input, HoverEnterAndLeave) {
  send(WM_MOUSEMOVE, 0, point(110, 110));
  // A second move within the same button does not fire enter again.
  send(WM_MOUSEMOVE, 0, point(111, 111));
  EXPECT_EQ(calledFor("enter", button), 1);
  send(WM_MOUSEMOVE, 0, point(210, 110));
  EXPECT_EQ(calledFor("leave", button), 1);
  EXPECT_EQ(button.count(kMsgPaint, kPaintHoverEnded), 1);
  EXPECT_EQ(calledFor("enter", other), 1);
  // The pointer leaving the window ends the hover on the last control and clears the hovered
  // position to 0.
  send(WM_MOUSELEAVE);
  EXPECT_EQ(other.count(kMsgPaint, kPaintHoverEnded), 1);
  EXPECT_EQ(host->hoveredPosition(), 0);
}

TEST_F(Input, DoubleClicks) {
  send(WM_LBUTTONDBLCLK, MK_LBUTTON, point(110, 110));
  send(WM_LBUTTONUP, 0, point(110, 110));
  EXPECT_EQ(button.count(WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(calledFor("double", button), 1);
  // On the bare caption area it toggles maximise.
  send(WM_LBUTTONDBLCLK, MK_LBUTTON, point(300, 15));
  send(WM_LBUTTONUP, 0, point(300, 15));
  EXPECT_EQ(requestCount(WM_NCLBUTTONDOWN, HTCAPTION), 3);  // the press itself, then two around the toggle
  ASSERT_TRUE(pumpUntil([&] { return requestCount(WM_SYSCOMMAND, SC_MAXIMIZE) == 1; }));
  // Lower down it does not.
  send(WM_LBUTTONDBLCLK, MK_LBUTTON, point(300, 200));
  // The always-false predicate just pumps messages for 100 ms, giving a delayed maximise time to
  // show up before the count is checked.
  pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(requestCount(WM_SYSCOMMAND, SC_MAXIMIZE), 1);
}

TEST_F(Input, CaptionButtonsCarryOutTheirCommands) {
  const auto& buttons = host->captionButtons();
  auto clickAt = [&](const RectF& r) {
    const LPARAM at = point(static_cast<int>(r.x) + 5, static_cast<int>(r.y) + 5);
    send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    send(WM_LBUTTONUP, 0, at);
  };
  clickAt(buttons[0]->bounds());  // close
  clickAt(buttons[2]->bounds());  // minimise
  clickAt(buttons[3]->bounds());  // the program's own (64)
  // Close and minimise reach the window as requests and may arrive later, hence the pump instead
  // of an immediate check.
  ASSERT_TRUE(pumpUntil([&] { return requestCount(WM_CLOSE, 0) == 1 && requestCount(WM_SYSCOMMAND, SC_MINIMIZE) == 1; }));
  // The free button reaches the program only through the click callback.
  std::vector<int> clickedFlags;
  for (const Call& c : calls) {
    if (c.what != "click") continue;
    clickedFlags.push_back(host->captionButtonFlag(c.id));
    EXPECT_EQ(c.kind, kKindCaptionButton);
  }
  // One click callback per press, in click order, carrying the flag of each caption button that
  // was clicked.
  EXPECT_EQ(clickedFlags, (std::vector<int>{4, 16, 64}));
  // A disabled caption button does nothing.
  host->configureCaptionButton(4, 1, 1);
  clickAt(buttons[0]->bounds());
  pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(requestCount(WM_CLOSE, 0), 1);
}

TEST_F(Input, TabMovesTheFocusAndWraps) {
  // Four extra controls in a row, created after the fixture's three: one disabled, one visible but
  // not focusable, one hidden, and a last ordinary one.
  TestControl disabled, notFocusable, hidden, last;
  disabled.create(hwnd, {100, 200, 20, 20});
  disabled.disabled(1);
  notFocusable.create(hwnd, {130, 200, 20, 20}, 1, 0);
  hidden.create(hwnd, {160, 200, 20, 20}, 0, 1);
  last.create(hwnd, {190, 200, 20, 20});
  host->setFocusTo(button.controlId());
  // The host moves the focus on the Tab key-up, not on key-down.
  send(WM_KEYUP, VK_TAB, 0);
  EXPECT_TRUE(other.hasFocus());
  EXPECT_TRUE(host->keyboardFocus());
  send(WM_KEYUP, VK_TAB, 0);
  EXPECT_TRUE(last.hasFocus());  // skips the disabled, the unfocusable and the hidden
  EXPECT_EQ(other.count(kMsgPaint, kPaintFocusLost), 1);
  calls.clear();
  send(WM_KEYUP, VK_TAB, 0);
  EXPECT_TRUE(button.hasFocus());  // wraps past caption buttons and the icon
  // A focus move reports the loss on the old control before the gain on the new one.
  EXPECT_EQ(names(), (std::vector<std::string>{"lost", "gained"}));
  // Ctrl+Tab does not move the focus.
  setCtrl(true);
  send(WM_KEYUP, VK_TAB, 0);
  setCtrl(false);
  EXPECT_TRUE(button.hasFocus());
}

TEST_F(Input, TabWithNothingFocusableKeepsTheFocus) {
  // With both buttons gone, only the non-focusable label is left, so Tab has nowhere to go and no
  // focus is set.
  button.destroy();
  other.destroy();
  send(WM_KEYUP, VK_TAB, 0);
  EXPECT_EQ(host->focusedPosition(), 0);
}

TEST_F(Input, CtrlTabReachesTabStripsAndEnterClicks) {
  TestControl strip;
  // A control of the tab-strip kind is the one Ctrl+Tab is passed to while it has the focus.
  strip.create(hwnd, {400, 100, 40, 20}, 1, 1, kKindScrollBarOrTabStrip);
  host->setFocusTo(strip.controlId());
  setCtrl(true);
  send(WM_KEYDOWN, VK_TAB, 0);
  setCtrl(false);
  ASSERT_EQ(strip.count(kMsgCtrlTab), 1);
  // Besides the Ctrl+Tab message, the strip also gets the key-down itself.
  EXPECT_EQ(strip.count(WM_KEYDOWN), 1);
  host->setFocusTo(button.controlId());
  send(WM_KEYDOWN, VK_RETURN, 0);
  send(WM_KEYDOWN, VK_SPACE, 0);
  // Return and Space each click the focused button and fire the click callback, while still
  // reaching it as key-downs.
  EXPECT_EQ(button.count(kMsgClick), 2);
  EXPECT_EQ(calledFor("click", button), 2);
  EXPECT_EQ(button.count(WM_KEYDOWN), 2);
  // The key-down hook can take a key away from the control.
  host->setKeyDownHook([](HWND, int, WPARAM key, LPARAM) { return key == 'Q' ? 1 : -1; });
  send(WM_KEYDOWN, 'Q', 0);
  send(WM_KEYDOWN, 'W', 0);
  EXPECT_EQ(button.count(WM_KEYDOWN), 3);
  send(WM_CHAR, 'x', 0);
  EXPECT_EQ(button.count(WM_CHAR), 1);
}

TEST_F(Input, AccessKeysClickTheirControl) {
  // The key is set as 'A' and later pressed as 'a', so access keys match regardless of case.
  EXPECT_EQ(send(kMsgSetAccessKey, other.controlId(), 'A'), 1);
  send(WM_SYSKEYDOWN, 'a', 0);
  EXPECT_EQ(other.count(kMsgClick), 1);
  EXPECT_EQ(calledFor("click", other), 1);
  // A key with no control assigned clicks nothing.
  send(WM_SYSKEYDOWN, 'B', 0);
  EXPECT_EQ(other.count(kMsgClick), 1);
  other.disabled(1);
  send(WM_SYSKEYDOWN, 'A', 0);
  EXPECT_EQ(other.count(kMsgClick), 1);
  // Clearing the key reports 1 the first time and 0 once nothing is assigned any more.
  EXPECT_EQ(host->setAccessKey(other.controlId(), 0), 1);
  EXPECT_EQ(host->setAccessKey(other.controlId(), 0), 0);
}

TEST_F(Input, ControlTimersGoToWindowAndPosition) {
  // A control timer id encodes the host's window number and the control's position, and the host
  // routes the WM_TIMER to the control at that position, passing the id unchanged as wParam.
  const UINT_PTR id = controlTimerId(host->windowNumber(), position(other));
  send(WM_TIMER, id, 0);
  ASSERT_EQ(other.count(WM_TIMER), 1);
  EXPECT_EQ(other.seen.back().wParam, id);
  EXPECT_EQ(button.count(WM_TIMER), 0);
  // A real timer arrives the same way.
  SetTimer(hwnd, controlTimerId(host->windowNumber(), position(button)), 20, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return button.count(WM_TIMER) > 0; }));
  KillTimer(hwnd, controlTimerId(host->windowNumber(), position(button)));
}

TEST_F(Input, FadeInTakesSixTicksAndPausesInput) {
  // Clears any fade timer left from setup so that only the hand-sent ticks below drive the fade.
  KillTimer(hwnd, kFadeInTimer);
  host->setBackground(std::nullopt, 0x406080, true);
  KillTimer(hwnd, kFadeInTimer);  // the ticks are sent by hand below
  ASSERT_TRUE(host->fullRepaint());
  int ticks = 0;
  // The cap of 20 keeps the loop finite if the fade never ends.
  while (host->fullRepaint() && ticks < 20) {
    send(WM_LBUTTONDOWN, MK_LBUTTON, point(110, 110));
    send(WM_LBUTTONUP, 0, point(110, 110));
    send(WM_TIMER, controlTimerId(host->windowNumber(), position(other)), 0);
    send(WM_TIMER, kFadeInTimer, 0);
    ++ticks;
    if (host->fullRepaint()) {
      // Progress rises by 51 per tick: 51, 102, ... 255 after the fifth, and on the sixth the full
      // repaint is over.
      EXPECT_EQ(host->fadeProgress(), 51 * ticks);
    }
  }
  EXPECT_EQ(ticks, 6);
  // Every press, release and control timer sent during the fade was dropped, so no control message
  // and no callback got through.
  EXPECT_EQ(button.count(kMsgClick), 0);
  EXPECT_EQ(button.count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(other.count(WM_TIMER), 0);
  EXPECT_TRUE(calls.empty());
  // Once the fade has ended, the same press and release click normally.
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(110, 110));
  send(WM_LBUTTONUP, 0, point(110, 110));
  EXPECT_EQ(button.count(kMsgClick), 1);
}

// Callbacks that take away what the press was about: the clicked control
// destroyed from its own click callback, then the window destroyed from a
// focus callback in the middle of a press. Nothing stays pressed or
// captured, and the messages that follow are harmless.
TEST_F(Input, AControlOrTheWindowDestroyedFromInsideItsCallbacks) {
  host->setClickHandler([this](HWND, int id, Control*, int) {
    if (id == button.controlId()) button.destroy();
  });
  // The move first makes the button the hovered control before it is pressed.
  send(WM_MOUSEMOVE, 0, point(110, 110));
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(110, 110));
  send(WM_LBUTTONUP, 0, point(110, 110));
  EXPECT_FALSE(button.isCreated());
  EXPECT_FALSE(host->pressed());
  EXPECT_EQ(host->focusedPosition(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  send(WM_MOUSEMOVE, 0, point(210, 110));
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(210, 110));
  send(WM_LBUTTONUP, 0, point(210, 110));
  // With the destroyed button gone, the neighbouring control still clicks normally.
  EXPECT_EQ(other.count(kMsgClick), 1);

  TestControl third;
  third.create(hwnd, {400, 100, 45, 45});
  // Destroys the whole window from inside the focus callback that the press triggers.
  host->setFocusGainedHandler([](HWND window, int, Control*, int) { DestroyWindow(window); });
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(410, 110));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(host->attached());
  EXPECT_FALSE(host->pressed());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(third.isCreated());
  // Messages to the destroyed window must not reach freed controls.
  send(WM_LBUTTONUP, 0, point(410, 110));
  send(WM_KEYUP, VK_TAB, 0);
  // The window is already gone, so the fixture's handle is cleared.
  hwnd = nullptr;
}

TEST_F(Input, RealMouseClickFromTheXServer) {
  host->setMessageHook({});
  // Places the window at screen (60, 60) so that the screen point below maps to window point (120,
  // 120), inside the first button.
  SetWindowPos(hwnd, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(hwnd);
  // Gives the window time to move and come to the front before real input is sent.
  pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  SetCursorPos(60 + 120, 60 + 120);
  INPUT press[2] = {};
  press[0].type = press[1].type = INPUT_MOUSE;
  press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // A left press and release at the current cursor position, queued as real input.
  SendInput(2, press, sizeof(INPUT));
  // On failure, the number of callbacks recorded so far is printed.
  ASSERT_TRUE(pumpUntil([&] { return button.count(kMsgClick) == 1; })) << names().size();
  EXPECT_EQ(calledFor("click", button), 1);
}
