#include "AdvancedPhoneDlg.h"

#include "CallShared.h"
#include "MainPreferences.h"
#include "PhoneWindow.h"
#include "SimToolkit.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/commandbar.h"

namespace {

// Every call-list row is this high.
constexpr int kRowHeight = 30;
constexpr int kClosedComboHeight = 20;
constexpr COLORREF kBannerGrey = RGB(192, 192, 192);
// The toolbar's buttons in the order of its bitmap.
constexpr UINT kToolbarButtons[] = {ID_SEND, ID_HANG_UP, ID_SPEED_DIAL, ID_REDIAL, ID_VOLUME_DOWN, ID_VOLUME_UP};

// The control's own visibility, also while the dialog is still hidden.
bool IsShown(const CWnd& control) { return (control.GetStyle() & WS_VISIBLE) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CAdvancedPhoneDlg, CFullScreenDialog)
  ON_COMMAND(ID_SEND, OnSend)
  ON_COMMAND(ID_REDIAL, OnRedial)
  ON_WM_CHAR()
  ON_COMMAND(ID_TOGGLE_TOOLBAR, OnToggleToolbar)
  ON_COMMAND(ID_HANG_UP, OnHangUp)
  ON_COMMAND(ID_VOLUME_DOWN, OnVolumeDown)
  ON_COMMAND(ID_VOLUME_UP, OnVolumeUp)
  ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
  ON_NOTIFY(LVN_DELETEITEM, IDC_CALL_LIST, OnListItemDeleted)
  ON_NOTIFY(LVN_INSERTITEM, IDC_CALL_LIST, OnListItemInserted)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_NOTIFY(NM_CLICK, IDC_CALL_LIST, OnListClick)
  ON_COMMAND(ID_SPEED_DIAL, OnSpeedDial)
  ON_WM_DESTROY()
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_VIEW_ACTIVATED, OnViewActivated)
  ON_MESSAGE(WM_VIEW_DEACTIVATED, OnViewDeactivated)
  ON_MESSAGE(WM_TOOLBAR_UPDATE, OnToolbarUpdate)
  ON_CBN_SELCHANGE(IDC_MISSED_CALLS, OnMissedSelected)
  ON_CBN_SELCHANGE(IDC_UNREAD_SMS, OnUnreadSelected)
END_MESSAGE_MAP()

CAdvancedPhoneDlg::CAdvancedPhoneDlg(CPhoneWindow* phone)
    : CFullScreenDialog(IDD_ADVANCED, phone), m_pPhone(phone), m_callList(phone), m_missedCalls(phone) {
  m_bannerBrush.CreateSolidBrush(kBannerGrey);
  SetDisplaySink(this);
}

CAdvancedPhoneDlg::~CAdvancedPhoneDlg() {
  if (GetDisplaySink() == this) SetDisplaySink(nullptr);
}

BOOL CAdvancedPhoneDlg::CreateDialogView() { return Create(IDD_ADVANCED, m_pPhone); }

