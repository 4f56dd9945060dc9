// Hosts at a scale other than 1 (a screen of more than 96 DPI): the window
// grows to its size in device pixels while the controls keep their client
// pixels; the picture is the 100 % picture drawn at the screen's resolution
// (not a stretched copy); clicks in device pixels reach the control under
// them; a DPI change remakes everything at the new scale.
#include "host_fixture.h"

#include "pictures.h"
#include "toolkit/controls/image_button.h"
#include "platform/handles.h"
#include "toolkit/core/scaled_children.h"
#include "toolkit/startup.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace zelvo;
using namespace zelvo::test;

namespace {

constexpr Argb kControlColour = argb(255, 20, 40, 200);
constexpr ColorRef kBackground = 0x30A060;  // red 0x60, green 0xA0, blue 0x30

class Scale : public HostFixture {
 protected:
  void TearDown() override {
    closeHost();
    globals().fixedScale = 1.0f;
  }
  void attachAt(float scale, AttachOptions options, int width = 400, int height = 300) {
    startToolkit();
    globals().fixedScale = scale;
    attachHost(options, width, height);
  }
  void closeHost() {
    HostFixture::TearDown();
    hwnd = nullptr;
  }
  int deviceWidth() { return record().canvas.device({0, 0, host->clientWidth(), 1}).width; }
  int deviceHeight() { return record().canvas.device({0, 0, 1, host->clientHeight()}).height; }
  Bgra device(int x, int y) {
    GdiFlush();
    return split(record().canvas.row(y)[x]);
  }
  // Every device pixel of the client area, row by row.
  std::vector<std::uint32_t> devicePixels() {
    GdiFlush();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < deviceHeight(); ++y) {
      const std::uint32_t* row = record().canvas.row(y);
      pixels.insert(pixels.end(), row, row + deviceWidth());
    }
    return pixels;
  }
  // The largest difference between neighbouring pixels' green along the
  // rows of a band of client pixels, in device pixels.
  int sharpestStep(const PixelRect& band) {
    const PixelRect d = record().canvas.device(band);
    int sharpest = 0;
    for (int y = d.y; y < d.y + d.height; ++y)
      for (int x = d.x + 1; x < d.x + d.width; ++x)
        sharpest = std::max(sharpest, std::abs(device(x, y).g - device(x - 1, y).g));
    return sharpest;
  }
};

