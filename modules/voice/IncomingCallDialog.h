// The incoming-call window: who is calling, Answer and Reject, and a note
// when answering would cut a GPRS data connection. It follows the call and
// hands over to the phone window once the call is answered.
#pragma once

#include "CFontLabels.h"
#include "CPictureStatic.h"
#include "Phone.h"
#include "afx/CDialog.h"

class CIncomingCallDialog : public CDialog, public GSM::Phone {
 public:
  explicit CIncomingCallDialog(GSM::Call::Id id);
  // A new dialog shown for the call; null when it could not be made.
  static CIncomingCallDialog* Open(GSM::Call::Id id);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override {}
  void eventCurrentCallsChanged() override;
  void eventPhoneBookLookupFinished(GSM::Call::Id id) override;

 protected:
  // The dialog deletes itself once its window is gone.
  void PostNcDestroy() override { delete this; }
  void DoDataExchange(CDataExchange* exchange) override;
  void OnAnswer();
  void OnReject();
  LRESULT OnStoppedRinging(WPARAM, LPARAM);
  LRESULT OnClose(WPARAM showPhone, LPARAM);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  void LayOut(bool showNumber);
  void CloseLater(bool showPhone);

  GSM::Call* m_pCall = nullptr;
  int m_callIndex = -1;
  GSM::Call::Id m_id;
  HWND m_previousForeground = nullptr;
  CLargeFontLabel m_name;
  CStatic m_number;
  CSmallFontLabel m_fromLabel;
  CSmallFontLabel m_noteLabel;
  CSmallFontLabel m_gprsNote;
  CPictureStatic m_picture;
  CButton m_answer;
  CButton m_reject;
};
