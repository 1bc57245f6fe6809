// "Network Settings": the sheet of call barring, call forwarding and operator
// selection, each page showing the library's cached settings, sending
// changes and queries, and following the library's events.
#pragma once

#include <string>

#include "CFontLabels.h"
#include "CPs0.h"
#include "CallBarring.h"
#include "CallForwarding.h"
#include "OperatorSelection.h"
#include "PhoneBook.h"
#include "WideDropCombo.h"
#include "afx/CPropertySheet.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"

class CCallBarringPage : public CPropertyPage, public GSM::CallBarring {
 public:
  CCallBarringPage() : CPropertyPage(132) {}
  BOOL OnSetActive() override;
  void eventStatusChanged(bool incoming) override;
  void eventStatusFailure(const GSM::Result& result) override;

 protected:
  BOOL OnInitDialog() override;
  void OnChange();
  void OnAccept();
  void OnQuery();
  DECLARE_MESSAGE_MAP()

 private:
  void Refresh();
  void UpdateAccept();
  CWideDropCombo m_incoming;
  CWideDropCombo m_outgoing;
  CEdit m_password;
  bool m_changed = false;
  std::u16string m_changedText;
};

class CForwardNumberEdit : public CEdit {
 public:
  void Init(GSM::CallForwarding::Reason voiceReason, const std::u16string& unknown);
  // The text of the class shown now.
  std::u16string Text() const;
  void ShowClass(int serviceClass);
  // The network's answer for a class: both the current and the last-known
  // text, shown when that class is displayed.
  void SetKnown(int serviceClass, const std::u16string& text);
  bool IsChanged(const std::u16string& off, const std::u16string& unknown) const;
  bool IsValid(const std::u16string& off, const std::u16string& unknown) const;

  GSM::CallForwarding::Reason m_voiceReason = GSM::CallForwarding::cUnconditional;
  int m_class = 0;
  std::u16string m_current[3];
  std::u16string m_known[3];
  bool m_initialised = false;

 protected:
  void OnChar(UINT character, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};

class CCallForwardingPage : public CPropertyPage, public GSM::CallForwarding, public GSM::PhoneBook {
 public:
  CCallForwardingPage() : CPropertyPage(131) {}
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void eventStatusChanged(GSM::CallForwarding::Reason reason) override;
  void eventStatusFailure(const GSM::Result& result) override;
  void eventPickedContact(GSM::Contact* contact) override;
  void PickContact();

 protected:
  BOOL OnInitDialog() override;
  void OnClassChange();
  void OnEditChange();
  void OnAccept();
  void OnQuery();
  DECLARE_MESSAGE_MAP()

 private:
  // The reason edit `i` (0 to 3) stands for in the class shown.
  GSM::CallForwarding::Reason ReasonOf(int edit) const;
  void UpdateControls(bool pending);
  void UpdateAccept();
  bool SendIfChanged(int edit, bool& accepted);
  CForwardNumberEdit* FocusedEdit();
  CComboBox m_class;
  CForwardNumberEdit m_edits[4];
  CSmallFontLabel m_labels[4];
  // The edit that had the focus when a contact was asked for.
  CForwardNumberEdit* m_pickingFor = nullptr;
  int m_serviceClass = 0;
  bool m_firstActivation = true;
  bool m_initialised = false;
  std::u16string m_off;
  std::u16string m_unknown;
};

class COperatorPage : public CPropertyPage, public GSM::OperatorSelection {
 public:
  COperatorPage() : CPropertyPage(130) {}
  BOOL OnSetActive() override;
  void eventStatusChanged() override;
  void eventFailure(const GSM::Result& result) override;
  void eventNetSelectionModeChanged() override { UpdateControls(); }

 protected:
  BOOL OnInitDialog() override;
  void OnAccept();
  void OnQuery();
  void OnAutomatic();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateControls();
  CListBox m_list;
  int m_nameWidth = 0;
  // Loaded with the page: the library's events reach it outside the module's
  // resources.
  std::u16string m_current;
  std::u16string m_forbidden;
};

class CCarriersetSheet : public CPs0 {
 public:
  explicit CCarriersetSheet(UINT startPage);
  ~CCarriersetSheet() override;
  // Creates the sheet modeless over its hidden owner and shows it.
  BOOL Open();
  CCommandBar* GetCommandBar() { return &m_commandBar; }
  // Shows the command bar with the "Edit" menu (and the pick-contact
  // button) or empty.
  void ShowCommandBar(bool editMenu, bool pickButton = false);
  bool PageShown(int serviceId);

 protected:
  void OnOK();
  void OnEditCommand(UINT id);
  void OnPickContact();
  LRESULT OnHelp(WPARAM, LPARAM);
  void OnWindowPosChanged(WINDOWPOS* position);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  CCommandBar m_commandBar;
  CCallBarringPage m_barring;
  CCallForwardingPage m_forwarding;
  COperatorPage m_operator;
};

// The registration check before a network request: false (and the error
// shown) when the handheld is registered neither at home nor roaming.
bool CheckRegistration(short functionCode);
// Shows a refused request's or a failed event's error.
void ShowResultError(const GSM::Result& result);