BOOL CAdvancedPhoneDlg::OnInitDialog() {
  CFullScreenDialog::OnInitDialog();
  m_statusEntry = std::make_unique<CStatusEntry>();
  if (m_toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDC_TOOLBAR) &&
      m_toolbar.LoadToolBar(IDR_PHONE_TOOLBAR)) {
    TBBUTTON separator{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
    m_toolbar.InsertButton(4, separator);
    m_toolbar.InsertButton(2, separator);
  }
  CRect parent;
  m_pPhone->GetClientRect(&parent);
  MoveWindow(&parent, FALSE);
  m_state.SubclassDlgItem(IDC_STATE, this);
  CRect state;
  m_state.GetWindowRect(&state);
  ScreenToClient(&state);
  m_state.MoveWindow(4, state.top, parent.Width() - 12, state.Height(), FALSE);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  ShowMenuBar();
  // The drop-downs show one line while closed and the other idle
  // controls keep to the screen's width.
  for (int id : {IDC_MISSED_CALLS, IDC_UNREAD_SMS, IDC_DATA_LINE}) {
    CWnd* control = GetDlgItem(id);
    if (!control) continue;
    CRect place;
    control->GetWindowRect(&place);
    ScreenToClient(&place);
    const int height = id == IDC_DATA_LINE ? place.Height() : kClosedComboHeight;
    control->MoveWindow(place.left, place.top, parent.Width() - 2 * place.left, height, FALSE);
  }
  m_missedCalls.AttachCaption(IDC_MISSED_CALLS, this);
  m_missedCalls.Fill();
  m_unreadSms.AttachCaption(IDC_UNREAD_SMS, this);
  m_unreadSms.Fill();
  m_banner.SubclassDlgItem(IDC_BANNER, this);
  m_banner.SetStatusEntry(m_statusEntry.get());
  m_banner.ResetTicker();
  m_dataLine.SubclassDlgItem(IDC_DATA_LINE, this);
  m_dataActive = LoadText(IDS_DATA_ACTIVE);
  m_noData = LoadText(IDS_NO_DATA);
  m_callList.Attach(IDC_CALL_LIST, this);
  ShowIdleControls(m_callList.GetItemCount() == 0);
  if (!m_pPhone->m_pendingDialText.IsEmpty()) {
    m_callList.StartNumber(m_pPhone->m_pendingDialText);
    m_pPhone->m_pendingDialText.Empty();
    SHSipPreference(m_hWnd, SIP_UP);
  } else {
    SHSipPreference(m_hWnd, SIP_FORCEDOWN);
  }
  LayOut();
  eventDataConnectionChanged(GSM::device.isDataSessionActive());
  eventCurrentCallsChanged();
  Refresh();
  return FALSE;
}

void CAdvancedPhoneDlg::ShowMenuBar() {
  m_pPhone->SetMenuBar(IDM_BAR_ADVANCED, IDR_ADVANCED_BUTTONS);
  m_pPhone->SetMenuButtonInfo(ID_TOGGLE_TOOLBAR, TBSTYLE_CHECK,
                              TBSTATE_ENABLED | (m_toolbarVisible ? TBSTATE_CHECKED : 0));
}

void CAdvancedPhoneDlg::LayOut() {
  // The list is placed before it is attached as well: its one column takes
  // the list's width when it is attached, and the durations end at its right.
  CWnd* callList = GetDlgItem(IDC_CALL_LIST);
  if (callList == nullptr) return;
  CRect client;
  GetClientRect(&client);
  int bottom = client.bottom;
  if (m_toolbar.m_hWnd && m_toolbarVisible) {
    // The buttons' height and the bar's top border.
    const int height = HIWORD(m_toolbar.SendMessage(TB_GETBUTTONSIZE)) + 2;
    bottom -= height;
    m_toolbar.MoveWindow(0, bottom, client.Width(), height);
  }
  if (m_banner.m_hWnd && IsShown(m_banner)) {
    CRect banner;
    m_banner.GetWindowRect(&banner);
    bottom -= banner.Height();
    m_banner.MoveWindow(0, bottom, client.Width(), banner.Height());
  }
  CRect list;
  callList->GetWindowRect(&list);
  ScreenToClient(&list);
  callList->MoveWindow(list.left, list.top, client.Width() - list.left, bottom - list.top);
}

LRESULT CAdvancedPhoneDlg::OnMeasureItem(WPARAM, LPARAM lParam) {
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (measure && measure->CtlID == IDC_CALL_LIST) {
    measure->itemHeight = kRowHeight;
    return TRUE;
  }
  return Default();
}

void CAdvancedPhoneDlg::OnSize(UINT type, int cx, int cy) {
  CFullScreenDialog::OnSize(type, cx, cy);
  LayOut();
}

void CAdvancedPhoneDlg::ShowIdleControls(bool idle) {
  const int show = idle ? SW_SHOW : SW_HIDE;
  m_missedCalls.ShowWindow(show);
  m_unreadSms.ShowWindow(show);
  m_dataLine.ShowWindow(show);
  m_state.ShowWindow(show);
  m_callList.ShowWindow(idle ? SW_HIDE : SW_SHOW);
}

