// The input router on a table of controls, fed synthetic mouse and key
// events: what reached which control, which callbacks ran, whether the
// mouse was captured, the window moved or the focus changed. Also the
// callbacks that remove controls or detach the host while the router is in
// the middle of an event.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/input_router.h"
#include "toolkit/core/toolkit_messages.h"

using namespace zelvo::toolkit;
namespace in = zelvo::toolkit::input;

namespace {

// One message the router passed to a control, logged by id rather than position so that entries
// stay meaningful after removals and moves shift the positions.
struct Delivered {
  int id;
  unsigned message;
  std::intptr_t lParam;
  int direct;
};

// The window the router works for: a list of controls and a log.
class FakeHost : public InputHost {
 public:
  // The router calls back into this object for every control lookup, delivery, notification and
  // window request, so the fields below are both its input and the test's log.
  InputRouter router{*this};
  std::vector<RoutedControl> controls;
  std::vector<Delivered> delivered;
  std::vector<std::string> callbacks;  // e.g. "click 2"
  bool captured = false;
  // Counters of the window requests the router made; each override below only counts or records,
  // so tests read what was asked without anything happening.
  int windowMoves = 0, resizes = 0, maximiseToggles = 0, menus = 0, tooltips = 0, keyboardFocusTaken = 0;
  int cursor = 0;
  // Conditions the tests set to steer the router: Ctrl held, a paused host, a resizable window and
  // whether the background drags the window.
  bool ctrl = false, pausedNow = false, resizableNow = true, backgroundMoves = true;
  // Screen position of the client origin, handed out by windowOrigin; with 1000, 500 the wheel
  // test's screen point 1160, 555 becomes client 160, 55, inside B.
  int originX = 0, originY = 0;
  std::function<void(InputEvent, int id)> onNotify;
  std::function<int(KeyHookKind, int id, std::uintptr_t key)> hook;

  // Appends a visible control; ids start at 1 and only grow, so an id is never reused, while the
  // position is the index plus one at that moment.
  int add(float x, float y, float w, float h, bool focusable = true, int kind = kKindTextButton) {
    RoutedControl c;
    c.id = nextId++;
    c.kind = kind;
    c.rect = {x, y, w, h};
    c.visible = true;
    c.focusable = focusable;
    controls.push_back(c);
    return c.id;
  }
  // The id must be in the list; tests only look up ids they added and have not removed.
  RoutedControl& byId(int id) {
    return *std::find_if(controls.begin(), controls.end(), [id](const RoutedControl& c) { return c.id == id; });
  }
  // As the host does it: the router hears of the removal first.
  void remove(int id) {
    // The position is found before anything changes; 0 means the id is gone, so removing twice is
    // harmless.
    const int p = positionOfId(id);
    if (p <= 0) return;
    // The router hears first, while the control still sits at p, so it can shift or drop the
    // positions it holds.
    router.controlRemoved(p);
    controls.erase(controls.begin() + (p - 1));
  }
  // setZOrder: the control moves in the list, the router follows.
  void move(int from, int to) {
    // Copied before the erase; the insert then uses a position in the shortened list, e.g. from 3
    // to 1 turns A, L, C into C, A, L.
    const RoutedControl c = controls[from - 1];
    controls.erase(controls.begin() + (from - 1));
    controls.insert(controls.begin() + (to - 1), c);
    router.controlMoved(from, to);
  }
  // The host detaching: its controls go, the router forgets everything.
  void detach() {
    // Forgets pressed, hovered and focused positions before the list empties, so none points past
    // the end.
    router.reset();
    controls.clear();
  }
  int count(int id, unsigned message) const {
    return static_cast<int>(std::count_if(delivered.begin(), delivered.end(),
                                          [&](const Delivered& d) { return d.id == id && d.message == message; }));
  }
  int count(const std::string& callback) const {
    return static_cast<int>(std::count(callbacks.begin(), callbacks.end(), callback));
  }

