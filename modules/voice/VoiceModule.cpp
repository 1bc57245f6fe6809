// "Voice.hdm": the plug-in module of service 1, the phone. Its entries switch
// to the module's own state first, so its texts and windows come from its own
// resources (or its language file).
#include <memory>

#include "Device.h"
#include "Folders.h"
#include "IncomingCallDialog.h"
#include "Io.h"
#include "Language.h"
#include "Library.h"
#include "PhoneWindow.h"
#include "Preferences.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/ModuleState.h"
#include "ModuleExports.h"
#include "win32/messagebox.h"
#include "win32/modules.h"
#include "win32/resources.h"

namespace {

CVoiceApp theApp;
CString moduleRedialNumber;
PendingCommand dialGuard, answerGuard, vibrationGuard;
PendingCommand hangUpGuards[8];
CVoicePreferences voicePreferences;
GSM::MainPreferences* mainPreferences = nullptr;
// Cleared while the operator-selection notice is up, so that a second
// failure meanwhile does not open another.
bool operatorNoticeAllowed = true;

constexpr int kGprsOnlyClass = 3;
// The device statuses from which the network can be chosen.
constexpr int kFirstNetworkStatus = 12;

// The store's block into a buffer the caller owns; empty without a block.
std::unique_ptr<uint8_t[]> ReadBlock(GSM::ServiceId id, DWORD& size, GSM::Result& result) {
  size = GSM::Preferences::getSizeOfPreferences(id);
  if (size == 0) return nullptr;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
  if (!buffer) return nullptr;
  result = GSM::Preferences::getPreferences(id, buffer.get());
  if (!result.isOk()) return nullptr;
  return buffer;
}

template <typename Write>
bool WriteBlock(GSM::ServiceId id, Write write, GSM::Result& result) {
  CByteArchive sizing;
  write(sizing);
  const uint32_t size = sizing.GetPosition();
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!buffer) return false;
  CByteArchive archive(buffer.get(), size);
  write(archive);
  result = GSM::Preferences::setPreferences(id, buffer.get(), size);
  return true;
}

// The library's cause text "Not enough memory available".
constexpr DWORD kNotEnoughMemory = 4201;

}  // namespace

CVoiceApp& GetVoiceApp() { return theApp; }

CVoiceApp::CVoiceApp() : CLanguageModuleApp(LANGMOD_VOICE, u"Voice") {}

BOOL CVoiceApp::InitInstance() {
  m_pMainWnd = nullptr;
  return CLanguageModuleApp::InitInstance();
}

bool PendingCommand::IsPending() {
  if (m_command == 0) return false;
  if (GSM::Phone::isOngoing(m_command)) return true;
  m_command = 0;
  return false;
}

PendingCommand& DialGuard() { return dialGuard; }
PendingCommand& AnswerGuard() { return answerGuard; }
PendingCommand& HangUpGuard(int callIndex) { return hangUpGuards[callIndex >= 1 && callIndex <= 7 ? callIndex : 0]; }
PendingCommand& VibrationGuard() { return vibrationGuard; }

CString& ModuleRedialNumber() { return moduleRedialNumber; }

void SetRedialNumber(LPCWSTR number) {
  theApp.m_redialNumber = number ? number : u"";
  moduleRedialNumber = theApp.m_redialNumber;
}

CVoicePreferences& VoicePreferences() { return voicePreferences; }
GSM::MainPreferences* MainPreferences() { return mainPreferences; }

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

int VoiceMessageBox(HWND owner, LPCWSTR text, UINT type) {
  return MessageBoxW(owner, text, LoadText(IDS_VOICE), type);
}

CString GetDisplayName(LPCWSTR number) {
  const CString text(number ? number : u"");
  for (LPCWSTR emergency : {u"112", u"911", u"08", u"999", u"000"}) {
    if (text == emergency) return LoadText(IDS_EMERGENCY);
  }
  if (mainPreferences) {
    LPCWSTR mailbox = mainPreferences->getVoiceMailboxNumber();
    if (mailbox && text == mailbox) return LoadText(IDS_VOICEMAIL);
  }
  const CFavoriteList& favorites = voicePreferences.m_favorites;
  for (int i = 0; i < favorites.GetCount(); ++i) {
    if (favorites.GetNumber(i) == text) return favorites.GetName(i);
  }
  return CString();
}

