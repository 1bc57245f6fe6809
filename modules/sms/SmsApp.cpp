// "Sms.hdm": the plug-in module the GSM library loads for service 2 and for
// its message notifications. Its entries switch to the module's own state,
// so its texts and dialogs come from its own resources (or its language file).
#include "SmsApp.h"

#include "Folders.h"
#include "Io.h"
#include "Language.h"
#include "Library.h"
#include "Message.h"
#include "Phone.h"
#include "Result.h"
#include "Sms.h"
#include "SmsIds.h"
#include "SmsComposeDlg.h"
#include "SmsMainDlg.h"
#include "SmsNotifyDlg.h"
#include "SmsSendingDlg.h"
#include "SmsViewDlg.h"
#include "SimMoveDlg.h"
#include "SmsSettings.h"
#include "afx/ModuleState.h"
#include "ModuleExports.h"
#include "win32/modules.h"

namespace {

CSmsApp theApp;

}  // namespace

CSmsApp& TheSmsApp() { return theApp; }

LRESULT ShowSmsHelp(WPARAM, LPARAM) {
  theApp.WinHelp();
  return TRUE;
}

void CallContact(GSM::Contact* contact) {
  if (!contact || !GSM::isServiceAvailable(GSM::cPhone)) return;
  // The library's texts of a contact share one buffer: each is copied
  // before the next is asked for.
  const CString name(contact->getName(4, 0, false, nullptr));
  const CString who =
      name.IsEmpty() ? CString(contact->getName(0, 1, false, nullptr)) : u"\"" + CString(contact->getName(4, 3, false, nullptr)) + u"\"";
  if (GSM::Phone::makeCall(contact).isOk()) return;
  CString text;
  text.Format(LoadSmsString(IDS_CALL_FAILED), static_cast<LPCWSTR>(who));
  ::MessageBoxW(nullptr, text, LoadSmsString(AFX_IDS_APP_TITLE), MB_OK);
}

CSmsApp::CSmsApp() : CLanguageModuleApp(LANGMOD_SMS, u"SMS") {}

CSmsApp::~CSmsApp() {
  delete m_mainWindow;
  for (CSmsComposeDlg* window : m_composeWindows) delete window;
}

BOOL CSmsApp::InitInstance() {
  SetRegistryKey(u"Velmor\\Halcyon Deck");
  CLanguageModuleApp::InitInstance();
  if (!m_store.SectionExists(TemplateStore::kTemplates)) WriteFactoryTemplates(true);
  if (!m_store.SectionExists(TemplateStore::kVariables)) WriteFactoryVariables(true);
  return CWinApp::InitInstance();
}

int CSmsApp::ExitInstance() {
  CLanguageModuleApp::ExitInstance();
  return 0;
}

void CSmsApp::WriteFactoryTemplates(bool silent) {
  if (!silent && ::MessageBoxW(nullptr, LoadSmsString(IDS_FACTORY_TEMPLATES_QUESTION), LoadSmsString(AFX_IDS_APP_TITLE), MB_OKCANCEL) != IDOK) return;
  m_store.WriteFactoryTemplates();
}

void CSmsApp::WriteFactoryVariables(bool silent) {
  if (!silent && ::MessageBoxW(nullptr, LoadSmsString(IDS_FACTORY_VARIABLES_QUESTION), LoadSmsString(AFX_IDS_APP_TITLE), MB_OKCANCEL) != IDOK) return;
  m_store.WriteFactoryVariables();
}

void CSmsApp::OpenMainWindow(int folder) {
  if (m_mainWindow) {
    m_mainWindow->SetForegroundWindow();
    if (folder >= 0) m_mainWindow->ShowFolder(folder);
    return;
  }
  LoadSmsSettings(TheSmsSettings());
  if (folder >= 0) TheSmsSettings().currentFolder = folder;
  m_mainWindow = new CSmsMainDlg;
  if (!m_mainWindow->CreateWithOwner(IDD_SMS_MAIN)) {
    // Never created, so it never reports itself gone: forget it here, or it
    // could never be opened again.
    delete m_mainWindow;
    m_mainWindow = nullptr;
    CheckModuleIdle();
    return;
  }
  // A window that could not build its menu bar has closed itself already.
  if (!m_mainWindow) return;
  m_mainWindow->ShowWindow(SW_SHOW);
  m_mainWindow->SetForegroundWindow();
}

