// The common controls' objects.
#include "afx/CommonControls.h"

#include <vector>

#include "OwnerDraw.h"
#include "ThreadState.h"

// Wraps image lists and common control windows in objects whose methods mostly turn into one
// library call or one window message. Create in the control classes goes through createControl,
// which registers the window classes before making the window. List view calls fill an LVITEMW or
// LVCOLUMNW whose mask says which fields count. The date picker translates between SYSTEMTIME and
// the two time classes, and the DDX functions at the end carry those values to and from a dialog.
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

// Image lists.

BOOL CImageList::Create(int width, int height, UINT flags, int initial, int grow) {
  // ImageList_Create gives null on failure, which Attach turns into FALSE.
  return Attach(ImageList_Create(width, height, flags, initial, grow));
}

// Refuses a null handle and never replaces a list already held; Detach or DeleteImageList has to
// empty the object first.
BOOL CImageList::Attach(HIMAGELIST list) {
  if (!list || m_hImageList) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

// Detach empties the object before the list is destroyed, so no stale handle stays behind and a
// second call just returns FALSE.
BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  return ImageList_Destroy(Detach());
}

CImageList* CImageList::FromHandle(HIMAGELIST list) { return afx::borrowed<CImageList>(list); }

int CImageList::Add(CBitmap* image, CBitmap* mask) {
  return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                       mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF maskColour) {
  return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, maskColour);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) {
  return ImageList_Draw(m_hImageList, index, dc ? dc->m_hDC : nullptr, point.x, point.y, style);
}

// Controls made by Create: their classes are registered first.

namespace {
// The list view flag covers the header control too, and the bar flag covers the trackbar. Repeated
// calls are harmless, as InitCommonControlsEx adds to the classes already registered.
void registerClasses() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS |
                                                                  ICC_PROGRESS_CLASS | ICC_DATE_CLASSES};
  InitCommonControlsEx(&controls);
}

// The window text is null because these controls have no caption. The qualified call goes straight
// to the CWnd version of Create.
BOOL createControl(CWnd* control, LPCWSTR className, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  registerClasses();
  return control->CWnd::Create(className, nullptr, style, rect, parent, id);
}

}  // namespace

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return createControl(this, WC_HEADERW, style, rect, parent, id);
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return createControl(this, WC_LISTVIEWW, style, rect, parent, id);
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return createControl(this, TRACKBAR_CLASSW, style, rect, parent, id);
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return createControl(this, UPDOWN_CLASSW, style, rect, parent, id);
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return createControl(this, PROGRESS_CLASSW, style, rect, parent, id);
}

// The list view.

int CListCtrl::InsertColumn(int index, LPCWSTR heading, int format, int width, int subItem) {
  // A width or subItem of -1 means "not given": its mask bit stays off and the control ignores the
  // field. With width 80 and subItem -1 the mask holds format, text and width, and cx is 80.
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.fmt = format;
  column.pszText = const_cast<LPWSTR>(heading);
  if (width != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = width;
  }
  if (subItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = subItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}


CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  return FromHandleAs<CHeaderCtrl>(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}

// An image of -1 leaves LVIF_IMAGE out of the mask. The same number in iImage would be
// I_IMAGECALLBACK and make the control ask its parent for the picture.
int CListCtrl::InsertItem(int index, LPCWSTR text, int image) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<LPWSTR>(text);
  if (image != -1) {
    item.mask |= LVIF_IMAGE;
    item.iImage = image;
  }
  return InsertItem(&item);
}

