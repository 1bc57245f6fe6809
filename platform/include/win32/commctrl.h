// The common controls: the report list view and its header, the trackbar,
// the up-down control with its buddy, the progress bar, the date-time
// picker, image lists and the IP address control's messages; also the
// scroll bars of windows and the multi-line edit messages the controls use.
// The classes are there in every process from the start, as the standard
// controls are; InitCommonControlsEx is kept for the programs that call it.
#pragma once

#include "win32/dialogs.h"
#include "win32/gdi.h"
#include "win32/notify.h"

// ---- Registration -------------------------------------------------------

struct INITCOMMONCONTROLSEX {
  // The caller fills this with the size of the record before the call; a wrong value makes
  // InitCommonControlsEx answer FALSE.
  DWORD dwSize;
  DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;

// These are bits to be joined with | in dwICC, so one call can name several families of controls.
#define ICC_LISTVIEW_CLASSES 0x00000001u
#define ICC_BAR_CLASSES 0x00000004u
#define ICC_UPDOWN_CLASS 0x00000010u
#define ICC_PROGRESS_CLASS 0x00000020u
#define ICC_DATE_CLASSES 0x00000100u

// Registers the classes the flags name (again harmlessly); FALSE for a wrong
// record size.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);
void InitCommonControls();

// The texts are UTF-16 literals, and each name without the W stands for the wide one.
#define WC_LISTVIEWW u"SysListView32"
#define WC_LISTVIEW WC_LISTVIEWW
#define WC_HEADERW u"SysHeader32"
#define WC_HEADER WC_HEADERW
#define TRACKBAR_CLASSW u"msctls_trackbar32"
#define TRACKBAR_CLASS TRACKBAR_CLASSW
#define UPDOWN_CLASSW u"msctls_updown32"
#define UPDOWN_CLASS UPDOWN_CLASSW
#define PROGRESS_CLASSW u"msctls_progress32"
#define PROGRESS_CLASS PROGRESS_CLASSW
#define DATETIMEPICK_CLASSW u"SysDateTimePick32"
#define DATETIMEPICK_CLASS DATETIMEPICK_CLASSW

// ---- Scroll bars of windows ------------------------------------------------

struct SCROLLINFO {
  // Set cbSize and fMask before either call. GetScrollInfo fills only the fields fMask asks for,
  // so the others keep whatever the caller left in them.
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  // The thumb's place during a drag. It is only read, through SIF_TRACKPOS; setting a bar takes
  // the position from nPos.
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SIF_RANGE 0x0001u
#define SIF_PAGE 0x0002u
#define SIF_POS 0x0004u
#define SIF_DISABLENOSCROLL 0x0008u
#define SIF_TRACKPOS 0x0010u
// SIF_DISABLENOSCROLL is left out because it names no field: it changes what happens to a bar with
// nothing to scroll, so a caller that wants it adds it to SIF_ALL.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

// The position is kept within [min, max - page + 1]. A bar whose range no
// longer needs scrolling is hidden (its WS_VSCROLL or WS_HSCROLL style taken
// away) unless SIF_DISABLENOSCROLL; one that needs it is shown. Returns the
// position.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
// With a range of 0 to 99 and a page of 10 the highest position this can report is 99 - 10 + 1 =
// 90, not 99. Code that tests for "scrolled to the end" has to compare with that value.
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);

// ---- Multi-line edit messages ----------------------------------------------

#define EM_GETRECT 0x00B2
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
// Answers the character index at which a line starts. EM_LINELENGTH takes such a character index,
// not a line number, so the two are used in this order.
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
// The first WORD of the buffer must hold its size in characters before the message is sent, and
// the copied line gets no closing zero; the answer is the count to end it with.
#define EM_GETLINE 0x00C4
#define EM_CANUNDO 0x00C6
#define EM_LINEFROMCHAR 0x00C9
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7
#define EM_UNDO 0x00C7
#ifndef WM_CUT
// The one guard covers all three messages, so a header that defines WM_CUT earlier has to define
// WM_COPY and WM_PASTE too.
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#endif
#ifndef WM_CLEAR
#define WM_CLEAR 0x0303
#endif
#ifndef WM_UNDO
#define WM_UNDO 0x0304
#endif

// ---- Image lists --------------------------------------------------------------

struct IMAGELIST;
using HIMAGELIST = IMAGELIST*;

// A flag beside the colour depth, not a depth itself: it is joined with one of the ILC_COLOR
// values to give the list a mask for its transparent pixels.
#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLORDDB 0x00FEu
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u
#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_MASK 0x0010u
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Cuts the bitmap into images of the list's width, left to right; the mask
// (1 = transparent) comes from `mask`, or from the pixels of `maskColour`.
// The index of the first image added, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// A bitmap 64 pixels wide added to a list of 16-pixel images gives 64 / 16 = 4 images. If the list
// held 3 before, the answer is 3 and the new images are 3 to 6.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
// An icon scaled to the list's size; index -1 adds it at the end.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)
// The images after the removed one move down by one, so indexes kept elsewhere, such as an item's
// iImage, must be adjusted.
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1 removes all
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
// ILD_TRANSPARENT (or a background of CLR_NONE) leaves masked pixels alone;
// otherwise they take the background colour. ILD_MASK draws the mask.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// ---- Header control -------------------------------------------------------------

#define HDM_FIRST 0x1200u
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_INSERTITEMW (HDM_FIRST + 10)
#define HDM_GETITEMW (HDM_FIRST + 11)
#define HDM_SETITEMW (HDM_FIRST + 12)
#define HDM_INSERTITEM HDM_INSERTITEMW
#define HDM_GETITEM HDM_GETITEMW
#define HDM_SETITEM HDM_SETITEMW

#define HDS_HORZ 0x0000u
#define HDS_BUTTONS 0x0002u

#define HDI_WIDTH 0x0001u
#define HDI_TEXT 0x0002u
#define HDI_FORMAT 0x0004u
#define HDI_LPARAM 0x0008u
#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
// The alignment is a two-bit value, not separate flags. HDF_LEFT is 0 and cannot be tested with &,
// so mask fmt with this and compare the result.
#define HDF_JUSTIFYMASK 0x0003
#define HDF_STRING 0x4000

struct HDITEMW {
  // HDI_ bits naming the fields that count: the ones to take when setting, the ones to fill when
  // getting. Fields without their bit are ignored.
  UINT mask;
  int cxy;
  LPWSTR pszText;
  HBITMAP hbm;
  // The room in pszText, in characters, when a text is asked for; it must be set together with the
  // buffer.
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
using LPHDITEMW = HDITEMW*;
using HDITEM = HDITEMW;

struct NMHEADERW {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMW* pitem;
};
using LPNMHEADERW = NMHEADERW*;
using NMHEADER = NMHEADERW;

// Notification codes count down from zero in unsigned arithmetic, which wraps by definition: 0u -
// 300u is 0xFFFFFED4, and HDN_ITEMCLICKW is 0xFFFFFEBE, or -322 when read as signed. Compare them
// as UINT, as NMHDR's code is.
#define HDN_FIRST (0u - 300u)
#define HDN_ITEMCHANGEDW (HDN_FIRST - 21u)
#define HDN_ITEMCLICKW (HDN_FIRST - 22u)
#define HDN_DIVIDERDBLCLICKW (HDN_FIRST - 25u)
#define HDN_BEGINTRACKW (HDN_FIRST - 26u)
#define HDN_ENDTRACKW (HDN_FIRST - 27u)
#define HDN_TRACKW (HDN_FIRST - 28u)
#define HDN_ITEMCHANGED HDN_ITEMCHANGEDW
#define HDN_ITEMCLICK HDN_ITEMCLICKW
#define HDN_DIVIDERDBLCLICK HDN_DIVIDERDBLCLICKW
#define HDN_BEGINTRACK HDN_BEGINTRACKW
#define HDN_ENDTRACK HDN_ENDTRACKW
#define HDN_TRACK HDN_TRACKW

// ---- List view (report mode) ----------------------------------------------------

#define LVM_FIRST 0x1000u
// Message numbers mean something only together with the window class: this one is 0x1001, the same
// number as DTM_GETSYSTEMTIME, so a message sent to the wrong control is not refused but taken for
// another.
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
// The items after the deleted one move down by one. A loop that deletes several has to run from
// the highest index to the lowest, or it skips items.
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
// The search begins after the item given, so start with -1 and pass each answer back in until -1
// comes back. With LVNI_SELECTED this walks the selection in order.
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
// Only the bits in stateMask change. A state of LVIS_SELECTED with a mask of LVIS_SELECTED |
// LVIS_FOCUSED selects the item and takes the focus from it.
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
// Calls a PFNLVCOMPARE with the lParam values of two items, not their indexes, and the caller's
// own value third. Each item therefore needs an lParam that identifies its data, and indexes held
// from before the sort no longer fit.
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_FINDITEMW (LVM_FIRST + 83)
#define LVM_GETCOLUMNW (LVM_FIRST + 95)
#define LVM_SETCOLUMNW (LVM_FIRST + 96)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)
#define LVM_EDITLABELW (LVM_FIRST + 118)
#define LVM_GETITEM LVM_GETITEMW
#define LVM_SETITEM LVM_SETITEMW
#define LVM_INSERTITEM LVM_INSERTITEMW
#define LVM_FINDITEM LVM_FINDITEMW
#define LVM_GETCOLUMN LVM_GETCOLUMNW
#define LVM_SETCOLUMN LVM_SETCOLUMNW
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNW
#define LVM_GETITEMTEXT LVM_GETITEMTEXTW
#define LVM_SETITEMTEXT LVM_SETITEMTEXTW
#define LVM_EDITLABEL LVM_EDITLABELW

#define LVS_ICON 0x0000u
#define LVS_REPORT 0x0001u
// The view is a value in the low two bits and LVS_ICON is 0, so a view is tested by masking the
// style with this and comparing.
#define LVS_TYPEMASK 0x0003u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_EDITLABELS 0x0200u
#define LVS_OWNERDRAWFIXED 0x0400u
// The owner keeps the rows: LVM_SETITEMCOUNT says how many, LVN_GETDISPINFO
// asks for their texts; the list keeps only their states.
#define LVS_OWNERDATA 0x1000u
#define LVS_NOCOLUMNHEADER 0x4000u
#define LVS_NOSORTHEADER 0x8000u

// Extended styles travel by LVM_SETEXTENDEDLISTVIEWSTYLE, not in the window style, where the same
// bits mean other things: LVS_EX_CHECKBOXES and LVS_SINGLESEL are both 0x0004.
#define LVS_EX_GRIDLINES 0x00000001u
#define LVS_EX_CHECKBOXES 0x00000004u
#define LVS_EX_SUBITEMIMAGES 0x00000002u
#define LVS_EX_FULLROWSELECT 0x00000020u

#define LVIF_TEXT 0x0001u
#define LVIF_IMAGE 0x0002u
#define LVIF_PARAM 0x0004u
#define LVIF_STATE 0x0008u

#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVIS_DROPHILITED 0x0008u
#define LVIS_STATEIMAGEMASK 0xF000u
// Moves a one-based state image index into bits 12 to 15, the ones LVIS_STATEIMAGEMASK covers: 2
// becomes 0x2000. The field holds 0 to 15, and 0 means no state image. With LVS_EX_CHECKBOXES 1 is
// the empty box and 2 the ticked one.
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

#define LVNI_ALL 0x0000u
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u
#define LVNI_DROPHILITED 0x0008u
#define LVNI_ABOVE 0x0100u
#define LVNI_BELOW 0x0200u

#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEMSTATEICON 0x0008u
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// The same bit as LVHT_ONITEMSTATEICON, so the flags alone cannot tell the two apart; iItem, -1
// when no item was hit, does.
#define LVHT_ABOVE 0x0008u
#define LVHT_BELOW 0x0010u

#define LVCF_FMT 0x0001u
#define LVCF_WIDTH 0x0002u
#define LVCF_TEXT 0x0004u
#define LVCF_SUBITEM 0x0008u
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

// For LVM_GETITEMRECT one of these goes into the left field of the RECT before the message is
// sent; the answer then overwrites it.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2

#define LVFI_PARAM 0x0001u
#define LVFI_STRING 0x0002u
#define LVFI_PARTIAL 0x0008u

struct LVITEMW {
  // LVIF_ bits naming the fields in use. LVIF_STATE also needs stateMask, which says which bits of
  // state are meant.
  UINT mask;
  int iItem;
  // 0 is the item itself and 1 upwards are the texts in its further columns. An item is inserted
  // with 0 here, and its other columns are filled afterwards.
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
using LPLVITEMW = LVITEMW*;
using LVITEM = LVITEMW;

struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
};
using LPLVCOLUMNW = LVCOLUMNW*;
using LVCOLUMN = LVCOLUMNW;

struct LVHITTESTINFO {
  // The only input, in the list's client coordinates; the message writes the other fields.
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

struct LVFINDINFOW {
  // Decides which of the fields below is compared: LVFI_PARAM matches lParam, LVFI_STRING the
  // whole text in psz, and LVFI_PARTIAL a text that begins with psz.
  UINT flags;
  LPCWSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
using LVFINDINFO = LVFINDINFOW;

struct NMLISTVIEW {
  // The header comes first in each notification record, so a WM_NOTIFY handler can read lParam as
  // an NMHDR, look at the code, and only then cast to the full type.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  // An item has just become selected when LVIS_SELECTED is set here and clear in uOldState. Moving
  // the selection also reports the item that lost it, so a handler that skips this test acts
  // twice.
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

struct NMITEMACTIVATE {
  // The fields up to lParam are laid out as in NMLISTVIEW, and uKeyFlags follows them; keep the
  // two records in step.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
using LPNMLVKEYDOWN = NMLVKEYDOWN*;

struct NMLVDISPINFOW {
  NMHDR hdr;
  // For LVN_GETDISPINFO the mask says what the list wants, and a text has to fit cchTextMax
  // characters. For LVN_ENDLABELEDIT a null pszText means the edit was cancelled.
  LVITEMW item;
};
using LPNMLVDISPINFOW = NMLVDISPINFOW*;
using NMLVDISPINFO = NMLVDISPINFOW;

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0u)
#define LVN_ITEMCHANGED (LVN_FIRST - 1u)
#define LVN_INSERTITEM (LVN_FIRST - 2u)
#define LVN_DELETEITEM (LVN_FIRST - 3u)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4u)
#define LVN_COLUMNCLICK (LVN_FIRST - 8u)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14u)
#define LVN_KEYDOWN (LVN_FIRST - 55u)
#define LVN_BEGINLABELEDITW (LVN_FIRST - 75u)
#define LVN_ENDLABELEDITW (LVN_FIRST - 76u)
#define LVN_GETDISPINFOW (LVN_FIRST - 77u)
#define LVN_GETDISPINFO LVN_GETDISPINFOW
#define LVN_BEGINLABELEDIT LVN_BEGINLABELEDITW
#define LVN_ENDLABELEDIT LVN_ENDLABELEDITW


// ---- Trackbar -------------------------------------------------------------------

#define TBS_HORZ 0x0000u
#define TBS_AUTOTICKS 0x0001u
#define TBS_VERT 0x0002u
#define TBS_BOTH 0x0008u
#define TBS_NOTICKS 0x0010u

#define TBM_GETPOS (WM_USER + 0)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
// Packs the minimum into the low word and the maximum into the high word, so each has 16 bits: 0
// to 50 is 0x00320000. TBM_SETRANGEMIN and TBM_SETRANGEMAX each carry one full value.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)

// The scroll codes a trackbar sends with WM_HSCROLL (WM_VSCROLL when vertical).
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
// Only this code and TB_THUMBTRACK carry the position, in the high word of wParam; for the others
// ask the trackbar with TBM_GETPOS.
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- Up-down -------------------------------------------------------------------

#define UDS_WRAP 0x0001u
#define UDS_SETBUDDYINT 0x0002u
#define UDS_ALIGNRIGHT 0x0004u
#define UDS_ALIGNLEFT 0x0008u
// Takes the window before it in z-order as the buddy, so the buddy must be created just before the
// up-down control.
#define UDS_AUTOBUDDY 0x0010u
#define UDS_ARROWKEYS 0x0020u
#define UDS_HORZ 0x0040u
#define UDS_NOTHOUSANDS 0x0080u

// The words are the other way round from TBM_SETRANGE and PBM_SETRANGE: the maximum is low and the
// minimum high, so 1 to 31 is 0x0001001F. UDM_SETRANGE32 takes the minimum in wParam and the
// maximum in lParam.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

struct NMUPDOWN {
  NMHDR hdr;
  // The position before the change. The notification comes first, so the handler may alter iDelta
  // or answer nonzero to refuse the step.
  int iPos;
  int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;
#define UDN_FIRST (0u - 721u)
#define UDN_DELTAPOS (UDN_FIRST - 1u)

// ---- Progress bar -----------------------------------------------------------------

#define PBS_SMOOTH 0x01u
#define PBS_VERTICAL 0x04u

#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)

struct PBRANGE {
  int iLow;
  int iHigh;
};

// ---- Date-time picker ----------------------------------------------------------

#define DTS_UPDOWN 0x0001u
#define DTS_SHOWNONE 0x0002u
#define DTS_SHORTDATEFORMAT 0x0000u
#define DTS_LONGDATEFORMAT 0x0004u
// Contains the DTS_UPDOWN bit (0x0009 = 0x0008 + 0x0001), so compare all its bits: a plain & is
// also nonzero for a date picker with DTS_UPDOWN.
#define DTS_TIMEFORMAT 0x0009u
#define DTS_RIGHTALIGN 0x0020u

#define DTM_FIRST 0x1000u
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define DTM_SETFORMATW (DTM_FIRST + 50)
#define DTM_SETFORMAT DTM_SETFORMATW

#define GDT_ERROR (-1)
// Success is 0, so compare the answer with this name instead of testing it for truth. GDT_NONE,
// possible with DTS_SHOWNONE, means no date is chosen and the SYSTEMTIME holds nothing to use.
#define GDT_VALID 0
#define GDT_NONE 1

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;
  SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;
#define DTN_FIRST (0u - 760u)
// These codes count up from DTN_FIRST, unlike the list view's and header's: this is -760 + 1 =
// -759.
#define DTN_DATETIMECHANGE (DTN_FIRST + 1u)
#define DTN_DROPDOWN (DTN_FIRST + 6u)
#define DTN_CLOSEUP (DTN_FIRST + 7u)

// ---- IP address control ("netui.dll" registers its class) ------------------------

#define WC_IPADDRESSW u"RNA_IPAddress"
#define IPM_CLEARADDRESS (WM_USER + 100)
#define IPM_SETADDRESS (WM_USER + 101)
#define IPM_GETADDRESS (WM_USER + 102)
// wParam is the field, 0 to 3 from the left, and lParam its limits packed by MAKEIPRANGE.
#define IPM_SETRANGE (WM_USER + 103)
#define IPM_SETFOCUS (WM_USER + 104)
#define IPM_ISBLANK (WM_USER + 105)
// The first number goes into the highest byte: 192, 168, 0, 1 gives 0xC0A80001. The arguments are
// not masked, so each must be 0 to 255 or it spills into its neighbour.
#define MAKEIPADDRESS(b1, b2, b3, b4)                                                                     \
  ((static_cast<DWORD>(b1) << 24) | (static_cast<DWORD>(b2) << 16) | (static_cast<DWORD>(b3) << 8) | \
   static_cast<DWORD>(b4))
// The lower limit is the low byte and the upper the high byte: 10 to 200 gives 0xC80A. Going
// through WORD keeps the value from being sign-extended in LPARAM.
#define MAKEIPRANGE(low, high) (static_cast<LPARAM>(static_cast<WORD>((static_cast<BYTE>(high) << 8) | static_cast<BYTE>(low))))
#define FIRST_IPADDRESS(x) ((static_cast<DWORD>(x) >> 24) & 0xFF)
#define SECOND_IPADDRESS(x) ((static_cast<DWORD>(x) >> 16) & 0xFF)
#define THIRD_IPADDRESS(x) ((static_cast<DWORD>(x) >> 8) & 0xFF)
#define FOURTH_IPADDRESS(x) (static_cast<DWORD>(x) & 0xFF)
#define EN_CHANGE_IPADDRESS EN_CHANGE
