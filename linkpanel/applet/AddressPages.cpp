#include "AddressPages.h"

#include "InputPanelFocus.h"
#include "resource.h"
#include "win32/commctrl.h"

namespace linkpanel {
namespace {

constexpr UINT kServerAssigned = 8012;
constexpr UINT kSpecific = 8013;
constexpr UINT kIpAddress = 8014;
constexpr UINT kSlip = 8015;
constexpr UINT kSwCompression = 8016;
constexpr UINT kIpHeaderCompression = 8017;
constexpr UINT kServers[4] = {8019, 8020, 8021, 8022};

}  // namespace

RASIPADDR IPAddressEdit::GetAddress() const {
  DWORD value = 0;
  SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value));
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}

void IPAddressEdit::SetAddress(const RASIPADDR& address) {
  const DWORD value = static_cast<DWORD>(address.a) | static_cast<DWORD>(address.b) << 8 |
                      static_cast<DWORD>(address.c) << 16 | static_cast<DWORD>(address.d) << 24;
  SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(value));
}

void IPAddressEdit::ClearAddress() { SendMessage(IPM_CLEARADDRESS); }

AddressPropPage::AddressPropPage(UINT templateId, Connection* connection)
    : CPropertyPage(templateId), connection_(connection) {}

BOOL AddressPropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  labels_.title(this, IDC_PAGE_TITLE);
  Refresh();
  return TRUE;
}

void AddressPropPage::Refresh() {
  const bool on = specific();
  CheckDlgButton(m_hWnd, kServerAssigned, on ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(m_hWnd, kSpecific, on ? BST_CHECKED : BST_UNCHECKED);
  enableAddresses(on);
  if (on) showAddresses();
}

void AddressPropPage::Apply() {
  if (!m_hWnd) return;
  const bool on = IsDlgButtonChecked(m_hWnd, kSpecific) == BST_CHECKED;
  setSpecific(on);
  if (on) storeAddresses();
}

BOOL AddressPropPage::OnSetActive() {
  SetDlgItemText(IDC_PAGE_TITLE, connection_->GetName().c_str());
  return CPropertyPage::OnSetActive();
}

BOOL AddressPropPage::OnKillActive() {
  Apply();
  return CPropertyPage::OnKillActive();
}

void AddressPropPage::OnOK() {
  Apply();
  CPropertyPage::OnOK();
}

BOOL AddressPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id >= kServerAssigned && id <= kIpHeaderCompression && id != kIpAddress) {
    // A click on a radio or check box applies, then shows what applied.
    if (id == kServerAssigned || id == kSpecific) {
      CheckDlgButton(m_hWnd, kServerAssigned, id == kServerAssigned ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(m_hWnd, kSpecific, id == kSpecific ? BST_CHECKED : BST_UNCHECKED);
    }
    Apply();
    Refresh();
    return TRUE;
  }
  // Leaving an address applies what it holds.
  if (followEditFocus(m_hWnd, wParam)) Apply();
  return CPropertyPage::OnCommand(wParam, lParam);
}

TCPIPPropPage::TCPIPPropPage(UINT templateId, Connection* connection) : AddressPropPage(templateId, connection) {}

BOOL TCPIPPropPage::OnInitDialog() {
  address_.SubclassDlgItem(kIpAddress, this);
  return AddressPropPage::OnInitDialog();
}

void TCPIPPropPage::showAddresses() { address_.SetAddress(connection_->GetIpAddress()); }
void TCPIPPropPage::storeAddresses() { connection_->SetIpAddress(address_.GetAddress()); }
void TCPIPPropPage::enableAddresses(bool on) { address_.EnableWindow(on); }

GSM_TCPIPPropPage::GSM_TCPIPPropPage(GSMConnection* connection) : TCPIPPropPage(IDD_GSM_TCPIP, connection), gsm_(connection) {}

void GSM_TCPIPPropPage::Refresh() {
  TCPIPPropPage::Refresh();
  CheckDlgButton(m_hWnd, kSlip, gsm_->GetSlip() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, kSwCompression, gsm_->GetSwCompression() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, kIpHeaderCompression, gsm_->GetIpHeaderCompression() ? BST_CHECKED : BST_UNCHECKED);
}

void GSM_TCPIPPropPage::Apply() {
  if (!m_hWnd) return;
  TCPIPPropPage::Apply();
  gsm_->SetSlip(IsDlgButtonChecked(m_hWnd, kSlip) == BST_CHECKED);
  gsm_->SetSwCompression(IsDlgButtonChecked(m_hWnd, kSwCompression) == BST_CHECKED);
  gsm_->SetIpHeaderCompression(IsDlgButtonChecked(m_hWnd, kIpHeaderCompression) == BST_CHECKED);
}

NameserverPropPage::NameserverPropPage(Connection* connection) : AddressPropPage(IDD_NAMESERVER, connection) {}

BOOL NameserverPropPage::OnInitDialog() {
  for (int i = 0; i < 4; ++i) servers_[i].SubclassDlgItem(kServers[i], this);
  return AddressPropPage::OnInitDialog();
}

void NameserverPropPage::showAddresses() {
  servers_[0].SetAddress(connection_->GetDns());
  servers_[1].SetAddress(connection_->GetDnsAlt());
  servers_[2].SetAddress(connection_->GetWins());
  servers_[3].SetAddress(connection_->GetWinsAlt());
}

void NameserverPropPage::storeAddresses() {
  connection_->SetDns(servers_[0].GetAddress());
  connection_->SetDnsAlt(servers_[1].GetAddress());
  connection_->SetWins(servers_[2].GetAddress());
  connection_->SetWinsAlt(servers_[3].GetAddress());
}

void NameserverPropPage::enableAddresses(bool on) {
  for (auto& server : servers_) server.EnableWindow(on);
}

}  // namespace linkpanel
