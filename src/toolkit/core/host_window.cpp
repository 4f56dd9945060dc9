// Sections: attaching and detaching, the window procedure's defaults,
// properties and caption buttons, the operations the rooms carry out,
// control timers, callback setters.
#include "toolkit/core/host_window.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "toolkit/core/caption_parts.h"

namespace zelvo::toolkit {

namespace {
// Property name under which each bound window keeps a pointer to its HostWindow; windowProc reads
// it back to find the host.
constexpr wchar_t kHostProperty[] = L"addr_wnd";
}  // namespace

HostWindow::HostWindow() = default;

// A host still bound to a window unbinds itself, so the window's original procedure is back before
// the host goes.
HostWindow::~HostWindow() {
  if (attached()) detach();
}

WindowRecord* HostWindow::windowRecord() const { return toolkit::windowRecord(windowNumber_); }

// The frame margin depends on whether the window is maximised; without a window it is the
// non-maximised margin.
int HostWindow::margin() const { return frameMargin(hwnd_ && IsZoomed(hwnd_)); }

// The skin picture's pixel at 85 % of its width and height, the colour a
// host takes from its skin when it is given none.
ColorRef HostWindow::skinColour() {
  // For a 200×100 skin this reads the pixel at (170, 85); the casts truncate, so 199×99 reads
  // (169, 84).
  return argbToColorref(skin_.pixel(static_cast<int>(skin_.width() * 0.85), static_cast<int>(skin_.height() * 0.85)))
      .colour;
}

// Refuses a null or dead window and a second attach, returning null. Options left out take the
// defaults below: fade 1, corner 5, blend edges 1, no stretch, no drag flags, resizable, and alpha
// -1 (not layered).
HWND HostWindow::attach(HWND hwnd, const AttachOptions& options) {
  if (!hwnd || !IsWindow(hwnd) || attached()) return nullptr;
  if (options.skinBytes) skin_.loadFromBytes(*options.skinBytes);
  const int alpha = options.alpha.value_or(-1);
  const int stretch = options.stretch.value_or(0);
  const int fade = options.fade.value_or(1);
  const int corner = options.corner.value_or(5);
  const int blendEdges = options.blendEdges.value_or(1);
  const int dragFlags = options.dragFlags.value_or(0);
  const int fixedSize = options.fixedSize.value_or(0);

  const ColorRef colour = options.colour ? *options.colour : skinColour();

  LONG_PTR windowStyle = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const bool styleGiven = options.style.has_value();
  const int requested = options.style.value_or(0);
  // The system menu is added unless a style of exactly 0 was asked for.
  if (!(styleGiven && requested == 0)) windowStyle |= WS_SYSMENU;
  const int style = effectiveStyle(styleGiven, requested, windowStyle & WS_MAXIMIZEBOX, windowStyle & WS_MINIMIZEBOX);
  // A fixed size drops the sizing frame; otherwise the window gets one.
  if (fixedSize) windowStyle &= ~static_cast<LONG_PTR>(WS_THICKFRAME);
  else windowStyle |= WS_THICKFRAME;
  SetWindowLongPtrW(hwnd, GWL_STYLE, windowStyle);

  style_ = style;
  backgroundColour_ = colour;
  fixedSize_ = fixedSize;
  dragFlags_ = dragFlags;
  blendEdges_ = blendEdges;
  corner_ = corner;
  // The nine-grid centre is kept only for corner style 1.
  if (corner == 1 && options.nineGridCentre) nineGridCentre_ = *options.nineGridCentre;

  initSurfaces(hwnd, stretch, fade, alpha);

  // The host's tooltip window; its handle is what attach returns.
  tooltipWindow_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return tooltipWindow_;
}

// The new record's window number is the table size after the push, so numbers start at 1 and match
// the record's index plus one.
void HostWindow::initSurfaces(HWND hwnd, int stretch, int fade, int alpha) {
  WindowTable& table = windowTable();
  table.push_back(std::make_unique<WindowRecord>());
  windowNumber_ = static_cast<int>(table.size());
  hwnd_ = hwnd;
  WindowRecord& record = *table.back();
  record.hwnd = hwnd;
  record.stretchSkin = stretch;
  record.fadeSetting = fade;
  record.alpha = alpha;
  const WNDPROC proc = bindWindow(hwnd);
  // The window comes with its size in client pixels; at another scale it
  // grows to the same size in device pixels once it is bound.
  const float scale = hostScaleFor(hwnd);
  record.scale = scale;
  GetWindowRect(hwnd, &record.windowRect);
  clientWidth_ = record.windowRect.right - record.windowRect.left;
  clientHeight_ = record.windowRect.bottom - record.windowRect.top;

  record.windowDc = GetDC(hwnd);
  // The surfaces are made before the WS_EX_LAYERED style and before the host's procedure is
  // installed.
  makeSurfaces(record);
  if (alpha != -1) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);

