#include "CContactListCtrl.h"

#include "CPhoneBookDialog.h"
#include "ContactRules.h"
#include "PhoneBook.h"
#include "PhoneBookIds.h"
#include "afx/CMenu.h"
#include "afx/CString.h"
#include "win32/gdi.h"
#include "win32/input.h"

using phonebook::DefaultNumber;
using phonebook::KindMenuId;
using phonebook::KindOfMenuId;
using phonebook::NumberOfKind;
using phonebook::RealNumberCount;

namespace {

constexpr COLORREF kRowLine = 0xC00000;
constexpr COLORREF kKindColour = 0xD20000;
constexpr int kNumbersMenuX = 212;
constexpr int kContactNameFormat = 8;  // the file-as name

bool ModifierHeld() { return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0; }

int TextWidth(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void DrawClipped(HDC dc, const std::u16string& text, RECT box, UINT align) {
  const std::u16string fitted = FitWithEllipsis(dc, text, box.right - box.left);
  DrawTextW(dc, fitted.c_str(), static_cast<int>(fitted.size()), &box, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

std::u16string FitWithEllipsis(HDC dc, std::u16string text, int width) {
  if (TextWidth(dc, text) <= width) return text;
  for (int i = 0; i < 100 && !text.empty(); ++i) {
    text.pop_back();
    if (TextWidth(dc, text + u"...") <= width) break;
  }
  return text + u"...";
}

BEGIN_MESSAGE_MAP(CContactListCtrl, CTapHoldListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

BOOL CContactListCtrl::InitList(bool modifierKeys) {
  m_modifierKeys = modifierKeys;
  SetExtendedStyle(LVS_EX_FULLROWSELECT);
  InsertColumn(0, u"ID", LVCFMT_LEFT, 104);
  InsertColumn(1, u"Phone nr", LVCFMT_LEFT, 104);
  InsertColumn(2, u"#", LVCFMT_LEFT, 15);
  if (RowFolder() == nullptr) return FALSE;
  FollowFolder();
  return TRUE;
}

void CContactListCtrl::FollowFolder() {
  GSM::Container<GSM::Contact*>* folder = RowFolder();
  SetItemCount(folder != nullptr ? folder->size() : 0);
  Invalidate();
}

GSM::Contact* CContactListCtrl::ContactAt(int index) {
  GSM::Container<GSM::Contact*>* folder = RowFolder();
  return folder != nullptr ? folder->get(index) : nullptr;
}

void CContactListCtrl::SelectOnly(int index) {
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
    if (row != index) SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  if (index >= 0) {
    SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetSelectionMark(index);
  }
}

void CContactListCtrl::RedrawRow(int index) {
  RECT rect{};
  if (GetItemRect(index, &rect, LVIR_BOUNDS)) InvalidateRect(&rect);
}

void CContactListCtrl::GetItemTexts(int index, std::u16string& name, std::u16string& number, std::u16string& kind) {
  GSM::Contact* contact = ContactAt(index);
  name.clear();
  number.clear();
  kind.clear();
  if (contact == nullptr) return;
  const WCHAR* display = contact->getName(kContactNameFormat, 0, true, nullptr);
  name = display != nullptr ? display : u"";
  number = DefaultNumber(contact);
  const GSM::PhoneNumber::Id id = contact->getDefaultNumber();
  kind = id == GSM::PhoneNumber::cNone ? std::u16string(u" ") : std::u16string(GSM::PhoneNumber::getIdName(id, false));
}

void CContactListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  RECT row = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool focused = ::GetFocus() == m_hWnd;
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF back = GetSysColor(COLOR_WINDOW);
  if (selected) {
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    back = GetSysColor(COLOR_HIGHLIGHT);
    // Without the focus the selection shows inverted.
    if (!focused) std::swap(text, back);
  }
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &row, brush);
  DeleteObject(brush);
  HPEN pen = CreatePen(PS_SOLID, 1, focused ? kRowLine : back);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, row.left, row.top, nullptr);
  LineTo(dc, row.right, row.top);
  MoveToEx(dc, row.left, row.bottom - 1, nullptr);
  LineTo(dc, row.right, row.bottom - 1);
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  std::u16string name, number, kind;
  GetItemTexts(static_cast<int>(item->itemID), name, number, kind);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  const int w = std::max(10, TextWidth(dc, kind));
  DrawClipped(dc, name, RECT{row.left + 2, row.top, row.left + 106, row.bottom}, DT_LEFT);
  DrawClipped(dc, number, RECT{row.left + 109, row.top, row.left + 219 - w, row.bottom}, DT_LEFT);
  if (!selected) SetTextColor(dc, kKindColour);
  DrawClipped(dc, kind, RECT{row.left + 222 - w, row.top, row.left + 222, row.bottom}, DT_RIGHT);
}

void CContactListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  m_down = point;
  if (m_modifierKeys && ModifierHeld()) {
    // Ctrl or Shift only changes the selection.
    CListCtrl::OnLButtonDown(flags, point);
    return;
  }
  const int index = HitTest(point);
  m_tapped = index;
  SetFocus();
  if (index >= 0) SelectOnly(index);
  if (RecognizeTapAndHold(this, m_hWnd, point.x, point.y, false)) return;
  if (index >= 0) OnTap(point);
}

void CContactListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_RETURN) {
    OnEnter();
    return;
  }
  CListCtrl::OnKeyDown(key, repeat, flags);
}

