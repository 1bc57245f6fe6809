#include "StatusControls.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "CallHistory.h"
#include "CallShared.h"
#include "Io.h"
#include "MessageContainer.h"
#include "PhoneWindow.h"
#include "Sms.h"
#include "StatusEntry.h"
#include "TimeFormat.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/ModuleState.h"

namespace {

constexpr int kLargestStateFont = 26;
constexpr int kSmallestStateFont = 13;
constexpr UINT kCaptionId = 100;
constexpr int kMaxListedMessages = 10;
constexpr COLORREF kBannerGrey = RGB(192, 192, 192);

CString CountText(int count, UINT none, UINT one, UINT some) {
  CString text;
  if (count == 0) {
    text = LoadText(none);
  } else {
    text.Format(LoadText(count == 1 ? one : some), count);
  }
  return text;
}

// The caller of a missed call as the list shows it.
CString CallerName(GSM::Call* call) {
  CString name = GetContactDisplayText(call->getContact());
  return name.IsEmpty() ? LoadText(IDS_UNKNOWN_CALLER) : name;
}

// Message dates go to the minute: the instant of the last "Clear List" is
// one too, and a message arriving in that same minute after the clearing has
// the very date of the ones cleared. The cleared ones of that minute are
// remembered by id while the module runs; without that memory (the module
// loaded again) a message of that minute counts as cleared.
std::vector<int32_t>& ClearedAtInstant() {
  static std::vector<int32_t> ids;
  return ids;
}

bool ClearedMessage(uint64_t date, int32_t id) {
  const uint64_t cleared = VoicePreferences().m_unreadClearedTime;
  if (date != cleared) return date < cleared;
  const std::vector<int32_t>& ids = ClearedAtInstant();
  return ids.empty() || std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void CStateStatic::SetFittedText(LPCWSTR text) {
  CRect client;
  GetClientRect(&client);
  CDC* dc = GetDC();
  int height = kLargestStateFont;
  for (; height >= kSmallestStateFont; --height) {
    LOGFONTW description{};
    description.lfHeight = -height;
    description.lfWeight = 400;
    description.lfQuality = 5;
    description.lfPitchAndFamily = 48;
    std::u16string face = u"Tahoma";
    for (size_t i = 0; i < face.size(); ++i) description.lfFaceName[i] = face[i];
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&description);
    if (height == kSmallestStateFont || !dc) break;
    CFont* old = dc->SelectObject(&m_font);
    CRect measured(0, 0, 0, 0);
    dc->DrawText(CString(text ? text : u""), &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    dc->SelectObject(old);
    if (measured.Width() <= client.Width()) break;
  }
  if (dc) ReleaseDC(dc);
  SetFont(&m_font);
  SetWindowText(text ? text : u"");
}

BEGIN_MESSAGE_MAP(CCaptionCombo, CComboBox)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_CTLCOLOR()
  ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnCaptionStateChange)
  ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnCaptionStateChange)
  ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, OnCaptionStateChange)
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

// The caption's colours follow the combo's state, which its notifications
// report; the dialog still gets every one of them.
BOOL CCaptionCombo::OnCaptionStateChange() {
  RepaintCaption();
  return FALSE;
}

void CCaptionCombo::OnSetFocus(CWnd* old) {
  CComboBox::OnSetFocus(old);
  RepaintCaption();
}

void CCaptionCombo::OnKillFocus(CWnd* next) {
  CComboBox::OnKillFocus(next);
  RepaintCaption();
}

HBRUSH CCaptionCombo::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (!control || control->m_hWnd != m_caption.m_hWnd) return CComboBox::OnCtlColor(dc, control, kind);
  const bool highlighted = IsWindowEnabled() && !GetDroppedState() && ::GetFocus() == m_hWnd;
  const int background = highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  dc->SetBkColor(::GetSysColor(background));
  dc->SetTextColor(::GetSysColor(!IsWindowEnabled() ? COLOR_GRAYTEXT
                                 : highlighted      ? COLOR_HIGHLIGHTTEXT
                                                    : COLOR_WINDOWTEXT));
  return ::GetSysColorBrush(background);
}

BOOL CCaptionCombo::AttachCaption(UINT id, CWnd* dialog) {
  if (!SubclassDlgItem(id, dialog)) return FALSE;
  CRect client;
  GetClientRect(&client);
  client.left += GetSystemMetrics(SM_CXBORDER) + 2;
  client.top += GetSystemMetrics(SM_CYBORDER) + 2;
  client.right -= GetSystemMetrics(SM_CXVSCROLL);
  client.bottom -= GetSystemMetrics(SM_CYBORDER) + 1;
  if (!m_caption.Create(u"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, client, this, kCaptionId)) return FALSE;
  m_caption.SetFont(GetFont());
  return TRUE;
}

void CCaptionCombo::SetCaption(LPCWSTR text) {
  if (m_caption.m_hWnd) m_caption.SetWindowText(text);
}

CString CCaptionCombo::GetCaption() const {
  CString text;
  if (m_caption.m_hWnd) m_caption.GetWindowText(text);
  return text;
}

void CCaptionCombo::RepaintCaption() {
  if (m_caption.m_hWnd) m_caption.Invalidate(TRUE);
}

void CCaptionCombo::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const bool open = GetDroppedState();
  if ((key == VK_RETURN || key == VK_ESCAPE) && open) {
    m_closedByKey = true;
  } else if (key == VK_LEFT || key == VK_RIGHT) {
    ShowDropDown(!open);
    SetCurSel(-1);
    return;
  } else if ((key == VK_UP || key == VK_DOWN) && !open) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, key, 0);
    return;
  } else if ((key == VK_UP || key == VK_DOWN) && GetCurSel() < 0) {
    SetCurSel(0);
    return;
  }
  CComboBox::OnKeyDown(key, repeat, flags);
}

