/*
 * Creates the host window and swaps the dialogs on it. SetStatus() keeps either the PIN dialog or
 * the status page, not both, and reuses the present one where it can; ShowEmergency() replaces
 * both. Dialogs are let go through RetireWindow(), because the switch may be started by a key of
 * the dialog that is being replaced.
 */
#include "PhoneStateWnd.h"

#include "EmergencyCallDlg.h"
#include "PhoneStateIds.h"
#include "PinDlg.h"
#include "RetiredWindows.h"
#include "StartupStatusDlg.h"
#include "afx/CString.h"
#include "win32/aygshell.h"

namespace {

constexpr WCHAR kHostClass[] = u"HalcyonDeckPhoneState";
constexpr int kPinStatus = 13;
constexpr int kPukStatus = 14;
constexpr int kPoweringDown = 2;

void registerHostClass() {
  WNDCLASSW info{};
  // A class already registered is left alone, so a second host can be made in the same run.
  if (GetClassInfoW(AfxGetInstanceHandle(), kHostClass, &info)) return;
  info.lpfnWndProc = DefWindowProcW;
  info.hInstance = AfxGetInstanceHandle();
  info.lpszClassName = kHostClass;
  RegisterClassW(&info);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPhoneStateWnd, CWnd)
  ON_WM_ACTIVATE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CPhoneStateWnd::CPhoneStateWnd() {
  registerHostClass();
  CString title;
  title.LoadString(IDS_SCREEN_TITLE);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // The window leaves one caption height free at the top and one at the bottom: with a screen 320
  // high and a caption of 26 it starts at 26 and is 320 - 52 = 268 high.
  if (!CreateEx(0, kHostClass, title, WS_VISIBLE, 0, caption, GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN) - 2 * caption, nullptr, nullptr, nullptr)) {
    return;
  }
  SHINITDLGINFO info{SHIDIM_FLAGS, m_hWnd, SHIDIF_FULLSCREENNOMENUBAR};
  SHInitDialog(&info);
}

CPhoneStateWnd::~CPhoneStateWnd() {
  DestroyPin();
  DestroyStatus();
  RetireWindow(m_emergency);
  m_emergency = nullptr;
  if (m_hWnd) DestroyWindow();
}

void CPhoneStateWnd::DestroyPin() {
  RetireWindow(m_pin);
  m_pin = nullptr;
}

void CPhoneStateWnd::DestroyStatus() {
  RetireWindow(m_status);
  m_status = nullptr;
}

void CPhoneStateWnd::SetStatus(int status) {
  if (status == kPinStatus || status == kPukStatus) {
    DestroyStatus();
    if (m_pin) {
      // The library repeats the status with every command the locked SIM
      // refuses: only a change between PIN and PUK starts the entry anew,
      // or the digits being typed would be lost.
      if (m_pin->Mode() != status) m_pin->SetMode(status);
    } else {
      m_pin = new CPinDlg(this, status);
      // A dialog that could not be created is dropped, so the next status tries again with a new
      // one.
      if (!m_pin->CreateOnHost()) DestroyPin();
    }
  } else {
    DestroyPin();
    // Powering down starts with a new page instead of updating the old one.
    if (status == kPoweringDown) DestroyStatus();
    if (m_status) {
      m_status->SetStatus(status);
    } else {
      m_status = new CStartupStatusDlg(this, status);
      if (!m_status->CreateOnHost()) DestroyStatus();
    }
  }
  SetForegroundWindow();
}

void CPhoneStateWnd::ShowEmergency() {
  DestroyPin();
  DestroyStatus();
  if (m_emergency) return;
  m_emergency = new CEmergencyCallDlg(this);
  if (!m_emergency->CreateOnHost()) {
    RetireWindow(m_emergency);
    m_emergency = nullptr;
  }
}

void CPhoneStateWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  if (state != WA_INACTIVE) SHFullScreen(m_hWnd, SHFS_HIDESIPBUTTON);
}

void CPhoneStateWnd::OnSetFocus(CWnd* previous) {
  CWnd::OnSetFocus(previous);
  // The keypad types into the focused window, so focus given to the host is passed on to the code
  // field.
  if (m_pin) m_pin->FocusCode();
}
