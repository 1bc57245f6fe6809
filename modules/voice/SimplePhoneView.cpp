#include "SimplePhoneView.h"

#include "DisplayEntries.h"
#include "GsmDisplayServices.h"
#include "PhoneWindow.h"
#include "SimToolkit.h"
#include "StatusEntry.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/input.h"
#include "win32/kernel.h"

namespace {

constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT_PTR kBusyTimer = 2;
constexpr UINT kIdleTimeout = 30000;
constexpr UINT kBusyTime = 5000;
// Button 10 held this long becomes "+"; button 14 held this long opens the
// call history instead of sending.
constexpr UINT kPlusHold = 500;
constexpr DWORD kHistoryHold = 1000;
constexpr UINT kLockedPopupTime = 4096;

// The key of each button number; 0 has no button, 13 is backspace.
constexpr WCHAR kButtonKeys[] = u" 1234567890#*\b";

enum Button {
  cZero = 10, cBackspace = 13, cSend = 14, cHangUp = 15, cVolumeUp = 16, cVolumeDown = 17, cContacts = 18,
  cSpeedDial = 19, cHistory = 20
};

}  // namespace

BEGIN_MESSAGE_MAP(CSimplePhoneView, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CHAR()
  ON_WM_TIMER()
  ON_WM_CREATE()
  ON_WM_KEYUP()
  ON_COMMAND(ID_LOCK_KEYBOARD, OnLockKeyboard)
  ON_COMMAND(ID_UNLOCK_KEYBOARD, OnUnlockRequest)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_KEYBOARD_LOCKED_ANSWER, OnLockedAnswer)
  ON_MESSAGE(WM_VIEW_ACTIVATED, OnViewActivated)
  ON_MESSAGE(WM_VIEW_DEACTIVATED, OnViewDeactivated)
END_MESSAGE_MAP()

CSimplePhoneView::CSimplePhoneView(CPhoneWindow* phone) : m_pPhone(phone) {
  SetDisplaySink(this);
  m_locked = GSM::Phone::isKeyboardLocked();
}

CSimplePhoneView::~CSimplePhoneView() {
  if (m_hWnd) DestroyWindow();
  m_skin.SetDisplayEntry(nullptr);
  if (GetDisplaySink() == this) SetDisplaySink(nullptr);
}

BOOL CSimplePhoneView::CreateView() {
  CRect client;
  m_pPhone->GetClientRect(&client);
  return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), nullptr, WS_CHILD | WS_VISIBLE, client.left, client.top,
                  client.Width(), client.Height(), m_pPhone->m_hWnd, reinterpret_cast<HMENU>(kViewId));
}

bool CSimplePhoneView::LoadPreferredSkin() {
  CString& path = VoicePreferences().m_skinPath;
  if (path.IsEmpty()) path = kDefaultVoiceSkinPath;
  if (m_skin.Load(this, path)) return true;
  VoiceMessageBox(m_pPhone->m_hWnd, LoadText(IDS_INVALID_SKIN), MB_OK | MB_ICONWARNING);
  return false;
}

int CSimplePhoneView::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  if (!LoadPreferredSkin()) return -1;
  if (!m_pPhone->m_pendingDialText.IsEmpty()) {
    SetDisplayEntry(std::make_unique<CNumberEntry>(ModuleDisplayServices(), m_pPhone->m_pendingDialText));
    m_pPhone->m_pendingDialText.Empty();
  } else {
    eventCurrentCallsChanged();
  }
  return 0;
}

void CSimplePhoneView::OnDestroy() {
  GSM::Phone::setKeyboardLocked(m_locked);
  TellToolkitIdle(false);
  if (m_entry && m_entry->GetCallIndex() == -1) {
    m_pPhone->m_pendingDialText = static_cast<CNumberEntry*>(m_entry.get())->GetTyped();
  }
  StopTimers();
  if (m_lockedDialog.m_hWnd) m_lockedDialog.DestroyWindow();
  m_skin.SetDisplayEntry(nullptr);
  m_entry.reset();
  CWnd::OnDestroy();
}