int difference(const Bgra& a, const Bgra& b) {
  return std::max({std::abs(a.a - b.a), std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool isBackground(const Bgra& p) { return closeTo(p.r, 0x60, 2) && closeTo(p.g, 0xA0, 2) && closeTo(p.b, 0x30, 2); }
bool isControl(const Bgra& p) { return closeTo(p.r, 20, 2) && closeTo(p.g, 40, 2) && closeTo(p.b, 200, 2); }

}  // namespace

TEST_F(Scale, TheWindowTakesItsSizeInDevicePixelsAndTheClientKeepsItsOwn) {
  for (const float scale : {1.25f, 1.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    attachAt(scale, {.colour = kBackground, .style = 0});
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_NEAR(rect.right - rect.left, 400 * scale, 1);
    EXPECT_NEAR(rect.bottom - rect.top, 300 * scale, 1);
    EXPECT_EQ(host->clientWidth(), 400);
    EXPECT_EQ(host->clientHeight(), 300);
    EXPECT_EQ(record().background.deviceWidth(), rect.right - rect.left);
    // The region follows the frame in device pixels.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(hwnd, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, static_cast<int>(4 * scale), 150));
    EXPECT_TRUE(PtInRegion(region, static_cast<int>(6 * scale) + 1, 150));
    DeleteObject(region);
    closeHost();
  }
}

// Where the control's edge falls on a whole device pixel, its own colour
// is on one side and the background on the other with nothing in between,
// as a picture drawn at this resolution has and a stretched one has not.
TEST_F(Scale, AControlsEdgeIsSharpAndInItsScaledPlace) {
  for (const float scale : {1.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    attachAt(scale, {.colour = kBackground, .style = 0});
    TestControl control;
    control.create(hwnd, makeRectF(100, 80, 60, 40), 1, 1, kKindTextButton, kControlColour);
    control.redraw();
    const int left = static_cast<int>(100 * scale), top = static_cast<int>(80 * scale);
    const int row = static_cast<int>(100 * scale), column = static_cast<int>(130 * scale);
    EXPECT_TRUE(isBackground(device(left - 1, row)));
    EXPECT_TRUE(isControl(device(left, row)));
    EXPECT_TRUE(isBackground(device(column, top - 1)));
    EXPECT_TRUE(isControl(device(column, top)));
    control.destroy();
    closeHost();
  }
}

// The 200 % picture is the 100 % one at twice the resolution: wherever the
// 100 % picture is flat (no edge within a pixel), each 2 x 2 block of the
// 200 % one has its colour. A background, control or frame drawn at the
// wrong place or size breaks this.
TEST_F(Scale, TheDoubledPictureMatchesTheSingleOneWhereverItIsFlat) {
  const auto build = [&](float scale, std::function<void()> draw) {
    attachAt(scale, {.colour = kBackground, .style = 0, .alpha = 255});
    TestControl a, b;
    a.create(hwnd, makeRectF(30, 40, 120, 60), 1, 1, kKindTextButton, kControlColour);
    b.create(hwnd, makeRectF(390, 200, 40, 40), 1, 1, kKindTextButton, argb(200, 220, 220, 20));
    host->setBackground();
    b.redraw();  // at the edge: the frame and shadow composed again
    draw();
    a.destroy();
    b.destroy();
    closeHost();
  };
  std::vector<std::uint32_t> single;
  build(1.0f, [&] {
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) single.push_back(record().canvas.pixel(x, y));
  });
  std::vector<std::uint32_t> doubled;
  build(2.0f, [&] { doubled = devicePixels(); });
  ASSERT_EQ(doubled.size(), 800u * 600u);
  int compared = 0, worst = 0, worstX = 0, worstY = 0;
  const auto at = [&](int x, int y) { return split(single[static_cast<size_t>(y) * 400 + x]); };
  for (int y = 1; y < 299; ++y) {
    for (int x = 1; x < 399; ++x) {
      bool flat = true;
      for (int dy = -1; dy <= 1 && flat; ++dy)
        for (int dx = -1; dx <= 1 && flat; ++dx) flat = difference(at(x + dx, y + dy), at(x, y)) <= 2;
      if (!flat) continue;
      ++compared;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const int d = difference(split(doubled[static_cast<size_t>(2 * y + dy) * 800 + 2 * x + dx]), at(x, y));
          if (d > worst) worst = d, worstX = x, worstY = y;
        }
      }
    }
  }
  EXPECT_GT(compared, 400 * 300 * 3 / 4);
  EXPECT_LE(worst, 3) << "client pixel (" << worstX << ", " << worstY << ") differs by " << worst;
}

// A control repainted at the window's edge leaves the frame and shadow as
// a full render draws them, at 200 % as at 100 %.
TEST_F(Scale, AControlRepaintedAtTheEdgeLeavesTheFrameAsAFullRenderDrawsIt) {
  attachAt(2.0f, {.colour = kBackground, .style = 0, .alpha = 255});
  TestControl left, right;
  left.create(hwnd, makeRectF(3, 60, 40, 40), 1, 1, kKindTextButton, kControlColour);
  right.create(hwnd, makeRectF(360, 250, 45, 45), 1, 1, kKindTextButton, argb(200, 220, 220, 20));
  host->setBackground();
  const std::vector<std::uint32_t> rendered = devicePixels();
  left.redraw();
  right.redraw();
  const std::vector<std::uint32_t> repainted = devicePixels();
  ASSERT_EQ(rendered.size(), repainted.size());
  int worst = 0;
  size_t worstAt = 0;
  for (size_t i = 0; i < rendered.size(); ++i) {
    const int d = difference(split(rendered[i]), split(repainted[i]));
    if (d > worst) worst = d, worstAt = i;
  }
  EXPECT_LE(worst, 2) << "device pixel (" << worstAt % 800 << ", " << worstAt / 800 << ") differs by " << worst;
}

// The caption is drawn at the screen's resolution: the title's text and
// the close button (from the caption strip at twice its size) have their
// sharpest step between neighbouring device pixels as steep as at 100 %,
// where a 100 % caption stretched to twice its size would soften every
// step to half.
TEST_F(Scale, TheCaptionIsDrawnAtTheScreensResolution) {
  struct Steps {
    int title = 0, close = 0;
  };
  const auto captionSteps = [&](float scale) {
    attachAt(scale, {.colour = 0xFFFFFF, .style = kStyleTitle | kStyleClose});
    SetWindowTextW(hwnd, L"录音整理 Transcript");
    host->setBackground();
    Steps steps{sharpestStep({40, 11, 200, 17}), 0};
    for (const auto& button : host->captionButtons())
      steps.close = std::max(steps.close, sharpestStep(truncate(button->bounds())));
    closeHost();
    return steps;
  };
  const Steps single = captionSteps(1.0f), doubled = captionSteps(2.0f);
  ASSERT_GT(single.title, 100);
  ASSERT_GT(single.close, 60);
  EXPECT_GE(doubled.title, single.title * 4 / 5) << "100 %: " << single.title << ", 200 %: " << doubled.title;
  EXPECT_GE(doubled.close, single.close * 4 / 5) << "100 %: " << single.close << ", 200 %: " << doubled.close;
}

// A button's picture comes from the one drawn at twice its size, in the
// room of its own size: as sharp as at 100 %, where the 100 % picture
// enlarged would soften every step.
TEST_F(Scale, AButtonIsDrawnFromItsPictureAtTwiceTheSize) {
  startToolkit();
  ImageObject larger;
  ASSERT_NE(larger.loadFromBytes(pictures::atTwiceTheSize(pictures::kPlayNormal)), nullptr);
  ImageObject single;
  ASSERT_NE(single.loadFromBytes(pictures::kPlayNormal), nullptr);
  EXPECT_EQ(larger.width(), 2 * single.width());
  EXPECT_EQ(larger.height(), 2 * single.height());
  const auto buttonStep = [&](float scale) {
    attachAt(scale, {.colour = 0x202020, .style = 0});
    ImageButton button;
    button.create(hwnd, 100, 80, 45, 45, pictures::kPlayNormal);
    button.redraw();
    const int step = sharpestStep({100, 80, 45, 45});
    button.destroy();
    closeHost();
    return step;
  };
  const int atSingle = buttonStep(1.0f), atDouble = buttonStep(2.0f);
  ASSERT_GT(atSingle, 60);
  EXPECT_GE(atDouble, atSingle * 4 / 5) << "100 %: " << atSingle << ", 200 %: " << atDouble;
}

// Clicks arrive in device pixels and reach the control under them, which
// hears them in client pixels.
TEST_F(Scale, AClickInDevicePixelsReachesTheControlUnderIt) {
  attachAt(1.5f, {.colour = kBackground, .style = 0});
  TestControl a, b;
  a.create(hwnd, makeRectF(50, 50, 40, 40), 1, 1, kKindTextButton, kControlColour);
  b.create(hwnd, makeRectF(100, 50, 40, 40), 1, 1, kKindTextButton, kControlColour);
  struct Case {
    int deviceX, deviceY;
    TestControl* hit;
    int clientX, clientY;
  };
  const Case cases[] = {
      {158, 90, &b, 105, 60},  // inside b
      {134, 90, &a, 89, 60},   // a's last client column
      {136, 90, nullptr, 0, 0},  // between the two
      {75, 75, &a, 50, 50},    // a's corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deviceX << "," << c.deviceY);
    a.seen.clear();
    b.seen.clear();
    send(WM_LBUTTONDOWN, MK_LBUTTON, point(c.deviceX, c.deviceY));
    send(WM_LBUTTONUP, 0, point(c.deviceX, c.deviceY));
    for (TestControl* control : {&a, &b}) {
      if (control != c.hit) {
        EXPECT_EQ(control->count(WM_LBUTTONDOWN), 0);
        continue;
      }
      EXPECT_EQ(control->count(WM_LBUTTONDOWN, point(c.clientX, c.clientY)), 1);
    }
  }
}

// WM_DPICHANGED, as when the window is dragged onto a screen of another
// scale (or half across two): the window takes the suggested rectangle,
// keeps its client size, and the picture is drawn anew at the new scale.
TEST_F(Scale, ADpiChangeRemakesTheWindowAtTheNewScale) {
  attachAt(1.0f, {.colour = kBackground, .style = 0, .alpha = 255});
  TestControl control;
  control.create(hwnd, makeRectF(100, 80, 60, 40), 1, 1, kKindTextButton, kControlColour);
  std::vector<float> told;
  host->setScaleChangedHandler([&](HWND, float scale) { told.push_back(scale); });
  const struct {
    float scale;
    RECT suggested;
  } steps[] = {{2.0f, {-300, 60, 500, 660}}, {2.0f, {-300, 60, 500, 660}}, {1.25f, {60, 60, 560, 435}},
               {1.0f, {60, 60, 460, 360}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.scale);
    globals().fixedScale = step.scale;
    send(WM_DPICHANGED, MAKEWPARAM(96 * step.scale, 96 * step.scale), reinterpret_cast<LPARAM>(&step.suggested));
    EXPECT_EQ(told.back(), step.scale) << "the owner is told before the window takes its size";
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, step.suggested.left);
    EXPECT_EQ(rect.right - rect.left, step.suggested.right - step.suggested.left);
    EXPECT_EQ(host->clientWidth(), 400);
    EXPECT_EQ(host->clientHeight(), 300);
    EXPECT_EQ(record().canvas.scale(), step.scale);
    EXPECT_TRUE(
        isControl(device(static_cast<int>(std::ceil(100 * step.scale)), static_cast<int>(std::ceil(90 * step.scale)))));
    EXPECT_TRUE(isBackground(device(static_cast<int>(95 * step.scale), static_cast<int>(90 * step.scale))));
  }
  EXPECT_EQ(told, (std::vector<float>{2.0f, 1.25f, 1.0f})) << "only a change of scale is told";
  control.destroy();
}