void CAdvancedPhoneDlg::TellToolkitIdle(bool idle) {
  if (GSM::simToolkit) GSM::simToolkit->setIdleScreen(idle);
}

void CAdvancedPhoneDlg::OnListItemInserted(NMHDR*, LRESULT* result) {
  *result = 0;
  if (!IsShown(m_callList)) {
    ShowIdleControls(false);
    m_callList.SetFocus();
  }
  TellToolkitIdle(false);
  PostMessage(WM_TOOLBAR_UPDATE);
}

void CAdvancedPhoneDlg::OnListItemDeleted(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_callList.GetItemCount() <= 1) {
    ShowIdleControls(true);
    SetFocus();
    SHSipPreference(m_hWnd, SIP_FORCEDOWN);
    TellToolkitIdle(GetForegroundWindow() == m_pPhone);
  } else {
    TellToolkitIdle(false);
  }
  PostMessage(WM_TOOLBAR_UPDATE);
}

void CAdvancedPhoneDlg::UpdateToolbar() {
  if (!m_toolbar.m_hWnd) return;
  auto set = [&](UINT command, bool enabled) {
    m_toolbar.SendMessage(TB_SETSTATE, command, enabled ? TBSTATE_ENABLED : TBSTATE_INDETERMINATE);
  };
  const int count = m_callList.GetItemCount();
  set(ID_SEND, m_callList.IsSelectionActionable() || HasCallInState(GSM::Call::cIncoming) ||
                   m_callList.CanStartNumber());
  set(ID_HANG_UP, count == 1 || m_callList.GetNextItem(-1, LVNI_SELECTED) >= 0);
  set(ID_SPEED_DIAL, m_callList.CanStartNumber());
  set(ID_REDIAL, !GetVoiceApp().m_redialNumber.IsEmpty() && count == 0 && IsNetworkReady());
  // Back to the simple view only while it could show every call: no held
  // call and fewer than two rows.
  m_pPhone->EnableMenuCommand(ID_SIMPLE_MODE, !HasCallInState(GSM::Call::cHeld) && count < 2);
}

LRESULT CAdvancedPhoneDlg::OnToolbarUpdate(WPARAM, LPARAM) {
  UpdateToolbar();
  return 0;
}

void CAdvancedPhoneDlg::OnListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  UpdateToolbar();
}

void CAdvancedPhoneDlg::OnSend() {
  m_callList.Send();
  if (m_callList.HasToBeDialledRow()) SHSipPreference(m_hWnd, SIP_UP);
}

void CAdvancedPhoneDlg::OnRedial() { m_pPhone->DialNumber(GetVoiceApp().m_redialNumber); }
void CAdvancedPhoneDlg::OnHangUp() { m_callList.HangUpSelected(); }
void CAdvancedPhoneDlg::OnVolumeDown() { m_pPhone->StepSpeakerVolume(-1); }
void CAdvancedPhoneDlg::OnVolumeUp() { m_pPhone->StepSpeakerVolume(1); }
void CAdvancedPhoneDlg::OnSpeedDial() { m_pPhone->ShowSpeedDialMenu(); }

void CAdvancedPhoneDlg::OnToggleToolbar() {
  m_toolbarVisible = !m_toolbarVisible;
  if (m_toolbar.m_hWnd) m_toolbar.ShowWindow(m_toolbarVisible ? SW_SHOW : SW_HIDE);
  m_pPhone->SetMenuButtonInfo(ID_TOGGLE_TOOLBAR, TBSTYLE_CHECK,
                              TBSTATE_ENABLED | (m_toolbarVisible ? TBSTATE_CHECKED : 0));
  LayOut();
}

void CAdvancedPhoneDlg::StartNumber(WCHAR first) {
  WCHAR text[2] = {first, 0};
  m_callList.StartNumber(text);
  SHSipPreference(m_hWnd, SIP_UP);
}

void CAdvancedPhoneDlg::OnChar(UINT ch, UINT, UINT) {
  if (IsDialChar(static_cast<WCHAR>(ch))) StartNumber(static_cast<WCHAR>(ch));
}

