// The sending window: to whom a message is going and which of its pages,
// while the library sends it; afterwards the outcome in a message box that
// closes by itself after 20 seconds, and the window with it.
#pragma once

#include <deque>

#include "CFontLabels.h"
#include "CModuleDialog.h"
#include "CPictureStatic.h"
#include "Result.h"

class CSmsSendingDlg : public CModuleDialog {
 public:
  // The progress form.
  CSmsSendingDlg(int32_t id, int recipient, int page, int pages, int value1, int value2, CWnd* parent);
  // The completion form.
  CSmsSendingDlg(const GSM::Result& result, bool several, CWnd* parent);

  void UpdateProgress(int32_t id, int recipient, int page, int pages, int value1, int value2);
  void SetCompletion(const GSM::Result& result, bool several);
  // The text the outcome is told with.
  static CString CompletionText(const GSM::Result& result, bool several);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  void OnOK() override;
  void OnCancel() override { OnOK(); }
  void OnDismiss();
  LRESULT OnCompletion(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowProgress(int32_t id, int recipient);

  struct Outcome {
    CString text;
    bool ok = false;
  };

  CButton m_dismiss;
  CStatic m_number;
  CBoldFontLabel m_name;
  CStatic m_text;
  CStatic m_segment;
  CSmallFontLabel m_segmentLabel;
  CSmallFontLabel m_toLabel;
  CPictureStatic m_banner;
  int32_t m_id = 0;
  bool m_completion = false;
  bool m_completionPrepared = false;
  int m_recipient = 0;
  int m_page = 0;
  int m_pages = 0;
  int m_value1 = 0;
  int m_value2 = 0;
  int32_t m_shownId = -1;
  int m_shownRecipient = -1;
  // Outcomes waiting to be told, in the order they came.
  std::deque<Outcome> m_outcomes;
  bool m_telling = false;
  bool m_gone = false;  // the window destroyed while an outcome was told
};
