// Image buttons, the progress bar and labels on a real host window.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "toolkit/controls/image_button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/progress_bar.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

// Three opaque colours far enough apart that isColour, which allows 12 per channel, never mistakes
// one for another.
constexpr Argb kRed = argb(255, 220, 0, 0), kGreen = argb(255, 0, 200, 0), kBlue = argb(255, 0, 0, 220);

// Each test gets a host window in the dark colour 0x202020 with fading off, and every click the
// host reports lands in clicks.
class PlayerControls : public HostFixture {
 protected:
  // The host is attached first because fadeSetting and setClickHandler both go through it.
  void SetUp() override {
    attachHost(AttachOptions{.colour = 0x202020});
    host->fadeSetting(0);  // every change shows at once
    // Only the control id is kept, so a test compares clicks with the id that create returned, or
    // expects it empty when no click should count.
    host->setClickHandler([this](HWND, int id, Control*, int) { clicks.push_back(id); });
  }
  // Canvas colour at a client point, as (r, g, b).
  std::tuple<int, int, int> at(int x, int y) {
    // Reads the host's canvas bits rather than the screen, so a check can follow the message
    // straight away with no pumping.
    const Bgra p = split(record().canvas.pixel(x, y));
    return {p.r, p.g, p.b};
  }
  // The real cursor is moved to the same point as the message, offset by the window rectangle's
  // origin, so the cursor and the message's coordinates agree.
  void mouse(UINT message, int x, int y) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    SetCursorPos(window.left + x, window.top + y);
    // Only a button-down carries MK_LBUTTON; moves and releases are sent with no key flags.
    send(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, point(x, y));
  }

  std::vector<int> clicks;
};

// Alpha is ignored. For example, kGreen's green channel of 200 matches a canvas value anywhere
// from 188 to 212.
bool isColour(std::tuple<int, int, int> c, Argb colour) {
  const auto [r, g, b] = c;
  return closeTo(r, int((colour >> 16) & 0xFF), 12) && closeTo(g, int((colour >> 8) & 0xFF), 12) &&
         closeTo(b, int(colour & 0xFF), 12);
}

}  // namespace

TEST_F(PlayerControls, ImageButtonShowsOnePicturePerState) {
  const std::string red = solidPicture(45, 45, kRed), green = solidPicture(45, 45, kGreen),
                    blue = solidPicture(45, 45, kBlue);
  ImageButton button;
  const int id = button.create(hwnd, 100, 100, 45, 45, red, green, blue);
  ASSERT_GT(id, 0);
  EXPECT_TRUE(isColour(at(120, 120), kRed));
  mouse(WM_MOUSEMOVE, 120, 120);
  EXPECT_TRUE(isColour(at(120, 120), kGreen));
  mouse(WM_LBUTTONDOWN, 120, 120);
  EXPECT_TRUE(isColour(at(120, 120), kBlue));
  mouse(WM_LBUTTONUP, 120, 120);
  EXPECT_TRUE(isColour(at(120, 120), kBlue));  // pressed until the mouse moves again
  EXPECT_EQ(clicks, std::vector<int>{id});
  // A move of one pixel ends the pressed state, and the hover picture returns.
  mouse(WM_MOUSEMOVE, 121, 120);
  EXPECT_TRUE(isColour(at(120, 120), kGreen));

  // setImages with only the normal picture keeps the other two.
  button.setImages(blue);
  // Replacing the normal picture repaints at once and shows it, although the cursor is still over
  // the button.
  EXPECT_TRUE(isColour(at(120, 120), kBlue));
  // The moves bring back the hover picture kept from create.
  mouse(WM_MOUSEMOVE, 125, 120);
  mouse(WM_MOUSEMOVE, 126, 120);
  EXPECT_TRUE(isColour(at(120, 120), kGreen));
}