  int controlCount() const override { return static_cast<int>(controls.size()); }
  // Positions are 1-based; out of range gives false and leaves out untouched.
  bool control(int position, RoutedControl& out) const override {
    if (position < 1 || position > controlCount()) return false;
    out = controls[position - 1];
    return true;
  }
  // Answers 0 for an unknown id, which remove and the tests read as removed.
  int positionOfId(int controlId) const override {
    for (int p = 1; p <= controlCount(); ++p)
      if (controls[p - 1].id == controlId) return p;
    return 0;
  }
  void deliver(int position, unsigned message, std::uintptr_t, std::intptr_t lParam, int direct) override {
    RoutedControl c;
    // A missing or hidden control gets nothing logged, so its counts stay at 0.
    if (!control(position, c) || !c.visible) return;
    delivered.push_back({c.id, message, lParam, direct});
  }
  void notify(InputEvent event, int position) override {
    RoutedControl c;
    if (!control(position, c)) return;
    // Indexed by the InputEvent value, so the order must match the enum: kClick lands on "click"
    // and a click on id 2 logs "click 2".
    static const char* const names[] = {"leave", "enter", "down", "up", "click", "double", "rdown", "rup", "gained",
                                        "lost"};
    callbacks.push_back(std::string(names[static_cast<int>(event)]) + " " + std::to_string(c.id));
    // Runs after the log entry and while the router is still inside the event, which is how tests
    // remove controls or detach mid-event.
    if (onNotify) onNotify(event, c.id);
  }
  int askHook(KeyHookKind which, int controlId, std::uintptr_t key, std::intptr_t) override {
    // -1 means no hook took the key; the Esc hook below answers 0 to take it.
    return hook ? hook(which, controlId, key) : -1;
  }
  void captureMouse() override { captured = true; }
  void releaseMouse() override { captured = false; }
  void takeKeyboardFocus() override { ++keyboardFocusTaken; }
  void beginWindowMove() override { ++windowMoves; }
  void beginResize(int) override { ++resizes; }
  void setCursor(int id) override { cursor = id; }
  void showTooltip(int) override { ++tooltips; }
  void showSystemMenu(int, int) override { ++menus; }
  void toggleMaximised() override { ++maximiseToggles; }
  bool ctrlHeld() const override { return ctrl; }
  bool paused() const override { return pausedNow; }
  bool resizable() const override { return resizableNow; }
  // A fixed 400 x 300 client: the edge test's x 3 is near the left border, and the caption test's
  // y 10 lies in the caption band while y 40 does not.
  int clientWidth() const override { return 400; }
  int clientHeight() const override { return 300; }
  bool backgroundMovesWindow() const override { return backgroundMoves; }
  bool canMaximise() const override { return true; }
  void windowOrigin(int& x, int& y) const override {
    x = originX;
    y = originY;
  }

