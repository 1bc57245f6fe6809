// The TCP/IP and name-server pages of both connection kinds: server-assigned
// addresses, or specific ones typed into the platform's IP address control.
// Switching to server-assigned keeps the typed addresses stored, so that
// switching back shows them again.
#pragma once

#include "CColorStatic.h"
#include "Connection.h"
#include "GSMConnection.h"
#include "afx/CPropertySheet.h"
#include "afx/afxwin.h"

namespace linkpanel {

// The platform's IP address control: its 32-bit value into the four bytes
// of a phone-book address, least significant byte first.
class IPAddressEdit : public CWnd {
 public:
  RASIPADDR GetAddress() const;
  void SetAddress(const RASIPADDR& address);
  void ClearAddress();
};

class AddressPropPage : public CPropertyPage {
 public:
  virtual void Refresh();
  virtual void Apply();

 protected:
  AddressPropPage(UINT templateId, Connection* connection);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  virtual bool specific() const = 0;
  virtual void setSpecific(bool on) = 0;
  virtual void showAddresses() = 0;
  virtual void storeAddresses() = 0;
  virtual void enableAddresses(bool on) = 0;

  Connection* connection_;
  PageLabels labels_;
};

class TCPIPPropPage : public AddressPropPage {
 public:
  TCPIPPropPage(UINT templateId, Connection* connection);

 protected:
  BOOL OnInitDialog() override;
  bool specific() const override { return connection_->GetSpecificIpAddr(); }
  void setSpecific(bool on) override { connection_->SetSpecificIpAddr(on); }
  void showAddresses() override;
  void storeAddresses() override;
  void enableAddresses(bool on) override;

  IPAddressEdit address_;
};

// The GSM page adds SLIP and the two compressions.
class GSM_TCPIPPropPage : public TCPIPPropPage {
 public:
  explicit GSM_TCPIPPropPage(GSMConnection* connection);
  void Refresh() override;
  void Apply() override;

 private:
  GSMConnection* gsm_;
};

class NameserverPropPage : public AddressPropPage {
 public:
  explicit NameserverPropPage(Connection* connection);

 protected:
  BOOL OnInitDialog() override;
  bool specific() const override { return connection_->GetSpecificNameServers(); }
  void setSpecific(bool on) override { connection_->SetSpecificNameServers(on); }
  void showAddresses() override;
  void storeAddresses() override;
  void enableAddresses(bool on) override;

  IPAddressEdit servers_[4];
};

}  // namespace linkpanel
