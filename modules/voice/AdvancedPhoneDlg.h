// The advanced view: the call list and, while no call is listed, the idle
// screen (network state, missed calls, unread messages, data line, banner)
// above a toolbar of six phone buttons.
#pragma once

#include <memory>

#include "CFullScreenDialog.h"
#include "CallListCtrl.h"
#include "Device.h"
#include "DisplayEntry.h"
#include "Phone.h"
#include "Preferences.h"
#include "StatusControls.h"
#include "StatusEntry.h"

class CPhoneWindow;

class CAdvancedPhoneDlg : public CFullScreenDialog,
                          public GSM::DeviceEventHandler,
                          public GSM::Phone,
                          public CDisplaySink,
                          public GSM::Preferences {
 public:
  explicit CAdvancedPhoneDlg(CPhoneWindow* phone);
  ~CAdvancedPhoneDlg() override;

  // The modeless child of the phone window.
  BOOL CreateDialogView();
  CCallListCtrl& GetCallList() { return m_callList; }

  BOOL OnInitDialog() override;
  void Refresh() override;

  void eventCurrentCallsChanged() override;
  void eventConference() override;
  void eventBusy(int callIndex) override;
  void eventPhoneBookLookupFinished(GSM::Call::Id id) override;
  void eventFailure(GSM::Result& result) override;
  void eventFailure(const GSM::Result& result) override;
  void eventDataConnectionChanged(bool active) override;
  void eventMainPreferencesChanged() override;

 protected:
  void OnSend();
  void OnRedial();
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnToggleToolbar();
  void OnHangUp();
  void OnVolumeDown();
  void OnVolumeUp();
  LRESULT OnMeasureItem(WPARAM, LPARAM lParam);
  void OnListItemDeleted(NMHDR* header, LRESULT* result);
  void OnListItemInserted(NMHDR* header, LRESULT* result);
  void OnSize(UINT type, int cx, int cy);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnListClick(NMHDR* header, LRESULT* result);
  void OnSpeedDial();
  void OnDestroy();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  LRESULT OnViewActivated(WPARAM, LPARAM);
  LRESULT OnViewDeactivated(WPARAM, LPARAM);
  LRESULT OnToolbarUpdate(WPARAM, LPARAM);
  void OnMissedSelected();
  void OnUnreadSelected();
  void OnCancel() override {}
  void OnOK() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void ShowMenuBar();
  void LayOut();
  void UpdateToolbar();
  void ShowIdleControls(bool idle);
  void StartNumber(WCHAR first);
  void FailedDial(const GSM::Result& result);
  void TellToolkitIdle(bool idle);

  CPhoneWindow* m_pPhone;
  CFont m_font;
  CString m_dataActive;
  CString m_noData;
  CPhoneToolBar m_toolbar;
  std::unique_ptr<CStatusEntry> m_statusEntry;
  CCallListCtrl m_callList;
  CMissedCallsCombo m_missedCalls;
  CUnreadSmsCombo m_unreadSms;
  CStateStatic m_state;
  CBannerCtrl m_banner;
  CStatic m_dataLine;
  CBrush m_bannerBrush;
  bool m_toolbarVisible = true;
};
