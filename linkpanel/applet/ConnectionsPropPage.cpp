#include "ConnectionsPropPage.h"

#include "ConnMgrRegistry.h"
#include "ConnectionSheets.h"
#include "afx/CMenu.h"
#include "resource.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"

namespace linkpanel {

BEGIN_MESSAGE_MAP(ConnectionListCtrl, CTapHoldListCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void ConnectionListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  down_ = point;
  if (page_->ConnectionItemAt(point) >= 0) {
    CTapHoldListCtrl::OnLButtonDown(flags, point);
  } else {
    CListCtrl::OnLButtonDown(flags, point);
  }
}

void ConnectionListCtrl::OnTapAndHold() { page_->ShowContextMenu(down_); }

BEGIN_MESSAGE_MAP(ConnectionsPropPage, CPropertyPage)
  ON_NOTIFY(NM_CLICK, IDC_CONNECTION_LIST, OnListClick)
END_MESSAGE_MAP()

ConnectionsPropPage::ConnectionsPropPage(ConnectionList* list, MenuBarHost* host)
    : CPropertyPage(IDD_CONNECTIONS), list_(list), host_(host), listCtrl_(this) {
  newGprsText_.LoadString(IDS_NEW_GPRS_ITEM);
  newGsmText_.LoadString(IDS_NEW_GSM_ITEM);
}

BOOL ConnectionsPropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  listCtrl_.SubclassDlgItem(IDC_CONNECTION_LIST, this);
  RECT area{};
  listCtrl_.GetClientRect(&area);
  listCtrl_.InsertColumn(0, u"", LVCFMT_LEFT, area.right - area.left);
  listCtrl_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  labels_.title(this, IDC_CONNECTIONS_TITLE);
  Refresh();
  return TRUE;
}

BOOL ConnectionsPropPage::OnSetActive() {
  host_->ShowMenuBar(0);
  return CPropertyPage::OnSetActive();
}

void ConnectionsPropPage::Refresh() {
  listCtrl_.DeleteAllItems();
  int item = 0;
  for (Connection* c = list_->First(); c; c = list_->Next(c)) listCtrl_.InsertItem(item++, c->GetName().c_str());
  listCtrl_.InsertItem(item++, newGprsText_);
  listCtrl_.InsertItem(item, newGsmText_);
}

void ConnectionsPropPage::OnListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  const int mark = listCtrl_.GetSelectionMark();
  if (mark < 0) return;
  const int connections = list_->GetCount();
  if (mark == connections) {
    NewGprsConnection();
  } else if (mark == connections + 1) {
    NewGsmConnection();
  } else if (Connection* connection = list_->GetAt(mark)) {
    EditConnection(connection->GetName());
  }
}

void ConnectionsPropPage::NewGprsConnection() {
  Connection* connection = list_->Create(kGprsKind);
  if (!connection) return;
  Refresh();
  OpenConnection(connection);
}

void ConnectionsPropPage::NewGsmConnection() {
  Connection* connection = list_->Create(kGsmKind);
  if (!connection) {
    CString text, caption;
    text.LoadString(GetLastError() == kErrorOutOfMemory ? IDS_LOW_MEMORY : IDS_NO_NEW_ENTRY);
    caption.LoadString(IDS_APPLET_NAME);
    MessageBoxW(m_hWnd, text, caption, MB_OK | MB_ICONSTOP);
    return;
  }
  Refresh();
  OpenConnection(connection);
}

void ConnectionsPropPage::OpenConnection(Connection* connection) {
  runConnectionSheet(connection, this);
  Refresh();
}

void ConnectionsPropPage::EditConnection(const std::u16string& name) {
  if (Connection* connection = list_->FindByName(name)) OpenConnection(connection);
}

int ConnectionsPropPage::ConnectionItemAt(CPoint point) {
  const int item = listCtrl_.HitTest(point);
  return item >= 0 && item < listCtrl_.GetItemCount() - 2 ? item : -1;
}

void ConnectionsPropPage::ShowContextMenu(CPoint point) {
  const int item = ConnectionItemAt(point);
  if (item < 0) return;
  const std::u16string name(static_cast<LPCWSTR>(listCtrl_.GetItemText(item, 0)));
  CMenu menu;
  if (!menu.LoadMenu(IDM_CONNECTION_CONTEXT)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  if (connMgrMode()) {
    const bool always = IsAlwaysDial(name);
    popup->CheckMenuItem(ID_ALWAYS_DIAL, MF_BYCOMMAND | (always ? MF_CHECKED : MF_UNCHECKED));
    popup->EnableMenuItem(ID_ALWAYS_DIAL, MF_BYCOMMAND | (always ? MF_GRAYED : MF_ENABLED));
  } else {
    popup->RemoveMenu(ID_ALWAYS_DIAL, MF_BYCOMMAND);
  }
  listCtrl_.ClientToScreen(&point);
  const UINT command = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, point.x, point.y, this);
  CString text, caption;
  caption.LoadString(IDS_APPLET_NAME);
  if (command == ID_DELETE_CONNECTION) {
    text.LoadString(IDS_DELETE_QUESTION);
    if (MessageBoxW(m_hWnd, text, caption, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) DeleteConnection(name);
  } else if (command == ID_ALWAYS_DIAL && !list_->SetAlwaysDial(list_->FindByName(name))) {
    showInternalError(m_hWnd, 1);
  }
}

void ConnectionsPropPage::DeleteConnection(const std::u16string& name) {
  Connection* connection = list_->FindByName(name);
  if (!connection) return;
  list_->Remove(connection);
  delete connection;
  Refresh();
}

}  // namespace linkpanel