 private:
  int nextId = 1;
};

// Mouse events in client pixels.
enum class Do { kMove, kDown, kUp, kCaptureLost, kLeave };
struct MouseStep {
  Do what;
  int x = 0, y = 0;
};

void run(FakeHost& h, const std::vector<MouseStep>& steps) {
  for (const MouseStep& s : steps) {
    const std::intptr_t at = in::packPoint(s.x, s.y);
    switch (s.what) {
      case Do::kMove: h.router.mouseMove(0, at); break;
      // Only the press carries wParam 1, the left button flag; moves and the release carry 0.
      case Do::kDown: h.router.leftDown(1, at); break;
      case Do::kUp: h.router.leftUp(0, at); break;
      case Do::kCaptureLost:
        // Cleared here because the system, not the router, takes capture away; the router is then
        // told with captureLost.
        h.captured = false;  // another window has the mouse now
        h.router.captureLost(0, 0);
        break;
      case Do::kLeave: h.router.mouseLeave(); break;
    }
  }
}

// Two buttons A (id 1) and B (id 2) and a label L (id 3, not focusable).
class Router : public ::testing::Test {
 protected:
  // Ids 1, 2 and 3 at positions 1, 2 and 3: A spans x 50 to 110, B x 150 to 210, both y 50 to 70,
  // and the label sits below A at y 100 to 120.
  void SetUp() override {
    a = h.add(50, 50, 60, 20);
    b = h.add(150, 50, 60, 20);
    label = h.add(50, 100, 60, 20, false, kKindLabel);
  }
  FakeHost h;
  int a = 0, b = 0, label = 0;
};

// One press scenario and its expected outcome: the click callbacks, how many releases A got,
// window moves, and whether the mouse is still captured.
struct PressCase {
  const char* name;
  std::vector<MouseStep> steps;
  std::vector<std::string> clicks;  // click callbacks, in order
  int releasesToA;                  // left-button releases A received
  int windowMoves;
  bool capturedAfter;
};

TEST_F(Router, PressMoveAndReleaseInsideAndOutside) {
  const std::vector<PressCase> cases = {
      {"press and release on A", {{Do::kDown, 60, 55}, {Do::kUp, 60, 55}}, {"click 1"}, 1, 0, false},
      {"press on A, release outside", {{Do::kDown, 60, 55}, {Do::kMove, 300, 200}, {Do::kUp, 300, 200}}, {}, 1, 0, false},
      {"press on A, release on B", {{Do::kDown, 60, 55}, {Do::kMove, 160, 55}, {Do::kUp, 160, 55}}, {}, 1, 0, false},
      {"off and back on A", {{Do::kDown, 60, 55}, {Do::kMove, 300, 200}, {Do::kMove, 70, 60}, {Do::kUp, 70, 60}},
       {"click 1"}, 1, 0, false},
      {"still held", {{Do::kDown, 60, 55}, {Do::kMove, 300, 200}}, {}, 0, 0, true},
      {"press on the label moves the window", {{Do::kDown, 60, 105}, {Do::kUp, 60, 105}}, {}, 0, 1, false},
      {"press on the background moves the window", {{Do::kDown, 300, 200}, {Do::kUp, 300, 200}}, {}, 0, 1, false},
      {"capture taken by another window", {{Do::kDown, 60, 55}, {Do::kCaptureLost}, {Do::kUp, 60, 55}}, {}, 1, 0,
       false},
      {"a second press while held", {{Do::kDown, 60, 55}, {Do::kDown, 160, 55}, {Do::kUp, 60, 55}}, {"click 1"}, 1, 0,
       false},
  };
  // Each case gets a fresh host with the fixture's layout, so counts and router state never carry
  // from one case into the next.
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.add(50, 50, 60, 20);
    host.add(150, 50, 60, 20);
    host.add(50, 100, 60, 20, false, kKindLabel);
    run(host, c.steps);
    std::vector<std::string> clicks;
    for (const std::string& s : host.callbacks)
      if (s.rfind("click", 0) == 0) clicks.push_back(s);
    EXPECT_EQ(clicks, c.clicks);
    // A click message reaches A exactly as often as a click callback ran.
    EXPECT_EQ(host.count(1, kMsgClick), static_cast<int>(c.clicks.size()));
    EXPECT_EQ(host.count(1, in::kLeftUp), c.releasesToA);
    EXPECT_EQ(host.windowMoves, c.windowMoves);
    EXPECT_EQ(host.captured, c.capturedAfter);
    // The router's pressed state must agree with the capture it requested.
    EXPECT_EQ(host.router.pressed(), c.capturedAfter);
  }
}

TEST_F(Router, WhileHeldEveryMouseMessageGoesToThePressedControl) {
  // Press on A, drag onto B and release there: the move goes to A, not B.
  run(h, {{Do::kDown, 60, 55}, {Do::kMove, 160, 55}, {Do::kUp, 160, 55}});
  EXPECT_EQ(h.count(a, in::kMouseMove), 1);
  EXPECT_EQ(h.count(b, in::kMouseMove), 0);
  // The mouse up callback names the control under the pointer at release.
  EXPECT_EQ(h.count("up 2"), 1);
  // The press focused A at position 1, but a mouse press does not count as keyboard focus.
  EXPECT_EQ(h.router.focusedPosition(), 1);
  EXPECT_FALSE(h.router.keyboardFocus());
}

TEST_F(Router, CaptureLostTellsThePressedControlAndEndsThePress) {
  run(h, {{Do::kDown, 60, 55}, {Do::kCaptureLost}});
  // The pressed control is told its capture ended; the release at the same point afterwards must
  // not click.
  EXPECT_EQ(h.count(a, in::kCaptureChanged), 1);
  EXPECT_FALSE(h.router.pressed());
  // The next release is an ordinary one: no click.
  run(h, {{Do::kUp, 60, 55}});
  EXPECT_EQ(h.count("click 1"), 0);
}

