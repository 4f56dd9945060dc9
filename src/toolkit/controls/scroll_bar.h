// ScrollBar (kind 13): a horizontal or vertical bar with an arrow box at
// each end and a rounded thumb between them. It keeps a whole position
// between a minimum and a maximum and reports each change it makes itself
// (arrows, wheel, thumb drag) to its change callback; positions set from
// code are not reported. The list box and the tab strip make their own bars
// and attach them to their content with attachToOwner.
//
// Pointer: the click behaviour says hovered / held / dragged; the part under
// the press decides what holding does. An arrow held down repeats one step
// every 80 ms on the control's timer (the animation clock); an arrow
// released before its first repeat still moves one step, so a quick click
// is not lost. A thumb drag follows the pointer along the bar.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/core/click_behaviour.h"
#include "toolkit/core/colour.h"
#include "toolkit/core/control.h"

namespace zelvo::toolkit {

enum class ScrollPart : int { kNone = 0, kFirstArrow = 1, kSecondArrow = 2, kThumb = 3 };

class ScrollBar : public Control {
 public:
  // (owner control or null, new position).
  using ChangeCallback = std::function<void(Control*, int)>;
  static constexpr int kHorizontal = 1;
  static constexpr int kArrowBox = 12;     // pixels along the bar
  static constexpr int kThickness = 14;    // of a bar made by an owner
  static constexpr int kRepeatMs = 80;
  static constexpr float kMinimumThumb = 30;

  ~ScrollBar() override;

  // Own operations in table order.
  int handleMessage(Control* handle, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int windowNumber,
                    int position, int direct) override;
  int create(HWND hostWindow, int x, int y, int width, int height, int orientation,
             std::optional<Argb> baseColour = std::nullopt, std::optional<Argb> borderColour = std::nullopt,
             std::optional<int> visible = std::nullopt);
  // Setting stores the value as given (no clamping) and redraws; no report.
  int position(std::optional<int> value = std::nullopt);
  int minimum(std::optional<int> value = std::nullopt);
  int maximum(std::optional<int> value = std::nullopt);
  int step(std::optional<int> value = std::nullopt);
  int reportWhileDragging(std::optional<int> value = std::nullopt);
  int orientation(std::optional<int> value = std::nullopt);
  // Range 0..contentLength for the owner's content; the thumb's length
  // follows the share of the content that fits. A content shorter than the
  // track hides the bar. 0 when the window or the owner does not exist.
  int attachToOwner(int windowNumber, int ownerPosition, int contentLength, bool redrawNow);
  void setChangeCallback(ChangeCallback callback);
  float positionToPixel(int value) const;
  int pixelToPosition(float pixel) const;
  void clampPosition();
  void reportChange();

  // Geometry and state, for the owner and for tests.
  RectF firstArrowRect() const;
  RectF secondArrowRect() const;
  RectF thumbRect() const;
  float thumbLength() const { return thumbLength_; }
  ScrollPart pressedPart() const { return pressedPart_; }
  Control* owner() const { return owner_; }

 private:
  bool horizontal() const { return orientation_ == kHorizontal; }
  RectF inner() const;  // the control rectangle inset by 1
  float trackStart() const;
  float trackLength() const;
  float along(float x, float y) const { return horizontal() ? x : y; }
  ScrollPart partAt(float x, float y) const;
  // One arrow step towards the pressed end; false once the end is reached.
  bool stepArrow();
  void onTimer(int windowNumber, int position);
  void onWheel(WPARAM wParam);
  void onPointer(UINT message, WPARAM wParam, LPARAM lParam, int windowNumber, int position, int direct);
  void paint(int windowNumber, int position, UINT message, int direct);
  void drawArrow(GpGraphics* graphics, const RectF& box, bool first, Argb colour);
  Argb baseColour(int windowNumber) const;

  ClickBehaviour click_;
  float pointerX_ = 0, pointerY_ = 0;
  bool thumbHot_ = false;    // the pointer is on the thumb
  int arrowSteps_ = 0;       // steps made since the arrow was pressed
  bool hiddenForShortContent_ = false;

  UINT lastMessage_ = 0;
  int position_ = 1;
  int orientation_ = kHorizontal;
  int minimum_ = 1;
  int maximum_ = 100;
  int step_ = 1;
  int reportWhileDragging_ = 1;
  int fadeAlpha_ = 0;
  Argb borderColour_ = 0;
  Argb baseColour_ = 0;
  float thumbLength_ = kMinimumThumb;
  ScrollPart pressedPart_ = ScrollPart::kNone;
  float grabOffset_ = 0;
  ChangeCallback changeCallback_;
  Control* owner_ = nullptr;
};

}  // namespace zelvo::toolkit
