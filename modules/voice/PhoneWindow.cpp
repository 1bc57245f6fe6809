#include "PhoneWindow.h"

#include "AdvancedPhoneDlg.h"
#include "SimplePhoneView.h"
#include "CallHistory.h"
#include "CallWaiting.h"
#include "CallHistoryView.h"
#include "Device.h"
#include "Io.h"
#include "Library.h"
#include "MainPreferences.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "toolkit/SimToolkitDlg.h"
#include "afx/CMenu.h"
#include "afx/CWinApp.h"
#include "hdk/TitleBar.h"
#include "win32/commandbar.h"
#include "win32/menus.h"
#include "settings/VoiceSettingsSheet.h"
#include "win32/messagebox.h"

namespace {

// The input panel's setting.
constexpr UINT kSettingInputPanel = 224;
// A "+CME ERROR: 2" (no connection to the phone) is shown as error 3, and
// with the function "Cannot dial" when the result names none.
constexpr short kCannotDial = 4122;

// The views, as the phone window knows them.
void SendView(CWnd* view, UINT message) {
  if (view && view->m_hWnd) view->SendMessage(message);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPhoneWindow, CWnd)
  ON_WM_CREATE()
  ON_WM_ACTIVATE()
  ON_WM_SETTINGCHANGE()
  ON_COMMAND(IDOK, OnOk)
  ON_COMMAND_RANGE(ID_VOICE_SETTINGS, ID_INFO, OnCommandRange)
  ON_COMMAND_RANGE(ID_EMERGENCY, ID_SPEED_DIAL, OnCommandRange)
  ON_COMMAND_RANGE(ID_ADVANCED_MODE, ID_ADVANCED_MODE, OnCommandRange)
  ON_COMMAND_RANGE(ID_SIMPLE_MODE, ID_PICK_AND_DIAL, OnCommandRange)
  ON_COMMAND_RANGE(ID_FAVORITE_FIRST, ID_SIM_TOOLKIT, OnCommandRange)
  ON_MESSAGE(WM_DIAL_HISTORY_CALL, OnDialHistoryCall)
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

CPhoneWindow::CPhoneWindow() {
  m_activateInfo.cbSize = sizeof(m_activateInfo);
  m_simpleMode = VoicePreferences().m_simpleModeAtStart != 0;
  m_maxVolume = GSM::Phone::getMaxSpeakerVolume();
  m_volumeStep = m_maxVolume > 10 ? m_maxVolume / 10 : 1;
}

CPhoneWindow::~CPhoneWindow() {
  DeleteView(m_pCurrentView);
  DeleteView(m_pParkedView);
  if (m_pOwner) {
    if (m_pOwner->m_hWnd) m_pOwner->DestroyWindow();
    delete m_pOwner;
  }
}

CPhoneWindow* CPhoneWindow::CreatePhoneWindow() {
  CVoiceApp& app = GetVoiceApp();
  auto* window = new CPhoneWindow;
  window->m_pOwner = new CWnd;
  if (!window->m_pOwner->CreateEx(0, AfxRegisterWndClass(0), LoadText(IDS_VOICE), 0, 0, 0, 0, 0, nullptr, nullptr)) {
    window->m_reportIdleOnDestroy = false;
    delete window;
    return nullptr;
  }
  app.m_pPhoneWindow = window;
  app.m_pMainWnd = window;
  // The owner has no place of its own: the phone window takes the screen
  // between the title bar and the menu bar.
  const int top = GetSystemMetrics(SM_CYCAPTION);
  const int height = GetSystemMetrics(SM_CYSCREEN) - top - GetSystemMetrics(SM_CYMENU);
  if (!window->CreateEx(WS_EX_CAPTIONOKBTN, AfxRegisterWndClass(0), nullptr, WS_POPUP | WS_VISIBLE, 0, top,
                        GetSystemMetrics(SM_CXSCREEN), height, window->m_pOwner->m_hWnd, nullptr)) {
    app.m_pPhoneWindow = nullptr;
    app.m_pMainWnd = nullptr;
    window->m_reportIdleOnDestroy = false;
    delete window;
    return nullptr;
  }
  return window;
}

void CPhoneWindow::DestroyPhoneWindow() {
  DeleteView(m_pCurrentView);
  DeleteView(m_pParkedView);
  if (m_ussdDialog.m_hWnd) m_ussdDialog.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

void CPhoneWindow::DeleteView(CWnd*& view) {
  if (!view) return;
  CWnd* gone = view;
  view = nullptr;
  if (gone->m_hWnd) gone->DestroyWindow();
  delete gone;
}

int CPhoneWindow::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  if (!m_commandBar.CreateEx(this)) return -1;
  ShowPhoneView();
  return 0;
}

void CPhoneWindow::PostNcDestroy() {
  CVoiceApp& app = GetVoiceApp();
  if (app.m_pPhoneWindow == this && m_reportIdleOnDestroy) {
    m_reportIdleOnDestroy = false;
    GSM::moduleIdle(app.m_pModuleRecord);
  }
}

void CPhoneWindow::Activate() {
  if (m_simToolkitShown) {
    BringToFront();
  } else {
    ShowPhoneView();
  }
}

void CPhoneWindow::BringToFront() {
  CWnd* foreground = GetForegroundWindow();
  if (foreground == this || (m_pCurrentView && m_pCurrentView->m_hWnd && foreground == m_pCurrentView)) return;
  if (m_pCurrentView && m_pCurrentView->m_hWnd && !(m_pCurrentView->GetStyle() & WS_CHILD)) {
    m_pCurrentView->SetForegroundWindow();
  } else {
    SetForegroundWindow();
  }
}

void CPhoneWindow::ShowPhoneView() {
  EnableWindow(TRUE);
  BringToFront();
  if (m_pParkedView) {
    CloseCurrentView();
    m_pCurrentView = m_pParkedView;
    m_pParkedView = nullptr;
    m_pCurrentView->ShowWindow(SW_SHOW);
  } else if (!m_pCurrentView) {
    if (m_simpleMode) {
      auto* view = new CSimplePhoneView(this);
      if (view->CreateView()) {
        m_pCurrentView = view;
      } else {
        delete view;
        m_simpleMode = false;
      }
    }
    if (!m_simpleMode) {
      auto* dialog = new CAdvancedPhoneDlg(this);
      if (dialog->CreateDialogView()) {
        m_pCurrentView = dialog;
      } else {
        delete dialog;
      }
    }
  }
  LayoutView();
  m_simToolkitAllowed = true;
  SendView(m_pCurrentView, WM_VIEW_ACTIVATED);
  GSM::setActiveService(GSM::cPhone);
  UpdateAutomaticMode();
}

void CPhoneWindow::CloseCurrentView() {
  if (!m_pParkedView && m_pCurrentView && m_pCurrentView->m_hWnd) {
    SendMessage(WM_CANCELMODE);
    m_pCurrentView->ShowWindow(SW_HIDE);
    m_pParkedView = m_pCurrentView;
    GSM::setActiveService(GSM::cNoService);
  } else {
    DeleteView(m_pCurrentView);
  }
  m_pCurrentView = nullptr;
  if (m_simToolkitShown) {
    if (GSM::simToolkit) GSM::simToolkit->leaveToolkit();
    m_simToolkitShown = false;
  }
}

void CPhoneWindow::LayoutView() {
  if (!m_pCurrentView || !m_pCurrentView->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_pCurrentView->MoveWindow(&client, TRUE);
}

void CPhoneWindow::ToggleMode() {
  if (!IsPhoneViewShown()) return;
  m_simpleMode = !m_simpleMode;
  if (!m_autoAdvanced) VoicePreferences().m_simpleModeAtStart = m_simpleMode ? 1 : 0;
  DeleteView(m_pCurrentView);
  ShowPhoneView();
}

void CPhoneWindow::eventCurrentCallsChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  UpdateAutomaticMode();
}

void CPhoneWindow::UpdateAutomaticMode() {
  int count = 0;
  for (int index = 1; index <= 7; ++index) {
    GSM::Call* call = GSM::Phone::getCallByIndex(index);
    if (!call) continue;
    const int state = call->getState();
    count += state == GSM::Call::cHeld || state == 7 ? 2 : state == GSM::Call::cNoCall ? 0 : 1;
  }
  // The switch happens only while the phone view is in front: a flag set
  // while another view is shown would later switch the wrong way. The
  // phone view coming back looks again.
  if (!IsPhoneViewShown() || !m_pCurrentView) return;
  if (count >= 2 && m_simpleMode) {
    m_autoAdvanced = true;
    ToggleMode();
  } else if (count < 2 && m_autoAdvanced) {
    m_autoAdvanced = false;
    ToggleMode();
  }
}

bool CPhoneWindow::CanDial() {
  for (int index = 1; index <= 7; ++index) {
    const int state = GSM::Phone::getState(index);
    if (m_simpleMode && state == GSM::Call::cActive) return false;
    if (state == GSM::Call::cIncoming || state == GSM::Call::cOutgoing) return false;
  }
  return !DialGuard().IsPending();
}

bool CPhoneWindow::DialNumber(LPCWSTR number) {
  if (!CanDial()) return false;
  if (m_pParkedView) ShowPhoneView();
  SetRedialNumber(number);
  GSM::Result result = GSM::Phone::makeCall(number);
  if (result.isOk()) {
    DialGuard().Set(result.command());
    return true;
  }
  GSM::Io::showErrorMessage(result);
  return false;
}

bool CPhoneWindow::DialContact(GSM::Contact* contact) {
  if (!CanDial()) return false;
  if (m_pParkedView) ShowPhoneView();
  if (contact) SetRedialNumber(contact->getName(0, 1, false, nullptr));
  GSM::Result result = GSM::Phone::makeCall(contact);
  if (result.isOk()) {
    DialGuard().Set(result.command());
    return true;
  }
  GSM::Io::showErrorMessage(result);
  return false;
}

void CPhoneWindow::StepSpeakerVolume(int direction) {
  int volume = GSM::Phone::getSpeakerVolume() + m_volumeStep * direction;
  if (volume < 0) volume = 0;
  if (volume > m_maxVolume) volume = m_maxVolume;
  GSM::Result result = GSM::Phone::setSpeakerVolume(volume);
  if (result.isOk()) {
    PlaySoundAtVolume(volume, u"", 0);
  } else {
    GSM::Io::showErrorMessage(result);
  }
}

void CPhoneWindow::ShowSpeedDialMenu() {
  CMenu menu;
  if (!menu.LoadMenu(IDM_SPEED_DIAL)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  GSM::MainPreferences* preferences = MainPreferences();
  LPCWSTR mailbox = preferences ? preferences->getVoiceMailboxNumber() : nullptr;
  if (!mailbox || !mailbox[0]) popup->EnableMenuItem(ID_VOICEMAIL, MF_BYCOMMAND | MF_GRAYED);
  const CFavoriteList& favorites = VoicePreferences().m_favorites;
  if (favorites.GetCount() > 0) {
    popup->AppendMenu(MF_SEPARATOR, 0, nullptr);
    for (int i = 0; i < favorites.GetCount(); ++i) {
      if (favorites.GetNumber(i).IsEmpty()) continue;
      const CString& name = favorites.GetName(i).IsEmpty() ? favorites.GetNumber(i) : favorites.GetName(i);
      popup->AppendMenu(MF_STRING, ID_FAVORITE_FIRST + i, name);
    }
  }
  const DWORD position = GetMessagePos();
  popup->TrackPopupMenu(TPM_BOTTOMALIGN | TPM_LEFTALIGN, GET_X_LPARAM(position), GET_Y_LPARAM(position), this);
  menu.DestroyMenu();
}

void CPhoneWindow::PickAndDial() {
  if (!GSM::isServiceAvailable(GSM::cPhoneBook) || !CanDial()) return;
  GSM::Result result = pickContact(m_hWnd, u"");
  if (!result.isOk()) GSM::Io::showErrorMessage(result);
}

void CPhoneWindow::eventPickedContact(GSM::Contact* contact) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (contact && m_hWnd) DialContact(contact);
}

void CPhoneWindow::ShowCallHistory() {
  m_simToolkitAllowed = true;
  CloseCurrentView();
  auto* view = new CCallHistoryView(this);
  if (!view->CreateView()) {
    delete view;
    ShowPhoneView();
    return;
  }
  m_pCurrentView = view;
  SendView(m_pCurrentView, WM_VIEW_ACTIVATED);
  LayoutView();
}

void CPhoneWindow::ShowVoiceSettings() {
  // The settings' pages put their own menus where the Tools menu was: the
  // SIM's entry has no place there.
  m_simToolkitAllowed = false;
  CloseCurrentView();
  CWnd* sheet = OpenVoiceSettings(this);
  if (!sheet) {
    ShowPhoneView();
    return;
  }
  m_pCurrentView = sheet;
  LayoutView();
}

void CPhoneWindow::SetMenuBar(UINT menuBarId, UINT buttonsId) {
  m_hToolsMenu = nullptr;
  // The buttons of the menu bar before go with it.
  for (int i = static_cast<int>(m_commandBar.SendMessage(TB_BUTTONCOUNT)) - 1; i >= 0; --i) {
    m_commandBar.SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(i));
  }
  if (menuBarId) {
    m_commandBar.InsertMenuBar(menuBarId);
    if (CMenu* bar = m_commandBar.GetMenu()) m_hToolsMenu = ::GetSubMenu(bar->m_hMenu, 0);
  } else {
    m_commandBar.InsertMenuBar(0);
  }
  if (buttonsId) m_commandBar.LoadToolBar(buttonsId);
  EnableMenuCommand(ID_NETWORK_SETTINGS, GSM::isServiceAvailable(GSM::cCallForwarding));
  EnableMenuCommand(ID_SIM_PHONEBOOK, GSM::isServiceAvailable(GSM::cSimPhoneBook));
  eventSimToolkitSetup();
}