// The hover and pressed pictures are decoded when first shown, from bytes
// the button keeps: the caller's may be gone by then.
TEST_F(PlayerControls, ImageButtonShowsPicturesGivenAsTemporariesAndTheNormalOneForStatesWithout) {
  ImageButton both, plain;
  // The pictures are passed as temporaries. This button has no pressed picture, and the one beside
  // it has only a normal picture.
  both.create(hwnd, 100, 100, 45, 45, solidPicture(45, 45, kRed), solidPicture(45, 45, kGreen));
  plain.create(hwnd, 200, 100, 45, 45, solidPicture(45, 45, kBlue));
  mouse(WM_MOUSEMOVE, 120, 120);
  EXPECT_TRUE(isColour(at(120, 120), kGreen));
  mouse(WM_LBUTTONDOWN, 120, 120);
  EXPECT_TRUE(isColour(at(120, 120), kRed)) << "no pressed picture: the normal one";
  mouse(WM_LBUTTONUP, 120, 120);
  // The button with only a normal picture shows it when hovered and when pressed.
  for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN}) {
    mouse(message, 220, 120);
    EXPECT_TRUE(isColour(at(220, 120), kBlue));
  }
  // Releases the press so that no pressed state outlives the test.
  mouse(WM_LBUTTONUP, 220, 120);
}

TEST_F(PlayerControls, ImageButtonPressedAndReleasedElsewhereIsNoClick) {
  ImageButton button;
  button.create(hwnd, 100, 100, 45, 45, solidPicture(45, 45, kRed), std::nullopt, solidPicture(45, 45, kBlue));
  mouse(WM_MOUSEMOVE, 110, 110);
  EXPECT_TRUE(isColour(at(110, 110), kRed));  // no hover picture: the normal one
  mouse(WM_LBUTTONDOWN, 110, 110);
  mouse(WM_MOUSEMOVE, 300, 300);  // dragged off: the pressed picture stays
  EXPECT_TRUE(isColour(at(110, 110), kBlue));
  mouse(WM_LBUTTONUP, 300, 300);
  // The release lands away from the button, so no id is recorded.
  EXPECT_TRUE(clicks.empty());
  // The test expects the pressed picture to stay after this release, since the cursor never came
  // back.
  EXPECT_TRUE(isColour(at(110, 110), kBlue));
}

TEST_F(PlayerControls, ImageButtonThatLosesTheCaptureIsNoLongerPressed) {
  ImageButton button;
  const int id = button.create(hwnd, 100, 100, 45, 45, solidPicture(45, 45, kRed), solidPicture(45, 45, kGreen),
                               solidPicture(45, 45, kBlue));
  mouse(WM_MOUSEMOVE, 110, 110);
  mouse(WM_LBUTTONDOWN, 110, 110);
  ASSERT_TRUE(isColour(at(110, 110), kBlue));
  ASSERT_TRUE(host->pressed());
  // Another window of the thread takes the mouse, as a menu or a box would.
  HWND thief = createHostClassWindow(500, 500, 50, 50);
  // Taking the capture to another window is enough to clear the host's pressed state and bring
  // back the normal picture.
  SetCapture(thief);
  EXPECT_FALSE(host->pressed());
  EXPECT_TRUE(isColour(at(110, 110), kRed));
  // The release after the capture was lost gives no click.
  mouse(WM_LBUTTONUP, 110, 110);
  EXPECT_TRUE(clicks.empty());
  ReleaseCapture();
  DestroyWindow(thief);
  // The button works as before afterwards.
  mouse(WM_MOUSEMOVE, 111, 110);
  mouse(WM_LBUTTONDOWN, 111, 110);
  mouse(WM_LBUTTONUP, 111, 110);
  EXPECT_EQ(clicks, std::vector<int>{id});
}

// Disabled, the button keeps the normal picture under the cursor, yet setImages still repaints it.
TEST_F(PlayerControls, DisabledImageButtonIgnoresTheMouseButRepaints) {
  ImageButton button;
  button.create(hwnd, 100, 100, 45, 45, solidPicture(45, 45, kRed), solidPicture(45, 45, kGreen));
  button.disabled(1);
  mouse(WM_MOUSEMOVE, 110, 110);
  EXPECT_TRUE(isColour(at(110, 110), kRed));
  button.setImages(solidPicture(45, 45, kBlue));
  EXPECT_TRUE(isColour(at(110, 110), kBlue));
}