void CSmsApp::OpenComposeWindow(GSM::Message* message) {
  LoadSmsSettings(TheSmsSettings());
  auto* window = new CSmsComposeDlg(message);
  m_composeWindows.push_back(window);
  if (!window->CreateWithOwner(IDD_COMPOSE)) {
    // The window never existed: the message goes back to the library
    // unsaved instead of being lost with a window object nobody removes.
    m_composeWindows.pop_back();
    window->DiscardMessage();
    delete window;
    CheckModuleIdle();
    return;
  }
  if (!window->IsReady()) {
    // Without its menu bar the window cannot be used: it goes, and with it
    // the message, unsaved.
    window->DestroyWindow();
    return;
  }
  window->ShowWindow(SW_SHOW);
  window->SetForegroundWindow();
}

void CSmsApp::InitModule(void* token) {
  m_moduleToken = token;
  m_exiting = false;
}

void CSmsApp::ExitModule() {
  m_exiting = true;
  if (m_mainWindow) m_mainWindow->DestroyWindow();
  if (m_notifyWindow) m_notifyWindow->DestroyWindow();
  if (m_sendingWindow) m_sendingWindow->DestroyWindow();
  if (m_simWindow) m_simWindow->DestroyWindow();
  while (!m_composeWindows.empty()) {
    CSmsComposeDlg* window = m_composeWindows.front();
    // The module may close under the person typing (the modem lost, the
    // SIM taken out, the program ending): the text waits in the outbox.
    window->KeepUnsent();
    window->DiscardMessage();
    if (window->m_hWnd) {
      window->DestroyWindow();
    } else {
      ComposeWindowGone(window);
      delete window;
    }
  }
  ExitInstance();
}

void CSmsApp::OpenMessageView(int32_t id) {
  ++m_openViews;
  {
    CSmsViewDlg view(id, GSM::sms.isOutbox(id) ? 1 : 0, m_mainWindow);
    view.DoModal();
  }
  --m_openViews;
  if (m_mainWindow) m_mainWindow->RefreshCurrentList();
  CheckModuleIdle();
}

void CSmsApp::OpenNotification(int32_t id) {
  LoadSmsSettings(TheSmsSettings());
  // One at a time: a further message shows the same window again, and
  // the count of unread messages keeps it current.
  if (m_notifyWindow) {
    m_notifyWindow->ShowWindow(SW_SHOW);
    return;
  }
  m_notifyWindow = new CSmsNotifyDlg(id, nullptr);
  if (!m_notifyWindow->CreateKeepingActive(IDD_NOTIFY)) {
    delete m_notifyWindow;
    m_notifyWindow = nullptr;
    CheckModuleIdle();
    return;
  }
  m_notifyWindow->ShowWindow(SW_SHOW);
}

void CSmsApp::OpenSendingProgress(int32_t id, int recipient, int page, int pages, int value1, int value2) {
  LoadSmsSettings(TheSmsSettings());
  if (!TheSmsSettings().showSendingProgress || m_progressDismissed) return;
  if (m_sendingWindow) {
    m_sendingWindow->ShowWindow(SW_SHOW);
    m_sendingWindow->UpdateProgress(id, recipient, page, pages, value1, value2);
    return;
  }
  m_sendingWindow = new CSmsSendingDlg(id, recipient, page, pages, value1, value2, nullptr);
  if (!m_sendingWindow->CreateKeepingActive(IDD_SENDING)) {
    delete m_sendingWindow;
    m_sendingWindow = nullptr;
    CheckModuleIdle();
    return;
  }
  m_sendingWindow->ShowWindow(SW_SHOW);
}

