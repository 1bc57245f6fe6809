// The Variables page of the SMS options: every variable with its kind; a
// tap opens it, tap-and-hold deletes a list variable, New... creates one and
// Factory Settings restores the shipped ones.
#pragma once

#include "CFontLabels.h"
#include "SmsMessageList.h"
#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"

class CVariablesPage;

class CVariableListCtrl : public CContextMenuListCtrl {
 public:
  UINT GetContextMenuId() override;
  void OnTapAndHold() override;
  void OnContextMenuCommand(UINT command, int item) override;

  CVariablesPage* m_page = nullptr;
};

class CVariablesPage : public CPropertyPage {
 public:
  explicit CVariablesPage(CCommandBar* commandBar);

  BOOL OnSetActive() override;
  // The variables, sorted, with their kinds.
  void Fill();
  void DeleteVariable(int row);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnNewVariable();
  void OnFactorySettings();
  DECLARE_MESSAGE_MAP()

 private:
  CCommandBar* m_commandBar;
  CBoldFontLabel m_label;
  CVariableListCtrl m_list;
};