void CPhoneWindow::HideMenuButton(UINT command, bool hide) { m_commandBar.SendMessage(TB_HIDEBUTTON, command, hide); }

void CPhoneWindow::SetMenuButtonInfo(UINT command, BYTE style, BYTE state) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE | TBIF_STATE;
  info.fsStyle = style;
  info.fsState = state;
  m_commandBar.SendMessage(TB_SETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info));
}

void CPhoneWindow::EnableMenuCommand(UINT command, bool enable) {
  if (m_hToolsMenu) ::EnableMenuItem(m_hToolsMenu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void CPhoneWindow::eventSimToolkitSetup() {
  if (!m_hWnd || !m_simToolkitAllowed || !m_hToolsMenu) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SendMessage(WM_CANCELMODE);
  if (::RemoveMenu(m_hToolsMenu, ID_SIM_TOOLKIT, MF_BYCOMMAND)) ::RemoveMenu(m_hToolsMenu, 0, MF_BYPOSITION);
  LPCWSTR title = GSM::simToolkit ? GSM::simToolkit->getMainMenuTitle() : nullptr;
  if (title) {
    ::InsertMenuW(m_hToolsMenu, 0, MF_BYPOSITION | MF_STRING, ID_SIM_TOOLKIT, title);
    ::InsertMenuW(m_hToolsMenu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  }
}

void CPhoneWindow::eventSimToolkit() {
  if (!m_hWnd || !GSM::simToolkit) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const int kind = GSM::simToolkit->getCommandKind();
  const bool toShow = kind >= 1 && kind <= 3;
  if (m_simToolkitShown) {
    if (!toShow) ShowPhoneView();
    return;
  }
  if (!toShow) return;
  CloseCurrentView();
  auto* dialog = new CSimToolkitDlg(this);
  if (!dialog->CreateView()) {
    delete dialog;
    GSM::simToolkit->leaveToolkit();
    ShowPhoneView();
    return;
  }
  m_pCurrentView = dialog;
  LayoutView();
  SendView(m_pCurrentView, WM_VIEW_ACTIVATED);
  m_simToolkitShown = true;
}

BOOL CPhoneWindow::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  if (id != IDOK && m_pCurrentView && m_pCurrentView->m_hWnd &&
      m_pCurrentView->OnCmdMsg(id, code, extra, handlerInfo)) {
    return TRUE;
  }
  return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// The module's help path: the phone's topic, or the settings' while the
// settings sheet is open (the sheet swaps it).
LRESULT CPhoneWindow::OnHelp(WPARAM, LPARAM) {
  GetVoiceApp().WinHelp();
  return TRUE;
}

void CPhoneWindow::OnOk() {
  if (IsPhoneViewShown()) {
    GSM::moduleIdle(GetVoiceApp().m_pModuleRecord);
  } else {
    ShowPhoneView();
  }
}

void CPhoneWindow::OnCommandRange(UINT id) {
  switch (id) {
    case ID_CALL_HISTORY:
      ShowCallHistory();
      break;
    case ID_VOICE_SETTINGS:
      ShowVoiceSettings();
      break;
    case ID_NETWORK_SETTINGS:
    case ID_SIM_PHONEBOOK: {
      GSM::Result result =
          GSM::executeService(id == ID_NETWORK_SETTINGS ? GSM::cCallForwarding : GSM::cSimPhoneBook);
      if (!result.isOk()) GSM::Io::showErrorMessage(result);
      break;
    }
    case ID_SIMPLE_MODE:
    case ID_ADVANCED_MODE:
      ToggleMode();
      break;
    case ID_INFO:
      ShowAbout();
      break;
    case ID_PICK_AND_DIAL:
      PickAndDial();
      break;
    case ID_SPEED_DIAL:
      ShowSpeedDialMenu();
      break;
    case ID_EMERGENCY:
      if (MessageBoxW(m_hWnd, LoadText(IDS_ASK_EMERGENCY), LoadText(IDS_VOICE), MB_YESNO | MB_ICONQUESTION) ==
          IDYES) {
        GSM::Result result = GSM::Phone::makeEmergencyCall();
        if (result.isOk()) {
          DialGuard().Set(result.command());
        } else {
          GSM::Io::showErrorMessage(result);
        }
      }
      break;
    case ID_SIM_TOOLKIT:
      m_simToolkitAllowed = false;
      if (GSM::simToolkit) GSM::simToolkit->enterToolkit();
      break;
    case ID_VOICEMAIL:
      if (GSM::MainPreferences* preferences = MainPreferences()) DialNumber(preferences->getVoiceMailboxNumber());
      break;
    default:
      if (id >= ID_FAVORITE_FIRST && id <= ID_FAVORITE_LAST) {
        const CFavoriteList& favorites = VoicePreferences().m_favorites;
        const int slot = static_cast<int>(id - ID_FAVORITE_FIRST);
        if (slot < favorites.GetCount()) DialNumber(favorites.GetNumber(slot));
      }
      break;
  }
}

void CPhoneWindow::ShowAbout() {
  // The about screen lives in the product-information library; without it
  // there is nothing to show.
  using ShowAboutScreen = INT_PTR (*)(HWND);
  if (HMODULE about = LoadLibraryW(u"Aboutbox.dll")) {
    if (auto show = reinterpret_cast<ShowAboutScreen>(GetProcAddressW(about, u"ShowAboutDialog"))) show(m_hWnd);
    FreeLibrary(about);
  }
}

LRESULT CPhoneWindow::OnDialHistoryCall(WPARAM, LPARAM id) {
  GSM::CallHistory* history = GSM::Phone::getCallHistory();
  GSM::Call* call = history ? history->getCall(GSM::Call::Id(static_cast<uint32_t>(id))) : nullptr;
  if (!call) return 0;
  // The number is taken before the dial: the phone view replaces the
  // history, and the history may change under the call.
  const CString number = call->getContact()->getName(0, 1, false, nullptr);
  if (DialContact(call->getContact())) {
    if (GSM::MissedCalls* missed = GSM::Phone::getMissedCalls()) missed->removeNumber(number);
  }
  return 0;
}

void CPhoneWindow::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  SHHandleWMActivate(m_hWnd, MAKEWPARAM(state, minimized), other ? reinterpret_cast<LPARAM>(other->m_hWnd) : 0,
                     &m_activateInfo, 0);
  const bool active = state != WA_INACTIVE;
  GSM::setActiveService(active && IsPhoneViewShown() ? GSM::cPhone : GSM::cNoService);
  SendView(m_pCurrentView, active ? WM_VIEW_ACTIVATED : WM_VIEW_DEACTIVATED);
}

void CPhoneWindow::OnSettingChange(UINT flags, LPCWSTR section) {
  SHHandleWMSettingChange(m_hWnd, flags, reinterpret_cast<LPARAM>(section), &m_activateInfo);
  if (flags == kSettingInputPanel) LayoutView();
}

void CPhoneWindow::ShowFailure(const GSM::Result& result) {
  if (result.source() == GSM::Result::cCmeError && result.errorCode() == 2) {
    GSM::Io::showErrorMessage(
        GSM::Result(result.functionCode() ? result.functionCode() : kCannotDial, 3, GSM::Result::cCmeError));
  } else {
    GSM::Io::showErrorMessage(result);
  }
}

void CPhoneWindow::eventFailure(GSM::Result& result) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ShowFailure(result);
}

void CPhoneWindow::eventFailure(const GSM::Result& result) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ShowFailure(result);
}