void CCaptionCombo::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (GetDroppedState()) {
    CComboBox::OnChar(ch, repeat, flags);
  } else if (!m_closedByKey) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_CHAR, ch, 0);
  }
  m_closedByKey = false;
}

void CMissedCallsCombo::Fill() {
  ResetContent();
  GSM::MissedCalls* missed = GSM::Phone::getMissedCalls();
  if (!missed) return;
  const uint64_t cleared = VoicePreferences().m_missedClearedTime;
  int counted = 0;
  for (int i = 0; i < missed->size(); ++i) {
    GSM::Call* call = missed->get(i);
    if (!call || TimeOf(call) <= cleared) continue;
    ++counted;
    const CString name = CallerName(call);
    bool listed = false;
    for (int item = 0; item < GetCount() && !listed; ++item) {
      GSM::Call* other = reinterpret_cast<GSM::Call*>(GetItemData(item));
      listed = other && CallerName(other) == name;
    }
    if (listed) continue;
    int tries = 0;
    for (int j = 0; j < missed->size(); ++j) {
      GSM::Call* other = missed->get(j);
      if (other && TimeOf(other) > cleared && CallerName(other) == name) ++tries;
    }
    CString detail;
    if (tries == 1) {
      detail = FormatLocalDateTime(TimeOf(call), false);
    } else {
      detail.Format(u"%d %s", tries, static_cast<LPCWSTR>(LoadText(IDS_TRIES)));
    }
    CString text;
    text.Format(u"%s (%s)", static_cast<LPCWSTR>(name), static_cast<LPCWSTR>(detail));
    const int item = AddString(text);
    SetItemData(item, reinterpret_cast<DWORD_PTR>(call));
  }
  SetCaption(CountText(counted, IDS_NO_MISSED, IDS_MISSED_ONE, IDS_MISSED_SOME));
  if (GetCount() > 0) {
    SetItemData(AddString(LoadText(IDS_CLEAR_LIST)), 0);
    EnableWindow(TRUE);
  } else {
    EnableWindow(FALSE);
  }
  SetCurSel(-1);
  RepaintCaption();
}

void CMissedCallsCombo::OnSelected() {
  const int selected = GetCurSel();
  if (selected < 0) return;
  GSM::Call* call = reinterpret_cast<GSM::Call*>(GetItemData(selected));
  if (!call) {
    if (GSM::Call* newest = GetCount() > 1 ? reinterpret_cast<GSM::Call*>(GetItemData(0)) : nullptr) {
      VoicePreferences().m_missedClearedTime = TimeOf(newest);
    }
    ResetContent();
    EnableWindow(FALSE);
    SetCaption(LoadText(IDS_NO_MISSED));
    RepaintCaption();
    return;
  }
  const CString number = ContactNumber(call->getContact());
  if (!number.IsEmpty() && m_pPhone->DialNumber(number)) {
    if (GSM::MissedCalls* missed = GSM::Phone::getMissedCalls()) missed->removeNumber(number);
  }
}

void CMissedCallsCombo::eventCallHistoryChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Fill();
}

void CUnreadSmsCombo::Fill() {
  ResetContent();
  GSM::MessageContainer* inbox = GSM::sms.getBox(0, GSM::MessageContainer::cByStatus);
  if (!inbox) return;
  std::lock_guard lock(GSM::MessageContainer::lock());
  int listed = 0;
  const int first = inbox->getFirst(GSM::Message::cUnread);
  for (int position = first; position < first + kMaxListedMessages && position < inbox->size(); ++position) {
    GSM::Message* message = inbox->get(position);
    if (!message || message->getStatus() != GSM::Message::cUnread) break;
    if (ClearedMessage(TimeOf(message->date()), message->getId())) continue;
    CString sender = u"Unknown sender.";
    GSM::Folder* contacts = message->getContacts();
    if (contacts && contacts->size() > 0) {
      LPCWSTR text = contacts->get(0)->getName(4, 2, true, message->getDate());
      if (text && text[0]) sender = text;
    }
    InsertString(0, sender);
    SetItemData(0, static_cast<DWORD_PTR>(message->getId()));
    ++listed;
  }
  SetCaption(CountText(listed, IDS_NO_UNREAD, IDS_ONE_UNREAD, IDS_SOME_UNREAD));
  if (GetCount() > 0) {
    SetItemData(AddString(LoadText(IDS_CLEAR_LIST)), static_cast<DWORD_PTR>(-1));
    EnableWindow(TRUE);
  } else {
    EnableWindow(FALSE);
  }
  SetCurSel(-1);
  RepaintCaption();
}