  // The old procedure is saved before the host's is installed; defaultProcessing and destroy
  // forward to it, and onDestroy puts it back.
  previousProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  if (scale != 1.0f)
    SetWindowPos(hwnd, nullptr, 0, 0, deviceLength(clientWidth_, scale), deviceLength(clientHeight_, scale),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  createCaptionPieces(hwnd);
  setBackground();
}

// The canvas is made once at the largest size the window can take, so
// resizing never reallocates it.
void HostWindow::makeSurfaces(WindowRecord& record) {
  const float scale = record.scale;
  // Rounded up so the canvas covers the whole device size. At scale 1.5 a maximum track width of
  // 3000 device pixels gives a 2000-pixel canvas, and 3001 gives 2001.
  const auto covering = [scale](int device) { return static_cast<int>(std::ceil(static_cast<float>(device) / scale)); };
  record.canvas.make(record.windowDc, covering(GetSystemMetrics(SM_CXMAXTRACK)),
                     covering(GetSystemMetrics(SM_CYMAXTRACK)), scale);
  record.background.make(record.windowDc, clientWidth_, clientHeight_, scale);
  if (record.layered()) record.layer.make(record.windowDc, clientWidth_, clientHeight_, scale);
}

// A window moved to a screen of another DPI (or the screen's DPI changed):
// the surfaces are made again at the new scale, the window takes the
// system's suggested place and size, and everything is drawn anew.
void HostWindow::onDpiChanged(HWND hwnd, const RECT* suggested) {
  // Nothing happens without a record. When the scale is the same, only the move to the suggested
  // rectangle and the render are done.
  WindowRecord* record = windowRecord();
  if (!record) return;
  const float scale = hostScaleFor(hwnd);
  if (scale != record->scale) {
    record->scale = scale;
    // Kept pictures are cleared before the surfaces are made again at the new scale.
    compositor_.clear();
    makeSurfaces(*record);
    if (callbacks_.scaleChanged) {
      // Called through a copy, so a callback that replaces itself does not destroy the function
      // running.
      ScaleCallback told = callbacks_.scaleChanged;  // it may replace itself
      told(hwnd, scale);
    }
  }
  if (suggested)
    SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The current colour is passed so the render keeps it instead of taking the skin's colour; no
  // fade.
  setBackground(std::nullopt, backgroundColour_, false);
}

float HostWindow::scale() const {
  const WindowRecord* record = windowRecord();
  return record ? record->scale : 1.0f;
}

// The caption buttons and the icon are concrete controls of the layer
// above; without caption parts set (no toolkit start-up) the host has none.
void HostWindow::createCaptionPieces(HWND hwnd) {
  // With no caption parts the host has no caption buttons and no icon.
  const CaptionParts* parts = captionParts();
  if (!parts) return;
  const int m = margin();
  for (const CaptionButtonPlace& place : captionButtonPlaces(style_, clientWidth_, m))
    if (auto button = parts->makeButton(hwnd, place)) captionButtons_.push_back(std::move(button));
  // The icon sits 6 pixels inside the frame margin.
  if (style_ & kStyleIcon) iconControl_ = parts->makeIcon(hwnd, m + 6, m + 6);
}

// Stores the host on the window and in its record, then returns the procedure for initSurfaces to
// install.
WNDPROC HostWindow::bindWindow(HWND hwnd) {
  SetPropW(hwnd, kHostProperty, this);
  if (WindowRecord* record = windowRecord()) record->host = this;
  return &HostWindow::windowProc;
}

// Detaching runs the same teardown as the window's destruction.
void HostWindow::detach() {
  if (hwnd_) onDestroy(hwnd_);
}

void HostWindow::onDestroy(HWND hwnd) {
  // A host that was never bound, or was already unbound, has nothing to undo.
  if (!previousProc_) return;
  animator_.end();
  // Nothing may paint while the controls leave and the surfaces go.
  fullRepaint_ = 1;
  animator_.endFade();
  // The old procedure and the property go first, so messages sent during the teardown below no
  // longer reach this host.
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
  RemovePropW(hwnd, kHostProperty);
  router_.reset();
  removeAllControls();
  // Every control has left, and with it its timer; a destroy handler that
  // started one anyway finds it gone too.
  controlTimers_.clear();
  compositor_.clear();
  leaveWindowTable(hwnd);
  if (tooltipWindow_) DestroyWindow(tooltipWindow_);
  tooltipWindow_ = nullptr;
  skin_.clear();
  captionButtons_.clear();
  iconControl_.reset();
  adapter_.reset();

  previousProc_ = nullptr;
  windowNumber_ = 0;
  hwnd_ = nullptr;
  // Reset only at the end, after the surfaces are gone, so nothing paints in between.
  fullRepaint_ = 0;
}

// Last first; a destroy handler may remove others, or the record may go.
void HostWindow::removeAllControls() {
  // The record is looked up again each pass, because a removal can change the table. When
  // removeControl fails, the last control is popped anyway so the loop always gets shorter.
  for (WindowRecord* record = windowRecord(); record && !record->controls.empty(); record = windowRecord()) {
    const int id = record->controls.back().id;
    if (!removeControl(windowNumber_, id)) record->controls.pop_back();
  }
}

void HostWindow::leaveWindowTable(HWND hwnd) {
  WindowTable& table = windowTable();
  WindowRecord* record = windowRecord();
  // Only the record that belongs to this window is released.
  if (!record || record->hwnd != hwnd) return;
  record->background.release();
  record->canvas.release();
  record->layer.release();
  if (record->windowDc) ReleaseDC(hwnd, record->windowDc);
  table.erase(table.begin() + (windowNumber_ - 1));
  // Erasing shifts later records down by one, so every record is numbered again from its index
  // plus one. Each control object's identity and each host's window number are updated. With
  // records 1, 2 and 3, removing 2 turns the third into number 2.
  for (int n = static_cast<int>(table.size()); n >= 1; --n) {
    WindowRecord& later = *table[n - 1];
    for (ControlRecord& control : later.controls)
      if (control.object) control.object->setIdentity(n, control.id);
    if (later.host) later.host->setWindowNumber(n);
  }
}

// Tells the router of the removal, drops the control's tooltip tool (keyed by control id) and
// makes the object forget its tooltip.
void HostWindow::controlRemoved(int position, int controlId) {
  router_.controlRemoved(position);
  if (tooltipWindow_ && hwnd_) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = hwnd_;
    info.uId = static_cast<UINT_PTR>(controlId);
    SendMessageW(tooltipWindow_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  if (ControlRecord* record = controlRecord(windowNumber_, position); record && record->object)
    record->object->forgetTooltip();
}

void HostWindow::layoutCaptionButtons(int m) {
  // Style 0 means no caption buttons.
  if (style_ == 0) return;
  // Buttons are placed right to left, 28 pixels apart, with 11 extra pixels kept when the close
  // style is set. Width 400, margin 5, close set: x starts at 381, so the first button goes to 353
  // and the next to 325, all at y 6.
  int x = clientWidth_ - m - 3 - ((style_ & kStyleClose) ? 11 : 0);
  for (const auto& button : captionButtons_) {
    x -= 28;
    button->setBounds(static_cast<float>(x), static_cast<float>(m + 1), std::nullopt, std::nullopt, false);
  }
}

GpImage* HostWindow::skinImageHandle(std::optional<GpImage*> image) {
  if (image) skin_.setImageHandle(*image);
  return skin_.imageHandle();
}

// A new alpha is taken only by a layered window (alpha not -1); an unlayered window keeps -1.
// Returns -1 without a record.
int HostWindow::opacity(std::optional<int> alpha) {
  WindowRecord* record = windowRecord();
  if (!record) return -1;
  if (alpha && record->alpha != -1) {
    record->alpha = *alpha;
    setBackground();
  }
  return record->alpha;
}

int HostWindow::stretchSkin(std::optional<int> value) {
  WindowRecord* record = windowRecord();
  if (!record) return 0;
  // Only a changed value renders the background again.
  if (value && *value != record->stretchSkin) {
    record->stretchSkin = *value;
    setBackground();
  }
  return record->stretchSkin;
}

// With `rerender` false the corner changes without a new render.
int HostWindow::cornerSize(std::optional<int> value, bool rerender) {
  if (value) {
    corner_ = *value;
    if (rerender) setBackground();
  }
  return corner_;
}

// `what` picks the setting: 1 enables or disables the button, 2 sets its tooltip, 3 sets its
// bounds with every value truncated to whole pixels. A value of the wrong type, or an unknown
// flag, changes nothing. The result is always 0.
int HostWindow::configureCaptionButton(int flag, int what, const std::variant<int, std::string, RectF>& value) {
  auto it = std::find_if(captionButtons_.begin(), captionButtons_.end(),
                         [flag](const auto& button) { return button->buttonKind() == flag; });
  if (it == captionButtons_.end()) return 0;
  CaptionControl& button = **it;
  if (what == 1 && std::holds_alternative<int>(value)) {
    button.disabled(std::get<int>(value) != 0 ? 1 : 0);
  } else if (what == 2 && std::holds_alternative<std::string>(value)) {
    button.tooltip(std::get<std::string>(value));
  } else if (what == 3 && std::holds_alternative<RectF>(value)) {
    const RectF& r = std::get<RectF>(value);
    button.setBounds(static_cast<float>(static_cast<int>(r.x)), static_cast<float>(static_cast<int>(r.y)),
                     static_cast<float>(static_cast<int>(r.width)), static_cast<float>(static_cast<int>(r.height)), true);
  }
  return 0;
}

// Zero when no created button has this control id.
int HostWindow::captionButtonFlag(int controlId) const {
  for (const auto& button : captionButtons_)
    if (button->isCreated() && button->controlId() == controlId) return button->buttonKind();
  return 0;
}

int HostWindow::fixedSize(std::optional<int> value) {
  if (value) {
    // Only bit 1 counts; the sizing frame follows the value, as in attach.
    fixedSize_ = *value & 1;
    if (hwnd_) {
      LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
      style = fixedSize_ ? (style & ~static_cast<LONG_PTR>(WS_THICKFRAME)) : (style | WS_THICKFRAME);
      SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
    }
  }
  return fixedSize_;
}

int HostWindow::backgroundDrag(std::optional<int> value) {
  // The outside value and the stored bit are opposites: 1 clears bit 1, which lets background
  // drags move the window, and 0 sets it. The result is the outside value.
  if (value) dragFlags_ = (*value & 1) ? (dragFlags_ & ~1) : (dragFlags_ | 1);
  return (dragFlags_ & 1) ? 0 : 1;
}

void HostWindow::setCloseAnimation(int kind) { closeAnimation_ = kind; }

int HostWindow::fadeSetting(std::optional<int> value) {
  WindowRecord* record = windowRecord();
  if (!record) return 0;
  if (value) record->fadeSetting = *value;
  return record->fadeSetting;
}

// ---------------------------------------------------------------------------
// The window procedure

LRESULT CALLBACK HostWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows without a host, or whose host has unbound, get the default window procedure.
  auto* host = static_cast<HostWindow*>(GetPropW(hwnd, kHostProperty));
  if (!host || !host->previousProc_) return DefWindowProcW(hwnd, message, wParam, lParam);
  return host->adapter_.handle(hwnd, message, wParam, lParam);
}

// -1 means the hook did not handle the message. The hook is called through a copy because it may
// replace itself.
LRESULT HostWindow::hookResult(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!callbacks_.messageHook) return -1;
  MessageHook hook = callbacks_.messageHook;  // the hook may replace itself
  return hook(hwnd, message, wParam, lParam);
}

