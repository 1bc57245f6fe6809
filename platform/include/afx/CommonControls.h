// The common controls as window objects: report list view and its header,
// trackbar (slider), up-down (spin) with its buddy, progress bar, and image
// lists. Operations are the controls' messages; an index a control does not
// have gives the control's own error answer.
#pragma once

#include "afx/CTime.h"
#include "afx/CWnd.h"
#include "afx/DataExchange.h"
#include "afx/Gdi.h"
#include "win32/commctrl.h"

// Gives the common controls typed methods in place of raw messages. In the window classes a short
// operation packs its arguments into one SendMessage and casts the answer back; these classes
// declare no data of their own, so the state lives in the control and a call needs a window that
// already exists. The image list is the exception: it is no window, but holds a handle, works
// through the ImageList_ functions and gives the handle up in its destructor. List views take such
// image lists for their icons, and the date picker also joins the dialog data exchange.
class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)

 public:
  CImageList() = default;
  ~CImageList() override { DeleteImageList(); }
  // Copying is barred because two objects holding one handle would both delete it in their
  // destructors.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  BOOL Create(int width, int height, UINT flags, int initial, int grow);
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  BOOL DeleteImageList();
  static CImageList* FromHandle(HIMAGELIST list);
  int Add(CBitmap* image, CBitmap* mask);
  int Add(CBitmap* image, COLORREF maskColour);
  // Later images move down by one, so indices kept elsewhere must be adjusted; index -1 removes
  // every image.
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  // Returns the previous colour. CLR_NONE makes masked images draw transparently.
  COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }
  BOOL Draw(CDC* dc, int index, POINT point, UINT style);
};

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  // The caller sets item->mask first to choose the fields; for text it also supplies the buffer
  // and its size.
  BOOL GetItem(int index, HDITEMW* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, HDITEMW* item) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int InsertColumn(int index, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index))); }
  int GetColumnWidth(int index) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
  }
  // Besides pixels, width takes LVSCW_AUTOSIZE (-1) to fit the items or LVSCW_AUTOSIZE_USEHEADER
  // (-2) to fit the heading as well.
  BOOL SetColumnWidth(int index, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), width));
  }
  CHeaderCtrl* GetHeaderCtrl() const;

  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // Adds no rows to an ordinary list, where it only reserves room; with LVS_OWNERDATA it sets the
  // number of rows shown.
  void SetItemCount(int count) { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count)); }
  // Use the returned index, not the requested one: a sorted list may place the item elsewhere. It
  // is -1 on failure, and iSubItem must be 0.
  int InsertItem(const LVITEMW* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  int InsertItem(int index, LPCWSTR text, int image = -1);
  // Items after this one move down by one, so a loop deleting several should run from the highest
  // index to the lowest.
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  // The row and column travel inside the structure (iItem, iSubItem), which is why wParam is 0;
  // mask selects what is filled in.
  BOOL GetItem(LVITEMW* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(const LVITEMW* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  CString GetItemText(int index, int subItem) const;
  BOOL SetItemText(int index, int subItem, LPCWSTR text);
  DWORD_PTR GetItemData(int index) const;
  BOOL SetItemData(int index, DWORD_PTR data);
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
  }
  BOOL SetItemState(int index, UINT state, UINT mask);
  // Check boxes (LVS_EX_CHECKBOXES): state image 2 is checked, 1 unchecked.
  BOOL GetCheck(int index) const { return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
  // The state image index sits in bits 12 to 15: checked gives 2 << 12 = 0x2000, unchecked 0x1000.
  // GetCheck reverses this: 0x2000 >> 12 is 2, less 1 is 1, so TRUE. With no state image, 0 - 1
  // wraps to a large unsigned value and the answer is FALSE.
  BOOL SetCheck(int index, BOOL check = TRUE) {
    return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  // The search leaves out `start` itself, so begin with -1 and pass each result back in until -1
  // returns.
  int GetNextItem(int start, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
  }
  int GetSelectedCount() const { return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
  // Moves the mark from which a range selection extends, without selecting anything; returns the
  // previous mark.
  int SetSelectionMark(int index) {
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, index));
  }
  // The caller fills info->pt in client coordinates; the control writes the flags and item, and
  // returns -1 when no item is hit.
  int HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  int HitTest(POINT point, UINT* flags = nullptr) const;
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
  BOOL EnsureVisible(int index, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  // The callback receives the two items' data values, not their indices, followed by `data`. Give
  // items meaningful data with SetItemData before sorting, and expect indices to change
  // afterwards.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
  }
  int FindItem(LVFINDINFOW* find, int start = -1) const {
    return static_cast<int>(SendMessage(LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(find)));
  }
  // The in-place edit of the item's text, or null.
  CWnd* EditLabel(int index);
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The zero wParam means no mask, so the whole extended style is replaced. To add one style,
  // combine it with GetExtendedStyle() first.
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
  }
  CImageList* SetImageList(CImageList* list, int kind);
  CImageList* GetImageList(int kind) const;
  // Owner-drawn lists (LVS_OWNERDRAWFIXED): the parent's WM_DRAWITEM and
  // WM_MEASUREITEM, reflected here.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
  // TRUE redraws the thumb at its new place.
  void SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
  void GetRange(int& minimum, int& maximum) const {
    minimum = static_cast<int>(SendMessage(TBM_GETRANGEMIN));
    maximum = static_cast<int>(SendMessage(TBM_GETRANGEMAX));
  }
  // Both limits share one 32-bit value, so each must fit in 16 bits: 0 to 100 is sent as
  // 0x00640000.
  void SetRange(int minimum, int maximum, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGE, redraw, MAKELONG(minimum, maximum));
  }
  int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
  int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
  // Has an effect only with TBS_AUTOTICKS.
  void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
};

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
  int SetPos(int position) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, position)); }
  // The limits travel in separate parameters, so they keep the full int range, unlike the
  // slider's. An upper limit below the lower one reverses the arrows' direction.
  void SetRange(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  void GetRange(int& lower, int& upper) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  }
};

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // Advances by the SetStep amount (10 unless set) and returns the previous position; passing the
  // upper limit starts again from the lower.
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
  int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
};

class CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Null restores the default format for the control's style.
  BOOL SetFormat(LPCWSTR format) {
    return static_cast<BOOL>(SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format)));
  }
  // GDT_VALID, GDT_NONE (no date chosen) or GDT_ERROR.
  DWORD GetTime(SYSTEMTIME* local) const {
    // Compare the result with the constants: GDT_VALID is 0, so a plain truth test reads
    // backwards. Use *local only after GDT_VALID.
    return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(local)));
  }
  DWORD GetTime(CTime& time) const;
  BOOL GetTime(COleDateTime& time) const;
  // Null: no date (a control with DTS_SHOWNONE).
  BOOL SetTime(const SYSTEMTIME* local) {
    // The flag must agree with the pointer, so both are derived from `local`.
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, local ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(local)));
  }
  BOOL SetTime(const CTime* time);
  BOOL SetTime(const COleDateTime& time);
};

// A date picker's moment exchanged with a member.
void DDX_DateTimeCtrl(CDataExchange* exchange, int id, COleDateTime& value);
// The exchange's m_bSaveAndValidate sets the direction: TRUE reads the picker into `value`, FALSE
// shows `value` in the picker.
void DDX_DateTimeCtrl(CDataExchange* exchange, int id, CTime& value);