// The caption icon at 200 % comes from the window's large icon (or the
// program's icon drawn at that size), not from the 16-pixel one enlarged.
TEST_F(Scale, TheCaptionIconIsTheLargerIconAboveTheSmallSize) {
  const auto solidIcon = [](int size, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    platform::ScopedBitmap picture(CreateCompatibleBitmap(screen, size, size));
    platform::ScopedBitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
    {
      platform::ScopedMemoryDc dc(CreateCompatibleDC(screen));
      const HGDIOBJ old = SelectObject(dc.get(), picture.get());
      platform::ScopedBrush brush(CreateSolidBrush(colour));
      const RECT all{0, 0, size, size};
      FillRect(dc.get(), &all, brush.get());
      SelectObject(dc.get(), old);
    }
    ReleaseDC(nullptr, screen);
    ICONINFO info{TRUE, 0, 0, mask.get(), picture.get()};
    return CreateIconIndirect(&info);
  };
  const HICON small = solidIcon(16, RGB(255, 0, 0)), large = solidIcon(32, RGB(0, 0, 255));
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    attachAt(scale, {.colour = 0xFFFFFF, .style = kStyleIcon | kStyleTitle});
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    host->setBackground();
    const int at = host->margin() + 6 + 8;  // the icon's middle
    const Bgra middle = device(deviceLength(at, scale), deviceLength(at, scale));
    EXPECT_EQ(scale == 1.0f ? middle.r : middle.b, 255) << int(middle.r) << " " << int(middle.g) << " " << int(middle.b);
    closeHost();
  }
  DestroyIcon(small);
  DestroyIcon(large);
}

