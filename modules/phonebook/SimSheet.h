// The "SIM PhoneBook" sheet: SIM to Outlook, Outlook to SIM and the SIM's own
// list, the entry editor and the progress window of the SIM jobs.
#pragma once

#include <string>
#include <vector>

#include "CContactListCtrl.h"
#include "Device.h"
#include "PhoneBook.h"
#include "SimFolder.h"
#include "afx/CDialog.h"
#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"
#include "afx/CommonControls.h"
#include "afx/Controls.h"

// The window of a running SIM job: it takes the input until the job ends.
class CSimProgressDialog : public CDialog, public GSM::PhoneBook {
 public:
  CSimProgressDialog() : CDialog(IDD_SIM_PROGRESS_ID, nullptr) {}
  static constexpr UINT IDD_SIM_PROGRESS_ID = 142;
  void eventSimEntryProcessed(int done, int total) override;
  void eventSimCompletion(GSM::Result& result) override;
  bool m_finishVisibly = false;
  int m_done = 0;
  int m_total = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override {}
  void OnOK() override {}
  void PostNcDestroy() override;

 private:
  CProgressCtrl m_bar;
};

// Shows the progress window and takes the input.
void ShowProgress(bool finishVisibly);
// Gives the input back, finishes the bar and destroys the window.
void HideProgress();
// Runs a SIM job under the progress window.
void StartSimJob(bool finishVisibly, GSM::Result (*job)());

class CSimListCtrl : public CContactListCtrl {
 public:
  explicit CSimListCtrl(GSM::SimFolder* folder) : m_pSimFolder(folder) {}
  ~CSimListCtrl() override;
  GSM::Container<GSM::Contact*>* RowFolder() override { return m_pSimFolder; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void OnTap(CPoint) override { EditEntry(m_tapped); }
  void OnEnter() override { EditEntry(SelectedRow()); }
  void OnTapAndHoldAt(CPoint point) override;
  virtual void EditEntry(int row);
  // Selects, focuses and shows the row.
  void ShowRow(int row);

  GSM::SimFolder* m_pSimFolder;

 protected:
  HFONT m_smallFont = nullptr;
};

class CSimListPage;

class CSimPageListCtrl : public CSimListCtrl {
 public:
  explicit CSimPageListCtrl(GSM::SimFolder* folder) : CSimListCtrl(folder) {}
  void OnTapAndHoldAt(CPoint) override {}
  void EditEntry(int row) override;
  CSimListPage* m_pPage = nullptr;
};

class CSIM2OutlookDlg : public CPropertyPage, public GSM::PhoneBook {
 public:
  CSIM2OutlookDlg() : CPropertyPage(138) {}
  void eventSimCompletion(GSM::Result& result) override;

 protected:
  BOOL OnInitDialog() override;
  void OnSelection();
  void OnCopy();
  LRESULT OnDone(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox m_category;
  CComboBox m_field;
};

class COutlookToSimPage : public CPropertyPage, public GSM::PhoneBook {
 public:
  explicit COutlookToSimPage(GSM::SimFolder* folder) : CPropertyPage(137), m_list(folder) {}
  BOOL OnSetActive() override;
  void eventSimCompletion(GSM::Result& result) override;

 protected:
  BOOL OnInitDialog() override;
  void OnCategory();
  void OnCopy();
  LRESULT OnRedraw(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void Import();
  void UpdateCategoryText();
  std::u16string m_category;
  CSimListCtrl m_list;
};

class CSimListPage : public CPropertyPage, public GSM::PhoneBook {
 public:
  explicit CSimListPage(GSM::SimFolder* folder) : CPropertyPage(140), m_list(folder) { m_list.m_pPage = this; }
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void eventSimCompletion(GSM::Result& result) override;
  void UpdateButtons();
  bool m_loaded = false;

 protected:
  BOOL OnInitDialog() override;
  void OnLoad();
  void OnSave();
  LRESULT OnRedraw(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_active = false;
  CCommandBar m_commandBar;
  CSimPageListCtrl m_list;
};

class CSimPhoneBookSheet : public CPropertySheet, public GSM::DeviceEventHandler {
 public:
  CSimPhoneBookSheet(GSM::SimFolder* folder, GSM::SimFolder* outlookFolder, CWnd* owner);
  void eventStatusChanged() override;

 protected:
  void OnOK();
  void OnClose();
  LRESULT OnHelp(WPARAM, LPARAM);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  CSIM2OutlookDlg m_simToOutlook;
  COutlookToSimPage m_outlookToSim;
  CSimListPage m_simList;
};

class CSimNameEdit : public CEdit {
 protected:
  void OnChar(UINT character, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};

class CPhoneNumberEdit : public CEdit {
 protected:
  void OnChar(UINT character, UINT repeat, UINT flags);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// The entry editor of one SIM entry.
class CSimEntryDialog : public CDialog {
 public:
  CSimEntryDialog(CWnd* parent, GSM::SimFolder* folder, int index, bool freeEntry);
  int m_index;  // 0-based, in and out

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPhoneChosen();
  void OnNameKillFocus();
  void OnPhoneKillFocus();
  void OnIndexKillFocus();
  DECLARE_MESSAGE_MAP()

 private:
  void Tell(UINT stringId, int value = 0);
  int IndexTyped();
  GSM::SimFolder* m_pFolder;
  GSM::Contact* m_pContact = nullptr;
  bool m_freeEntry;
  bool m_closing = false;
  GSM::PhoneNumber::Id m_kind = GSM::PhoneNumber::cNone;
  std::vector<GSM::PhoneNumber::Id> m_kinds;
  CSimNameEdit m_name;
  CComboBox m_phone;
  CPhoneNumberEdit m_phoneEdit;
  CEdit m_indexEdit;
  CSpinButtonCtrl m_spin;
};