void CAdvancedPhoneDlg::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key != VK_UP && key != VK_DOWN) {
    CFullScreenDialog::OnKeyDown(key, repeat, flags);
    return;
  }
  CWnd* focus = GetFocus();
  if (m_missedCalls.IsWindowEnabled() && (focus == this || focus == &m_unreadSms)) {
    m_missedCalls.SetFocus();
  } else if (m_unreadSms.IsWindowEnabled()) {
    m_unreadSms.SetFocus();
  }
}

HBRUSH CAdvancedPhoneDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (control && control->GetDlgCtrlID() == IDC_BANNER) {
    dc->SetBkColor(kBannerGrey);
    return m_bannerBrush;
  }
  return CFullScreenDialog::OnCtlColor(dc, control, kind);
}

LRESULT CAdvancedPhoneDlg::OnViewActivated(WPARAM, LPARAM) {
  if (IsShown(m_callList)) {
    m_callList.SetFocus();
  } else {
    SetFocus();
  }
  SHSipPreference(m_hWnd, m_callList.HasToBeDialledRow() ? SIP_UP : SIP_FORCEDOWN);
  ShowMenuBar();
  TellToolkitIdle(m_callList.GetItemCount() == 0);
  UpdateToolbar();
  return 0;
}

LRESULT CAdvancedPhoneDlg::OnViewDeactivated(WPARAM, LPARAM) {
  TellToolkitIdle(false);
  return 0;
}

void CAdvancedPhoneDlg::OnMissedSelected() { m_missedCalls.OnSelected(); }
void CAdvancedPhoneDlg::OnUnreadSelected() { m_unreadSms.OnSelected(); }

void CAdvancedPhoneDlg::OnDestroy() {
  const int typed = m_callList.FindToBeDialledRow();
  if (typed >= 0) m_pPhone->m_pendingDialText = m_callList.GetRow(typed)->number;
  TellToolkitIdle(false);
  m_callList.SendMessage(WM_CANCELMODE);
  CFullScreenDialog::OnDestroy();
  m_statusEntry.reset();
  if (GetDisplaySink() == this) SetDisplaySink(nullptr);
}

void CAdvancedPhoneDlg::Refresh() {
  if (!m_hWnd || !m_statusEntry) return;
  const bool had = IsShown(m_banner);
  const bool has = m_banner.ResetTicker();
  if (has != had) {
    m_banner.ShowWindow(has ? SW_SHOW : SW_HIDE);
    LayOut();
  }
  m_state.SetFittedText(m_statusEntry->GetText(2, 0));
}

void CAdvancedPhoneDlg::eventCurrentCallsChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_callList.Refresh();
  UpdateToolbar();
}

void CAdvancedPhoneDlg::eventConference() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_callList.OnConference();
  UpdateToolbar();
}

void CAdvancedPhoneDlg::eventBusy(int callIndex) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  GSM::MainPreferences* preferences = MainPreferences();
  if (preferences && preferences->getAutoRedial()) {
    m_callList.OnBusy(callIndex);
  } else {
    GetVoiceApp().m_busyHandling = true;
    m_callList.m_busyCallIndex = callIndex;
  }
  UpdateToolbar();
}

void CAdvancedPhoneDlg::eventPhoneBookLookupFinished(GSM::Call::Id id) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_callList.OnLookupFinished(id);
}

void CAdvancedPhoneDlg::FailedDial(const GSM::Result& result) {
  if (!m_hWnd || result.functionCode() != 4122) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const int typed = m_callList.FindToBeDialledRow();
  if (typed >= 0) m_callList.DeleteRow(typed);
}

void CAdvancedPhoneDlg::eventFailure(GSM::Result& result) { FailedDial(result); }
void CAdvancedPhoneDlg::eventFailure(const GSM::Result& result) { FailedDial(result); }

void CAdvancedPhoneDlg::eventDataConnectionChanged(bool active) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_dataLine.SetWindowText(active && GSM::device.isDataSessionActive() ? m_dataActive : m_noData);
}

void CAdvancedPhoneDlg::eventMainPreferencesChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Refresh();
}