void LoadVoicePreferences() {
  mainPreferences = GSM::Preferences::getMainPreferences();
  voicePreferences.Reset();
  GSM::Result result;
  DWORD size = 0;
  bool readCurrent = false;
  if (auto block = ReadBlock(GSM::cService12, size, result)) {
    CByteArchive archive(block.get(), size);
    voicePreferences.ReadCurrent(archive);
    readCurrent = true;
  }
  // The older block is written beside the current one at every save and is
  // the only one holding the redial number: read for it alone when the
  // current block was read, so the number survives a restart.
  if (auto block = ReadBlock(GSM::cPhone, size, result)) {
    CByteArchive archive(block.get(), size);
    if (readCurrent) {
      CVoicePreferences older;
      older.ReadOlder(archive);
      voicePreferences.m_redialNumber = older.m_redialNumber;
    } else {
      voicePreferences.ReadOlder(archive);
    }
  }
  if (result.isOk()) {
    SetRedialNumber(voicePreferences.m_redialNumber);
  } else {
    GSM::Io::showErrorMessage(result);
  }
}

void SaveVoicePreferences() {
  voicePreferences.m_redialNumber = theApp.m_redialNumber;
  GSM::Result ignored, result;
  WriteBlock(GSM::cPhone, [](CByteArchive& archive) { voicePreferences.WriteOlder(archive); }, ignored);
  if (!WriteBlock(GSM::cService12, [](CByteArchive& archive) { voicePreferences.WriteCurrent(archive); }, result)) {
    result = GSM::Result(0, kNotEnoughMemory, GSM::Result::cStringId);
  }
  if (result.isOk()) result = GSM::Preferences::endEdit();
  if (!result.isOk()) GSM::Io::showErrorMessage(result);
}

void ShowPhoneWindow() {
  if (GSM::device.getGprsClass() == kGprsOnlyClass) {
    MessageBoxW(nullptr, LoadText(IDS_GPRS_ONLY), LoadText(IDS_VOICE), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (theApp.m_pIncomingCall) {
    theApp.m_pIncomingCall->SetForegroundWindow();
  } else if (theApp.m_pPhoneWindow) {
    theApp.m_pPhoneWindow->Activate();
  } else {
    CPhoneWindow::CreatePhoneWindow();
  }
}

void ShowCallNotification(GSM::Call::Id id) {
  CPhoneWindow* phone = theApp.m_pPhoneWindow;
  if (phone && phone->m_hWnd && CWnd::GetForegroundWindow() == phone && phone->IsPhoneViewShown()) return;
  if (theApp.m_pIncomingCall) {
    theApp.m_pIncomingCall->SetForegroundWindow();
    return;
  }
  theApp.m_pIncomingCall = CIncomingCallDialog::Open(id);
}

void CloseCallNotification(bool showPhone) {
  CIncomingCallDialog* dialog = theApp.m_pIncomingCall;
  theApp.m_pIncomingCall = nullptr;
  if (dialog) dialog->DestroyWindow();
  if (showPhone) {
    if (theApp.m_pPhoneWindow) {
      theApp.m_pPhoneWindow->Activate();
    } else {
      CPhoneWindow::CreatePhoneWindow();
    }
  } else if (!theApp.m_pPhoneWindow) {
    GSM::moduleIdle(theApp.m_pModuleRecord);
  }
}

namespace {

void initModule(void* record) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.m_pModuleRecord = record;
  LoadVoicePreferences();
}

void openPhone() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ShowPhoneWindow();
}

void openCallNotification(GSM::Call::Id id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ShowCallNotification(id);
}

void openOperatorSelection() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!operatorNoticeAllowed || GSM::device.getStatus() < kFirstNetworkStatus) return;
  if (!GSM::executeService(GSM::cOperatorSelection).isOk()) return;
  operatorNoticeAllowed = false;
  MessageBoxW(nullptr, LoadText(IDS_MANUAL_NETWORK), LoadText(IDS_VOICE),
              MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  operatorNoticeAllowed = true;
}

void exitModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (CPhoneWindow* phone = theApp.m_pPhoneWindow) {
    phone->m_reportIdleOnDestroy = false;
    theApp.m_pPhoneWindow = nullptr;
    theApp.m_pMainWnd = nullptr;
    phone->DestroyPhoneWindow();
    delete phone;
  }
  if (CIncomingCallDialog* dialog = theApp.m_pIncomingCall) {
    theApp.m_pIncomingCall = nullptr;
    dialog->DestroyWindow();
  }
  SaveVoicePreferences();
  theApp.ExitInstance();
}

}  // namespace

HDK_MODULE_EXPORTS(initModule, exitModule, HDK_EXPORT("?openPhone@@YAXXZ", openPhone),
                   HDK_EXPORT("?openCallNotification@@YAXVId@Call@GSM@@@Z", openCallNotification),
                   HDK_EXPORT("?openOperatorSelection@@YAXXZ", openOperatorSelection));