bool CContactListCtrl::TrackNumbersMenu(int index, CPoint point, GSM::PhoneNumber::Id& kind) {
  GSM::Contact* contact = ContactAt(index);
  if (contact == nullptr) return false;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return false;
  GSM::Container<GSM::PhoneNumber*>* numbers = contact->getNumbers();
  const GSM::PhoneNumber::Id current = contact->getDefaultNumber();
  for (int i = 0; numbers != nullptr && i < numbers->size(); ++i) {
    GSM::PhoneNumber* number = numbers->get(i);
    if (number == nullptr || number->getId() == GSM::PhoneNumber::cNone) continue;
    std::u16string text = number->getNumber();
    text += u'\t';
    text += GSM::PhoneNumber::getIdName(number->getId(), true);
    menu.AppendMenu(MF_STRING | (number->getId() == current ? MF_CHECKED : 0), KindMenuId(number->getId()),
                    text.c_str());
  }
  ClientToScreen(&point);
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, point.x, point.y, this));
  menu.DestroyMenu();
  kind = KindOfMenuId(chosen);
  return kind != GSM::PhoneNumber::cNone;
}

// ---- The browser -------------------------------------------------------------

GSM::Container<GSM::Contact*>* CContactBrowserList::RowFolder() { return GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder); }

void CContactBrowserList::OnTap(CPoint point) {
  GSM::Contact* contact = ContactAt(m_tapped);
  if (contact == nullptr || m_pSelection == nullptr) return;
  if (m_pSelection->m_singlePick && RealNumberCount(contact) > 1) {
    GSM::PhoneNumber::Id kind;
    if (!TrackNumbersMenu(m_tapped, point, kind)) return;
    contact->setDefaultNumber(kind);
  }
  m_pSelection->AddContact(contact);
}

void CContactBrowserList::OnTapAndHoldAt(CPoint point) {
  const int index = m_tapped;
  if (index < 0) return;
  if (point.x >= kNumbersMenuX) {
    GSM::PhoneNumber::Id kind;
    if (!TrackNumbersMenu(index, point, kind)) return;
    if (GSM::Contact* contact = ContactAt(index)) contact->setDefaultNumber(kind);
    if (m_pSelection != nullptr && m_pSelection->m_singlePick) {
      m_pSelection->AddContact(ContactAt(index));
      return;
    }
    RedrawRow(index);
    return;
  }
  CMenu menu;
  if (!menu.LoadMenu(IDM_CONTEXT)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  const bool singlePick = m_pSelection != nullptr && m_pSelection->m_singlePick;
  if (GetSelectedCount() < 2 || singlePick) popup->EnableMenuItem(ID_ADD_SELECTED, MF_BYCOMMAND | MF_GRAYED);
  ClientToScreen(&point);
  m_menuShown = true;
  const UINT chosen = static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, point.x, point.y, this));
  m_menuShown = false;
  menu.DestroyMenu();
  if (chosen == ID_DISPLAY_CONTACT) {
    if (GSM::Folder* folder = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder)) folder->showDetails(index);
  } else if (chosen == ID_ADD_SELECTED && m_pSelection != nullptr) {
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
      if (!m_pSelection->AddContact(ContactAt(row))) break;
    }
  }
}