TEST_F(PlayerControls, ProgressBarValuesClampAndHeightHasAFloor) {
  ProgressBar bar;
  // A requested height of 8 is raised to 12. value returns what was actually stored: 150 gives 100
  // and -3 gives 0.
  bar.create(hwnd, 20, 80, 640, 8);
  EXPECT_EQ(bar.height(), 12);
  EXPECT_FLOAT_EQ(bar.value(150), 100);
  EXPECT_FLOAT_EQ(bar.value(-3), 0);
  EXPECT_FLOAT_EQ(bar.secondaryValue(50), 50);
}

TEST_F(PlayerControls, SeekBarClicksAtItsEndsGiveZeroAndHundred) {
  ProgressBar bar;
  bar.create(hwnd, 20, 80, 640, 21, ProgressBarOptions{.trackHeight = 6, .thumb = 1, .rounded = 0});
  bar.value(50);
  std::vector<int> changes;
  bar.setChangeCallback([&](int value, int) { changes.push_back(value); });

  // x = 25 is 5 px inside the bar's left edge at 20, and x = 655 is 5 px inside its right end at
  // 660. Each release sets an end value and calls back once, while the presses call back never.
  mouse(WM_LBUTTONDOWN, 25, 90);
  EXPECT_FLOAT_EQ(bar.value(), 50);  // a press alone does not move the value
  mouse(WM_LBUTTONUP, 25, 90);
  EXPECT_FLOAT_EQ(bar.value(), 0);
  mouse(WM_LBUTTONDOWN, 655, 90);
  mouse(WM_LBUTTONUP, 655, 90);
  EXPECT_FLOAT_EQ(bar.value(), 100);
  EXPECT_EQ(changes, (std::vector<int>{0, 100}));
}

TEST_F(PlayerControls, SeekBarDragCallsBackOnEveryMove) {
  ProgressBar bar;
  bar.create(hwnd, 20, 80, 640, 21, ProgressBarOptions{.thumb = 1});
  std::vector<int> changes;
  bar.setChangeCallback([&](int value, int) { changes.push_back(value); });
  std::vector<int> downs, ups;
  bar.bindEvent(WM_LBUTTONDOWN, [&](int, int, WPARAM, LPARAM, int) { downs.push_back(1); });
  bar.bindEvent(WM_LBUTTONUP, [&](int, int, WPARAM, LPARAM, int) { ups.push_back(1); });

  mouse(WM_LBUTTONDOWN, 29, 90);  // 9 px in: the left end
  for (int x : {100, 200, 200, 340}) mouse(WM_MOUSEMOVE, x, 90);
  // Four moves give four callbacks, including the repeated move to 200.
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[1], changes[2]);  // repeated moves are all handled
  mouse(WM_LBUTTONUP, 340, 90);
  EXPECT_EQ(changes.back(), 50);  // (340 - 20 - 9) / (640 - 18) = 50 %
  // Bound handlers for the press and the release each run once, alongside the change callback.
  EXPECT_EQ(downs.size(), 1u);
  EXPECT_EQ(ups.size(), 1u);
}

// Created without the thumb option, the bar leaves both its value and the callback alone on click.
TEST_F(PlayerControls, ProgressBarWithoutThumbIgnoresClicks) {
  ProgressBar bar;
  bar.create(hwnd, 20, 80, 640, 21);
  bar.value(30);
  int changes = 0;
  bar.setChangeCallback([&](int, int) { ++changes; });
  mouse(WM_LBUTTONDOWN, 600, 90);
  mouse(WM_LBUTTONUP, 600, 90);
  EXPECT_FLOAT_EQ(bar.value(), 30);
  EXPECT_EQ(changes, 0);
}

