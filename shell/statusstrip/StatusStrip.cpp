#include "StatusStrip.h"

#include <string>

#include "DeviceModel.h"
#include "Library.h"
#include "MessageContainer.h"
#include "Sms.h"
#include "afx/Gdi.h"
#include "afx/ModuleState.h"
#include "win32/menus.h"
#include "win32/messagebox.h"
#include "win32/process.h"
#include "win32/sound.h"
#include "win32/registry.h"

using namespace statusstrip;

namespace {

constexpr WCHAR kTaskBarClass[] = u"HHTaskBar";
constexpr WCHAR kStripName[] = u"Statusstrip";
constexpr WCHAR kHiddenClass[] = u"StatusstripHiddenWindow";
constexpr int kStripWidth = 58;
constexpr UINT kStripId = 10;
constexpr UINT_PTR kAnimationTimer = 1;
constexpr UINT kAnimationPeriodMs = 800;
constexpr UINT kColourChanged = WM_APP + 1;
// The settings-change parameter on which the shell's colours may have changed.
constexpr WPARAM kColourSetting = 242;
constexpr COLORREF kDefaultBackground = 0x009C2000;
constexpr DWORD kControlPanelFailed = 4200;
constexpr int kGprsHome = 1, kGprsRoaming = 5;

int RightOffset() {
  if (!IsRecentOsBuild()) return 83;
  const int model = GetDeviceModel();
  return model == 4 || model == 6 ? 104 : 101;
}

// Passes the platform's settings-change broadcast on to the strip.
LRESULT HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTINGCHANGE && wParam == kColourSetting) {
    if (HWND strip = reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWL_USERDATA))) {
      PostMessageW(strip, kColourChanged, 0, 0);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateHiddenWindow(HWND strip) {
  WNDCLASSW windowClass{};
  if (!GetClassInfoW(AfxGetInstanceHandle(), kHiddenClass, &windowClass)) {
    windowClass.lpfnWndProc = HiddenWindowProc;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.lpszClassName = kHiddenClass;
    RegisterClassW(&windowClass);
  }
  HWND hidden = CreateWindowExW(0, kHiddenClass, kHiddenClass, WS_POPUP, -100, -100, 0, 0, nullptr, nullptr,
                                AfxGetInstanceHandle(), nullptr);
  if (hidden) SetWindowLongPtrW(hidden, GWL_USERDATA, reinterpret_cast<LONG_PTR>(strip));
  return hidden;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStatusStrip, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_TIMER()
  ON_MESSAGE(kColourChanged, OnColourChanged)
END_MESSAGE_MAP()

CStatusStrip::CStatusStrip() {
  HWND taskBar = FindWindowW(kTaskBarClass, nullptr);
  if (!taskBar) return;
  m_rightOffset = RightOffset();
  RECT bar{};
  ::GetClientRect(taskBar, &bar);
  RECT strip = bar;
  strip.right = bar.right - m_rightOffset;
  strip.left = strip.right - kStripWidth;
  LPCWSTR windowClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (!CreateEx(0, windowClass, kStripName, WS_CHILD | WS_VISIBLE, strip, CWnd::FromHandle(taskBar), kStripId)) {
    return;
  }
  eventBatteryStatusChanged(GSM::Device::cHandheld);
  RecountUnread();
  Invalidate(TRUE);
}

CStatusStrip::~CStatusStrip() {
  if (m_hWnd) {
    if (m_timerRunning) KillTimer(kAnimationTimer);
    m_timerRunning = false;
    if (m_hiddenWindow) ::DestroyWindow(m_hiddenWindow);
    m_hiddenWindow = nullptr;
    DestroyWindow();
  }
}

int CStatusStrip::OnCreate(LPCREATESTRUCT) {
  m_hiddenWindow = CreateHiddenWindow(m_hWnd);
  ReadBackgroundColour();
  return 0;
}

void CStatusStrip::ReadBackgroundColour() {
  if (!IsRecentOsBuild()) {
    m_background = GetSysColor(COLOR_ACTIVECAPTION);
    return;
  }
  m_background = kDefaultBackground;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Color", 0, 0, &key) != ERROR_SUCCESS) return;
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueExW(key, u"8", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof value) {
    m_background = value;
  }
  RegCloseKey(key);
}

BOOL CStatusStrip::OnEraseBkgnd(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  HBRUSH brush = CreateSolidBrush(m_background);
  FillRect(dc->GetSafeHdc(), &client, brush);
  DeleteObject(brush);
  return TRUE;
}

void CStatusStrip::OnPaint() {
  CPaintDC dc(this);
  m_phoneState.Draw(dc);
  m_jacketBattery.Draw(dc);
  m_handheldBattery.Draw(dc);
  m_signal.Draw(dc);
}

LRESULT CStatusStrip::OnColourChanged(WPARAM, LPARAM) {
  ReadBackgroundColour();
  Invalidate(TRUE);
  return 0;
}

void CStatusStrip::Refresh(const CIconSet& set) {
  Invalidate(TRUE);
  if (set.IsAnimated() && !m_timerRunning) {
    SetTimer(kAnimationTimer, kAnimationPeriodMs, nullptr);
    m_timerRunning = true;
  }
}

void CStatusStrip::OnTimer(UINT_PTR id) {
  if (id != kAnimationTimer) return;
  bool advanced = false;
  for (CIconSet* set : {&m_signal, &m_handheldBattery, &m_jacketBattery, &m_phoneState}) advanced |= set->Advance();
  if (advanced) {
    Invalidate(TRUE);
  } else {
    KillTimer(kAnimationTimer);
    m_timerRunning = false;
  }
}

void CStatusStrip::eventSignalStrengthChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd) return;
  const int bars = SignalBars(GSM::device.getSignalStrength());
  if (bars == m_bars && !m_signal.IsEmpty()) return;
  m_bars = bars;
  m_signal.SetIcons(AfxGetInstanceHandle(), {SignalIcon(m_mode, m_bars)});
  Refresh(m_signal);
}

