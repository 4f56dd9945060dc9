/*
 * Implements the base Control on top of the host's window table: each control is a ControlRecord
 * in its host's control list, and record() looks it up again by window number and id on every
 * call, since its position changes with z-order moves. Setters of look and place change the record
 * and then either send the control kMsgPaint through deliverMessage or ask HostWindow::redrawRect
 * to repaint the area it left. The tooltip tool is registered with the host's tooltip window on
 * first show, and later shows only update its text. Until create has placed the control on a host,
 * calls that need the record return 0, null or do nothing.
 */
#include "toolkit/core/control.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "platform/text_codec.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/toolkit.h"

namespace zelvo::toolkit {

Control::~Control() {
  if (isCreated()) removeControl(windowNumber_, controlId_, /*notify=*/false);
}

// Positions are 1-based; 0 means the control is not created or its id is no longer in the host's
// list, and then the result is null. The position is written even then, so a caller's copy is 0 on
// failure.
ControlRecord* Control::record(int* position) const {
  const int p = isCreated() ? positionOfId(windowNumber_, controlId_) : 0;
  if (position) *position = p;
  return p > 0 ? controlRecord(windowNumber_, p) : nullptr;
}

HWND Control::hostWindowHandle() const {
  WindowRecord* window = toolkit::windowRecord(windowNumber_);
  return window ? window->hwnd : nullptr;
}

// Builds the record, then appends it only when hostWindow belongs to a known host; otherwise the
// control still takes the bounds, active flag and cursor but stays not created, and calls that
// need the record do nothing.
void Control::create(HWND hostWindow, const RectF& rect, int kind, std::optional<int> visible,
                     std::optional<int> focusable, std::optional<int> cursor) {
  if (controlId_ != 0) return;
  ControlRecord entry;
  entry.hostWindow = hostWindow;
  entry.rect = rect;
  entry.kind = kind;
  entry.visible = visible.value_or(0);
  entry.focusable = focusable.value_or(0);
  entry.object = this;
  bounds_ = rect;
  const int number = windowNumberOf(hostWindow);
  if (number > 0) {
    // The predicate counts an id as taken when it already has a position in this host. For
    // example, with ids 1, 2 and 4 present, the new control gets 3.
    entry.id = smallestFreeId([number](int n) { return positionOfId(number, n) != 0; });
    // Window numbers are 1-based, hence number - 1 into the window table; a new control goes to
    // the end of the list.
    windowTable()[number - 1]->controls.push_back(entry);
    windowNumber_ = number;
    controlId_ = entry.id;
  }
  active_ = 1;
  tooltipText_.clear();
  toolId_ = 0;
  cursor_ = cursor.value_or(32512);
}

// Setting repaints even when the value is unchanged.
int Control::disabled(std::optional<int> value) {
  if (value) {
    disabled_ = *value;
    redraw();
  }
  return disabled_;
}

int Control::left(std::optional<float> value) {
  if (value) setBounds(value, std::nullopt, std::nullopt, std::nullopt, true);
  return static_cast<int>(bounds_.x);
}

int Control::top(std::optional<float> value) {
  if (value) setBounds(std::nullopt, value, std::nullopt, std::nullopt, true);
  return static_cast<int>(bounds_.y);
}

int Control::width(std::optional<float> value) {
  if (value) setBounds(std::nullopt, std::nullopt, value, std::nullopt, true);
  return static_cast<int>(bounds_.width);
}

int Control::height(std::optional<float> value) {
  if (value) setBounds(std::nullopt, std::nullopt, std::nullopt, value, true);
  return static_cast<int>(bounds_.height);
}

int Control::visible(std::optional<int> value) {
  int position = 0;
  ControlRecord* entry = record(&position);
  if (!entry) return 0;
  if (!value) return entry->visible;
  // Hiding a control whose low visible bit is already clear returns 0 at once, so the hidden
  // message and the background repaint are not sent twice.
  if (!(*value & 1) && !(entry->visible & 1)) return 0;
  entry->visible = *value;
  const int number = windowNumber_;
  const HWND hwnd = entry->hostWindow;
  // Any non-zero value counts as showing here: the control hears kMsgShown and then paints itself.
  if (*value != 0) {
    deliverMessage(number, position, hwnd, kMsgShown, 0, 0, 1, true);
    deliverMessage(number, position, hwnd, kMsgPaint, 0, kPaintRepaint, 1);
  } else {
    deliverMessage(number, position, hwnd, kMsgHidden, 0, 0, 1, true);
    // A hidden control hears no timer: its fade or frames end here, and
    // showing it again repaints it, which starts what it needs.
    if (WindowRecord* window = toolkit::windowRecord(number); window && window->host)
      window->host->stopControlTimer(controlId_);
    // Repaints the host over the area the control covered, so the background shows where it was.
    HostWindow::redrawRect(number, bounds_, true);
  }
  // Looked up again rather than reusing entry, so a record moved or removed while the messages
  // above were delivered is not read through the old pointer.
  entry = record();
  return entry ? entry->visible : 0;
}

void Control::setBounds(std::optional<float> x, std::optional<float> y, std::optional<float> width,
                        std::optional<float> height, std::optional<bool> redraw) {
  const RectF oldArea = bounds_;
  int position = 0;
  ControlRecord* entry = record(&position);
  if (!entry) return;
  if (x) entry->rect.x = *x;
  if (y) entry->rect.y = *y;
  // Negative sizes are clamped: width(-5) stores 0.
  if (width) entry->rect.width = *width < 0 ? 0 : *width;
  if (height) entry->rect.height = *height < 0 ? 0 : *height;
  bounds_ = entry->rect;
  // Only an explicit false skips the repaint; nullopt repaints just as true does.
  if (redraw && !*redraw) return;
  const int number = windowNumber_;
  // A shown control has its low visible bit cleared so the host's repaint of the old area leaves
  // it out, then gets the bit back and paints at the new place. Moving from x 10 to 50 repaints
  // the background at 10, then draws the control at 50.
  if (entry->visible & 1) {
    const int shown = entry->visible;
    entry->visible &= ~1;
    HostWindow::redrawRect(number, oldArea, true);
    // The record is fetched again after redrawRect, which may have run other code on this host.
    entry = record(&position);
    if (!entry) return;
    entry->visible = shown | 1;
    deliverMessage(number, position, entry->hostWindow, kMsgPaint, 0, kPaintRepaint, 1);
  } else {
    HostWindow::redrawRect(number, oldArea, true);
  }
}

void Control::redraw() {
  int position = 0;
  ControlRecord* entry = record(&position);
  // A deactivated control is not painted.
  if (!entry || !active_) return;
  deliverMessage(windowNumber_, position, entry->hostWindow, kMsgPaint, 0, kPaintRepaint, 1);
}

void Control::setZOrder(int where, bool redrawNow) {
  int position = 0;
  if (!record(&position)) return;
  WindowRecord* window = toolkit::windowRecord(windowNumber_);
  // The record sits at position - 1 and is copied out before the erase. With [caption, caption, A,
  // B], moving B with where 1 erases it, the scan stops after the two caption buttons, and B goes
  // in third, giving to = 3.
  ControlRecord moved = window->controls[position - 1];
  window->controls.erase(window->controls.begin() + (position - 1));
  int to = 0;
  if (where == 1) {
    auto it = window->controls.begin();
    while (it != window->controls.end() && it->kind == kKindCaptionButton) ++it;
    to = static_cast<int>(it - window->controls.begin()) + 1;
    window->controls.insert(it, moved);
  } else {
    // Any other where moves the control to the end of the list.
    window->controls.push_back(moved);
    to = window->controlCount();
  }
  // Focus, hover and press follow the control, not the place it left.
  if (window->host) window->host->controlMoved(position, to);
  if (redrawNow) redraw();
}

std::string Control::tooltip(std::optional<std::string> text, bool showNow) {
  if (text) {
    tooltipText_ = *text;
    if (showNow) showTooltip(tooltipText_);
  }
  return tooltipText_;
}

bool Control::hasFocus() const {
  WindowRecord* window = toolkit::windowRecord(windowNumber_);
  if (!window || !window->host || !isCreated()) return false;
  const int focused = window->host->focusedPosition();
  const ControlRecord* entry = controlRecord(windowNumber_, focused);
  // Ids are compared because the focused position alone shifts with z-order moves.
  return focused > 0 && entry && entry->id == controlId_;
}

int Control::focusable(std::optional<int> value) {
  ControlRecord* entry = record();
  if (!entry) return 0;
  if (value) entry->focusable = *value;
  return entry->focusable;
}

int Control::destroy() {
  // Returns 1 without removing anything when the control has no id.
  if (controlId_ == 0) return 1;
  // Bounds are cleared before the removal.
  bounds_ = {};
  return removeControl(windowNumber_, controlId_);
}

int Control::cursor(std::optional<int> value) {
  if (value) cursor_ = *value;
  return cursor_;
}

std::string Control::tag(std::optional<std::string> text) {
  if (text) tag_ = *text;
  return tag_;
}

// memcpy reads the 4 bytes without needing the address to be aligned for int32; a null address
// gives 0.
std::int32_t Control::readAddress(const void* address) const {
  if (!address) return 0;
  std::int32_t value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

int Control::active(std::optional<int> value) {
  if (value) active_ = *value;
  return active_;
}

Control::MethodEntry Control::methodAddress(int n) const {
  if (n == 1) return &Control::handleMessage;
  if (n == 0) return &Control::showTooltip;
  // Any other n names no method.
  return std::monostate{};
}

// A message already bound has its handler replaced in place, so each message keeps one entry at
// its first place.
void Control::bindEvent(UINT message, ControlEventHandler handler) {
  for (auto& [number, bound] : events_) {
    if (number == message) {
      bound = std::move(handler);
      return;
    }
  }
  events_.emplace_back(message, std::move(handler));
}

const ControlEventHandler* Control::eventHandler(UINT message) const {
  for (const auto& [number, bound] : events_)
    if (number == message) return bound ? &bound : nullptr;
  return nullptr;
}

void Control::showTooltip(const std::string& text) {
  WindowRecord* window = toolkit::windowRecord(windowNumber_);
  HWND tip = window && window->host ? window->host->tooltipWindow() : nullptr;
  if (!tip) return;
  // Any tip now showing is popped first, so an empty text only hides it.
  SendMessageW(tip, TTM_POP, 0, 0);
  if (text.empty()) return;
  std::wstring wide = text::widen(text);
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  // TTF_SUBCLASS lets the tooltip window watch the host window's mouse messages to decide when to
  // show.
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = window->hwnd;
  if (toolId_ == 0) {
    // The tooltip window hears the mouse in device pixels.
    const PixelRect r = scaledPixels(truncate(bounds_), window->scale);
    info.uId = static_cast<UINT_PTR>(controlId_);
    info.rect = {r.x, r.y, r.x + r.width, r.y + r.height};
    info.lpszText = wide.data();
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    // Shows after 500 ms of hovering and wraps lines wider than 1024 pixels.
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 1024);
    // With the id remembered, later calls skip registration and only change the text.
    toolId_ = controlId_;
  }
  info.uId = static_cast<UINT_PTR>(toolId_);
  info.lpszText = wide.data();
  // wide lives until the function returns, so lpszText stays valid through every send that uses
  // it.
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace zelvo::toolkit
