// The standard controls' objects.
#include "afx/Controls.h"

#include <vector>

#include "OwnerDraw.h"

// Gives the standard window classes their objects: Create passes the class name to CWnd::Create,
// and list and combo box texts are read through one shared helper. Owner-draw messages arrive in
// OnChildNotify, which hands them to the object's DrawItem or MeasureItem and leaves the rest to
// CWnd. CBitmapButton builds on this: its pictures are loaded first, by LoadBitmaps or AutoLoad,
// and DrawItem then picks one for the button's state.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(u"Static", text, style, rect, parent, id);
}

BOOL CButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(u"Button", text, style, rect, parent, id);
}

BOOL CBitmapButton::LoadBitmaps(LPCWSTR normal, LPCWSTR selected, LPCWSTR focus, LPCWSTR disabled) {
  // The old pictures go first, because attaching a new handle overwrites the old one without
  // deleting it. If the normal picture then cannot be loaded, the button is left with no pictures
  // at all.
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  m_bitmapFocus.DeleteObject();
  m_bitmapDisabled.DeleteObject();
  if (!normal || !m_bitmap.LoadBitmap(normal)) return FALSE;
  // The other three pictures are optional. A failed load is not reported, as DrawItem passes over
  // a picture that has no handle.
  if (selected) m_bitmapSel.LoadBitmap(selected);
  if (focus) m_bitmapFocus.LoadBitmap(focus);
  if (disabled) m_bitmapDisabled.LoadBitmap(disabled);
  return TRUE;
}

// Finds the pictures by the button's caption: a caption of OK loads the resources OKU, OKD, OKF
// and OKX. The window has to be subclassed first, since caption and style are read through this
// object, and any later failure undoes the subclassing.
BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
  if (!parent || !SubclassDlgItem(id, parent)) return FALSE;
  CString caption;
  GetWindowText(caption);
  // Only an owner-drawn button leaves its face to the pictures.
  if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW || caption.IsEmpty() ||
      !LoadBitmaps(caption + u"U", caption + u"D", caption + u"F", caption + u"X")) {
    UnsubclassWindow();
    return FALSE;
  }
  SizeToContent();
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info)) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || !m_bitmap.m_hObject) return;
  CBitmap* picture = &m_bitmap;
  // Selected comes before focused, and focused before disabled. A button both pressed and focused
  // shows m_bitmapSel, or m_bitmapFocus if no selected picture was loaded.
  if ((item->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject) {
    picture = &m_bitmapSel;
  } else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject) {
    picture = &m_bitmapFocus;
  } else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject) {
    picture = &m_bitmapDisabled;
  }
  CDC* dc = CDC::FromHandle(item->hDC);
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return;
  CBitmap* old = memory.SelectObject(picture);
  const RECT& r = item->rcItem;
  dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
  // The picture must leave the memory context before that is destroyed; a bitmap still selected
  // cannot be deleted or selected into another context.
  memory.SelectObject(old);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(u"Edit", nullptr, style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD selection = GetSel();
  start = LOWORD(selection);
  end = HIWORD(selection);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
  // EM_SETSEL does not scroll by itself, so the caret is brought into view separately.
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(u"ListBox", nullptr, style, rect, parent, id);
}

namespace {
// The item's text, or the control's error for an index it does not have.
int itemText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index, CString& text) {
  auto length = static_cast<int>(control.SendMessage(lengthMessage, static_cast<WPARAM>(index)));
  if (length < 0) {
    text.Empty();
    return length;
  }
  // The length leaves out the terminator, hence the extra element: a text of 5 characters needs 6.
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  auto got = static_cast<int>(
      control.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data())));
  text = got < 0 ? CString() : CString(buffer.data(), got);
  return got;
}
}  // namespace

int CListBox::GetText(int index, CString& text) const {
  return itemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index, text);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(u"ComboBox", nullptr, style, rect, parent, id);
}

int CComboBox::GetLBText(int index, CString& text) const {
  return itemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text);
}

// Owner drawing, reflected from the parent.


void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}
// Draws nothing, yet ownerDraw still reports the message as handled, so CWnd is not asked.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return afx::ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return afx::ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return afx::ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return afx::ownerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}
