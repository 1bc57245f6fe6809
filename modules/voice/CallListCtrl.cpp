#include "CallListCtrl.h"

#include <algorithm>

#include "CallMenu.h"
#include "CallShared.h"
#include "DisplayEntries.h"
#include "Folder.h"
#include "Io.h"
#include "MainPreferences.h"
#include "Phone.h"
#include "PhoneBook.h"
#include "PhoneWindow.h"
#include "Sms.h"
#include "SupplementaryServices.h"
#include "TimeFormat.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/Gdi.h"
#include "win32/messagebox.h"

namespace {

constexpr UINT_PTR kInputTimer = 1;
constexpr UINT_PTR kRedialTimer = 2;
constexpr UINT_PTR kCountdownTimer = 3;
constexpr UINT_PTR kBusyTimer = 4;
constexpr UINT kInputTimeoutMs = 30000;
constexpr UINT kBusyRowMs = 2000;
constexpr int kMaxTypedDigits = 32;
constexpr int kAllCalls = 8;
constexpr int kIconArea = 37;
// Drawing states of conference members.
constexpr int kConferenceActive = 6;
constexpr int kConferenceHeld = 7;

Utilities::Range conferenceRange;

CFont& ListFont() {
  static CFont font;
  return font;
}

// The state pictures: drawn shapes in the roles of the state icons.
void DrawStateIcon(CDC* dc, int x, int y, int state, bool muted) {
  COLORREF colour = RGB(0, 0, 0);
  switch (state) {
    case 0: colour = RGB(0, 128, 0); break;                     // outgoing: ringing handset
    case 4: case kConferenceActive: colour = muted ? RGB(160, 0, 0) : RGB(0, 96, 192); break;
    case CCallListRow::kAutoRedial: colour = RGB(192, 128, 0); break;
    default: colour = RGB(96, 96, 96); break;
  }
  CRect handset(x + 2, y + 6, x + 23, y + 13);
  dc->FillSolidRect(&handset, colour);
  dc->FillSolidRect(x + 2, y + 3, 5, 13, colour);
  dc->FillSolidRect(x + 18, y + 3, 5, 13, colour);
  if (state == 4 || state == kConferenceActive) dc->FillSolidRect(x + 8, y + 14, 9, 3, colour);
}

void DrawBracket(CDC* dc, const CRect& rect, bool top, bool bottom) {
  const COLORREF colour = RGB(0, 0, 0);
  dc->FillSolidRect(rect.left + 3, rect.top + (top ? rect.Height() / 2 : 0), 2,
                    rect.Height() - (top ? rect.Height() / 2 : 0) - (bottom ? rect.Height() / 2 : 0), colour);
  if (top) dc->FillSolidRect(rect.left + 3, rect.top + rect.Height() / 2, 5, 2, colour);
  if (bottom) dc->FillSolidRect(rect.left + 3, rect.top + rect.Height() / 2 - 1, 5, 2, colour);
}

}  // namespace

Utilities::Range& ConferenceRange() { return conferenceRange; }

BEGIN_MESSAGE_MAP(CCallListCtrl, CTapHoldListCtrl)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_CHAR()
  ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
  ON_WM_KEYUP()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CCallListCtrl::CCallListCtrl(CPhoneWindow* phone) : CTapHoldListCtrl(false), m_pPhone(phone) {
  if (!ListFont().GetSafeHandle()) {
    LOGFONTW description{};
    ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof(description), &description);
    description.lfHeight = -11;
    ListFont().CreateFontIndirect(&description);
  }
}

CCallListCtrl::~CCallListCtrl() { ListFont().DeleteObject(); }

BOOL CCallListCtrl::Attach(UINT id, CWnd* dialog) {
  if (!SubclassDlgItem(id, dialog)) return FALSE;
  CRect client;
  GetClientRect(&client);
  InsertColumn(0, u"", LVCFMT_LEFT, client.Width() - 18);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  conferenceRange = Utilities::Range();
  if (HasAnyCall()) {
    for (int state : {GSM::Call::cActive, GSM::Call::cHeld, GSM::Call::cIncoming, GSM::Call::cWaiting,
                      GSM::Call::cOutgoing}) {
      for (int index = 1; index <= 7; ++index) {
        if (GSM::Phone::getState(index) != state) continue;
        AddCallRow(index);
        if (GSM::Phone::isInConference(index)) conferenceRange.add(GetItemCount() - 1);
      }
    }
  }
  return TRUE;
}

