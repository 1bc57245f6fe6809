// The call history view: the library's finished calls, newest first, with
// their icons, callers and dates; a context menu per entry and an
// information dialog that steps through the entries.
#pragma once

#include "CFontLabels.h"
#include "CReportListCtrl.h"
#include "Call.h"
#include "Phone.h"
#include "afx/CDialog.h"
#include "afx/CToolBar.h"
#include "afx/CommonControls.h"

class CPhoneWindow;
class CCallHistoryView;

// May the history's number be used now (for a message: `forSms`)?
bool CanUseHistoryNumber(bool forSms);

class CCallHistoryInfoDlg : public CDialog {
 public:
  CCallHistoryInfoDlg(CCallHistoryView* view, GSM::Call::Id id, bool callingAllowed);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { OnOK(); }

  GSM::Call::Id m_id;
  bool m_callRequested = false;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  BOOL PreTranslateMessage(MSG* message) override;
  void OnCall();
  DECLARE_MESSAGE_MAP()

 private:
  void Fill();
  void Step(int direction);

  CCallHistoryView* m_pView;
  bool m_callingAllowed;
  CCommandBar m_commandBar;
  CSmallFontLabel m_dateLabel, m_timeLabel, m_durationLabel, m_kindLabel;
};

class CCallHistoryView : public CReportListCtrl, public GSM::Phone {
 public:
  explicit CCallHistoryView(CPhoneWindow* phone);
  ~CCallHistoryView() override;
  BOOL CreateView();

  void FillItems() override;
  void CreateColumns() override;
  UINT GetContextMenuId() override;
  void PrepareContextMenu(CMenu* menu) override;
  void OnContextMenuCommand(UINT command, int item) override;
  bool OnColumnResized(int column, HDITEMW* item) override;
  void eventCallHistoryChanged() override;

  // The history call of a list position, or null.
  GSM::Call* CallAt(int item);
  int PositionOf(GSM::Call::Id id);

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnDestroy();
  void OnClick(NMHDR* header, LRESULT* result);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  LRESULT OnInfoClosed(WPARAM, LPARAM);
  LRESULT OnActivated(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void OpenInfo();

  CCallHistoryInfoDlg* m_pInfo = nullptr;
  CPhoneWindow* m_pPhone;
  CImageList m_images;
};
