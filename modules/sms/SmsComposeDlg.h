// The "New Message" window: recipients, a template list, details (service
// centre, validity, reply through the same centre), the message text in the
// variable-aware editor, counters, and SEND, which expands the fields for
// each recipient and hands the message to the GSM library.
#pragma once

#include <vector>

#include "CFontLabels.h"
#include "CModuleDialog.h"
#include "FieldText.h"
#include "Message.h"
#include "PhoneBook.h"
#include "VariableEdit.h"
#include "afx/Controls.h"
#include "afx/Gdi.h"
#include "win32/commctrl.h"

class CSmsComposeDlg : public CModuleDialog, public GSM::PhoneBook {
 public:
  explicit CSmsComposeDlg(GSM::Message* message);
  ~CSmsComposeDlg() override;

  // Gives the message back to the library unsaved.
  void DiscardMessage();
  // While the module closes: a message a person wrote here goes to the
  // outbox as not sent (Send Now sends it later); one untouched since the
  // window opened is given back unsaved. Whether it was kept.
  bool KeepUnsent();
  // Whether the window was set up with its menu bar.
  bool IsReady() const { return m_ready; }

  void eventPickedContact(GSM::Contact* contact) override;
  void eventFolderChanged(GSM::Folder* folder) override;

  // The number of the preferred service centre, empty while unknown.
  static CString CurrentServiceCentre();

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void DoDataExchange(CDataExchange* exchange) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override {}

  void OnTextChange();
  void OnTemplateSelected();
  void OnSend();
  void OnEditCopy() { ToFocusedEdit(WM_COPY); }
  void OnEditCut() { ToFocusedEdit(WM_CUT); }
  void OnEditPaste() { ToFocusedEdit(WM_PASTE); }
  void OnEditSelectAll();
  void OnEditDelete() { ToFocusedEdit(WM_CLEAR); }
  void OnDetailsDown();
  void OnDetailsUp();
  void OnRecipientsButton();
  void OnRecipientsChange();
  void OnRecipientsUpdate();
  void OnPhoneBookButton();
  void OnValiditySelected();
  void OnRecipientsFocus();
  void OnTextFocus();
  void OnSize(UINT type, int cx, int cy);
  void OnRecipientsKillFocus();
  BOOL OnEraseBkgnd(CDC* dc);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnTemplateDropDown();
  void OnTemplateCloseUp();
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  bool SendOne(bool ask, bool saveFavourite);
  // The recipients typed, as the message's recipients.
  void FillRecipients();
  // The text with its fields filled for the message's first recipient.
  CString ExpandedText();
  // The text and sending details into the message.
  void FillMessage(const CString& text);
  bool SendPerRecipient();
  void SaveFavourite();
  void LoadRecipientValues(GSM::Contact* recipient);
  void AppendPickedNumbers();
  CString RecipientCountText() const;
  CString CounterText() const;
  void FillValidityList();
  void PlaceEditor();
  // The editor by the details' rule, the two counters below it.
  void PlaceEditorAndCounters();
  void UpdateLabels();
  void UpdateSendButton();
  void ToFocusedEdit(UINT message);
  // The recipients text again from the numbers still in the message.
  void RecipientsFromMessage();

  CWnd* m_focusedEdit = nullptr;
  GSM::Message* m_message = nullptr;
  std::vector<CString> m_pickedNumbers;
  CRect m_clientRect;
  int m_recipientCount = 0;
  bool m_detailsShown = false;
  PersonValues m_recipientValues;
  bool m_senderInformationMissing = false;
  CSmallFontLabel m_counterLabel;
  CSmallFontLabel m_recipientCountLabel;
  CFontLabel m_validityLabel;
  CFontLabel m_scaLabel;
  CFontLabel m_templateLabel;
  CFontLabel m_toLabel;
  CBitmapButton m_downButton;
  CBitmapButton m_upButton;
  CBitmapButton m_sendButton;
  CBitmapButton m_recipientsButton;
  CStatic m_serviceCentre;
  CButton m_sameCentre;
  CEdit m_recipients;
  CVariableEdit m_editor;
  CComboBox m_templates;
  CComboBox m_validity;
  CString m_recipientsText;
  CString m_messageText;
  // What the window held when it opened, before a person wrote anything.
  CString m_openedText;
  CString m_openedRecipients;
  int m_sameCentreState = 0;
  CBrush m_greyBrush;
  CString m_templatePlaceholder;
  bool m_ready = false;
};