TEST_F(Router, HoverFollowsThePointerAndEndsOnLeave) {
  // Only A shows a tooltip and only B sets a cursor, so one tooltip and B's hand cursor prove the
  // hover reached both.
  h.byId(a).hasTooltip = true;
  h.byId(b).cursor = 32649;  // the hand
  run(h, {{Do::kMove, 60, 55}, {Do::kMove, 61, 55}, {Do::kMove, 160, 55}, {Do::kLeave}});
  EXPECT_EQ(h.count("enter 1"), 1);  // a run of moves enters once
  EXPECT_EQ(h.count("leave 1"), 1);
  EXPECT_EQ(h.count("enter 2"), 1);
  EXPECT_EQ(h.tooltips, 1);
  EXPECT_EQ(h.cursor, 32649);
  EXPECT_EQ(h.router.hoveredPosition(), 0);
  const auto hoverEnded = std::count_if(h.delivered.begin(), h.delivered.end(), [](const Delivered& d) {
    return d.message == kMsgPaint && d.lParam == kPaintHoverEnded;
  });
  // Two hover-ended paints: one when the pointer passes from A to B, one when it leaves B.
  EXPECT_EQ(hoverEnded, 2);
}

TEST_F(Router, DisabledHiddenAndPausedControlsAreNotPressed) {
  h.byId(a).disabled = true;
  run(h, {{Do::kDown, 60, 55}, {Do::kUp, 60, 55}});
  EXPECT_FALSE(h.captured);
  EXPECT_EQ(h.count("click 1"), 0);
  // A disabled control is hit-tested like a label, so the press falls through to moving the
  // window.
  EXPECT_EQ(h.windowMoves, 1);  // like a label: the window moves
  h.byId(b).visible = false;
  run(h, {{Do::kDown, 160, 55}});
  EXPECT_EQ(h.count(b, in::kLeftDown), 0);
  h.pausedNow = true;  // a full render or window animation is running
  h.byId(a).disabled = false;
  run(h, {{Do::kDown, 60, 55}});
  EXPECT_FALSE(h.router.pressed());
}

TEST_F(Router, AControlRemovedFromItsOwnClickCallback) {
  h.onNotify = [&](InputEvent e, int id) {
    // Removing A inside its own click callback: the router is still finishing the release when A
    // vanishes.
    if (e == InputEvent::kClick && id == a) h.remove(id);
  };
  // Hovering B first gives the router a stored position 2 that must shift to 1 when A goes.
  h.router.mouseMove(0, in::packPoint(160, 55));  // hover B (position 2)
  run(h, {{Do::kDown, 60, 55}, {Do::kUp, 60, 55}});
  EXPECT_EQ(h.count("click 1"), 1);
  EXPECT_EQ(h.positionOfId(a), 0);
  EXPECT_FALSE(h.router.pressed());
  EXPECT_FALSE(h.captured);
  EXPECT_EQ(h.router.focusedPosition(), 0);  // the focus went with it
  // What follows still reaches the right controls.
  run(h, {{Do::kDown, 160, 55}, {Do::kUp, 160, 55}});
  EXPECT_EQ(h.count("click 2"), 1);
  EXPECT_EQ(h.router.focusedPosition(), 1);
}

TEST_F(Router, ControlsRemovedOrHostDetachedInsideCallbacks) {
  struct Case {
    const char* name;
    InputEvent when;
    bool detach;
  };
  // Each case either removes the control the event names or detaches the whole host when that
  // event fires.
  for (const Case& c : std::vector<Case>{{"focus gained removes", InputEvent::kFocusGained, false},
                                         {"mouse down detaches", InputEvent::kMouseDown, true},
                                         {"focus gained detaches", InputEvent::kFocusGained, true},
                                         {"click detaches", InputEvent::kClick, true},
                                         {"mouse enter removes", InputEvent::kMouseEnter, false},
                                         {"mouse enter detaches", InputEvent::kMouseEnter, true}}) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    const int first = host.add(50, 50, 60, 20);
    host.add(150, 50, 60, 20);
    host.onNotify = [&](InputEvent e, int id) {
      if (e != c.when) return;
      if (c.detach) host.detach();
      else host.remove(id);
    };
    // The run enters A, presses it, drags to B, releases over A and leaves; then Return and Tab
    // are pressed, so every later event meets the changed list.
    run(host, {{Do::kMove, 60, 55}, {Do::kDown, 60, 55}, {Do::kMove, 160, 55}, {Do::kUp, 60, 55}, {Do::kLeave}});
    host.router.keyDown(in::kReturn, 0);
    host.router.keyUp(in::kTab, 0);
    EXPECT_FALSE(host.router.pressed());
    EXPECT_FALSE(host.captured);
    // Whatever happened, no stored position may point past the remaining controls.
    EXPECT_LE(host.router.focusedPosition(), host.controlCount());
    EXPECT_LE(host.router.hoveredPosition(), host.controlCount());
    if (c.detach) {
      EXPECT_EQ(host.router.focusedPosition(), 0);
    } else {
      EXPECT_EQ(host.positionOfId(first), 0);
    }
  }
}

