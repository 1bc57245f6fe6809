// Property sheets: a window with a tab control (child id 0x3020) and one
// page per tab, each page a child dialog made from its template the first
// time it is shown. Pages hear of what happens through WM_NOTIFY with a
// PSHNOTIFY; a dialog procedure answers through DWLP_MSGRESULT.
//
// Order of the notifications: the first page shown gets PSN_SETACTIVE; a
// change of page sends PSN_KILLACTIVE to the page left (non-zero refuses the
// change), then PSN_SETACTIVE to the page shown. OK (WM_COMMAND IDOK, the
// title bar's OK button, PSM_PRESSBUTTON with PSBTN_OK) sends PSN_KILLACTIVE
// to the current page, then PSN_APPLY to every page made so far in tab order
// (PSNRET_INVALID...: the sheet stays, on that page); Cancel sends PSN_RESET
// to every page made. A modal sheet then ends; a modeless one is left to its
// owner to destroy: PSM_GETCURRENTPAGEHWND answers null from then on.
#pragma once

#include "win32/dialogs.h"
#include "win32/notify.h"

struct PROPSHEETPAGEW;
struct PSP;
using HPROPSHEETPAGE = PSP*;

using LPFNPSPCALLBACKW = UINT (*)(HWND, UINT, PROPSHEETPAGEW*);
using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

#define PSP_DEFAULT 0x0000u
#define PSP_DLGINDIRECT 0x0001u
#define PSP_USETITLE 0x0008u
#define PSP_USECALLBACK 0x0080u

// A page callback hears PSPCB_CREATE before the page's window is made (0
// refuses the page) and PSPCB_RELEASE when the page is let go.
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

struct PROPSHEETPAGEW {
  DWORD dwSize;  // the record may be longer: the sheet keeps all dwSize bytes
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCWSTR pszTemplate;  // resource id (MAKEINTRESOURCE) or name of the page's dialog template
  HICON hIcon;
  LPCWSTR pszTitle;  // with PSP_USETITLE: the tab's text or a string id; else the template's caption
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
};
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;

#define PSH_DEFAULT 0x0000u
#define PSH_PROPSHEETPAGE 0x0008u   // ppsp is an array of records rather than handles
#define PSH_USEPSTARTPAGE 0x0040u
#define PSH_NOAPPLYNOW 0x0080u
#define PSH_USECALLBACK 0x0100u
#define PSH_MODELESS 0x0400u
#define PSH_MAXIMIZE 0x2000u

struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  HICON hIcon;
  LPCWSTR pszCaption;  // text or string id of hInstance
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  union {
    LPCPROPSHEETPAGEW ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
};
using LPCPROPSHEETHEADERW = const PROPSHEETHEADERW*;

// Sheet callback messages (PSH_USECALLBACK). PSCB_PRECREATE's parameter is
// the sheet's DLGTEMPLATE, whose style and extended style the callback may
// change; PSCB_INITIALIZED comes once the tab control exists, before the
// first page; PSCB_GETVERSION, asked first, the version the program was
// written for. From version 0x20C on, the program is then asked for texts in
// buffers of PSH_TITLE_MAX characters: PSCB_GETTITLE for the title shown
// above the pages, PSCB_GETLINKTEXT for a line under them (nothing shown for
// a text left empty).
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2
#define PSCB_GETVERSION 3
#define PSCB_GETTITLE 4
#define PSCB_GETLINKTEXT 5
#define PSH_TITLE_MAX 256

struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x, y, cx, cy;
};
using LPDLGTEMPLATE = DLGTEMPLATE*;

// The sheet's tab control.
#define PSH_TABCONTROL_ID 0x3020

#define PSN_FIRST (0u - 200u)
#define PSN_SETACTIVE (PSN_FIRST - 0u)
#define PSN_KILLACTIVE (PSN_FIRST - 1u)
#define PSN_APPLY (PSN_FIRST - 2u)
#define PSN_RESET (PSN_FIRST - 3u)
#define PSN_HELP (PSN_FIRST - 5u)
#define PSN_QUERYCANCEL (PSN_FIRST - 9u)

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;  // PSN_APPLY: TRUE when OK was pressed
};
using LPPSHNOTIFY = PSHNOTIFY*;

#define PSM_SETCURSEL (WM_USER + 101)      // wParam index, or lParam the page's handle
#define PSM_REMOVEPAGE (WM_USER + 102)     // wParam index, or lParam the page's handle
#define PSM_ADDPAGE (WM_USER + 103)        // lParam a page handle
#define PSM_CHANGED (WM_USER + 104)        // wParam the page's window
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)  // to every page made until one answers non-zero
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLEW (WM_USER + 120)      // lParam text or string id of the sheet's instance
#define PSM_PRESSBUTTON (WM_USER + 113)    // wParam a PSBTN_ value
#define PSM_SETCURSELID (WM_USER + 114)    // lParam the page's template id
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)  // lParam a MSG*: TRUE when the current page took it
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_HWNDTOINDEX (WM_USER + 129)
#define PSM_INDEXTOHWND (WM_USER + 130)
#define PSM_PAGETOINDEX (WM_USER + 131)
#define PSM_INDEXTOPAGE (WM_USER + 132)

#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

#define PropSheet_SetCurSel(sheet, page, index) \
  SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(page))
#define PropSheet_GetCurrentPageHwnd(sheet) reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))
#define PropSheet_PressButton(sheet, button) SendMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0)
#define PropSheet_GetTabControl(sheet) reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0))

// A page handle holds a copy of the record (all dwSize bytes).
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
// Lets go of a page that no sheet took.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modeless (PSH_MODELESS): the sheet's window, null on failure. Modal: runs
// until OK (1) or Cancel (0) with the parent disabled; -1 on failure.
INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header);