CCallListRow* CCallListCtrl::GetRow(int position) {
  if (position < 0 || position >= GetItemCount()) return nullptr;
  return reinterpret_cast<CCallListRow*>(GetItemData(position));
}

int CCallListCtrl::FindToBeDialledRow() {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (CCallListRow* row = GetRow(i); row && row->IsToBeDialled()) return i;
  }
  return -1;
}

int CCallListCtrl::FindCallRow(int callIndex) {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (CCallListRow* row = GetRow(i); row && row->callIndex == callIndex) return i;
  }
  return -1;
}

int CCallListCtrl::FindAutoRedialRow() {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (CCallListRow* row = GetRow(i); row && row->callIndex == 0 && row->state == CCallListRow::kAutoRedial) return i;
  }
  return -1;
}

int CCallListCtrl::SelectedPosition() { return GetNextItem(-1, LVNI_SELECTED); }

void CCallListCtrl::AddCallRow(int callIndex) {
  GSM::Call* call = GSM::Phone::getCallByIndex(callIndex);
  if (!call) return;
  auto* row = new CCallListRow;
  row->seconds = call->getDuration();
  row->callIndex = callIndex;
  row->state = GSM::Phone::getState(callIndex);
  row->call = call;
  GSM::Contact* contact = call->getContact();
  row->number = ContactNumber(contact);
  row->name = ContactName(contact, 0);
  if (!row->name.IsEmpty()) row->name = ContactName(contact, 2);
  if (row->state == GSM::Call::cOutgoing && !row->number.IsEmpty()) SetRedialNumber(row->number);
  if (row->number.IsEmpty()) {
    row->number = GetCallerIdText(call);
  } else if (row->name.IsEmpty()) {
    row->name = GetDisplayName(row->number);
  }
  if (InsertRow(row, GetItemCount(), false) < 0) delete row;
}

void CCallListCtrl::RestartInputTimer() { SetTimer(kInputTimer, kInputTimeoutMs); }

