#include "CallHistoryView.h"

#include "CallHistory.h"
#include "CallShared.h"
#include "Device.h"
#include "Folder.h"
#include "Io.h"
#include "PhoneBook.h"
#include "PhoneWindow.h"
#include "Sms.h"
#include "TimeFormat.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/messagebox.h"

namespace {

constexpr UINT kViewId = 100;
constexpr int kStatusReady = 17;
constexpr int kStatusInCall = 18;

int ImageOf(int state) {
  switch (state) {
    case GSM::Call::cAnsweredIncoming: return 1;
    case GSM::Call::cUnansweredIncoming: return 0;
    case GSM::Call::cConnectedOutgoing: return 3;
    default: return 2;
  }
}

bool IsHistoryState(int state) { return state >= GSM::Call::cAnsweredIncoming && state <= GSM::Call::cUnconnectedOutgoing; }

// The four history icons as small drawn triangles: hollow for a call that
// did not connect, filled for one that did; right for incoming, left for
// outgoing.
HBITMAP MakeIcon(bool incoming, bool connected) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 19);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 16, 19};
  ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_WINDOW));
  const COLORREF ink = incoming ? RGB(0, 96, 192) : RGB(0, 128, 0);
  for (int row = 0; row < 11; ++row) {
    const int half = row <= 5 ? row : 10 - row;
    for (int x = 0; x <= half; ++x) {
      const bool edge = x == half || row == 0 || row == 10 || x == 0;
      if (!connected && !edge) continue;
      const int px = incoming ? 4 + x : 11 - x;
      ::SetPixel(dc, px, 4 + row, ink);
    }
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return bitmap;
}

}  // namespace

bool CanUseHistoryNumber(bool forSms) {
  if (!forSms && (HasCallInState(GSM::Call::cOutgoing) || HasCallInState(GSM::Call::cActive))) return false;
  const int status = GSM::device.getStatus();
  return (status == kStatusReady || status == kStatusInCall) && IsNetworkReady();
}

BEGIN_MESSAGE_MAP(CCallHistoryView, CReportListCtrl)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
  ON_WM_CHAR()
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_APP, OnInfoClosed)
  ON_MESSAGE(WM_VIEW_ACTIVATED, OnActivated)
END_MESSAGE_MAP()

CCallHistoryView::CCallHistoryView(CPhoneWindow* phone) : CReportListCtrl(false), m_pPhone(phone) {}

CCallHistoryView::~CCallHistoryView() {
  if (m_pInfo) {
    if (m_pInfo->m_hWnd) m_pInfo->DestroyWindow();
    delete m_pInfo;
  }
}

BOOL CCallHistoryView::CreateView() {
  CRect client;
  m_pPhone->GetClientRect(&client);
  return Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, client, m_pPhone, kViewId);
}

int CCallHistoryView::OnCreate(LPCREATESTRUCT create) {
  if (CReportListCtrl::OnCreate(create) != 0) return -1;
  m_images.Create(16, 19, ILC_COLOR, 4, 0);
  for (const auto& [incoming, connected] : {std::pair{true, false}, {true, true}, {false, false}, {false, true}}) {
    CBitmap icon;
    icon.Attach(MakeIcon(incoming, connected));
    m_images.Add(&icon, static_cast<CBitmap*>(nullptr));
  }
  SetImageList(&m_images, LVSIL_SMALL);
  CreateColumns();
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  FillItems();
  return 0;
}

void CCallHistoryView::OnDestroy() {
  SendMessage(WM_CANCELMODE);
  if (m_pInfo) {
    if (m_pInfo->m_hWnd) m_pInfo->DestroyWindow();
    delete m_pInfo;
    m_pInfo = nullptr;
  }
  SetImageList(nullptr, LVSIL_SMALL);
  CReportListCtrl::OnDestroy();
}

