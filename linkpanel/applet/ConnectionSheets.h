// The modal sheet of one connection: its pages edit the connection object
// field by field; when the sheet has closed the connection is written to
// the stores (or deleted, when the user asked for that).
#pragma once

#include "AddressPages.h"
#include "CColorStatic.h"
#include "Connection.h"
#include "QoSPropPage.h"
#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"
#include "afx/afxwin.h"

namespace linkpanel {

class GPRSConnection;
class GSMConnection;

// The name page of both kinds: the name applies through SetName, and a
// refused name comes back with the message that says why.
class NamePropPage : public CPropertyPage {
 public:
  NamePropPage(UINT templateId, UINT nameControl, Connection* connection);
  virtual void Refresh();
  virtual void Apply();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  virtual void RefreshFields() = 0;
  virtual void ApplyFields() = 0;
  void showTitle();

  Connection* connection_;
  UINT nameControl_;
  PageLabels labels_;
};

class APNPropPage : public NamePropPage {
 public:
  explicit APNPropPage(GPRSConnection* connection);

 protected:
  BOOL OnInitDialog() override;
  void RefreshFields() override;
  void ApplyFields() override;

 private:
  GPRSConnection* gprs_;
};

class PhoneNumberPropPage : public NamePropPage {
 public:
  explicit PhoneNumberPropPage(GSMConnection* connection);

 protected:
  BOOL OnInitDialog() override;
  void RefreshFields() override;
  void ApplyFields() override;

 private:
  GSMConnection* gsm_;
};

// The sheet of one connection: an Edit menu and a delete button in its
// command bar; OK and delete wait while the platform's Connections panel is
// open, since that panel rewrites the same phone-book entries. Each kind's
// sheet adds its pages and says in its own words why a save failed.
class ConnectionPropSheet : public CPropertySheet {
 public:
  // Runs the sheet modally, then saves or deletes the connection, with a
  // message when that fails. The connection is gone afterwards when the user
  // deleted it.
  void Run();
  bool deleteAsked() const { return delete_; }

 protected:
  ConnectionPropSheet(Connection* connection, CWnd* parent);
  // After a failed save, with the model's last-error code still set.
  virtual void ShowSaveFailure(HWND owner) = 0;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  LRESULT OnHelpRequest(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  static int SheetCallback(HWND window, UINT message, LPARAM parameter);
  // False when the user cancels while the Connections panel is open.
  bool connectionsPanelClosed();

  Connection* connection_;
  CWnd* parent_;
  CCommandBar commandBar_;
  bool delete_ = false;
};

class GPRSConnectionPropSheet : public ConnectionPropSheet {
 public:
  GPRSConnectionPropSheet(GPRSConnection* connection, CWnd* parent);

 protected:
  void ShowSaveFailure(HWND owner) override;

 private:
  APNPropPage apn_;
  TCPIPPropPage tcpip_;
  NameserverPropPage nameServer_;
  QoSPropPage qos_;
};

class GSMConnectionPropSheet : public ConnectionPropSheet {
 public:
  GSMConnectionPropSheet(GSMConnection* connection, CWnd* parent);

 protected:
  void ShowSaveFailure(HWND owner) override;

 private:
  PhoneNumberPropPage phoneNumber_;
  GSM_TCPIPPropPage tcpip_;
  NameserverPropPage nameServer_;
};

// Runs the sheet of the connection's kind over `parent`.
void runConnectionSheet(Connection* connection, CWnd* parent);

// "Internal error: %08d" with `code`, stop icon.
void showInternalError(HWND owner, DWORD code);

}  // namespace linkpanel
