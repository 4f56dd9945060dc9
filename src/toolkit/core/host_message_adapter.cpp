#include "toolkit/core/host_message_adapter.h"

#include <cmath>
#include <cstdint>

#include "platform/text_codec.h"
#include "toolkit/core/host_window.h"
#include "toolkit/core/window_animation_rules.h"

namespace zelvo::toolkit {

// One case per message; each passes the message on to the room that
// handles it, then to the default processing (the hook, then the window's
// own procedure) or returns what the message wants.
LRESULT HostMessageAdapter::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HostWindow& h = host_;
  InputRouter& router = h.router_;
  switch (message) {
    case WM_DESTROY: return destroy(hwnd, wParam, lParam);
    case WM_MOVE:
    case WM_EXITSIZEMOVE: h.refreshWindowRect(hwnd); break;
    case WM_SIZE:
      h.refreshWindowRect(hwnd);
      h.onSize(hwnd, LOWORD(lParam), HIWORD(lParam));
      return h.zeroAfterHook(hwnd, message, wParam, lParam);
    case WM_ACTIVATE: router.activated(wParam != 0); break;
    // A window being disabled (a box opened over it) keeps its focused
    // control for when it is enabled again, as when it is deactivated.
    case WM_KILLFOCUS: router.keyboardFocusLost(GetActiveWindow() == hwnd && IsWindowEnabled(hwnd)); break;
    case WM_SETTEXT:
      if (lParam) h.drawTitle(text::narrow(reinterpret_cast<const wchar_t*>(lParam)), true, true);
      break;
    case WM_PAINT: {
      const LRESULT hooked = h.hookResult(hwnd, message, wParam, lParam);
      if (hooked != -1) return hooked;
      h.compositor_.paintFromCanvas(hwnd);
      return 0;
    }
    case WM_CLOSE:
      if (h.closeAnimation_ != kCloseNone || h.animator_.running()) return h.animator_.close(hwnd, wParam, lParam);
      break;
    case WM_GETMINMAXINFO:
      h.refreshWindowRect(hwnd);
      h.fillMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return h.zeroAfterHook(hwnd, message, wParam, lParam);
    case WM_WINDOWPOSCHANGING: return positionChanging(hwnd, wParam, lParam);
    case WM_SHOWWINDOW:
      if (wParam) h.compositor_.presentLayerOnShow();
      break;
    case WM_WINDOWPOSCHANGED:
      // Shown through SetWindowPos, which sends no WM_SHOWWINDOW.
      if (lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW))
        h.compositor_.presentLayerOnShow();
      break;
    case WM_NCCALCSIZE:
      if (wParam == 1) return 1;  // no non-client area
      break;
    case WM_NCACTIVATE:
      if (wParam == 0) return 1;
      if (!IsIconic(hwnd)) return 0;  // the system draws no frame
      break;
    case WM_KEYDOWN: router.keyDown(wParam, lParam); break;
    case WM_KEYUP: router.keyUp(wParam, lParam); break;
    case WM_CHAR: router.character(wParam, lParam); break;
    case WM_SYSKEYDOWN: router.sysKeyDown(wParam); break;
    case WM_COMMAND: SendMessageW(hwnd, WM_SYSCOMMAND, wParam, 0); break;  // a choice from the system menu
    case WM_TIMER: h.onTimer(hwnd, wParam, lParam); break;
    case WM_MOUSEMOVE:
      trackLeave(hwnd);
      router.mouseMove(wParam, clientPoint(lParam));
      break;
    case WM_LBUTTONDOWN:
      router.leftDown(wParam, clientPoint(lParam));
      if (!h.attached()) return 0;
      break;
    case WM_LBUTTONUP: router.leftUp(wParam, clientPoint(lParam)); break;
    case WM_LBUTTONDBLCLK:
      // Handled as a press marked as the second of a double click.
      SendMessageW(hwnd, WM_LBUTTONDOWN, input::kResentDoubleClick, lParam);
      return 0;
    case WM_RBUTTONDOWN: router.rightDown(wParam, clientPoint(lParam)); break;
    case WM_RBUTTONUP: router.rightUp(wParam, clientPoint(lParam)); break;
    case WM_MOUSEWHEEL: router.wheel(message, wParam, wheelPoint(lParam)); break;
    case WM_DPICHANGED:
      h.onDpiChanged(hwnd, reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_MOUSELEAVE:
      leaveTracking_ = false;
      router.mouseLeave();
      break;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a menu, a box, another program): the
      // press ends without a click, and the control hears of it.
      if (!h.input_.releasingCapture() && reinterpret_cast<HWND>(lParam) != hwnd) router.captureLost(wParam, lParam);
      break;
    case kMsgSetAccessKey: return h.setAccessKey(static_cast<int>(wParam), static_cast<int>(lParam));
    case kMsgSkinImage: return reinterpret_cast<LRESULT>(h.skin_.imageHandle());
    case kMsgBackgroundColour: return static_cast<LRESULT>(h.backgroundColour_);
    default: break;
  }
  return h.defaultProcessing(hwnd, message, wParam, lParam);
}

LRESULT HostMessageAdapter::destroy(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  leaveTracking_ = false;
  const WNDPROC previous = host_.previousProc_;
  host_.onDestroy(hwnd);
  // The window's own procedure still hears of its end.
  const LRESULT hooked = host_.hookResult(hwnd, WM_DESTROY, wParam, lParam);
  if (hooked != -1) return hooked;
  return CallWindowProcW(previous, hwnd, WM_DESTROY, wParam, lParam);
}

// A window being minimised is parked off screen instead of at the system's
// spot; a maximise carries the same flags but must not move.
LRESULT HostMessageAdapter::positionChanging(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  if (pos && (pos->flags & 0x8000) && !(pos->flags & SWP_NOMOVE) && (pos->flags & SWP_SHOWWINDOW) && IsIconic(hwnd)) {
    pos->x = GetSystemMetrics(SM_CXSCREEN) - pos->cx;
    pos->y = GetSystemMetrics(SM_CYSCREEN);
    return host_.zeroAfterHook(hwnd, WM_WINDOWPOSCHANGING, wParam, lParam);
  }
  return host_.defaultProcessing(hwnd, WM_WINDOWPOSCHANGING, wParam, lParam);
}

// Mouse positions arrive in device pixels; the router and the controls work
// in client pixels.
LPARAM HostMessageAdapter::clientPoint(LPARAM lParam) const {
  const float s = host_.scale();
  if (s == 1.0f) return lParam;
  const auto client = [s](int device) {
    return static_cast<std::int16_t>(std::floor(static_cast<float>(device) / s));
  };
  return input::packPoint(client(input::pointX(lParam)), client(input::pointY(lParam)));
}

// The wheel's position is on the screen: its distance from the window's
// corner becomes client pixels, from the same corner.
LPARAM HostMessageAdapter::wheelPoint(LPARAM lParam) const {
  const float s = host_.scale();
  const WindowRecord* record = host_.windowRecord();
  if (s == 1.0f || !record) return lParam;
  const RECT& at = record->windowRect;
  const auto client = [s](int device, LONG corner) {
    return static_cast<std::int16_t>(corner + std::floor(static_cast<float>(device - corner) / s));
  };
  return input::packPoint(client(input::pointX(lParam), at.left), client(input::pointY(lParam), at.top));
}

void HostMessageAdapter::trackLeave(HWND hwnd) {
  if (leaveTracking_) return;
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
  leaveTracking_ = TrackMouseEvent(&track) != 0;
}

}  // namespace zelvo::toolkit