void CCallHistoryView::CreateColumns() {
  for (int i = 0; i < kColumns; ++i) m_columnWidths[i] = static_cast<int>(VoicePreferences().m_columnWidths[i]);
  InsertColumn(0, u"", LVCFMT_RIGHT, m_columnWidths[0]);
  InsertColumn(1, LoadText(IDS_CALLER_ID), LVCFMT_LEFT, m_columnWidths[1]);
  InsertColumn(2, LoadText(IDS_DATE), LVCFMT_LEFT, m_columnWidths[2]);
}

void CCallHistoryView::FillItems() {
  DeleteAllItems();
  GSM::CallHistory* history = GSM::Phone::getCallHistory();
  if (!history) return;
  for (int position = 0; position < history->size(); ++position) {
    GSM::Call* call = history->get(position);
    if (!call || !IsHistoryState(call->getState())) continue;
    GSM::Call::Id id;
    call->getId(id);
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_TEXT;
    item.iItem = 0;
    item.iImage = ImageOf(call->getState());
    item.pszText = const_cast<LPWSTR>(u"");
    item.lParam = static_cast<LPARAM>(id.value());
    const int inserted = InsertItem(&item);
    if (inserted < 0) continue;
    CString caller;
    if (LPCWSTR text = call->getContact()->getName(4, 3, true, nullptr)) caller = text;
    if (caller.IsEmpty()) caller = GetCallerIdText(call);
    SetItemText(inserted, 1, caller);
    SetItemText(inserted, 2, FormatLocalDateTime(TimeOf(call), true));
  }
  FitColumnsToWidth();
}

GSM::Call* CCallHistoryView::CallAt(int item) {
  if (item < 0 || item >= GetItemCount()) return nullptr;
  GSM::CallHistory* history = GSM::Phone::getCallHistory();
  if (!history) return nullptr;
  return history->getCall(GSM::Call::Id(static_cast<uint32_t>(GetItemData(item))));
}

int CCallHistoryView::PositionOf(GSM::Call::Id id) {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (static_cast<uint32_t>(GetItemData(i)) == id.value()) return i;
  }
  return -1;
}

void CCallHistoryView::eventCallHistoryChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  FillItems();
}

bool CCallHistoryView::OnColumnResized(int column, HDITEMW* item) {
  int before[kColumns];
  for (int i = 0; i < kColumns; ++i) before[i] = m_columnWidths[i];
  const bool result = CReportListCtrl::OnColumnResized(column, item);
  bool changed = false;
  for (int i = 0; i < kColumns; ++i) changed = changed || before[i] != m_columnWidths[i];
  if (changed) {
    for (int i = 0; i < kColumns; ++i) VoicePreferences().m_columnWidths[i] = static_cast<uint32_t>(m_columnWidths[i]);
    SaveVoicePreferences();
  }
  return result;
}

UINT CCallHistoryView::GetContextMenuId() {
  return CallAt(GetNextItem(-1, LVNI_SELECTED)) ? IDM_HISTORY_CONTEXT : 0;
}

void CCallHistoryView::PrepareContextMenu(CMenu* menu) {
  GSM::Call* call = CallAt(GetNextItem(-1, LVNI_SELECTED));
  const CString number = call ? ContactNumber(call->getContact()) : CString();
  if (!CanUseHistoryNumber(false) || number.IsEmpty()) menu->EnableMenuItem(ID_HISTORY_CALL, MF_BYCOMMAND | MF_GRAYED);
  if (!CanUseHistoryNumber(true) || number.IsEmpty()) {
    menu->EnableMenuItem(ID_HISTORY_SEND_SMS, MF_BYCOMMAND | MF_GRAYED);
  }
  if (number.IsEmpty()) menu->EnableMenuItem(ID_HISTORY_COPY_TO_FAVORITES, MF_BYCOMMAND | MF_GRAYED);
}