void CStatusStrip::eventBatteryStatusChanged(GSM::Device::Battery battery) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd) return;
  const int which = battery == GSM::Device::cJacket ? 1 : 0;
  const std::vector<UINT> frames =
      m_batteries[which].Update(which, GSM::device.isCharging(battery), GSM::device.getBatteryLevel(battery));
  if (frames.empty()) return;
  CIconSet& set = which == 1 ? m_jacketBattery : m_handheldBattery;
  set.SetIcons(AfxGetInstanceHandle(), frames);
  Refresh(set);
}

void CStatusStrip::eventStatusChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd) return;
  m_phoneState.SetIcons(AfxGetInstanceHandle(), PhoneStateIcons(GSM::device.getStatus()));
  Refresh(m_phoneState);
}

void CStatusStrip::eventNetStatusChanged(GSM::Device::Net net) {
  if (!m_hWnd || net != GSM::Device::cGprs) return;
  const int status = GSM::device.getNetStatus(GSM::Device::cGprs);
  const bool registered = status == kGprsHome || status == kGprsRoaming;
  SetMode(registered ? (m_mode | kModeGprs) : (m_mode & ~kModeGprs));
}

void CStatusStrip::eventMessageStatusChanged(int32_t id, GSM::Message::Status status) {
  if (!m_hWnd) return;
  if (GSM::sms.isOutbox(id) || status != GSM::Message::cUnread) {
    RecountUnread();
  } else {
    SetMode(m_mode | kModeUnread);
  }
}

void CStatusStrip::RecountUnread() {
  const bool unread = GSM::sms.countUnread() > 0;
  SetMode(unread ? (m_mode | kModeUnread) : (m_mode & ~kModeUnread));
}

void CStatusStrip::SetMode(int mode) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (mode == m_mode && !m_signal.IsEmpty()) return;
  const bool unreadCleared = (m_mode & kModeUnread) && !(mode & kModeUnread);
  m_mode = mode;
  // The modem's new-message indication goes with the last unread message.
  if (unreadCleared) GSM::device.requestClnmi(1);
  m_signal.SetIcons(AfxGetInstanceHandle(), {SignalIcon(m_mode, m_bars)});
  Refresh(m_signal);
}

void CStatusStrip::OnLButtonDown(UINT, CPoint point) {
  HMENU menu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kMenu));
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!popup) {
    if (menu) DestroyMenu(menu);
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  RECT client;
  GetClientRect(&client);
  POINT at{point.x, client.bottom};
  ClientToScreen(&at);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_TOPALIGN | TPM_RETURNCMD, at.x, at.y, 0, m_hWnd, nullptr));
  DestroyMenu(menu);
  const GSM::Result result = RunCommand(command);
  if (!result.isOk()) MessageBoxW(m_hWnd, result.getErrorMessage(), nullptr, MB_OK);
}

GSM::Result CStatusStrip::RunCommand(UINT command) {
  switch (command) {
    case kOpenLauncher: return GSM::executeService(GSM::cLauncher);
    case kOpenPhoneBook: return GSM::executeService(GSM::cPhoneBook);
    case kOpenVoice: return GSM::executeService(GSM::cPhone);
    case kOpenSms: return GSM::executeService(GSM::cMessages);
    case kOpenControlPanel: {
      std::u16string arguments = u"Linkpanel.cpl";
      PROCESS_INFORMATION started{};
      if (!CreateProcessW(u"ctlpnl", arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                          &started)) {
        return GSM::Result(0, kControlPanelFailed, GSM::Result::cStringId);
      }
      if (started.hThread) CloseHandle(started.hThread);
      if (started.hProcess) CloseHandle(started.hProcess);
      return GSM::Result();
    }
    default: return GSM::Result();
  }
}
