// The Templates page of the SMS options: the stored templates (a tap opens
// one, tap-and-hold deletes it, New... and Factory Settings below) and the
// two switches that put the greeting and the signature into new messages.
#pragma once

#include "CFontLabels.h"
#include "SmsMessageList.h"
#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"

class CTemplateListCtrl : public CContextMenuListCtrl {
 public:
  // The template names, sorted.
  void Fill();
  UINT GetContextMenuId() override;
  void OnContextMenuCommand(UINT command, int item) override;
};

class CTemplatesPage : public CPropertyPage {
 public:
  explicit CTemplatesPage(CCommandBar* commandBar);

  BOOL OnSetActive() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnNewTemplate();
  void OnFactorySettings();
  DECLARE_MESSAGE_MAP()

 private:
  CCommandBar* m_commandBar;
  CButton m_newButton;
  CButton m_factoryButton;
  CTemplateListCtrl m_list;
  CBoldFontLabel m_newMessagesLabel;
  CBoldFontLabel m_templatesLabel;
  CButton m_insertSignature;
  CButton m_insertGreeting;
};

// A property page's share of the sheet's command bar: emptied when the page
// becomes active.
void ClearCommandBar(CCommandBar* commandBar);
