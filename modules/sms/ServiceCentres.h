// The SMS service centres the module adds to the library's list: the
// shipped table and its restore, the Service Center dialog with its list,
// and the New Service Center dialog that adds, edits or deletes one entry.
// Entry 0 of the list is the SIM's own centre and stays as it is.
#pragma once

#include "CHeaderStrip.h"
#include "SmsMessageList.h"
#include "afx/CDialog.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"

namespace GSM {
class ServiceCentreContainer;
}

// The library's list (null before the preferences are loaded).
GSM::ServiceCentreContainer* ServiceCentres();
// Empties the list down to the SIM's entry (which becomes current) and adds
// every shipped centre.
void RestoreFactoryServiceCentres();

class CServiceCentreListCtrl : public CContextMenuListCtrl {
 public:
  void Fill();
  bool CanShowContextMenu(int item) override;
  UINT GetContextMenuId() override;
  void OnContextMenuCommand(UINT command, int item) override;
};

class CServiceCentreListDlg : public CDialog {
 public:
  explicit CServiceCentreListDlg(CWnd* parent);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnNew();
  void OnFactorySettings();
  void OnListClick(NMHDR* header, LRESULT* result);
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CButton m_new;
  CButton m_factory;
  CHeaderStrip m_header;
  CServiceCentreListCtrl m_list;
  // The entry tapped last, kept by its texts so that a list re-sorted by an
  // edit still makes the same centre current.
  CString m_tappedName;
  CString m_tappedNumber;
  bool m_tapped = false;
};

class CNewServiceCentreDlg : public CDialog {
 public:
  // `index` -1 makes a new entry.
  CNewServiceCentreDlg(CWnd* parent, int index);
  // The texts stored by OK (empty when nothing was stored).
  const CString& SavedName() const { return m_savedName; }
  const CString& SavedNumber() const { return m_savedNumber; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDeleteEntry();
  void OnEditCommand(UINT id);
  void OnNameFocus() { m_lastFocus = &m_name; }
  void OnNumberFocus() { m_lastFocus = &m_number; }
  void OnDestroy();
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  int m_index;
  CCommandBar m_commandBar;
  CHeaderStrip m_header;
  CEdit m_name;
  CEdit m_number;
  CString m_initialName;
  CString m_initialNumber;
  CString m_savedName;
  CString m_savedNumber;
  CEdit* m_lastFocus = nullptr;
};

// Runs the New Service Center dialog and answers whether it changed the list.
bool EditServiceCentre(CWnd* parent, int index);
