// The program's callbacks on a host, each stored by its own setter. Those
// taking (hwnd, control id, control handle, kind) are told about controls;
// hooks return -1 when they leave the event alone.
#pragma once

#include <windows.h>

#include <functional>

#include "toolkit/core/gdiplus_handles.h"

namespace zelvo::toolkit {

class Control;

using ControlCallback = std::function<void(HWND, int, Control*, int)>;
using MessageHook = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using BackgroundCallback = std::function<void(HWND, GpGraphics*, HDC, int, int)>;
using SizeCallback = std::function<void(HWND, int, int)>;
using KeyHook = std::function<int(HWND, int, WPARAM, LPARAM)>;
// The window's scale changed (device pixels per client pixel).
using ScaleCallback = std::function<void(HWND, float)>;

struct HostCallbacks {
  MessageHook messageHook;
  BackgroundCallback backgroundPaint, backgroundRepainted;
  SizeCallback sizeChanged;
  ScaleCallback scaleChanged;
  ControlCallback mouseLeave, mouseEnter, mouseDown, mouseUp, click, doubleClick, rightDown, rightUp;
  KeyHook keyDown, keyUp, character;
  ControlCallback focusGained, focusLost;
};

}  // namespace zelvo::toolkit
