#include "ConnectionsPropPage.h"

#include "ConnectionSheets.h"
#include "resource.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"

namespace linkpanel {

BEGIN_MESSAGE_MAP(ConnectionsPropPage, CPropertyPage)
  ON_NOTIFY(NM_CLICK, IDC_CONNECTION_LIST, OnListClick)
END_MESSAGE_MAP()

ConnectionsPropPage::ConnectionsPropPage(ConnectionList* list, MenuBarHost* host)
    : CPropertyPage(IDD_CONNECTIONS), list_(list), host_(host) {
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

void ConnectionsPropPage::DeleteConnection(const std::u16string& name) {
  Connection* connection = list_->FindByName(name);
  if (!connection) return;
  list_->Remove(connection);
  delete connection;
  Refresh();
}

}  // namespace linkpanel