void CSimplePhoneView::Refresh() {
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

void CSimplePhoneView::SetDisplayEntry(std::unique_ptr<CDisplayEntry> entry) {
  m_skin.SetDisplayEntry(nullptr);
  m_entry = std::move(entry);
  m_skin.SetDisplayEntry(m_entry.get());
  if (m_entry) Refresh();
}

void CSimplePhoneView::TellToolkitIdle(bool idle) {
  if (GSM::simToolkit) GSM::simToolkit->setIdleScreen(idle);
}

void CSimplePhoneView::StopTimers() {
  if (!m_hWnd) return;
  KillTimer(kIdleTimer);
  KillTimer(kBusyTimer);
  m_idleTimer = 0;
  m_busyTimer = 0;
}

void CSimplePhoneView::StartIdleTimer() { m_idleTimer = SetTimer(kIdleTimer, kIdleTimeout, nullptr); }

void CSimplePhoneView::ReturnToIdle() {
  GSM::Phone::stopPendingDialling();
  if (!m_busyTimer) {
    StopTimers();
    SetDisplayEntry(std::make_unique<CStatusEntry>());
    TellToolkitIdle(GetForegroundWindow() == m_pPhone);
  }
  m_locked = GSM::Phone::isKeyboardLocked();
  ApplyLockState();
}

void CSimplePhoneView::ApplyLockState() {
  m_pPhone->SetMenuBar(IDM_BAR_SIMPLE, IDR_SIMPLE_BUTTONS);
  GSM::Phone::setKeyboardLocked(m_locked);
  m_pPhone->HideMenuButton(ID_LOCK_KEYBOARD, m_locked);
  m_pPhone->HideMenuButton(ID_UNLOCK_KEYBOARD, !m_locked);
}

void CSimplePhoneView::ShowLocked(bool withUnlock) {
  m_lockedDialog.Show(IDD_KEYBOARD_LOCKED, kLockedPopupTime, withUnlock, this);
}

void CSimplePhoneView::OnLockKeyboard() {
  m_locked = true;
  ApplyLockState();
}

void CSimplePhoneView::OnUnlockRequest() { ShowLocked(true); }

LRESULT CSimplePhoneView::OnLockedAnswer(WPARAM, LPARAM unlocked) {
  m_locked = unlocked == 0;
  ApplyLockState();
  return 0;
}

void CSimplePhoneView::eventCurrentCallsChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  int chosen = 0;
  int state = GSM::Call::cNoCall;
  // Every index a call can have: a call left alone at the last one shows too.
  for (int index = 1; index <= 7 && chosen == 0; ++index) {
    GSM::Call* call = GSM::Phone::getCallByIndex(index);
    if (call && call->getState() != GSM::Call::cWaiting) {
      chosen = index;
      state = call->getState();
    }
  }
  if (chosen == 0) {
    // A number being typed stays: the library reports the calls also when
    // none came or went.
    if (!m_entry || m_entry->GetCallIndex() != -1) ReturnToIdle();
    return;
  }
  if (m_entry && m_entry->GetCallIndex() == chosen) {
    Refresh();
  } else {
    StopTimers();
    SetDisplayEntry(std::make_unique<CCallEntry>(ModuleDisplayServices(), chosen));
  }
  if (state == GSM::Call::cIncoming) SHSipPreference(m_pPhone->m_hWnd, SIP_FORCEDOWN);
}

void CSimplePhoneView::eventBusy(int) {
  if (!m_hWnd || !m_entry || m_entry->GetCallIndex() <= 0) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_busyTimer = SetTimer(kBusyTimer, kBusyTime, nullptr);
  auto busy = std::make_unique<CBusyEntry>(ModuleDisplayServices(), *static_cast<CCallEntry*>(m_entry.get()));
  SetDisplayEntry(std::move(busy));
}

void CSimplePhoneView::eventPhoneBookLookupFinished(GSM::Call::Id) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Refresh();
}

bool CSimplePhoneView::KeyInput(WCHAR key) {
  if (m_entry) {
    const int result = m_entry->OnKey(key);
    if (result == CDisplayEntry::kFinished) {
      ReturnToIdle();
      return false;
    }
    if (result != CDisplayEntry::kNotForEntry) return true;
  }
  if (!m_pPhone->CanDial()) return false;
  SetDisplayEntry(std::make_unique<CNumberEntry>(ModuleDisplayServices()));
  if (m_entry->OnKey(key) == CDisplayEntry::kFinished) {
    ReturnToIdle();
    return false;
  }
  return true;
}

void CSimplePhoneView::OnChar(UINT ch, UINT, UINT) {
  if (m_locked) {
    ShowLocked(true);
    return;
  }
  if (KeyInput(static_cast<WCHAR>(ch & 0xFFFF))) StartIdleTimer();
}

void CSimplePhoneView::HangUp() {
  const int index = m_entry ? m_entry->GetCallIndex() : 0;
  if (index <= 0) {
    ReturnToIdle();
    return;
  }
  if (HangUpGuard(index).IsPending()) return;
  GSM::Result result = GSM::Phone::disconnect(index);
  // A refused hang-up is dropped: the call stays on the display.
  if (result.isOk()) HangUpGuard(index).Set(result.command());
}