void CSmsApp::OpenSendingCompletion(const GSM::Result& result, bool several) {
  if (!m_sendingWindow) {
    m_sendingWindow = new CSmsSendingDlg(result, several, nullptr);
    if (!m_sendingWindow->CreateKeepingActive(IDD_SENDING)) {
      delete m_sendingWindow;
      m_sendingWindow = nullptr;
      // The outcome is still told.
      if (!result.isOk()) GSM::Io::showErrorMessage(result);
      CheckModuleIdle();
      return;
    }
  } else {
    m_sendingWindow->SetCompletion(result, several);
  }
  m_sendingWindow->ShowWindow(SW_HIDE);
  m_sendingWindow->PostMessage(WM_APP);
}

void CSmsApp::OpenSimNotification(int used, int capacity) {
  if (!m_simWindow && used == 0 && capacity == 0) return;
  LoadSmsSettings(TheSmsSettings());
  if (!m_simWindow) {
    m_simWindow = new CSimMoveDlg(used, capacity, nullptr);
    if (!m_simWindow->CreateKeepingActive(IDD_SIM_MOVE)) {
      delete m_simWindow;
      m_simWindow = nullptr;
      CheckModuleIdle();
      return;
    }
  }
  if (used == -1 && capacity == -1) {
    m_simWindow->PostMessage(WM_APP);
    return;
  }
  m_simWindow->ShowWindow(SW_SHOW);
  if (used == 0 && capacity == 0) m_simWindow->AdvanceProgress();
}

void CSmsApp::NotifyWindowGone() {
  m_notifyWindow = nullptr;
  CheckModuleIdle();
}

void CSmsApp::SendingWindowGone(bool completion) {
  m_sendingWindow = nullptr;
  // A progress window closed by Dismiss leaves the sending under way: the
  // completion is still to come.
  if (completion) CheckModuleIdle();
}

void CSmsApp::SimWindowGone() {
  m_simWindow = nullptr;
  CheckModuleIdle();
}

void CSmsApp::MainWindowGone() {
  m_mainWindow = nullptr;
  CheckModuleIdle();
}

void CSmsApp::ComposeWindowGone(CSmsComposeDlg* window) {
  std::erase(m_composeWindows, window);
  CheckModuleIdle();
}

void CSmsApp::CheckModuleIdle() {
  // While the module exits, the library is already unloading it: a second
  // idle report would queue a second unload.
  if (m_exiting || m_mainWindow || !m_composeWindows.empty() || m_notifyWindow || m_sendingWindow || m_simWindow ||
      m_openViews > 0) {
    return;
  }
  GSM::moduleIdle(m_moduleToken);
}

namespace {

void initModule(void* token) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.InitModule(token);
}

void openSms() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!theApp.m_composeWindows.empty()) {
    theApp.m_composeWindows.front()->SetForegroundWindow();
    return;
  }
  theApp.OpenMainWindow(-1);
}

void openMessage(int32_t id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.OpenMessageView(id);
}

void editMessage(GSM::Message* message) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.OpenComposeWindow(message);
}

void openMessageNotification(int32_t id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.OpenNotification(id);
}

void openSendingNotification(int32_t id, int32_t recipient, int32_t page, int32_t pages, int32_t value1,
                             int32_t value2) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.OpenSendingProgress(id, recipient, page, pages, value1, value2);
}

void openSendingCompletion(GSM::Result result, bool several) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.OpenSendingCompletion(result, several);
}

void openSimNotification(int32_t used, int32_t capacity) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.OpenSimNotification(used, capacity);
}

void exitModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  theApp.ExitModule();
}

}  // namespace

HDK_MODULE_EXPORTS(initModule, exitModule, HDK_EXPORT("?openSms@@YAXXZ", openSms),
                   HDK_EXPORT("?openMessageNotification@@YAXJ@Z", openMessageNotification),
                   HDK_EXPORT("?openSendingNotification@@YAXJHHHHH@Z", openSendingNotification),
                   HDK_EXPORT("?openSendingCompletion@@YAXVResult@GSM@@_N@Z", openSendingCompletion),
                   HDK_EXPORT("?openSimNotification@@YAXHH@Z", openSimNotification),
                   HDK_EXPORT("?openMessage@@YAXJ@Z", openMessage),
                   HDK_EXPORT("?editMessage@@YAXPAVMessage@GSM@@@Z", editMessage));
