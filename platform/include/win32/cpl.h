// The control-panel applet interface: the one export "CPlApplet" of an
// applet library, which the control panel ("ctlpnl") drives with these
// messages.
#pragma once

#include "win32/types.h"
#include "win32/user.h"

#define CPL_INIT 1
#define CPL_GETCOUNT 2
#define CPL_SELECT 4
#define CPL_DBLCLK 5
#define CPL_STOP 6
#define CPL_EXIT 7
#define CPL_NEWINQUIRE 8
#define CPL_IDNAME 100

// What an applet tells about itself on CPL_NEWINQUIRE. The handheld's record
// is 468 bytes with its 32-bit icon handle; the texts' sizes are fixed.
struct NEWCPLINFO {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHelpContext;
  LONG lData;
  HICON hIcon;
  WCHAR szName[32];
  WCHAR szInfo[64];
  WCHAR szHelpFile[128];
};
using LPNEWCPLINFO = NEWCPLINFO*;

using APPLET_PROC = LONG (*)(HWND window, UINT message, LPARAM parameter1, LPARAM parameter2);