LRESULT HostWindow::defaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const LRESULT hooked = hookResult(hwnd, message, wParam, lParam); hooked != -1) return hooked;
  // WM_DESTROY has already put the previous procedure back.
  WNDPROC previous = previousProc_ ? previousProc_ : reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  if (previous == &HostWindow::windowProc) return DefWindowProcW(hwnd, message, wParam, lParam);
  return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

// The hook's result when it answers, else 0 (the message counts as handled).
LRESULT HostWindow::zeroAfterHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT hooked = hookResult(hwnd, message, wParam, lParam);
  return hooked != -1 ? hooked : 0;
}

void HostWindow::refreshWindowRect(HWND hwnd) {
  if (WindowRecord* record = windowRecord()) GetWindowRect(hwnd, &record->windowRect);
}

void HostWindow::fillMinMaxInfo(MINMAXINFO* info) const {
  if (!info) return;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The maximum size is the work area's width plus one and its height, placed at its top-left
  // corner.
  const int workWidth = work.right - work.left + 1, workHeight = work.bottom - work.top + 1;
  info->ptMaxSize = {workWidth, workHeight - 1};
  info->ptMaxPosition = {work.left, work.top};
  const float s = scale();
  // The smallest tracking width leaves room for the caption buttons plus 40 pixels, in device
  // pixels. Three buttons with close give 28×3 + 11 + 40 = 135 client pixels; the height is 40.
  info->ptMinTrackSize = {deviceLength(28 * captionButtonCount(style_) + ((style_ & kStyleClose) ? 11 : 0) + 40, s),
                          deviceLength(40, s)};
}