void CSimplePhoneView::OnLButtonDown(UINT, CPoint point) {
  if (m_locked) {
    ShowLocked(true);
    return;
  }
  if (!m_skin.IsOpen()) return;
  StopTimers();
  SetCapture();
  const int button = m_skin.HitTest(point);
  if (button == 0) return;
  if (button == cSpeedDial && !m_pPhone->CanDial()) return;
  m_pressed = button;
  InvalidateRect(nullptr, FALSE);
  UpdateWindow();
  switch (button) {
    case cZero:
      m_idleTimer = SetTimer(kIdleTimer, kPlusHold, nullptr);
      KeyInput(kButtonKeys[cZero]);
      break;
    case cSend:
      m_sendPressedAt = GetTickCount();
      break;
    case cHangUp:
      HangUp();
      break;
    case cVolumeUp:
    case cVolumeDown:
      m_pPhone->StepSpeakerVolume(button == cVolumeUp ? 1 : -1);
      break;
    case cContacts:
      m_pPhone->PickAndDial();
      break;
    case cSpeedDial:
      m_pPhone->ShowSpeedDialMenu();
      // The menu took the pen's own release.
      PostMessage(WM_LBUTTONUP, 0, static_cast<LPARAM>(MAKELONG(point.x, point.y)));
      break;
    case cHistory:
      m_pPhone->ShowCallHistory();
      break;
    default:
      if (button <= cBackspace) KeyInput(kButtonKeys[button]);
      break;
  }
}

void CSimplePhoneView::OnLButtonUp(UINT, CPoint) {
  if (!m_hWnd) return;
  const int released = m_pressed;
  m_pressed = 0;
  if (released == cSend) {
    if (GetTickCount() - m_sendPressedAt < kHistoryHold) {
      KeyInput(u'\r');
    } else {
      ReleaseCapture();
      m_pPhone->ShowCallHistory();
      return;
    }
  }
  if (!m_hWnd) return;
  StartIdleTimer();
  ReleaseCapture();
  InvalidateRect(nullptr, FALSE);
}

void CSimplePhoneView::OnTimer(UINT_PTR id) {
  if (id == kIdleTimer && m_pressed == cZero) {
    // Held: the "0" just typed becomes "+".
    if (m_entry) {
      m_entry->OnKey(u'\b');
      m_entry->OnKey(u'+');
    }
    StopTimers();
    return;
  }
  if (id == kIdleTimer || id == kBusyTimer) {
    StopTimers();
    ReturnToIdle();
  }
}

void CSimplePhoneView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key != VK_UP && key != VK_DOWN) {
    CWnd::OnKeyUp(key, repeat, flags);
    return;
  }
  if (m_locked) {
    ShowLocked(false);
    return;
  }
  const int result = m_entry ? m_entry->OnKey(static_cast<int>(key)) : 0;
  if (result == 0 || result == CDisplayEntry::kNotForEntry) m_pPhone->StepSpeakerVolume(key == VK_UP ? 1 : -1);
}

void CSimplePhoneView::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  HDC memory = CreateCompatibleDC(dc.m_hDC);
  HBITMAP buffer = CreateCompatibleBitmap(dc.m_hDC, client.Width(), client.Height());
  HGDIOBJ old = SelectObject(memory, buffer);
  m_skin.Paint(memory, client, m_pressed);
  const RECT& dirty = dc.m_ps.rcPaint;
  BitBlt(dc.m_hDC, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, memory, dirty.left,
         dirty.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(buffer);
  DeleteDC(memory);
}

LRESULT CSimplePhoneView::OnViewActivated(WPARAM, LPARAM) {
  ApplyLockState();
  SHSipPreference(m_pPhone->m_hWnd, SIP_FORCEDOWN);
  SetFocus();
  const CString& path = VoicePreferences().m_skinPath;
  if (m_skin.IsOtherSkin(path.IsEmpty() ? kDefaultVoiceSkinPath : static_cast<LPCWSTR>(path))) {
    LoadPreferredSkin();
    m_skin.SetDisplayEntry(m_entry.get());
    Refresh();
  }
  TellToolkitIdle(m_entry && m_entry->GetCallIndex() == 0);
  return 0;
}

LRESULT CSimplePhoneView::OnViewDeactivated(WPARAM, LPARAM) {
  if (m_pressed) {
    ReleaseCapture();
    m_pressed = 0;
  }
  TellToolkitIdle(false);
  return 0;
}