void CCallHistoryView::OnContextMenuCommand(UINT command, int item) {
  GSM::Call* call = CallAt(item);
  if (!call) return;
  GSM::Call::Id id;
  call->getId(id);
  GSM::CallHistory* history = GSM::Phone::getCallHistory();
  GSM::Result result;
  switch (command) {
    case ID_HISTORY_DELETE:
    case ID_HISTORY_DELETE_OLDER: {
      const bool older = command == ID_HISTORY_DELETE_OLDER;
      if (VoiceMessageBox(m_hWnd, LoadText(older ? IDS_ASK_DELETE_OLDER : IDS_ASK_DELETE), MB_YESNO | MB_ICONQUESTION) !=
          IDYES) {
        return;
      }
      // The call may have gone while the question was up.
      if (history && history->getCall(id)) result = history->remove(id, older);
      break;
    }
    case ID_HISTORY_CALL:
      // The phone view replaces this view when the call is placed: the
      // dial runs from the phone window once this command has returned.
      m_pPhone->PostMessage(WM_DIAL_HISTORY_CALL, 0, static_cast<LPARAM>(id.value()));
      return;
    case ID_HISTORY_SEND_SMS:
      result = GSM::sms.newMessage(call->getContact());
      break;
    case ID_HISTORY_COPY_TO_PHONEBOOK: {
      GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
      if (!root) return;
      const CString number = ContactNumber(call->getContact());
      if (GSM::PhoneBook::lookup(number) &&
          VoiceMessageBox(m_hWnd, LoadText(IDS_ALREADY_STORED), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        return;
      }
      GSM::Result added = root->add(call->getContact());
      if (added.isOk()) {
        VoiceMessageBox(m_hWnd, LoadText(IDS_CONTACT_ADDED), MB_OK | MB_ICONINFORMATION);
      } else {
        VoiceMessageBox(m_hWnd, added.getErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
      }
      return;
    }
    case ID_HISTORY_COPY_TO_FAVORITES:
      VoicePreferences().m_favorites.Add(ContactName(call->getContact(), 0), ContactNumber(call->getContact()));
      return;
    default:
      return;
  }
  if (!result.isOk()) GSM::Io::showErrorMessage(result);
}

void CCallHistoryView::OnClick(NMHDR*, LRESULT* result) {
  *result = 0;
  OpenInfo();
}

void CCallHistoryView::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == 13) {
    OpenInfo();
    return;
  }
  CReportListCtrl::OnChar(ch, repeat, flags);
}

void CCallHistoryView::OpenInfo() {
  if (m_pInfo) return;
  GSM::Call* call = CallAt(GetNextItem(-1, LVNI_SELECTED));
  if (!call) return;
  GSM::Call::Id id;
  call->getId(id);
  m_pInfo = new CCallHistoryInfoDlg(this, id, CanUseHistoryNumber(false));
  if (!m_pInfo->Create(IDD_CALL_HISTORY_INFO, this)) {
    delete m_pInfo;
    m_pInfo = nullptr;
    return;
  }
  m_pInfo->ShowWindow(SW_SHOW);
}

LRESULT CCallHistoryView::OnInfoClosed(WPARAM, LPARAM) {
  if (!m_pInfo) return 0;
  const GSM::Call::Id id = m_pInfo->m_id;
  const bool call = m_pInfo->m_callRequested;
  m_pInfo->DestroyWindow();
  delete m_pInfo;
  m_pInfo = nullptr;
  if (call) {
    m_pPhone->PostMessage(WM_DIAL_HISTORY_CALL, 0, static_cast<LPARAM>(id.value()));
    return 0;
  }
  const int position = PositionOf(id);
  if (position >= 0) {
    SetItemState(position, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(position, FALSE);
  }
  SetFocus();
  // In front again with the history: the phone's Activate would put the
  // phone view back, which ends this view.
  m_pPhone->BringToFront();
  return 0;
}

LRESULT CCallHistoryView::OnActivated(WPARAM, LPARAM) {
  if (m_pInfo && m_pInfo->m_hWnd) {
    m_pInfo->SetForegroundWindow();
    return 0;
  }
  m_pPhone->SetMenuBar(IDM_BAR_HISTORY, 0);
  SHSipPreference(m_hWnd, SIP_FORCEDOWN);
  SetFocus();
  return 0;
}

BEGIN_MESSAGE_MAP(CCallHistoryInfoDlg, CDialog)
  ON_WM_KEYDOWN()
  ON_COMMAND(ID_HISTORY_INFO_CALL, OnCall)
END_MESSAGE_MAP()

CCallHistoryInfoDlg::CCallHistoryInfoDlg(CCallHistoryView* view, GSM::Call::Id id, bool callingAllowed)
    : CDialog(IDD_CALL_HISTORY_INFO, view), m_id(id), m_pView(view), m_callingAllowed(callingAllowed) {}

void CCallHistoryInfoDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, IDC_INFO_DATE_LABEL, m_dateLabel);
  DDX_Control(exchange, IDC_INFO_TIME_LABEL, m_timeLabel);
  DDX_Control(exchange, IDC_INFO_DURATION_LABEL, m_durationLabel);
  DDX_Control(exchange, IDC_INFO_KIND_LABEL, m_kindLabel);
}