// ---------------------------------------------------------------------------
// Painting: the compositor's operations

void HostWindow::setBackground(std::optional<std::string> skinBytes, std::optional<ColorRef> colour, bool fadeIn) {
  WindowRecord* record = windowRecord();
  // Nothing is drawn without a record and its window DC.
  if (!record || !record->windowDc) return;
  fullRepaint_ = 1;
  if (skinBytes) skin_.loadFromBytes(*skinBytes);
  // A colour of -1 (or none) means no colour given: a loaded skin then supplies its colour, and
  // without a skin the current colour stays.
  if (colour && *colour != static_cast<ColorRef>(-1)) backgroundColour_ = *colour;
  else if (skin_.imageHandle()) backgroundColour_ = skinColour();
  compositor_.render(fadeIn);
}

void HostWindow::onSize(HWND hwnd, int deviceWidth, int deviceHeight) {
  // Both sizes zero is what a minimised window reports.
  if (deviceWidth == 0 && deviceHeight == 0) return;  // minimised: the surfaces stay as they are
  if (!windowRecord()) return;
  // WM_SIZE gives device pixels; the host's sizes, the surfaces and the size callback all use
  // client pixels.
  const int width = clientLength(deviceWidth, scale()), height = clientLength(deviceHeight, scale());
  clientWidth_ = width;
  clientHeight_ = height;
  compositor_.resizeSurfaces(width, height);
  if (callbacks_.sizeChanged) callbacks_.sizeChanged(hwnd, width, height);
  setBackground(std::nullopt, backgroundColour_, false);
}