TEST_F(PlayerControls, PlayedAndLoadedPartsFillTheirShareOfTheTrack) {
  ProgressBar bar;
  bar.create(hwnd, 20, 200, 420, 21,
             ProgressBarOptions{.trackHeight = 10, .playedColour1 = argb(254, 0, 255, 0),
                                .playedColour2 = argb(254, 0, 255, 0), .secondaryColour = argb(254, 255, 255, 255),
                                .rounded = 0});
  bar.secondaryValue(50);
  bar.value(20);
  // Inner track from x = 24 over 412 px: played to about 24 + 82, loaded to 24 + 206.
  EXPECT_GT(std::get<1>(at(60, 210)), 150);   // green (shaded) in the first fifth
  EXPECT_LT(std::get<0>(at(60, 210)), 60);
  EXPECT_GT(std::get<0>(at(180, 210)), 200);  // white: loaded, not played
  EXPECT_LT(std::get<0>(at(300, 210)), 80);   // background beyond
}

namespace {
// Paints are counted before forwarding, so the bar behaves exactly as a plain ProgressBar.
class CountingBar : public ProgressBar {
 public:
  int handleMessage(Control* handle, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                    int position, int direct) override {
    if (message == kMsgPaint) ++paints;
    return ProgressBar::handleMessage(handle, hwnd, message, wParam, lParam, windowNumber, position, direct);
  }
  int paints = 0;
};
}  // namespace

TEST_F(PlayerControls, ProgressBarRepaintsOnlyChangesThatShow) {
  CountingBar bar;
  bar.create(hwnd, 20, 200, 420, 21);  // about 400 px of track: 1 px is 0.25 %
  bar.value(50);
  // A quarter pixel is 0.0625 %, measured from the last painted value. From 50, steps of 0.02 and
  // 0.04 stay below it, and 0.07 crosses it. The next step to 50.08 is only 0.01 from 50.07 and
  // does not repaint. Jumps to 0.01, 0 and 100 repaint, while 99.99 after 100 does not.
  struct Step {
    float value;
    bool repaints;
  };
  // The playback tick's small steps add up until they move a quarter pixel.
  for (const Step& step : {Step{50.02f, false}, Step{50.04f, false}, Step{50.07f, true}, Step{50.08f, false},
                           Step{0.01f, true}, Step{0, true}, Step{100, true}, Step{99.99f, false}}) {
    SCOPED_TRACE(step.value);
    const int before = bar.paints;
    bar.value(step.value);
    EXPECT_FLOAT_EQ(bar.value(), step.value) << "the value itself is always kept";
    EXPECT_EQ(bar.paints > before, step.repaints);
  }
  const int before = bar.paints;
  // A change from 0 to 0.01 does not show on about 400 px, but a change to 30 does.
  bar.secondaryValue(0.01f);
  EXPECT_EQ(bar.paints, before);
  bar.secondaryValue(30);
  EXPECT_GT(bar.paints, before);
}

TEST_F(PlayerControls, LabelContrastFollowsTheBackgroundAndKeepsAlpha) {
  Label label;
  label.create(hwnd, "00:00", 30, 100, 40, 16, LabelOptions{.textColour = argb(200, 255, 255, 255)});
  // Automatic contrast takes effect only at the next repaint, which text() triggers here.
  label.automaticContrast(1);
  EXPECT_EQ(label.textColour(), argb(200, 255, 255, 255));  // not repainted yet
  label.text("00:01");
  EXPECT_EQ(label.textColour(), argb(200, 255, 255, 255));  // dark window: white

  // The light colour makes the next repaint choose black text while keeping the alpha of 200.
  host->setBackground(std::nullopt, 0xF0F0F0);
  label.text("00:02");
  EXPECT_EQ(label.textColour(), argb(200, 0, 0, 0));  // light window: black, same alpha
}

TEST_F(PlayerControls, DestroyingALabelLeavesTheSharedFont) {
  {
    Label label;
    label.create(hwnd, "x", 10, 10, 40, 16);
    // The label is destroyed before its scope ends. The shared default font must survive for the
    // next label to draw.
    label.destroy();
  }
  Label other;
  other.create(hwnd, "still drawn", 10, 10, 80, 16);
  EXPECT_NE(globals().defaultFont, nullptr);
  EXPECT_GT(other.controlId(), 0);
}