BOOL CCallHistoryInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SHINITDLGINFO init{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&init);
  if (m_commandBar.CreateEx(this)) m_commandBar.InsertMenuBar(IDM_BAR_HISTORY_INFO);
  Fill();
  return TRUE;
}

void CCallHistoryInfoDlg::Fill() {
  GSM::CallHistory* history = GSM::Phone::getCallHistory();
  GSM::Call* call = history ? history->getCall(m_id) : nullptr;
  if (!call) return;
  GSM::Contact* contact = call->getContact();
  CString name = ContactName(contact, 0);
  const CString number = ContactNumber(contact);
  if (!name.IsEmpty()) name = ContactName(contact, 3);
  CString caller;
  if (number.IsEmpty()) {
    caller = name.IsEmpty() ? GetCallerIdText(call) : name;
  } else {
    caller = name.IsEmpty() ? number : name + u"\r\n" + number;
  }
  SetDlgItemText(IDC_INFO_CALLER, caller);
  LPCWSTR date = u"", time = u"";
  FormatDateTimeParts(TimeOf(call), date, time);
  SetDlgItemText(IDC_INFO_DATE, date);
  SetDlgItemText(IDC_INFO_TIME, time);
  SetDlgItemText(IDC_INFO_DURATION, FormatMinutesSeconds(call->getDuration()));
  const int state = call->getState();
  SetDlgItemText(IDC_INFO_KIND, state == 11 || state == 12   ? LoadText(IDS_INCOMING_CALL)
                                : state == 13 || state == 14 ? LoadText(IDS_OUTGOING_CALL)
                                                             : CString());
  SetDlgItemText(IDC_INFO_ROAMING, LoadText(call->isRoaming() ? IDS_ROAMING : IDS_NOT_ROAMING));
}

// Steps by list position from the entry shown, found again by its id: the
// list may have been rebuilt since.
void CCallHistoryInfoDlg::Step(int direction) {
  const int position = m_pView->PositionOf(m_id);
  if (position < 0) return;
  const int next = position + direction;
  if (next < 0 || next >= m_pView->GetItemCount()) return;
  m_id = GSM::Call::Id(static_cast<uint32_t>(m_pView->GetItemData(next)));
  Fill();
}

BOOL CCallHistoryInfoDlg::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && (message->wParam == VK_UP || message->wParam == VK_DOWN)) {
    Step(message->wParam == VK_UP ? -1 : 1);
    return TRUE;
  }
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
    OnCall();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(message);
}

void CCallHistoryInfoDlg::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_UP || key == VK_DOWN) {
    Step(key == VK_UP ? -1 : 1);
    return;
  }
  CDialog::OnKeyDown(key, repeat, flags);
}

void CCallHistoryInfoDlg::OnCall() {
  GSM::CallHistory* history = GSM::Phone::getCallHistory();
  GSM::Call* call = history ? history->getCall(m_id) : nullptr;
  if (!m_callingAllowed || !call || ContactNumber(call->getContact()).IsEmpty()) return;
  m_callRequested = true;
  OnOK();
}

void CCallHistoryInfoDlg::OnOK() {
  if (m_pView && m_pView->m_hWnd) m_pView->PostMessage(WM_APP, IDD_CALL_HISTORY_INFO);
}
