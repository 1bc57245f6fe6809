// Input of the handheld: the stylus as mouse messages (with capture and
// double taps), keys and characters for the focus window, activation of
// top-level windows and the one foreground window of the handheld, and the
// caret.
#pragma once

#include "win32/gdi.h"
#include "win32/user.h"

#define WM_CANCELMODE 0x001F
#define WM_SHOWWINDOW 0x0018
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_CAPTURECHANGED 0x0215

#define MK_LBUTTON 0x0001

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// Class style: pen-downs close in time and place become WM_LBUTTONDBLCLK.
#define CS_DBLCLKS 0x0008

#define VK_LBUTTON 0x01
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(static_cast<WORD>((lp) & 0xFFFF))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(static_cast<WORD>(((lp) >> 16) & 0xFFFF))))
#endif

// The pen: mouse messages go to the capture window, wherever the pen is.
// SetCapture takes windows of the calling thread; the window losing the
// capture gets WM_CAPTURECHANGED. GetCapture answers for the calling thread.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
// Where the pen was for the last message the thread took (screen
// coordinates, x in the low word), and that message's time.
DWORD GetMessagePos();
LONG GetMessageTime();
UINT GetDoubleClickTime();

// Keyboard focus, per thread: WM_KILLFOCUS to the window losing it, then
// WM_SETFOCUS to the one gaining it; focusing a window of an inactive
// top-level window activates that window first. Returns the previous focus.
HWND SetFocus(HWND window);
HWND GetFocus();
// The thread's active top-level window: WM_ACTIVATE (WA_INACTIVE) to the one
// losing it, WM_ACTIVATE (WA_ACTIVE) to the one gaining it; null deactivates.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
// The one window of the handheld that gets the keys: any process's top-level
// window, raised to the top and activated in its own thread.
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

// Key state of the calling thread as of the messages it has taken: bit 15
// down, bit 0 toggled.
SHORT GetKeyState(int virtualKey);
// WM_KEYDOWN of a key that types a character posts WM_CHAR for it, to be
// taken next (a US keyboard: shift gives the upper row).
// (Declared in win32/user.h: BOOL TranslateMessage(const MSG*).)

// The caret of the calling thread: one at a time, drawn inverted into its
// window; hidden while its window paints.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
