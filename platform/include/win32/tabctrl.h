// The tab control ("SysTabControl32"): a row of tabs, one selected. Tabs lie
// along the top, or along the bottom with TCS_BOTTOM; a tap on another tab
// asks the parent first (TCN_SELCHANGING, a non-zero answer keeps the old
// tab), then tells it (TCN_SELCHANGE). TCM_SETCURSEL selects without asking.
#pragma once

#include "win32/notify.h"

#define WC_TABCONTROLW u"SysTabControl32"

#define TCS_BOTTOM 0x0002u

#define TCIF_TEXT 0x0001u
#define TCIF_IMAGE 0x0002u
#define TCIF_PARAM 0x0008u
#define TCIF_STATE 0x0010u

struct TCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;  // TCM_GETITEMW: size of pszText in characters
  int iImage;
  LPARAM lParam;
};
using LPTCITEMW = TCITEMW*;

#define TCHT_NOWHERE 0x0001u
#define TCHT_ONITEM 0x0006u

struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)

#define TCN_FIRST (0u - 550u)
#define TCN_KEYDOWN (TCN_FIRST - 0u)
#define TCN_SELCHANGE (TCN_FIRST - 1u)
#define TCN_SELCHANGING (TCN_FIRST - 2u)