// Native child windows kept with their client places go where they would
// have been made at each new scale, round trips included; those showing
// the old font show the new one, others
// keep theirs; a child that went is passed over.
TEST_F(Scale, NativeChildrenTakeTheirPlacesAndFontAtEachNewScale) {
  attachAt(1.0f, {.colour = kBackground, .style = 0});
  platform::ScopedFont shared(CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体"));
  platform::ScopedFont own(CreateFontW(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体"));
  ScaledChildren children;
  const struct {
    const wchar_t* windowClass;
    DWORD style;
    PixelRect client;
    bool shared;
  } made[] = {{L"STATIC", SS_LEFT, {10, 10, 68, 16}, true},
              {L"EDIT", ES_AUTOHSCROLL | WS_BORDER, {80, 9, 231, 23}, true},
              {L"COMBOBOX", CBS_DROPDOWN | WS_VSCROLL, {80, 40, 101, 260}, true},
              {L"BUTTON", BS_PUSHBUTTON, {320, 8, 100, 25}, false}};
  std::vector<HWND> windows;
  for (const auto& m : made) {
    windows.push_back(children.create(hwnd, m.windowClass, L"", WS_VISIBLE | m.style, m.client, 0, 1.0f));
    ASSERT_NE(windows.back(), nullptr);
    SendMessageW(windows.back(), WM_SETFONT, reinterpret_cast<WPARAM>(m.shared ? shared.get() : own.get()), FALSE);
  }
  HWND gone = children.create(hwnd, L"STATIC", L"", WS_VISIBLE, {0, 0, 5, 5}, 0, 1.0f);
  DestroyWindow(gone);
  // A combo box's window is its closed field, as high as its font makes it.
  const auto placeOf = [&](HWND child, bool combo) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&r), 2);
    return PixelRect{r.left, r.top, r.right - r.left, combo ? 0 : r.bottom - r.top};
  };
  HFONT font = shared.get();
  std::vector<platform::ScopedFont> fonts;
  for (const float scale : {1.5f, 2.0f, 1.25f, 1.0f}) {
    SCOPED_TRACE(scale);
    fonts.emplace_back(CreateFontW(-deviceLength(12, scale), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                   L"宋体"));
    children.rescale(scale, font, fonts.back().get());
    font = fonts.back().get();
    for (std::size_t n = 0; n < std::size(made); ++n) {
      const bool combo = std::wstring_view(made[n].windowClass) == L"COMBOBOX";
      PixelRect expected = scaledPlace(made[n].client, scale);
      if (combo) expected.height = 0;
      EXPECT_EQ(placeOf(windows[n], combo), expected) << n;
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(windows[n], WM_GETFONT, 0, 0)), made[n].shared ? font : own.get())
          << n;
    }
  }
  EXPECT_EQ(children.size(), std::size(made)) << "the child that went is forgotten";
  for (HWND child : windows) DestroyWindow(child);
}

// 500 %, the most a screen offers: a window five times its size, drawn and
// clicked, with nothing failing.
TEST_F(Scale, FiveTimesTheSizeStillDrawsAndTakesClicks) {
  attachAt(5.0f, {.colour = kBackground, .style = kStyleTitle | kStyleClose, .alpha = 255}, 200, 150);
  SetWindowTextW(hwnd, L"500 %");
  TestControl control;
  control.create(hwnd, makeRectF(40, 40, 50, 30), 1, 1, kKindTextButton, kControlColour);
  host->setBackground();
  EXPECT_TRUE(isControl(device(250, 250)));
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(250, 250));
  send(WM_LBUTTONUP, 0, point(250, 250));
  EXPECT_EQ(control.count(WM_LBUTTONDOWN, point(50, 50)), 1);
  control.destroy();
}
