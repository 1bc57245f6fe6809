#include "SmsMessageList.h"

#include "Io.h"
#include "MessageContainer.h"
#include "Phone.h"
#include "PhoneBook.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "SmsSettings.h"
#include "SmsViewDlg.h"
#include "DeleteMessagesDlg.h"
#include "TimeFormat.h"
#include "win32/user.h"

namespace {

constexpr int kWarnAbove = 1000;
constexpr WCHAR kBullet = u'\u2022';

CString FirstRecipientNumber(GSM::Message* message) {
  GSM::Folder* contacts = message->getContacts();
  GSM::Contact* first = contacts ? contacts->get(0) : nullptr;
  return first ? CString(first->getName(0, 1, false, nullptr)) : CString();
}

void ShowIfFailed(const GSM::Result& result) {
  if (!result.isOk()) GSM::Io::showErrorMessage(result);
}

}  // namespace

void CopyNumberToPhoneBook(CWnd* owner, const CString& number) {
  GSM::Folder* folder = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  if (!number.IsEmpty() && GSM::PhoneBook::lookup(number) &&
      owner->MessageBox(LoadSmsString(IDS_ALREADY_IN_CONTACTS), LoadSmsString(AFX_IDS_APP_TITLE),
                        MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return;
  }
  if (!folder || number.IsEmpty()) return;
  const GSM::Result result = folder->addNumber(number, 0);
  if (result.isOk()) {
    owner->MessageBox(LoadSmsString(IDS_CONTACT_ADDED), LoadSmsString(AFX_IDS_APP_TITLE), MB_OK);
  } else {
    GSM::Io::showErrorMessage(result);
  }
}

void CMessageListBase::SetSortKey(int key) {
  TheSmsSettings().SetSortKey(m_folder, key);
  FillItems();
}

void CMessageListBase::SetSortAscending(bool ascending) {
  TheSmsSettings().SetSortAscending(m_folder, ascending);
  FillItems();
}

int CMessageListBase::GetMinColumnWidth(int column) {
  return column == 3 ? 40 : CReportListCtrl::GetMinColumnWidth(column);
}

bool CMessageListBase::OnColumnResized(int column, HDITEMW* item) {
  if (!CReportListCtrl::OnColumnResized(column, item)) return false;
  TheSmsSettings().SetColumnWidths(m_folder, m_columnWidths);
  SaveSmsSettings(TheSmsSettings());
  return true;
}

CString CSmsMessageList::OneLine(const CString& text) {
  CString line = text;
  line.Replace(u"\r\n", CString(kBullet));
  line.Replace(u'\r', kBullet);
  line.Replace(u'\n', kBullet);
  return line;
}

int CSmsMessageList::StatusImage(int status) {
  switch (status) {
    case GSM::Message::cIncomplete: return 2;
    case GSM::Message::cRead:
    case GSM::Message::cSent: return 1;
    case GSM::Message::cFailed: return 3;
    default: return 0;
  }
}

void CSmsMessageList::CreateColumns() {
  TheSmsSettings().GetColumnWidths(m_folder, m_columnWidths);
  InsertColumn(0, u"", LVCFMT_RIGHT, m_columnWidths[0]);
  InsertColumn(1, LoadSmsString(m_folder == 0 ? IDS_FROM : IDS_TO), LVCFMT_LEFT, m_columnWidths[1]);
  InsertColumn(2, LoadSmsString(IDS_TEXT), LVCFMT_LEFT, m_columnWidths[2]);
  const int rest = GetAvailableWidth(0) - m_columnWidths[0] - m_columnWidths[1] - m_columnWidths[2];
  m_columnWidths[3] = rest;
  InsertColumn(3, LoadSmsString(IDS_DATE), LVCFMT_LEFT, rest);
}

void CSmsMessageList::FillItems() {
  DeleteAllItems();
  const SmsSettings& settings = TheSmsSettings();
  const int key = settings.GetSortKey(m_folder);
  m_box = GSM::sms.getBox(m_folder, static_cast<GSM::Sms::SortOrder>(key));
  if (!m_box) return;
  const int count = m_box->size();
  if (count > kWarnAbove && m_warnAboutSize) {
    CString text = LoadSmsString(IDS_TOO_MANY_MESSAGES);
    if (m_folder == 1) text.Replace(LoadSmsString(IDS_INBOX), LoadSmsString(IDS_OUTBOX));
    MessageBox(text, LoadSmsString(AFX_IDS_APP_TITLE), MB_OK | MB_ICONINFORMATION);
    m_warnAboutSize = false;
  }
  const bool ascending = settings.GetSortAscending(m_folder);
  for (int row = 0; row < count; ++row) {
    if (GSM::Message* message = m_box->get(ascending ? row : count - 1 - row)) AddMessageRow(message, row);
  }
  FitColumnsToWidth();
}

void CSmsMessageList::AddMessageRow(GSM::Message* message, int row) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_TEXT;
  item.iItem = row;
  item.pszText = const_cast<LPWSTR>(u"");
  item.iImage = StatusImage(message->getStatus());
  item.lParam = static_cast<LPARAM>(message->getId());
  const int index = InsertItem(&item);
  if (index < 0) return;
  CString who;
  GSM::Folder* contacts = message->getContacts();
  if (GSM::Contact* first = contacts ? contacts->get(0) : nullptr) {
    if (CString(first->getName(5, 0, false, nullptr)).IsEmpty()) {
      who = first->getName(0, 1, false, nullptr);
    } else {
      who = first->getName(5, 3, false, nullptr);
    }
  }
  SetItemText(index, 1, who);
  SetItemText(index, 2, OneLine(message->getTextDb() ? message->getTextDb() : u""));
  const FILETIME date = message->date();
  const uint64_t fileTime = (uint64_t{date.dwHighDateTime} << 32) | date.dwLowDateTime;
  // The short form, "hh:mm" today and "mm-dd" before: the long form's year
  // does not fit the date column's 40 pixels.
  SetItemText(index, 3, FormatLocalDateTime(fileTime, false));
}