CString CListCtrl::GetItemText(int index, int subItem) const {
  // The control copies what fits; grow until the text is whole.
  std::vector<WCHAR> buffer(64);
  for (;;) {
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    auto length = static_cast<int>(
        SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    if (length < 0) return CString();
    // The count returned leaves out the terminator, so a count of size - 1 may mean cut text. A
    // text of 100 characters first gives 63 of 64, then fits in the second buffer of 256. The
    // sizes go 64, 256, 1024, 4096, 16384, 65536; at the last one the text is taken as it is,
    // which ends the loop.
    if (length < item.cchTextMax - 1 || buffer.size() >= 0x10000) return CString(buffer.data(), length);
    buffer.resize(buffer.size() * 4);
  }
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCWSTR text) {
  LVITEMW item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

// Gives 0 when the item cannot be read, which a caller cannot tell from a stored 0.
DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  LVITEMW item{};
  // With only LVIF_PARAM set, the item's text, picture and state stay as they are.
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(data);
  return SetItem(&item);
}

// Only the bits in mask change. State LVIS_SELECTED with mask LVIS_SELECTED | LVIS_FOCUSED selects
// the item and takes the focus mark away. An index of -1 applies the change to all items.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  int index = HitTest(&info);
  if (flags) *flags = info.flags;
  return index;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  // LVM_GETITEMRECT reads from left which part of the item is wanted, then overwrites the whole
  // rectangle. The code must therefore be stored before the message is sent, and rect must not be
  // null.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

// The edit control returned belongs to the list view, which destroys it when editing ends, so the
// pointer is not for keeping.
CWnd* CListCtrl::EditLabel(int index) {
  return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELW, static_cast<WPARAM>(index))));
}

// A null list takes the images away. Without the LVS_SHAREIMAGELISTS style the list view destroys
// its image lists along with itself, so the caller's object must not destroy the same list again.
CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
  auto previous = reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
  return CImageList::FromHandle(previous);
}

CImageList* CListCtrl::GetImageList(int kind) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind))));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A message that ownerDraw handles stops here; the others go on to CWnd.
  return afx::ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

// The up-down control.

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  // A null buddy ends the pairing. The message returns the earlier buddy's handle.
  return CWnd::FromHandle(reinterpret_cast<HWND>(
      SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
  return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)));
}

// The date-and-time picker.

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return createControl(this, DATETIMEPICK_CLASSW, style, rect, parent, id);
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
  SYSTEMTIME local{};
  DWORD result = GetTime(&local);
  // The caller's time changes only for GDT_VALID, so the return value must be checked before time
  // is used.
  if (result == GDT_VALID) time = CTime(local);
  return result;
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& time) const {
  SYSTEMTIME local{};
  DWORD result = GetTime(&local);
  if (result == GDT_VALID) {
    time = COleDateTime(local);
  } else {
    // FALSE covers two cases which the status tells apart: null for a picker with no date chosen,
    // invalid for a failed read.
    time.SetStatus(result == GDT_NONE ? COleDateTime::null : COleDateTime::invalid);
  }
  return result == GDT_VALID;
}

BOOL CDateTimeCtrl::SetTime(const CTime* time) {
  SYSTEMTIME local{};
  // The cast picks the SYSTEMTIME overload, since a bare nullptr would fit the CTime one as well.
  if (!time) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
  return time->GetAsSystemTime(local) && SetTime(&local);
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time) {
  // The counterpart of GetTime: a null status is passed on as "no date" and is not converted.
  if (time.GetStatus() == COleDateTime::null) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
  SYSTEMTIME local{};
  return time.GetAsSystemTime(local) && SetTime(&local);
}

void DDX_DateTimeCtrl(CDataExchange* exchange, int id, COleDateTime& value) {
  auto* control = CWnd::FromHandleAs<CDateTimeCtrl>(exchange->PrepareCtrl(id));
  if (!control) return;
  if (exchange->m_bSaveAndValidate) {
    // An unchecked picker reaches the variable as a null status.
    control->GetTime(value);
  } else {
    control->SetTime(value);
  }
}

void DDX_DateTimeCtrl(CDataExchange* exchange, int id, CTime& value) {
  auto* control = CWnd::FromHandleAs<CDateTimeCtrl>(exchange->PrepareCtrl(id));
  if (!control) return;
  if (exchange->m_bSaveAndValidate) {
    // CTime has no status to set, so without a valid date the variable keeps the value it had.
    control->GetTime(value);
  } else {
    control->SetTime(&value);
  }
}
