// The toolbar control, the command bar and the Pocket PC menu bar.
//
// Toolbar ("ToolbarWindow32"): a row of buttons, each with a command, a
// picture from the bitmaps added to it and/or a text, a state (enabled,
// checked, indeterminate, hidden) and a style (button, separator, check,
// drop-down). A tap sends the parent WM_COMMAND with the command; a
// drop-down button that carries a menu (its lParam, for buttons of a menu
// bar) shows it as a pop-up menu whose choice goes to the owner as
// WM_COMMAND, one without a menu sends the parent TBN_DROPDOWN.
//
// Command bar: a toolbar that is the window's menu bar. It lies in the
// shell's menu-bar area at the bottom of the screen (the handheld draws menu
// bars there, not in the window), is owned by the window it was made for,
// goes with it, and sends that window its commands. Menu bars come from MENU
// resources (each pop-up becomes a drop-down text button, each plain item a
// text button) or from Pocket PC menu-bar resources ("SHMENUBAR": text and
// picture buttons, drop-downs opening the pop-ups of the menu they name).
#pragma once

#include "win32/dialogs.h"
#include "win32/menus.h"
#include "win32/notify.h"

#define TOOLBARCLASSNAMEW u"ToolbarWindow32"
#define TOOLBARCLASSNAME TOOLBARCLASSNAMEW

#define RT_TOOLBAR MAKEINTRESOURCEW(241)
// The Pocket PC menu-bar resource type (a named type in the bundle).
#define RT_SHMENUBAR u"SHMENUBAR"

// Toolbar window styles (the low bits are the common-control placement bits).
#define CCS_TOP 0x00000001u
#define CCS_NOMOVEY 0x00000002u
#define CCS_BOTTOM 0x00000003u
#define CCS_NORESIZE 0x00000004u
#define CCS_NOPARENTALIGN 0x00000008u
#define CCS_NODIVIDER 0x00000040u
#define TBSTYLE_TOOLTIPS 0x0100u
#define TBSTYLE_WRAPABLE 0x0200u
#define TBSTYLE_FLAT 0x0800u
#define TBSTYLE_LIST 0x1000u

// Button states and styles.
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
#define TBSTATE_WRAP 0x20

#define TBSTYLE_BUTTON 0x00
#define TBSTYLE_SEP 0x01
#define TBSTYLE_CHECK 0x02
#define TBSTYLE_GROUP 0x04
#define TBSTYLE_CHECKGROUP (TBSTYLE_GROUP | TBSTYLE_CHECK)
#define TBSTYLE_DROPDOWN 0x08
#define TBSTYLE_AUTOSIZE 0x10
#define TBSTYLE_NOPREFIX 0x20

// A button without a picture.
#define I_IMAGENONE (-2)

struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[6];
  DWORD_PTR dwData;
  INT_PTR iString;  // an index into the toolbar's strings, or a text pointer
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

struct TBADDBITMAP {
  HINSTANCE hInst;  // null: nID is a bitmap handle
  UINT_PTR nID;
};

#define TBIF_IMAGE 0x00000001u
#define TBIF_TEXT 0x00000002u
#define TBIF_STATE 0x00000004u
#define TBIF_STYLE 0x00000008u
#define TBIF_LPARAM 0x00000010u
#define TBIF_COMMAND 0x00000020u
#define TBIF_SIZE 0x00000040u

struct TBBUTTONINFOW {
  UINT cbSize;
  DWORD dwMask;
  int idCommand;
  int iImage;
  BYTE fsState;
  BYTE fsStyle;
  WORD cx;
  DWORD_PTR lParam;
  LPWSTR pszText;
  int cchText;
};
using LPTBBUTTONINFOW = TBBUTTONINFOW*;

