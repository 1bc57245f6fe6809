// The Signature page of the SMS options: the sender's first name, last name
// and phone number that the Sender fields of messages use; a tap on a label
// (or the bar's phone-book button) fills all three from a contact.
#pragma once

#include "PhoneBook.h"
#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"
#include "afx/Gdi.h"

class CSignaturePage : public CPropertyPage, public GSM::PhoneBook {
 public:
  explicit CSignaturePage(CCommandBar* commandBar);

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void eventPickedContact(GSM::Contact* contact) override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnPickContact();
  void OnFirstNameFocus() { FocusEdit(&m_firstName); }
  void OnLastNameFocus() { FocusEdit(&m_lastName); }
  void OnPhoneFocus() { FocusEdit(&m_phone); }
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditSelectAll();
  void OnEditDelete();
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT type);
  DECLARE_MESSAGE_MAP()

 private:
  void FocusEdit(CEdit* edit);
  void FillEdits();
  void StoreEdits();

  CCommandBar* m_commandBar;
  CStatic m_phoneLabel;
  CStatic m_lastNameLabel;
  CStatic m_firstNameLabel;
  CEdit m_phone;
  CEdit m_lastName;
  CEdit m_firstName;
  CEdit* m_focusedEdit = nullptr;
};
