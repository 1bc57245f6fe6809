// Menus and pop-up menus: menu objects of the process (items by position or
// by command, their states and types), menus from the module's resources,
// and TrackPopupMenu, which shows a pop-up menu and waits for the choice.
//
// In a test the pop-up menu's modal loop is answered by the scripted
// responder (hdk/ModalResponders.h); a program run by a person sees the menu
// on the screen and chooses with the stylus or the keys (up, down, Enter,
// Escape).
#pragma once

#include "win32/gdi.h"
#include "win32/notify.h"
#include "win32/resources.h"
#include "win32/user.h"

#ifndef ERROR_INVALID_MENU_HANDLE
#define ERROR_INVALID_MENU_HANDLE 1401L
#endif
#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#endif
#ifndef ERROR_POPUP_ALREADY_ACTIVE
#define ERROR_POPUP_ALREADY_ACTIVE 1446L
#endif

// Item flags of AppendMenuW/InsertMenuW and the item addressing of the others.
#define MF_BYCOMMAND 0x00000000u
#define MF_BYPOSITION 0x00000400u
#define MF_STRING 0x00000000u
#define MF_ENABLED 0x00000000u
#define MF_UNCHECKED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_CHECKED 0x00000008u
#define MF_POPUP 0x00000010u
#define MF_MENUBARBREAK 0x00000020u
#define MF_MENUBREAK 0x00000040u
#define MF_OWNERDRAW 0x00000100u
#define MF_SEPARATOR 0x00000800u
#define MF_HILITE 0x00000080u

// GetMenuItemInfoW.
#define MIIM_STATE 0x00000001u
#define MIIM_ID 0x00000002u
#define MIIM_SUBMENU 0x00000004u
#define MIIM_CHECKMARKS 0x00000008u
#define MIIM_TYPE 0x00000010u
#define MIIM_DATA 0x00000020u

#define MFT_STRING MF_STRING
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_GRAYED 0x00000003u
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED

struct MENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  UINT cch;
};
using LPMENUITEMINFOW = MENUITEMINFOW*;

// TrackPopupMenu: where the menu goes against the point, and how it answers.
#define TPM_LEFTBUTTON 0x0000u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

#define WM_MENUSELECT 0x011F
#define WM_EXITMENULOOP 0x0212
#define WM_ENTERMENULOOP 0x0211

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every sub-menu it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A MENU resource of the module (null: the program's own); a resource that
// is cut short or malformed gives null with ERROR_INVALID_DATA.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
#define LoadMenu LoadMenuW

// MF_POPUP: `idOrMenu` is the sub-menu. MF_SEPARATOR takes no text.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrMenu, LPCWSTR text);
// Before the item at `position` (MF_BYPOSITION; past the end or -1 appends)
// or before the item with that command (MF_BYCOMMAND, searched in the
// sub-menus too).
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, LPCWSTR text);
// RemoveMenu leaves an item's sub-menu alive for whoever holds it; DeleteMenu
// destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Replaces the item (its type, state, command or sub-menu and text) in place.
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, LPCWSTR text);
// Checks `check` and unchecks the others from `first` to `last`; FALSE when
// `check` is not among them.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// The item's text, cut to size - 1 characters plus a terminator; the
// characters copied (with a null buffer, the text's length); 0 when there is
// no such item.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags);
// The previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), or (DWORD)-1 when
// there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// The item's type and state flags (MF_SEPARATOR, MF_POPUP, MF_GRAYED ...), or
// (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// -1 for a menu that does not exist.
int GetMenuItemCount(HMENU menu);
// (UINT)-1 for an item that opens a sub-menu or a position out of range.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);

// Sends the owner WM_INITMENUPOPUP (unless TPM_NONOTIFY), shows the menu at
// the point (screen coordinates, placed by the alignment flags and kept on
// the screen) and waits for the choice. With TPM_RETURNCMD it answers the
// chosen command (0 for none); otherwise it posts WM_COMMAND with the command
// to the owner and answers TRUE.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// `params` (a rectangle to keep clear) is not used: the handheld's menus
// open where they are asked to, kept on the screen.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