// Toolbar messages. A button is named by its command unless the message
// says index; a command or index that names no button answers FALSE (-1 for
// the messages that answer an index or a state).
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_INDETERMINATE (WM_USER + 5)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONPRESSED (WM_USER + 11)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_ISBUTTONINDETERMINATE (WM_USER + 13)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_ADDBITMAP (WM_USER + 19)
#define TB_DELETEBUTTON (WM_USER + 22)  // by index
#define TB_GETBUTTON (WM_USER + 23)     // by index
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_GETITEMRECT (WM_USER + 29)  // by index
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_AUTOSIZE (WM_USER + 33)
#define TB_GETRECT (WM_USER + 51)
#define TB_SETSTYLE (WM_USER + 56)
#define TB_GETSTYLE (WM_USER + 57)
#define TB_GETBUTTONSIZE (WM_USER + 58)
#define TB_GETBUTTONINFOW (WM_USER + 63)  // answers the index
#define TB_SETBUTTONINFOW (WM_USER + 64)
#define TB_INSERTBUTTONW (WM_USER + 67)   // before the index; past the end appends
#define TB_ADDBUTTONSW (WM_USER + 68)
#define TB_ADDSTRINGW (WM_USER + 77)      // texts each ended by a zero, a second zero at the end
#define TB_GETBUTTONINFO TB_GETBUTTONINFOW
#define TB_SETBUTTONINFO TB_SETBUTTONINFOW
#define TB_INSERTBUTTON TB_INSERTBUTTONW
#define TB_ADDBUTTONS TB_ADDBUTTONSW
#define TB_ADDSTRING TB_ADDSTRINGW

#define TBN_FIRST (0u - 700u)
#define TBN_DROPDOWN (TBN_FIRST - 10u)

struct NMTOOLBARW {
  NMHDR hdr;
  int iItem;  // the button's command
  TBBUTTON tbButton;
  int cchText;
  LPWSTR pszText;
};
using LPNMTOOLBARW = NMTOOLBARW*;
#define NMTOOLBAR NMTOOLBARW

// The command bar. The id names it for GetDlgCtrlID (the class library's
// 0xE800). Buttons are added as on a toolbar; the menu bar takes the buttons
// before index `button` and replaces any menu bar inserted before; a menu
// id of 0 removes the menu bar.
#define CMDBAR_HELP 0x0001u
#define CMDBAR_OK 0x0002u

HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id);
BOOL CommandBar_Show(HWND commandBar, BOOL show);
int CommandBar_AddBitmap(HWND commandBar, HINSTANCE instance, int bitmapId, int imageCount, int imageWidth,
                         int imageHeight);
BOOL CommandBar_AddButtons(HWND commandBar, UINT count, LPCTBBUTTON buttons);
BOOL CommandBar_InsertButton(HWND commandBar, int index, LPCTBBUTTON button);
BOOL CommandBar_InsertMenubar(HWND commandBar, HINSTANCE instance, WORD menuId, int button);
// With a null instance `menu` is a menu handle to show as the menu bar.
BOOL CommandBar_InsertMenubarEx(HWND commandBar, HINSTANCE instance, LPCWSTR menu, int button);
// The menu behind the menu bar (its drop-downs' pop-ups), or null.
HMENU CommandBar_GetMenu(HWND commandBar, int button);
// CMDBAR_OK: an OK button (WM_COMMAND IDOK to the owner). Flags 0 (and
// CMDBAR_HELP) add nothing: the handheld closes windows from the title bar
// and offers help from its Start menu.
BOOL CommandBar_AddAdornments(HWND commandBar, DWORD flags, DWORD reserved);
int CommandBar_Height(HWND commandBar);
BOOL CommandBar_IsVisible(HWND commandBar);
inline void CommandBar_Destroy(HWND commandBar) { DestroyWindow(commandBar); }

// The Pocket PC menu bar: a command bar filled from the menu-bar resource
// `nToolBarId` of `hInstRes` (SHCMBF_HMENU: from the MENU resource of that
// id), with picture buttons from bitmap `nBmpId`.
#define SHCMBF_EMPTYBAR 0x0001u
#define SHCMBF_HIDDEN 0x0002u
#define SHCMBF_HIDESIPBUTTON 0x0004u
#define SHCMBF_COLORBK 0x0008u
#define SHCMBF_HMENU 0x0010u

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;  // out: the menu bar
  COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;

BOOL SHCreateMenuBar(SHMENUBARINFO* info);