void HostWindow::drawTitle(const std::string& text, bool restoreBackground, bool present) {
  compositor_.drawTitle(text, restoreBackground, present);
}

void HostWindow::repaintControls(std::optional<int> controlId, int direct) {
  compositor_.repaintControls(controlId, direct);
}

void HostWindow::animateShow(int mode) { animator_.animateShow(mode); }

// ---------------------------------------------------------------------------
// Input: the router's operations

void HostWindow::routeMouse(HWND, UINT message, WPARAM wParam, LPARAM lParam, int* hit) {
  // `hit` may be null when the caller does not want the router's result.
  const int h = router_.route(message, wParam, lParam);
  if (hit) *hit = h;
}

void HostWindow::onKeyDown(HWND, WPARAM key, LPARAM lParam) { router_.keyDown(key, lParam); }
void HostWindow::onKeyUp(HWND, WPARAM key, LPARAM lParam) { router_.keyUp(key, lParam); }
void HostWindow::onChar(HWND, WPARAM code, LPARAM lParam) { router_.character(code, lParam); }
void HostWindow::onSysKeyDown(HWND, WPARAM key, LPARAM) { router_.sysKeyDown(key); }
int HostWindow::setAccessKey(int controlId, int character) { return router_.setAccessKey(controlId, character); }
void HostWindow::onMouseWheel(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  router_.wheel(message, wParam, lParam);
}
int HostWindow::trackResizeEdge(HWND, UINT message, LPARAM lParam) {
  // The router's answer as 1 or 0.
  return router_.trackResizeEdge(message, lParam) ? 1 : 0;
}
int HostWindow::setFocusTo(int controlId) { return router_.setFocusTo(controlId); }

// ---------------------------------------------------------------------------
// Timers

void HostWindow::onTimer(HWND hwnd, UINT_PTR timerId, LPARAM lParam) {
  // The fade-in timer drives the animator; every other id is a window timer.
  if (timerId == kFadeInTimer) {
    animator_.fadeTick();
    return;
  }
  // The toolkit's own control timers run on the animation clock; what
  // arrives here is a window timer the program set under a control's timer
  // number. One for another window's number or a control that is gone
  // would fire for nothing forever (or, after renumbering, at a stranger).
  const int number = static_cast<short>(LOWORD(timerId));
  const int position = HIWORD(timerId);
  // Timers for another window or for a missing control are killed so they stop firing.
  if (number != windowNumber_ || !controlRecord(number, position)) {
    KillTimer(hwnd, timerId);
    return;
  }
  // While the whole window repaints, the tick is dropped but the timer stays.
  if (fullRepaint_) return;
  deliverMessage(number, position, hwnd, WM_TIMER, timerId, lParam, 1);
}