UINT CSmsMessageList::GetContextMenuId() { return m_folder == 0 ? IDM_INBOX_CONTEXT : IDM_OUTBOX_CONTEXT; }

void CSmsMessageList::OnContextMenuCommand(UINT command, int item) {
  if (command == 0 || item < 0) return;
  const auto id = static_cast<int32_t>(GetItemData(item));
  GSM::Message* message = GSM::sms.getById(id);
  if (!message) return;
  const CString number = FirstRecipientNumber(message);
  switch (command) {
    case ID_CALL_INBOX:
    case ID_CALL_OUTBOX:
      if (!number.IsEmpty()) ShowIfFailed(GSM::Phone::makeCall(number));
      break;
    case ID_DELETE_INBOX:
    case ID_DELETE_OUTBOX:
      if (MessageBox(LoadSmsString(IDS_DELETE_QUESTION), LoadSmsString(AFX_IDS_APP_TITLE),
                     MB_YESNO | MB_ICONQUESTION) == IDYES) {
        ShowIfFailed(GSM::sms.setStatus(id, GSM::Message::cDeleted));
      }
      break;
    case ID_FORWARD_INBOX:
    case ID_FORWARD_OUTBOX:
      ShowIfFailed(GSM::sms.forward(id));
      break;
    case ID_REPLY:
      ShowIfFailed(GSM::sms.reply(id));
      break;
    case ID_SEND_NOW: {
      const GSM::Result result = GSM::sms.setStatus(id, GSM::Message::cSendNow);
      if (result.isOk()) TheSmsApp().m_progressDismissed = false;
      ShowIfFailed(result);
      break;
    }
    case ID_COPY_TO_PHONEBOOK_INBOX:
    case ID_COPY_TO_PHONEBOOK_OUTBOX:
      CopyNumberToPhoneBook(this, number);
      break;
    case ID_VIEW_INBOX:
    case ID_VIEW_OUTBOX:
      OpenMessage(id);
      break;
    case ID_DELETE_SOME_INBOX:
    case ID_DELETE_SOME_OUTBOX: {
      auto* dialog = new CDeleteMessagesDlg(m_folder, nullptr);
      if (!dialog->Create(IDD_DELETE_MESSAGES, nullptr)) {
        delete dialog;
        break;
      }
      dialog->ShowWindow(SW_SHOW);
      break;
    }
    default:
      break;
  }
}

void CSmsMessageList::OpenSelected() {
  const int item = GetNextItem(-1, LVNI_SELECTED);
  if (item < 0 || !m_box) return;
  const int count = m_box->size();
  const int position = TheSmsSettings().GetSortAscending(m_folder) ? item : count - item - 1;
  GSM::Message* message = m_box->get(position);
  if (!message) return;
  OpenMessage(message->getId());
  if (item < GetItemCount()) {
    SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(item, FALSE);
  }
}

void CSmsMessageList::OpenMessage(int32_t id) {
  // Viewing a received message reads it.
  if (GSM::Message* message = GSM::sms.getById(id); message && message->getStatus() == GSM::Message::cUnread) {
    GSM::sms.setStatus(id, GSM::Message::cRead);
  }
  {
    CSmsViewDlg view(id, m_folder, GetParent());
    view.DoModal();
  }
  // The view may have deleted the message or queued it for sending.
  FillItems();
}

BEGIN_MESSAGE_MAP(CContextMenuListCtrl, CTapHoldListCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CContextMenuListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  const int item = HitTest(point);
  if (item >= 0) {
    SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus();
  } else {
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
      SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  CTapHoldListCtrl::OnLButtonDown(flags, point);
}

void CContextMenuListCtrl::OnTapAndHold() {
  const int item = GetNextItem(-1, LVNI_SELECTED);
  if (item < 0 || !CanShowContextMenu(item)) return;
  const UINT menuId = GetContextMenuId();
  if (menuId == 0) return;
  CMenu menu;
  if (!menu.LoadMenu(menuId)) return;
  UINT command = 0;
  if (CMenu* popup = menu.GetSubMenu(0)) {
    const DWORD position = GetMessagePos();
    command = static_cast<UINT>(popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, static_cast<short>(LOWORD(position)),
                                                      static_cast<short>(HIWORD(position)), this));
  }
  OnContextMenuCommand(command, item);
  menu.DestroyMenu();
}