void CPhoneWindow::eventStatusChanged() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  using SS = GSM::SupplementaryServices;
  const SS::Status status = SS::getUssdStatus();
  if (status == SS::cWaitingForNetwork) {
    // The request has no time limit of its own: the pop-up stays until the
    // network answers or the user cancels.
    m_ussdDialog.ShowTimed(IDD_USSD_WORKING, 0xFFFFFFFFu, nullptr);
    return;
  }
  CString message;
  LPCWSTR network = SS::getNetworkString();
  if (network && network[0]) {
    message = network;
  } else if (status == SS::cIdle) {
    switch (SS::getIdleReason()) {
      case 1: message = LoadText(IDS_USSD_COMMAND_ERROR); break;
      case 2: message = LoadText(IDS_USSD_OTHER_CLIENT); break;
      case 3: message = LoadText(IDS_USSD_NOT_SUPPORTED); break;
      case 4: message = LoadText(IDS_USSD_TIMED_OUT); break;
      default: break;
    }
  } else if (status == SS::cWaitingForUser) {
    message = LoadText(IDS_USSD_MORE);
  }
  if (status != SS::cIdle && status != SS::cWaitingForUser) message.Empty();
  if (m_ussdDialog.m_hWnd) m_ussdDialog.OnCancel();
  if (!message.IsEmpty()) GSM::Io::showErrorMessage(message);
}

void CPhoneWindow::eventServiceCompleted(GSM::SupplementaryServices::Code code,
                                         GSM::SupplementaryServices::Action action) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  if (code == GSM::SupplementaryServices::cCallWaiting) {
    int enabled = action == 1 ? 2 : action == 2 ? 3 : 0;
    if (action == 3) enabled = GSM::CallWaiting::getStatus();
    if (enabled == 2) text = LoadText(IDS_WAITING_ENABLED);
    if (enabled == 3) text = LoadText(IDS_WAITING_DISABLED);
  } else if (code == GSM::SupplementaryServices::cImei && action == 3) {
    LPCWSTR imei = GSM::device.getInformation(GSM::Device::cSerialNumber);
    text.Format(LoadText(IDS_IMEI), imei ? imei : u"");
  }
  if (!text.IsEmpty()) MessageBoxW(m_hWnd, text, u"", MB_OK | MB_ICONINFORMATION);
}