void HostWindow::startControlTimer(int controlId, unsigned milliseconds) {
  // Only controls of an attached host that the table finds (position not 0) get a timer.
  if (!attached() || positionOfId(windowNumber_, controlId) == 0) return;
  AnimationTicket ticket = animateEvery(milliseconds, [this, controlId] { return onControlTick(controlId); });
  // At most one timer per control: a second start replaces the first.
  for (auto& [id, running] : controlTimers_) {
    if (id == controlId) {
      running = std::move(ticket);  // ends the old one, also from inside its own tick
      return;
    }
  }
  controlTimers_.emplace_back(controlId, std::move(ticket));
}

void HostWindow::stopControlTimer(int controlId) {
  // Removes the control's entry, if any; an unknown id changes nothing.
  for (auto it = controlTimers_.begin(); it != controlTimers_.end(); ++it) {
    if (it->first == controlId) {
      // Moved out first: ending it may run nothing, but the list must be
      // whole again before anything else looks at it.
      AnimationTicket ending = std::move(it->second);
      controlTimers_.erase(it);
      return;
    }
  }
}

bool HostWindow::controlTimerRunning(int controlId) const {
  // False when the control has no entry.
  for (const auto& [id, ticket] : controlTimers_)
    if (id == controlId) return ticket.running();
  return false;
}

// The tick of a control timer. It returns false after dropping the timer, and true while the timer
// goes on.
bool HostWindow::onControlTick(int controlId) {
  const int position = positionOfId(windowNumber_, controlId);
  const ControlRecord* c = controlRecord(windowNumber_, position);
  // A control that is gone or hidden has nothing to animate; showing it
  // again repaints it, which starts what it needs.
  if (!c || !c->object || !(c->visible & 1)) {
    stopControlTimer(controlId);
    return false;
  }
  // The whole-window fade holds every control still; an inactive control
  // hears nothing until it is active again.
  if (fullRepaint_ || !c->object->active()) return true;
  // Delivered as WM_TIMER with the same window number and position id that onTimer takes apart.
  deliverMessage(windowNumber_, position, hwnd_, WM_TIMER, controlTimerId(windowNumber_, position), 0, 1);
  return true;  // the control stops its timer itself
}

// ---------------------------------------------------------------------------
// Callback setters

void HostWindow::setMessageHook(MessageHook hook) { callbacks_.messageHook = std::move(hook); }
// Each setter replaces the stored callback; an empty one switches the event off, since every
// caller tests it first.
void HostWindow::setBackgroundPaintHandler(BackgroundCallback h) { callbacks_.backgroundPaint = std::move(h); }
void HostWindow::setBackgroundRepaintedHandler(BackgroundCallback h) { callbacks_.backgroundRepainted = std::move(h); }
void HostWindow::setSizeHandler(SizeCallback h) { callbacks_.sizeChanged = std::move(h); }
void HostWindow::setScaleChangedHandler(ScaleCallback h) { callbacks_.scaleChanged = std::move(h); }
void HostWindow::setMouseLeaveHandler(ControlCallback h) { callbacks_.mouseLeave = std::move(h); }
void HostWindow::setMouseEnterHandler(ControlCallback h) { callbacks_.mouseEnter = std::move(h); }
void HostWindow::setMouseDownHandler(ControlCallback h) { callbacks_.mouseDown = std::move(h); }
void HostWindow::setMouseUpHandler(ControlCallback h) { callbacks_.mouseUp = std::move(h); }
void HostWindow::setClickHandler(ControlCallback h) { callbacks_.click = std::move(h); }
void HostWindow::setDoubleClickHandler(ControlCallback h) { callbacks_.doubleClick = std::move(h); }
void HostWindow::setRightDownHandler(ControlCallback h) { callbacks_.rightDown = std::move(h); }
void HostWindow::setRightUpHandler(ControlCallback h) { callbacks_.rightUp = std::move(h); }
void HostWindow::setKeyDownHook(KeyHook h) { callbacks_.keyDown = std::move(h); }
void HostWindow::setKeyUpHook(KeyHook h) { callbacks_.keyUp = std::move(h); }
void HostWindow::setCharHook(KeyHook h) { callbacks_.character = std::move(h); }
void HostWindow::setFocusGainedHandler(ControlCallback h) { callbacks_.focusGained = std::move(h); }
void HostWindow::setFocusLostHandler(ControlCallback h) { callbacks_.focusLost = std::move(h); }

}  // namespace zelvo::toolkit
