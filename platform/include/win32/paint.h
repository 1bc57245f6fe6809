// Painting windows: update areas, WM_PAINT and WM_ERASEBKGND, paint and window
// device contexts. A top-level window draws into its surface file
// (hdk/SurfaceFile.h, named "window-<handle in hex>"); a child window draws
// into its top-level window's surface, at its place and clipped to it.
#pragma once

#include "win32/gdi.h"
#include "win32/user.h"

#define WM_ERASEBKGND 0x0014
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // true when the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Null rect: the whole window. Erase asks for WM_ERASEBKGND at the next BeginPaint.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Bounds of the update area in client coordinates; false when there is none.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an update area.
BOOL UpdateWindow(HWND window);

// Validates the update area and gives a context clipped to it; sends
// WM_ERASEBKGND first when an erase was asked for.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// The window's client area (null: the screen). Release with ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC hdc);