void CUnreadSmsCombo::OnSelected() {
  const int selected = GetCurSel();
  if (selected < 0) return;
  const auto id = static_cast<int32_t>(GetItemData(selected));
  if (id != -1) {
    GSM::Result result = GSM::sms.openMessage(id);
    if (!result.isOk()) GSM::Io::showErrorMessage(result);
    return;
  }
  GSM::MessageContainer* inbox = GSM::sms.getBox(0, GSM::MessageContainer::cByStatus);
  if (inbox) {
    std::lock_guard lock(GSM::MessageContainer::lock());
    // The newest date of the listed messages, whatever their order in the
    // list: every one of them is then cleared. A message deleted meanwhile
    // adds nothing.
    std::vector<std::pair<uint64_t, int32_t>> listed;
    for (int item = 0; item + 1 < GetCount(); ++item) {
      const auto id = static_cast<int32_t>(GetItemData(item));
      if (GSM::Message* message = inbox->getById(id)) listed.emplace_back(TimeOf(message->date()), id);
    }
    uint64_t& instant = VoicePreferences().m_unreadClearedTime;
    for (const auto& [date, id] : listed) {
      if (date > instant) {
        instant = date;
        ClearedAtInstant().clear();
      }
    }
    for (const auto& [date, id] : listed) {
      if (date == instant) ClearedAtInstant().push_back(id);
    }
  }
  ResetContent();
  EnableWindow(FALSE);
  SetCurSel(-1);
  RepaintCaption();
}

void CUnreadSmsCombo::eventMessageStatusChanged(int32_t, GSM::Message::Status) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Fill();
}

CBannerCtrl::CBannerCtrl() {
  SetTickerLineSource(this);
  m_roaming = GSM::device.getNetStatus(GSM::Device::cGsm) == 5;
}

CBannerCtrl::~CBannerCtrl() {
  DeleteTicker();
  if (GetTickerLineSource() == this) SetTickerLineSource(nullptr);
}

int CBannerCtrl::GetLineCount() const {
  if (!m_pEntry) return 0;
  GSM::MainPreferences* preferences = MainPreferences();
  const bool ticker = preferences && preferences->getCbTicker();
  if (!ticker) return m_roaming ? 1 : 0;
  return m_pEntry->GetItemCount(3);
}

void CBannerCtrl::FillTicker(CTicker* ticker) {
  const int count = GetLineCount();
  ticker->SetLineCount(count);
  for (int i = 0; i < count; ++i) ticker->SetLine(i, m_pEntry->GetText(3, i), m_pEntry->IsItemBold(3, i));
}

bool CBannerCtrl::ResetTicker() {
  GSM::MainPreferences* preferences = MainPreferences();
  const bool horizontal = preferences && preferences->getCbTickerDirection();
  const bool tickerOn = preferences && preferences->getCbTicker();
  if (!m_roaming && (!tickerOn || GetLineCount() == 0)) {
    DeleteTicker();
    return false;
  }
  CRect rect;
  GetClientRect(&rect);
  rect.DeflateRect(2, 2);
  const int wanted = horizontal ? CTicker::kHorizontal : CTicker::kVertical;
  if (!MovesIn(wanted)) MakeTicker(wanted, rect, GetSysColor(COLOR_WINDOWTEXT));
  Invalidate(FALSE);
  return HasTicker();
}

void CBannerCtrl::eventMainPreferencesChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ResetTicker();
}

void CBannerCtrl::eventNetStatusChanged(GSM::Device::Net net) {
  if (!m_hWnd || net != GSM::Device::cGsm) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const bool roaming = GSM::device.getNetStatus(GSM::Device::cGsm) == 5;
  if (!HasTicker()) {
    m_roaming = roaming;
    if (roaming) ResetTicker();
  } else if (roaming != m_roaming) {
    m_roaming = roaming;
    Ticker()->Restart();
  }
}

void CBannerCtrl::eventInformationUpdated(GSM::Device::Information item) {
  if (!m_hWnd || item != GSM::Device::cNetworkName) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (HasTicker() && m_roaming) Ticker()->Restart();
}

COLORREF CBannerCtrl::BackgroundColour() const { return kBannerGrey; }

BEGIN_MESSAGE_MAP(CPhoneToolBar, CToolBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CPhoneToolBar::OnPaint() {
  Default();
  CDC* dc = GetDC();
  if (!dc) return;
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(client.left, client.top, client.Width(), 1, RGB(0, 0, 0));
  ReleaseDC(dc);
}