void CContactBrowserList::OnEnter() {
  if (m_pSelection != nullptr) m_pSelection->AddContact(ContactAt(SelectedRow()));
}

void CContactBrowserList::JumpToLetter(WCHAR letter) {
  const int index = GSM::PhoneBook::findLetter(letter);
  if (index < 0) return;
  const int before = SelectedRow();
  SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SetSelectionMark(index);
  SetFocus();
  // The last row first, then the letter's: it comes to the top.
  if (GetItemCount() > 0) EnsureVisible(GetItemCount() - 1, FALSE);
  EnsureVisible(index, FALSE);
  if (before >= 0 && before != index) SetItemState(before, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- The selection -----------------------------------------------------------

bool CSelectionList::AddContact(GSM::Contact* contact) {
  if (contact == nullptr || m_pFolder == nullptr) return false;
  if (RealNumberCount(contact) == 0) {
    if (m_pDialog != nullptr) m_pDialog->ShowMessage(IDS_NO_NUMBER, MB_ICONEXCLAMATION);
    return false;
  }
  const std::u16string number = DefaultNumber(contact);
  for (int i = 0; i < m_pFolder->size(); ++i) {
    if (DefaultNumber(m_pFolder->get(i)) == number) return true;  // already chosen
  }
  if (!m_pFolder->add(contact).isOk()) return false;
  FollowFolder();
  if (m_pDialog != nullptr) {
    m_pDialog->UpdateCommands();
    if (m_singlePick) m_pDialog->Close();
  }
  return true;
}

void CSelectionList::RemoveAll() {
  if (m_pFolder == nullptr) return;
  m_pFolder->clear();
  FollowFolder();
  if (m_pDialog != nullptr) m_pDialog->UpdateCommands();
}

void CSelectionList::ChangeNumber(int index, CPoint point) {
  GSM::Contact* contact = ContactAt(index);
  GSM::PhoneNumber::Id kind;
  if (contact == nullptr || !TrackNumbersMenu(index, point, kind)) return;
  const WCHAR* number = NumberOfKind(contact, kind);
  if (number == nullptr) return;
  // A number another selected contact already carries is not taken.
  for (int i = 0; i < m_pFolder->size(); ++i) {
    if (i != index && DefaultNumber(m_pFolder->get(i)) == number) return;
  }
  contact->setDefaultNumber(kind);
  RedrawRow(index);
}

void CSelectionList::OnTap(CPoint point) { ChangeNumber(m_tapped, point); }

void CSelectionList::OnTapAndHoldAt(CPoint point) {
  if (m_tapped < 0) return;
  if (point.x >= kNumbersMenuX) {
    ChangeNumber(m_tapped, point);
    return;
  }
  ContextMenu(m_tapped, point);
}

void CSelectionList::OnEnter() {
  const int index = SelectedRow();
  if (index < 0) return;
  RECT rect{};
  GetItemRect(index, &rect, LVIR_BOUNDS);
  ContextMenu(index, CPoint(rect.left + 10, rect.top + 5));
}

void CSelectionList::ContextMenu(int index, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(IDM_CONTEXT)) return;
  CMenu* popup = menu.GetSubMenu(1);
  if (popup == nullptr) return;
  ClientToScreen(&point);
  const UINT chosen = static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, point.x, point.y, this));
  menu.DestroyMenu();
  if (chosen == ID_REMOVE_CONTACT) {
    m_pFolder->remove(index);
  } else if (chosen == ID_REMOVE_ALL) {
    m_pFolder->clear();
  } else {
    return;
  }
  FollowFolder();
  if (m_pDialog != nullptr) m_pDialog->UpdateCommands();
}