int CCallListCtrl::InsertRow(CCallListRow* row, int position, bool restartInputTimer) {
  if (restartInputTimer) RestartInputTimer();
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = position;
  item.pszText = const_cast<LPWSTR>(u"Call");
  item.lParam = reinterpret_cast<LPARAM>(row);
  const int inserted = InsertItem(&item);
  if (inserted < 0) return -1;
  if (row->state == GSM::Call::cIncoming || row->state == CCallListRow::kNoCall) {
    SetItemState(inserted, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  return inserted;
}

void CCallListCtrl::DeleteRow(int position) {
  CCallListRow* row = GetRow(position);
  if (!row) return;
  SendMessage(WM_CANCELMODE);
  if (row == m_pBusyRow) m_pBusyRow = nullptr;
  // The item goes before its row, so that the dialog's notification of the
  // deletion never sees a freed row.
  DeleteItem(position);
  delete row;
  if (!conferenceRange.isEmpty()) {
    int32_t first = conferenceRange.first(), end = conferenceRange.end();
    if (position < first) {
      --first;
      --end;
    } else if (position < end) {
      --end;
    }
    conferenceRange = end - first <= 1 ? Utilities::Range() : Utilities::Range(first, end);
  }
}

void CCallListCtrl::ShiftConferenceDown() {
  if (!conferenceRange.isEmpty()) {
    conferenceRange = Utilities::Range(conferenceRange.first() + 1, conferenceRange.end() + 1);
  }
}

bool CCallListCtrl::InConference(int position) const { return conferenceRange.contains(position); }

void CCallListCtrl::StartNumber(LPCWSTR text) {
  auto* row = new CCallListRow;
  row->number = text ? text : u"";
  const int position = InsertRow(row, 0, true);
  if (position < 0) {
    delete row;
    return;
  }
  // The new row sits above the conference members.
  ShiftConferenceDown();
  SetFocus();
  SetItemState(position, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CCallListCtrl::Refresh() {
  if (m_pendingAutoRedial) {
    StartAutoRedial(m_pendingAutoRedial);
    m_pendingAutoRedial = 0;
  }
  if (m_busyCallIndex) {
    ShowBusyRow(m_busyCallIndex);
    m_busyCallIndex = 0;
  }
  if (HasAnyCall()) {
    for (int index = 1; index <= 7; ++index) {
      const int state = GSM::Phone::getState(index);
      const int position = FindCallRow(index);
      if (state == GSM::Call::cNoCall) {
        if (position >= 0) DeleteRow(position);
        continue;
      }
      if (position >= 0) {
        CCallListRow* row = GetRow(position);
        if (row->state != GSM::Call::cActive && row->state != GSM::Call::cHeld && state == GSM::Call::cActive) {
          GSM::Phone::setMute(false);
        }
        row->state = state;
        if (GSM::Call* call = GSM::Phone::getCallByIndex(index)) {
          row->call = call;
          row->seconds = call->getDuration();
        }
      } else {
        AddCallRow(index);
      }
      const int redial = FindAutoRedialRow();
      if (redial >= 0 && state == GSM::Call::cActive) {
        const int callRow = FindCallRow(index);
        if (callRow >= 0 && GetRow(callRow)->number == GetRow(redial)->number) {
          PlaySoundAtVolume(60, u"", 0);
          StopAutoRedial();
        }
      }
    }
    if (HasCallInState(GSM::Call::cActive)) {
      m_noRedial = false;
      if (m_menuOpen && m_reshowMenu) {
        m_reshowPending = true;
        CloseOpenMenu();
      }
    }
    if (!GetVoiceApp().m_busyHandling) Invalidate();
  } else {
    if (GSM::Phone::isMuted()) GSM::Phone::setMute(false);
    m_noRedial = false;
    if (m_menuOpen) CloseOpenMenu();
    conferenceRange = Utilities::Range();
    for (int i = GetItemCount() - 1; i >= 0; --i) {
      if (CCallListRow* row = GetRow(i); row && row->callIndex != 0) DeleteRow(i);
    }
  }
  if (HasCallInState(GSM::Call::cIncoming) || HasCallInState(GSM::Call::cOutgoing)) {
    const int typed = FindToBeDialledRow();
    if (typed >= 0) DeleteRow(typed);
  }
}

void CCallListCtrl::OnConference() {
  for (int i = 0; i < GetItemCount(); ++i) {
    CCallListRow* row = GetRow(i);
    if (row && (row->state == GSM::Call::cActive || row->state == GSM::Call::cHeld)) conferenceRange.add(i);
  }
  Invalidate();
}

void CCallListCtrl::OnLookupFinished(GSM::Call::Id id) {
  for (int i = 0; i < GetItemCount(); ++i) {
    CCallListRow* row = GetRow(i);
    if (!row || !row->call) continue;
    GSM::Call::Id rowId;
    if (!(row->call->getId(rowId) == id)) continue;
    GSM::Contact* contact = row->call->getContact();
    if (!ContactName(contact, 0).IsEmpty()) row->name = ContactName(contact, 2);
  }
  Invalidate();
}

void CCallListCtrl::OnChar(UINT ch, UINT, UINT) {
  KillTimer(kInputTimer);
  const WCHAR c = static_cast<WCHAR>(ch);
  enum { kNone, kNewNumber, kAnswer } remembered = kNone;
  for (int i = 0; i < GetItemCount(); ++i) {
    CCallListRow* row = GetRow(i);
    if (!row) continue;
    if (row->IsToBeDialled()) {
      RestartInputTimer();
      if (c == 8) {
        if (!row->number.IsEmpty()) row->number = row->number.Left(row->number.GetLength() - 1);
      } else if (c == 13) {
        Send();
        return;
      } else if (IsDialChar(c)) {
        if (row->number.GetLength() < kMaxTypedDigits) {
          row->number += c;
          if (GSM::SupplementaryServices::execute(row->number, false)) {
            DeleteRow(i);
            return;
          }
        }
      }
      Invalidate();
      return;
    }
    if (row->state == GSM::Call::cActive) {
      if (c == 8) {
        if (!row->digits.IsEmpty()) row->digits = row->digits.Left(row->digits.GetLength() - 1);
      } else if (c == 13) {
        Send();
        return;
      } else if (IsDialChar(c)) {
        if (IsDtmfTone(c)) GSM::Phone::dtmf(c);
        row->digits += c;
        if (GSM::SupplementaryServices::execute(row->digits, false)) row->digits.Empty();
      }
      Invalidate();
      return;
    }
    if (row->state == GSM::Call::cHeld || row->state == CCallListRow::kAutoRedial) {
      remembered = kNewNumber;
    } else if (row->state == GSM::Call::cIncoming) {
      remembered = kAnswer;
    } else {
      return;
    }
  }
  if (remembered == kNewNumber || (remembered == kNone && GetItemCount() == 0)) {
    if (IsDialChar(c)) StartNumber(CString(c));
  } else if (remembered == kAnswer && c == 13 && GetItemCount() == 1) {
    Send();
  }
}

void CCallListCtrl::Send() {
  KillTimer(kInputTimer);
  const int position = GetItemCount() == 1 ? 0 : SelectedPosition();
  CCallListRow* row = GetRow(position);
  if (row && row->state != GSM::Call::cOutgoing && row->state != CCallListRow::kBusy && row->state < 6) {
    if (row->callIndex != 0 &&
        (row->state == GSM::Call::cIncoming || row->state == GSM::Call::cWaiting || row->state == GSM::Call::cHeld)) {
      if (!AnswerGuard().IsPending()) {
        GSM::Result result = GSM::Phone::activate(row->callIndex);
        if (result.isOk()) {
          AnswerGuard().Set(result.command());
        } else {
          ShowCallError(result);
        }
      }
      return;
    }
    if (row->callIndex != 0 && row->state == GSM::Call::cActive) {
      if (row->digits.IsEmpty()) return;
      const CString digits = row->digits;
      row->digits.Empty();
      if (!GSM::SupplementaryServices::execute(digits, true)) m_pPhone->DialNumber(digits);
      Invalidate();
      return;
    }
  }
  if (row && row->IsToBeDialled()) {
    if (row->number.IsEmpty() || row->number == u"+") return;
    const CString number = row->number;
    if (GSM::SupplementaryServices::execute(number, true)) {
      DeleteRow(position);
    } else if (!m_pPhone->DialNumber(number)) {
      const int still = FindToBeDialledRow();
      if (still >= 0) DeleteRow(still);
    }
    return;
  }
  if (CanStartNumber()) StartNumber(u"");
}

void CCallListCtrl::HangUpSelected() {
  int position = SelectedPosition();
  if (position < 0 && GetItemCount() == 1) position = 0;
  CCallListRow* row = GetRow(position);
  if (!row) return;
  if (row->IsToBeDialled()) {
    KillTimer(kInputTimer);
    DeleteRow(position);
  } else if (row->callIndex == 0 && row->state == CCallListRow::kAutoRedial) {
    StopAutoRedial();
  } else if (row->callIndex == 0 && row->state == CCallListRow::kBusy) {
    KillTimer(kBusyTimer);
    GetVoiceApp().m_busyHandling = false;
    DeleteRow(position);
  } else if (!HangUpGuard(row->callIndex).IsPending()) {
    GSM::Result result = GSM::Phone::disconnect(row->callIndex);
    if (!result.isOk()) ShowCallError(result);
  }
  m_noRedial = false;
}

bool CCallListCtrl::CanStartNumber() {
  for (int i = 0; i < GetItemCount(); ++i) {
    CCallListRow* row = GetRow(i);
    if (!row) continue;
    if (row->IsToBeDialled()) return false;
    if (row->callIndex != 0 && (row->state == GSM::Call::cOutgoing || row->state == GSM::Call::cIncoming ||
                                row->state == GSM::Call::cActive)) {
      return false;
    }
  }
  return true;
}

bool CCallListCtrl::IsSelectionActionable() {
  CCallListRow* row = GetRow(GetItemCount() == 1 ? 0 : SelectedPosition());
  if (!row) return false;
  if (row->IsToBeDialled()) return true;
  return row->callIndex != 0 && (row->state == GSM::Call::cIncoming || row->state == GSM::Call::cWaiting ||
                                 row->state == GSM::Call::cHeld || row->state == GSM::Call::cActive);
}

void CCallListCtrl::ShowCallError(const GSM::Result& result) {
  VoiceMessageBox(m_hWnd, result.getErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
}

// A tap on a row's text goes on to the dialog (FALSE), whose toolbar follows
// the selection the tap made. A row's menu is left to the call events its
// command brings: the menu's loop may have let the dialog go.
BOOL CCallListCtrl::OnClick(NMHDR*, LRESULT* result) {
  *result = 0;
  const DWORD pos = GetMessagePos();
  CPoint point(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
  ScreenToClient(&point);
  if (point.x < kIconArea && HitTest(point) >= 0) {
    OnTapAndHold();
    return TRUE;
  }
  CCallListRow* row = GetRow(SelectedPosition());
  if (!row || row->callIndex == 0) return FALSE;
  if (row->state == GSM::Call::cIncoming || row->state == GSM::Call::cWaiting) {
    Send();
  } else if (row->state == GSM::Call::cHeld && !HasToBeDialledRow()) {
    RunMenuCommand(ID_ACTIVATE, SelectedPosition());
  }
  return FALSE;
}

void CCallListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if ((key == VK_UP || key == VK_DOWN) && HasAnyCall()) return;
  CTapHoldListCtrl::OnKeyDown(key, repeat, flags);
}

void CCallListCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if ((key == VK_UP || key == VK_DOWN) && HasAnyCall()) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, key == VK_UP ? ID_VOLUME_UP : ID_VOLUME_DOWN);
    return;
  }
  CTapHoldListCtrl::OnKeyUp(key, repeat, flags);
}

void CCallListCtrl::OnTimer(UINT_PTR id) {
  switch (id) {
    case kInputTimer: {
      KillTimer(kInputTimer);
      const int typed = FindToBeDialledRow();
      if (typed >= 0) DeleteRow(typed);
      break;
    }
    case kRedialTimer:
      RedialAttempt(false);
      break;
    case kCountdownTimer: {
      if (CCallListRow* row = GetRow(FindAutoRedialRow())) {
        if (--row->seconds < 0) row->seconds = row->delay + 1;
      }
      Invalidate();
      break;
    }
    case kBusyTimer: {
      GetVoiceApp().m_busyHandling = false;
      KillTimer(kBusyTimer);
      // The busy row itself goes, wherever it now stands: a number started
      // meanwhile sits above it.
      for (int i = 0; i < GetItemCount(); ++i) {
        if (GetRow(i) == m_pBusyRow) {
          DeleteRow(i);
          break;
        }
      }
      m_pBusyRow = nullptr;
      Invalidate();
      break;
    }
    default:
      CTapHoldListCtrl::OnTimer(id);
  }
}

void CCallListCtrl::ShowBusyRow(int callIndex) {
  if (GetItemCount() != 1) return;
  KillTimer(kBusyTimer);
  m_busyTimer = SetTimer(kBusyTimer, kBusyRowMs);
  auto* row = new CCallListRow;
  row->state = CCallListRow::kBusy;
  row->name = LoadText(IDS_BUSY);
  const int callRow = FindCallRow(callIndex);
  if (callRow >= 0) row->number = GetRow(callRow)->number;
  if (InsertRow(row, 0, false) < 0) {
    delete row;
    return;
  }
  m_pBusyRow = row;
  ShiftConferenceDown();
}

void CCallListCtrl::OnBusy(int callIndex) {
  CVoiceApp& app = GetVoiceApp();
  if (!app.m_busyHandling) {
    if (GetItemCount() == 1 && !m_noRedial) {
      m_pendingAutoRedial = callIndex;
      app.m_busyHandling = true;
    }
    m_noRedial = false;
  } else if (FindAutoRedialRow() < 0) {
    app.m_busyHandling = false;
  }
}

void CCallListCtrl::StartAutoRedial(int callIndex) {
  GSM::MainPreferences* preferences = MainPreferences();
  if (!preferences || !preferences->getAutoRedial()) return;
  auto* row = new CCallListRow;
  row->retriesLeft = preferences->getRedialAttempts();
  row->delay = preferences->getRedialDelay();
  row->seconds = row->delay;
  row->state = CCallListRow::kAutoRedial;
  const int callRow = FindCallRow(callIndex);
  if (callRow >= 0) {
    row->name = GetRow(callRow)->name;
    row->number = GetRow(callRow)->number;
  }
  if (InsertRow(row, 0, false) < 0) {
    delete row;
    return;
  }
  ShiftConferenceDown();
  SetTimer(kCountdownTimer, 1000);
  SetTimer(kRedialTimer, static_cast<UINT>(row->delay) * 1000u);
  Invalidate();
}

void CCallListCtrl::RedialAttempt(bool restart) {
  CCallListRow* row = GetRow(FindAutoRedialRow());
  if (!row) return;
  row->seconds = row->delay + 1;
  --row->retriesLeft;
  const CString number = row->number;
  const int retriesLeft = row->retriesLeft;
  const int seconds = row->seconds;
  if (CanStartNumber()) {
    m_pPhone->DialNumber(number);
  } else {
    Invalidate();
  }
  if (retriesLeft <= 0) {
    m_noRedial = true;
    StopAutoRedial();
    if (HasAnyCall()) m_noRedial = false;
  } else if (restart) {
    SetTimer(kRedialTimer, static_cast<UINT>(seconds) * 1000u);
  }
}

void CCallListCtrl::StopAutoRedial() {
  const int position = FindAutoRedialRow();
  if (position >= 0) DeleteRow(position);
  KillTimer(kRedialTimer);
  KillTimer(kCountdownTimer);
  GetVoiceApp().m_busyHandling = false;
}

bool CCallListCtrl::BuildContextMenu(int position, CCallListRow* row, CMenu& menu) {
  callmenu::Facts facts;
  facts.rowState = row->state;
  facts.inConference = InConference(position);
  facts.allInConference = !conferenceRange.isEmpty();
  for (int i = 0; i < GetItemCount() && facts.allInConference; ++i) {
    if (!InConference(i) && GetRow(i) && GetRow(i)->callIndex != 0) facts.allInConference = false;
  }
  facts.conferenceSize = conferenceRange.isEmpty() ? 0 : conferenceRange.end() - conferenceRange.first();
  facts.onlyRow = GetItemCount() == 1;
  facts.anyActive = HasCallInState(GSM::Call::cActive);
  facts.anyHeld = HasCallInState(GSM::Call::cHeld);
  facts.anyOutgoing = HasCallInState(GSM::Call::cOutgoing);
  facts.muted = GSM::Phone::isMuted();
  const std::vector<int> kept = callmenu::Positions(facts);
  if (kept.empty() || !menu.LoadMenu(IDM_CALL_CONTEXT)) return false;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return false;
  // From the last position down, so the positions still to look at keep
  // their places.
  for (int p = callmenu::kPositions - 1; p >= 0; --p) {
    if (std::find(kept.begin(), kept.end(), p) == kept.end()) popup->RemoveMenu(static_cast<UINT>(p), MF_BYPOSITION);
  }
  if (facts.muted) popup->CheckMenuItem(ID_MUTE, MF_BYCOMMAND | MF_CHECKED);
  if (facts.anyOutgoing) m_reshowMenu = true;
  return true;
}

// The menu's own loop takes the cancel from the queue: a message sent to
// the list would pass it by.
void CCallListCtrl::CloseOpenMenu() { PostMessage(WM_CANCELMODE); }

void CCallListCtrl::OnTapAndHold() {
  if (HasToBeDialledRow()) return;
  const DWORD pos = GetMessagePos();
  CPoint point(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
  CPoint screen = point;
  ScreenToClient(&point);
  int position = HitTest(point);
  CCallListRow* row = GetRow(position);
  if (!row) return;
  SetItemState(position, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  UINT command = 0;
  bool reshown = false;
  for (;;) {
    CMenu menu;
    m_reshowMenu = false;
    m_reshowPending = false;
    if (!BuildContextMenu(position, row, menu)) break;
    m_menuOpen = true;
    command = static_cast<UINT>(
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, this));
    m_menuOpen = false;
    menu.DestroyMenu();
    if (!m_reshowPending) break;
    // The call was answered under the menu: the row's new menu at the same
    // place, when the row is still there.
    reshown = true;
    command = 0;
    position = -1;
    for (int i = 0; i < GetItemCount() && position < 0; ++i) {
      if (GetRow(i) == row) position = i;
    }
    if (position < 0) break;
  }
  m_reshowMenu = false;
  m_reshowPending = false;
  // Of a menu shown again only the commands for a call that is up run.
  if (reshown && command != ID_REJECT && command != ID_HANG_UP_CALL && command != ID_HOLD &&
      command != ID_COPY_TO_PHONEBOOK && command != ID_SEND_SMS && command != ID_MUTE) {
    command = 0;
  }
  // The command runs only on the row it was chosen for, when still there.
  for (int i = 0; i < GetItemCount(); ++i) {
    if (GetRow(i) == row && (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) {
      if (command) RunMenuCommand(command, i);
      break;
    }
  }
}

void CCallListCtrl::RunMenuCommand(UINT command, int position) {
  CCallListRow* row = GetRow(position);
  if (!row) return;
  GSM::Result result;
  bool callControl = false;
  switch (command) {
    case ID_ANSWER:
      Send();
      break;
    case ID_REJECT:
    case ID_HANG_UP_CALL:
      HangUpSelected();
      break;
    case ID_ACTIVATE:
      result = GSM::Phone::activate(InConference(position) ? kAllCalls : row->callIndex);
      callControl = true;
      break;
    case ID_PRIVATE:
      result = GSM::Phone::activate(row->callIndex);
      callControl = true;
      break;
    case ID_HOLD:
      result = GSM::Phone::hold(InConference(position) ? kAllCalls : row->callIndex);
      callControl = true;
      break;
    case ID_ADD_TO_CONFERENCE:
      result = GSM::Phone::conference();
      callControl = true;
      break;
    case ID_COPY_TO_PHONEBOOK:
      CopyToPhoneBook(position);
      break;
    case ID_SEND_SMS:
      SendSms(position);
      break;
    case ID_MUTE:
      GSM::Phone::setMute(!GSM::Phone::isMuted());
      break;
    case ID_REDIAL_NOW:
      RedialAttempt(true);
      break;
    case ID_START_REDIAL:
      if (MainPreferences() && MainPreferences()->getAutoRedial()) {
        GetVoiceApp().m_busyHandling = true;
        StartAutoRedial(row->callIndex);
      }
      break;
    case ID_CANCEL_REDIAL:
      if (row->state == CCallListRow::kAutoRedial) StopAutoRedial();
      break;
    default:
      break;
  }
  if (callControl && !result.isOk()) ShowCallError(result);
}

void CCallListCtrl::CopyToPhoneBook(int position) {
  CCallListRow* row = GetRow(position);
  CString number;
  if (row && row->call) {
    if (GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder)) number = ContactNumber(row->call->getContact());
  } else if (row && row->state == CCallListRow::kAutoRedial) {
    number = row->number;
  }
  if (number.IsEmpty()) return;
  if (GSM::PhoneBook::lookup(number) &&
      VoiceMessageBox(m_hWnd, LoadText(IDS_ALREADY_STORED), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return;
  }
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  if (!root) return;
  GSM::Result result = root->addNumber(number, 0);
  VoiceMessageBox(m_hWnd, result.isOk() ? static_cast<LPCWSTR>(LoadText(IDS_CONTACT_ADDED)) : result.getErrorMessage(),
                  MB_OK | MB_ICONEXCLAMATION);
}

void CCallListCtrl::SendSms(int position) {
  CCallListRow* row = GetRow(position);
  if (!row) return;
  GSM::Result result;
  if (row->call) {
    result = GSM::sms.newMessage(row->call->getContact());
  } else if (GetVoiceApp().m_busyHandling && row->state == CCallListRow::kAutoRedial) {
    result = GSM::sms.newMessage(static_cast<LPCWSTR>(row->number));
  } else {
    return;
  }
  if (!result.isOk()) ShowCallError(result);
}

void CCallListCtrl::OnDestroy() {
  for (int i = GetItemCount() - 1; i >= 0; --i) {
    CCallListRow* row = GetRow(i);
    DeleteItem(i);
    delete row;
  }
  m_pBusyRow = nullptr;
  CTapHoldListCtrl::OnDestroy();
}

void CCallListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  CCallListRow* row = reinterpret_cast<CCallListRow*>(item->itemData);
  if (!row) return;
  CDC* screen = CDC::FromHandle(item->hDC);
  CRect rect(item->rcItem);
  CDC memory;
  CBitmap bitmap;
  CDC* dc = screen;
  CBitmap* oldBitmap = nullptr;
  if (memory.CreateCompatibleDC(screen) && bitmap.CreateCompatibleBitmap(screen, rect.Width(), rect.Height())) {
    oldBitmap = memory.SelectObject(&bitmap);
    dc = &memory;
  }
  const CPoint origin = dc == screen ? rect.TopLeft() : CPoint(0, 0);
  CRect local(origin.x, origin.y, origin.x + rect.Width(), origin.y + rect.Height());
  dc->FillSolidRect(&local, GetSysColor(COLOR_WINDOW));
  const bool selected = (item->itemState & ODS_SELECTED) &&
                        (::GetFocus() == m_hWnd || (GetStyle() & LVS_SHOWSELALWAYS));
  if (selected) {
    CRect highlight = local;
    highlight.left += 38;
    dc->FillSolidRect(&highlight, GetSysColor(COLOR_HIGHLIGHT));
    dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  }
  dc->SetBkMode(TRANSPARENT);
  const bool muted = GSM::Phone::isMuted();
  CString line1, line2, line3;
  int drawState = row->state;
  if (row->IsToBeDialled()) {
    line1 = row->number;
    if (line1.IsEmpty()) line2 = LoadText(IDS_TO_BE_DIALED);
    DrawStateIcon(dc, local.left + 8, local.CenterPoint().y - 9, 1, false);
  } else {
    CString stateText;
    if (row->state == GSM::Call::cHeld) {
      stateText = LoadText(muted ? IDS_MUTED_HELD : IDS_HELD);
    } else if (row->state == CCallListRow::kAutoRedial) {
      stateText.Format(LoadText(row->retriesLeft == 1 ? IDS_RETRY_LEFT : IDS_RETRIES_LEFT), row->retriesLeft);
    } else if (muted) {
      stateText = LoadText(IDS_MUTED);
      if (!row->digits.IsEmpty()) stateText += u" " + row->digits;
    }
    CString numberText;
    if (stateText.IsEmpty()) {
      if (!row->digits.IsEmpty()) {
        numberText.Format(u"%s-%s-", static_cast<LPCWSTR>(row->number), static_cast<LPCWSTR>(row->digits));
      } else {
        numberText = row->number;
      }
    }
    if (!row->name.IsEmpty()) {
      line1 = row->name;
      line2 = stateText.IsEmpty() ? numberText : stateText;
    } else {
      line1 = row->number;
      line2 = stateText.IsEmpty() ? row->digits : stateText;
    }
    if (row->state == GSM::Call::cActive || row->state == GSM::Call::cHeld || row->state == CCallListRow::kAutoRedial) {
      line3 = FormatMinutesSeconds(row->seconds);
    }
    const int position = static_cast<int>(item->itemID);
    if (InConference(position)) {
      DrawBracket(dc, CRect(local.left, local.top, local.left + 8, local.bottom), position == conferenceRange.first(),
                  position == conferenceRange.end() - 1);
      if (row->state == GSM::Call::cActive) drawState = kConferenceActive;
      if (row->state == GSM::Call::cHeld) drawState = kConferenceHeld;
    }
    DrawStateIcon(dc, local.left + 8, local.CenterPoint().y - 9, drawState, muted);
  }
  CFont* oldFont = dc->SelectObject(&ListFont());
  CRect text = local;
  text.top += 1;
  text.bottom -= 1;
  const bool wideRow = row->IsToBeDialled();
  CRect r1(text.left + 40, text.top, text.right - (wideRow ? 8 : 40), text.bottom);
  dc->DrawText(line1, &r1, DT_SINGLELINE | DT_TOP | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  CRect r2(text.left + 40, text.top, text.right - (row->state == GSM::Call::cActive ? 8 : 40), text.bottom);
  CRect measured = r2;
  dc->DrawText(line2, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  const UINT align = measured.Width() > r2.Width() ? DT_RIGHT : DT_LEFT;
  dc->DrawText(line2, &r2, DT_SINGLELINE | DT_BOTTOM | align | DT_NOPREFIX);
  if (!line3.IsEmpty()) {
    CRect r3(text.right - 42, text.top, text.right - 8, text.bottom);
    dc->DrawText(line3, &r3, DT_SINGLELINE | DT_TOP | DT_RIGHT | DT_NOPREFIX);
  }
  dc->SelectObject(oldFont);
  if (dc != screen) {
    screen->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
  }
}
