// The modal View Message dialog: one message of the inbox or the outbox
// with its details (who, date, status, centre, validity, reply path) and
// its text, and the actions on it from the menu bar or a tap-and-hold on a
// field.
#pragma once

#include "CFontLabels.h"
#include "Message.h"
#include "TapAndHold.h"
#include "afx/CDialog.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"
#include "afx/Gdi.h"

// A field that tells its parent of a tap-and-hold (notification 1000).
class CTapHoldStatic : public CStatic, public CTapHoldTarget {
 public:
  void OnTapAndHold() override;

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CTapHoldSmallLabel : public CSmallFontLabel, public CTapHoldTarget {
 public:
  void OnTapAndHold() override;

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CSmsViewDlg : public CDialog {
 public:
  CSmsViewDlg(int32_t id, int folder, CWnd* parent);
  ~CSmsViewDlg() override;

  // The message's status is deleted: when the dialog opened, or by it.
  bool m_deleted = false;

  // Texts of the details, as the dialog shows them.
  static UINT StatusTextId(int status);
  static UINT ValidityTextId(int validity);
  // Every line break ("\r\n", a lone "\r" or "\n") as "\r\n".
  static CString NormaliseLineBreaks(const CString& text);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnExpand();
  void OnCollapse();
  void OnReply();
  void OnForward();
  void OnDelete();
  void OnCall();
  void OnSendNow();
  void OnCopyToPhoneBook();
  void OnNew();
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LayOut();
  void DeleteMessage();
  void ShowContextMenu();
  void RefreshMainWindow();

  CString m_date;
  CString m_serviceCentre;
  CString m_recipientsText;
  bool m_sameCentre = false;
  bool m_hasName = false;
  GSM::Message::Status m_status = GSM::Message::cDeleted;
  int m_validity = 0;
  CCommandBar m_commandBar;
  CBitmapButton m_downButton;
  CBitmapButton m_upButton;
  CString m_name;
  CString m_number;
  int32_t m_id;
  int m_collapsedTop = 0;
  int m_expandedTop = 0;
  int m_recipientCount = 0;
  CEdit m_recipients;
  CTapHoldStatic m_reply;
  CTapHoldStatic m_sca;
  CTapHoldStatic m_validityField;
  CTapHoldStatic m_statusField;
  CTapHoldStatic m_dateField;
  CTapHoldStatic m_nameField;
  CTapHoldSmallLabel m_numberField;
  CSmallFontLabel m_dateLabel;
  CSmallFontLabel m_replyLabel;
  CSmallFontLabel m_scaLabel;
  CSmallFontLabel m_validityLabel;
  CSmallFontLabel m_statusLabel;
  CSmallFontLabel m_nameLabel;
  CEdit m_text;
  CString m_messageText;
  int m_folder;
  CFont m_headerFont;
  CBrush m_whiteBrush;
  CBrush m_greyBrush;
};
