#include "DisplayEntries.h"

#include "VoiceIds.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kUp = 0x26;
constexpr int kDown = 0x28;
// Call states of the library.
constexpr int kOutgoing = 0;
constexpr int kIncoming = 1;
constexpr int kActive = 4;
// GSM registration: searching.
constexpr int kSearching = 2;

bool IsEntryChar(int key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || key == '*' ||
         key == '#' || key == '+';
}

CString MinutesSeconds(int seconds) {
  CString text;
  text.Format(u"%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

bool IsDtmfTone(int key) {
  return (key >= '0' && key <= '9') || key == '*' || key == '#' || (key >= 'A' && key <= 'D') ||
         (key >= 'a' && key <= 'd');
}

CHistoryBrowser::CHistoryBrowser(CDisplayServices& services, LPCWSTR number) : m_services(services) {
  const CString wanted(number ? number : u"");
  for (int position = m_services.HistorySize() - 1; position >= 0; --position) {
    CString entry, name;
    if (!m_services.HistoryEntry(position, entry, name)) continue;
    if (entry.IsEmpty() || entry == wanted) {
      m_position = position;
      return;
    }
  }
}

bool CHistoryBrowser::Usable(int position, const CString& current, CString* number) {
  CString entry, name;
  if (!m_services.HistoryEntry(position, entry, name) || entry.IsEmpty() || entry == current) return false;
  if (number) *number = entry;
  return true;
}

bool CHistoryBrowser::Step(bool down) {
  if (m_position < 0) return false;
  CString current, name;
  m_services.HistoryEntry(m_position, current, name);
  const int size = m_services.HistorySize();
  if (down) {
    for (int p = m_position - 1; p >= 0; --p) {
      if (Usable(p, current)) return m_position = p, true;
    }
    if (m_position + 1 < size) m_services.Beep();
    for (int p = size - 1; p > m_position; --p) {
      if (Usable(p, current)) return m_position = p, true;
    }
  } else {
    for (int p = m_position + 1; p < size; ++p) {
      if (Usable(p, current)) return m_position = p, true;
    }
    if (m_position > 0) m_services.Beep();
    for (int p = 0; p < m_position; ++p) {
      if (Usable(p, current)) return m_position = p, true;
    }
  }
  return false;
}

CNumberEntry::CNumberEntry(CDisplayServices& services, LPCWSTR text)
    : m_services(services), m_text(text ? text : u""), m_label(services.Text(IDS_TO_BE_DIALED)) {}

CString CNumberEntry::GetText(int line, int) const {
  if (line == 0) return m_showName ? m_matchedName : m_text;
  if (line == 1 && m_services.GsmNetStatus() == kSearching) return m_services.Text(IDS_SEARCHING);
  return CString();
}

bool CNumberEntry::SendText() {
  if (m_services.Execute(m_text, true)) {
    m_text.Empty();
    NotifyChanged();
    return true;
  }
  return m_services.Dial(m_text);
}

int CNumberEntry::OnKey(int key) {
  if (m_sent) return kTaken;
  if (key == kBackspace) {
    if (!m_text.IsEmpty()) {
      m_showName = false;
      m_text = m_text.Left(m_text.GetLength() - 1);
      NotifyChanged();
    }
  } else if (key == kEnter) {
    if (!m_text.IsEmpty()) {
      m_services.SetRedialNumber(m_text);
      // Keys are ignored from here on only once the number went out: a
      // dial refused (another still pending, or failed) leaves it editable.
      m_sent = SendText();
    } else {
      m_text = m_services.RedialNumber();
      m_matchedName = m_services.LookupName(m_text);
      m_showName = !m_matchedName.IsEmpty() && m_matchedName != m_text;
      NotifyChanged();
    }
  } else if (key == kUp || key == kDown) {
    if (m_text.IsEmpty()) return kTaken;
    if (!m_browser) m_browser = std::make_unique<CHistoryBrowser>(m_services, m_text);
    if (m_browser->Step(key == kDown)) {
      CString number, name;
      m_services.HistoryEntry(m_browser->GetPosition(), number, name);
      m_text = number;
      m_matchedName = name;
      m_showName = m_matchedName != m_text;
      NotifyChanged();
    } else {
      m_services.Beep();
    }
    return kTaken;
  } else if (IsEntryChar(key)) {
    // A number longer than a dial string takes no more characters.
    if (m_text.GetLength() >= kMaxLength) return kTaken;
    m_showName = false;
    m_text += static_cast<WCHAR>(key);
    m_text.MakeUpper();
    NotifyChanged();
    if (!m_services.Execute(m_text, false)) return kTaken;
    m_text.Empty();
  }
  return m_text.IsEmpty() ? kFinished : 0;
}

CCallEntry::CCallEntry(CDisplayServices& services, int callIndex)
    : CNumberEntry(services), m_callIndex(callIndex) {
  if (services.CallExists(callIndex) && !services.CallContactHasName(callIndex)) {
    m_displayName = services.DisplayName(services.CallNumber(callIndex));
  }
}

CString CCallEntry::GetText(int line, int) const {
  if (!m_services.CallExists(m_callIndex)) return CString();
  if (line == 0) {
    CString name = m_displayName;
    if (name.IsEmpty()) name = m_services.CallName(m_callIndex);
    if (name.IsEmpty()) name = m_services.CallerIdText(m_callIndex);
    if (m_text.IsEmpty()) return name;
    if (name.IsEmpty()) return m_text;
    CString text;
    text.Format(u"%s-%s-", static_cast<LPCWSTR>(name), static_cast<LPCWSTR>(m_text));
    return text;
  }
  if (line != 1) return CString();
  const int state = m_services.CallState(m_callIndex);
  if (state == kOutgoing) return m_services.Text(IDS_CALLING);
  if (state == kIncoming) return m_services.Text(IDS_RINGING);
  if (state >= 4 && state <= 7) return MinutesSeconds(m_services.CallDuration(m_callIndex));
  return CString();
}

int CCallEntry::OnKey(int key) {
  if (key == kEnter) {
    if (m_services.CallState(m_callIndex) == kIncoming) {
      m_services.Answer(m_callIndex);
    } else if (!m_text.IsEmpty()) {
      m_services.SetRedialNumber(m_text);
      SendText();
    }
    return 0;
  }
  if (key == kUp || key == kDown) return 0;
  if (m_services.CallState(m_callIndex) != kActive) return kNotForEntry;
  const int result = CNumberEntry::OnKey(key);
  if (result == kTaken && IsDtmfTone(key)) {
    m_services.Dtmf(static_cast<WCHAR>(key >= 'a' && key <= 'd' ? key - 'a' + 'A' : key));
  }
  return result == kFinished ? 0 : result;
}

CBusyEntry::CBusyEntry(CDisplayServices& services, const CCallEntry& call)
    : m_label(services.Text(IDS_BUSY)),
      m_number(services.CallNumber(call.GetCallIndex())),
      m_name(call.GetDisplayName()) {
  if (m_name.IsEmpty()) m_name = services.CallName(call.GetCallIndex());
}

CString CBusyEntry::GetText(int line, int) const {
  if (line == 0) return m_name.IsEmpty() ? m_number : m_name;
  return line == 1 ? m_label : CString();
}