TEST_F(Router, DoubleClickOnTheCaptionAreaTogglesMaximise) {
  // kResentDoubleClick marks the press as the second of a double click; at y 10 it is in the
  // caption band.
  h.router.leftDown(in::kResentDoubleClick, in::packPoint(300, 10));
  EXPECT_EQ(h.maximiseToggles, 1);
  h.router.leftDown(in::kResentDoubleClick, in::packPoint(300, 40));  // below the caption
  EXPECT_EQ(h.maximiseToggles, 1);
  h.router.leftDown(in::kResentDoubleClick, in::packPoint(60, 55));
  // On a control the double click is delivered as a double click and its callback replaces the
  // down callback.
  EXPECT_EQ(h.count(a, in::kLeftDoubleClick), 1);
  EXPECT_EQ(h.count("double 1"), 1);
  EXPECT_EQ(h.count("down 1"), 0);
}

TEST_F(Router, EdgesResizeUnlessFixedOrPressed) {
  h.router.leftDown(1, in::packPoint(3, 150));
  EXPECT_EQ(h.resizes, 1);
  EXPECT_EQ(h.cursor, 32644);  // west-east
  h.resizableNow = false;  // fixed size or maximised
  h.router.leftDown(1, in::packPoint(3, 150));
  // With the window not resizable the same edge press asks for nothing.
  EXPECT_EQ(h.resizes, 1);
}

// Tab order: which control each Tab (or Shift+Tab) lands on.
TEST_F(Router, TabOrderSkipsHiddenDisabledAndUnfocusableControls) {
  FakeHost host;
  const int first = host.add(0, 200, 10, 10);
  const int hidden = host.add(20, 200, 10, 10);
  const int disabled = host.add(40, 200, 10, 10);
  host.add(60, 200, 10, 10, false);                          // not focusable
  host.add(80, 200, 10, 10, true, kKindCaptionButton);      // caption buttons are skipped
  const int icon = host.add(100, 200, 10, 10);
  const int last = host.add(120, 200, 10, 10);
  host.byId(hidden).visible = false;
  host.byId(disabled).disabled = true;
  host.byId(icon).icon = true;
  struct Step {
    const char* key;
    int focusedId;
  };
  // Shift changes nothing: only Ctrl keeps Tab from moving the focus.
  const std::vector<Step> steps = {{"Tab", first}, {"Tab", last}, {"Shift+Tab", first}, {"Tab", last},
                                   {"Ctrl+Tab", last}, {"Tab", first}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    host.ctrl = std::string(s.key) == "Ctrl+Tab";
    host.router.keyDown(in::kTab, 0);
    host.router.keyUp(in::kTab, 0);
    EXPECT_EQ(host.controls[host.router.focusedPosition() - 1].id, s.focusedId);
  }
  EXPECT_TRUE(host.router.keyboardFocus());
  // Nothing to land on: the focus stays.
  host.byId(first).disabled = true;
  host.byId(last).visible = false;
  host.ctrl = false;
  host.router.keyUp(in::kTab, 0);
  EXPECT_EQ(host.controls[host.router.focusedPosition() - 1].id, first);
}

TEST_F(Router, TabOnTheOnlyFocusableControlLosesAndRegainsTheFocus) {
  FakeHost host;
  host.add(0, 0, 10, 10);
  host.router.keyUp(in::kTab, 0);
  host.router.keyUp(in::kTab, 0);
  // The only candidate is already focused, so Tab takes the focus away and gives it back: lost
  // then gained.
  EXPECT_EQ(host.callbacks, (std::vector<std::string>{"gained 1", "lost 1", "gained 1"}));
}

TEST_F(Router, KeysGoToTheFocusedControlUnlessAHookTakesThem) {
  // Space on the focused B both clicks it and is delivered to it as a key.
  h.router.setFocusTo(b);
  h.router.keyDown(in::kSpace, 0);
  EXPECT_EQ(h.count("click 2"), 1);
  EXPECT_EQ(h.count(b, in::kKeyDown), 1);
  h.hook = [](KeyHookKind which, int, std::uintptr_t key) { return which == KeyHookKind::kKeyDown && key == 27 ? 0 : -1; };
  h.router.keyDown(27, 0);
  EXPECT_EQ(h.count(b, in::kKeyDown), 1);  // the hook took Esc
  h.router.character('x', 0);
  EXPECT_EQ(h.count(b, in::kChar), 1);
  h.byId(b).disabled = true;
  h.router.keyDown(in::kReturn, 0);
  // The click count stays at 1: Return on a disabled B clicks nothing.
  EXPECT_EQ(h.count("click 2"), 1);  // a disabled control is not clicked by keys
}

TEST_F(Router, AccessKeysClickTheirControlIgnoringCase) {
  // setAccessKey answers 1 when it stores a key; 'c' below matches none and does nothing.
  EXPECT_EQ(h.router.setAccessKey(a, 'A'), 1);
  EXPECT_EQ(h.router.setAccessKey(b, 'b'), 1);
  h.router.sysKeyDown('a');
  h.router.sysKeyDown('B');
  h.router.sysKeyDown('c');
  EXPECT_EQ(h.callbacks, (std::vector<std::string>{"click 1", "click 2"}));
  // A disabled or hidden control's key does nothing; another control with
  // the same key still answers.
  const int twin = h.add(300, 50, 20, 20);
  h.router.setAccessKey(twin, 'a');
  h.byId(a).disabled = true;
  h.router.sysKeyDown('A');
  // Id 4 shares A's key, so with A disabled the same key clicks the twin instead.
  EXPECT_EQ(h.count("click 1"), 1);
  EXPECT_EQ(h.count("click 4"), 1);
  // Character 0 removes the key; removing it again finds nothing.
  EXPECT_EQ(h.router.setAccessKey(twin, 0), 1);
  // The key is already removed, so nothing is found and the answer is 0.
  EXPECT_EQ(h.router.setAccessKey(twin, 0), 0);
  h.router.sysKeyDown('A');
  EXPECT_EQ(h.count("click 4"), 1);
}

TEST_F(Router, TheWheelGoesToTheControlUnderThePointer) {
  h.originX = 1000;
  h.originY = 500;
  const std::intptr_t overB = in::packPoint(1160, 555);  // screen point
  // The wheel point is in screen coordinates; the router subtracts the origin only for hit-testing
  // and passes lParam on unchanged with direct 0.
  h.router.wheel(in::kWheel, 120u << 16, overB);
  ASSERT_EQ(h.count(b, in::kWheel), 1);
  EXPECT_EQ(h.delivered.back().lParam, overB);  // unchanged
  EXPECT_EQ(h.delivered.back().direct, 0);
  // 1300, 700 is client 300, 200, inside but over no control; 100, 100 is client -900, -400,
  // outside the window.
  h.router.wheel(in::kWheel, 120u << 16, in::packPoint(1300, 700));  // over nothing
  h.router.wheel(in::kWheel, 120u << 16, in::packPoint(100, 100));   // left of and above the window
  EXPECT_EQ(h.delivered.size(), 1u);
}

TEST_F(Router, PositionsFollowRemovalsAndMoves) {
  const int c = h.add(250, 50, 20, 20);
  // The fourth control is id 4 at position 4.
  h.router.setFocusTo(c);  // position 4
  h.remove(b);             // position 2 goes
  // Removing position 2 shifts the focus from 4 to 3, and moving position 3 to 1 carries it to 1.
  EXPECT_EQ(h.router.focusedPosition(), 3);
  h.move(3, 1);
  EXPECT_EQ(h.router.focusedPosition(), 1);
  h.remove(c);
  EXPECT_EQ(h.router.focusedPosition(), 0);
}

}  // namespace
