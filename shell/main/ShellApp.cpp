/*
 * Starts the program, runs its message loop and turns library events into screens.
 * InitApplication() refuses to start without the library file or the driver, or beside another
 * instance; InitInstance() takes the running mutex, waits for the driver and launches the library.
 * Run() then pumps messages until a quit and ends in ExitInstance(), which undoes the start in an
 * order that keeps the library and the language module alive as long as the screens need them. The
 * event handlers keep at most one phone-state screen and one cell-broadcast dialog, and hand
 * replaced ones to RetireWindow().
 */
#include "ShellApp.h"

#include "CbFolder.h"
#include "CellBroadcastDlg.h"
#include "Folders.h"
#include "Io.h"
#include "Language.h"
#include "Library.h"
#include "NamedObjects.h"
#include "PhoneStateRules.h"
#include "PhoneStateWnd.h"
#include "RetiredWindows.h"
#include "ShellLog.h"
#include "ShellMainWnd.h"
#include "StartupChecks.h"
#include "MainPreferences.h"
#include "win32/kernel.h"

namespace {

constexpr WCHAR kDriverReadyEvent[] = u"hdkMuxDriverInitialisationComplete";
constexpr DWORD kDriverReadyWaitMs = 10000;
constexpr UINT kShuttingDownText = 6001;
constexpr int kSearchingForNetworks = 20;

}  // namespace

CShellApp::CShellApp() = default;

// After ExitInstance() the pointers are null and there is nothing left to do here; otherwise this
// clears up the remaining windows.
CShellApp::~CShellApp() {
  DestroyPhoneState();
  DestroyCellBroadcast();
  DeleteRetiredWindows();
  delete m_mainWindow;
  m_mainWindow = nullptr;
}

CWnd* CShellApp::PhoneStateScreen() const { return m_phoneState; }

BOOL CShellApp::InitApplication() {
  DeleteSetAsideLanguageFile();
  CleanUpModemEntries();
  if (!WaitForGsmLibraryFile()) return FALSE;
  if (HMODULE language = LoadLanguageModule(LANGMOD_HDX, false)) {
    // From here on texts come from the language module, so it must stay loaded until
    // ExitInstance() resets the handle.
    m_language = language;
    AfxSetResourceHandle(language);
  }
  if (!IsMultiplexerDriverActive()) {
    ShellLog(u"Driver is not detected, HDX is quitting");
    return FALSE;
  }
  if (HANDLE protector = CreateMutexW(nullptr, FALSE, kProtectorMutex)) {
    // Read right after CreateMutexW(), before another call can overwrite it. A mutex that exists
    // already means that an earlier instance is still closing down.
    const bool closingInstance = GetLastError() == ERROR_ALREADY_EXISTS;
    if (closingInstance) {
      CString text;
      text.LoadString(kShuttingDownText);
      MessageBoxW(nullptr, text, nullptr, MB_OK);
    }
    CloseHandle(protector);
    if (closingInstance) return FALSE;
  }
  if (HWND running = FindWindowW(nullptr, kShellWindowName)) {
    PostMessageW(running, WM_APP, 0, 0);
    return FALSE;
  }
  return TRUE;
}

BOOL CShellApp::InitInstance() {
  m_runningMutex = CreateMutexW(nullptr, TRUE, kMainProgramMutex);
  // The uninstaller closes the programs that hold this mutex: one taken after
  // it looked, as the jacket left while this program was starting, would be
  // closed by nobody. The jacket's disk goes before its uninstaller runs.
  if (!FileExists()) {
    ShellLog(u"The jacket was removed while HDX was starting, HDX is quitting");
    return FALSE;
  }
  // Manual-reset, so one waiter does not use up the signal for others. An event that exists is
  // waited for up to 10 seconds, and the start goes on whether or not it was set.
  if (HANDLE driverReady = CreateEventW(nullptr, TRUE, FALSE, kDriverReadyEvent)) {
    // A new event means the driver was never loaded: nothing to wait for.
    if (GetLastError() == ERROR_ALREADY_EXISTS) WaitForSingleObject(driverReady, kDriverReadyWaitMs);
    CloseHandle(driverReady);
  }
  m_mainWindow = new (std::nothrow) CShellMainWnd;
  if (!m_mainWindow) return FALSE;
  m_pMainWnd = m_mainWindow;
  // Set before initLibrary(), so that exitLibrary() also runs after a start that failed halfway.
  m_libraryStarted = true;
  GSM::Result result = GSM::initLibrary();
  if (result.isOk()) result = GSM::launch(m_lpCmdLine ? m_lpCmdLine : u"");
  if (result.isOk()) return TRUE;
  GSM::Io::showErrorMessage(result);
  return FALSE;
}

int CShellApp::Run() {
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    if (m_closing) ShellLog(u"before idle-while");
    // Calls OnIdle() with 0, 1, 2 and so on while the queue is empty, until it returns FALSE; then
    // PumpMessage() blocks until a message comes.
    while (idle && !PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (m_closing) ShellLog(u"in idle-while");
      if (!OnIdle(idleCount++)) {
        if (m_closing) ShellLog(u"!OnIdle idle-while, bIdle=FALSE");
        idle = false;
      }
    }
    if (m_closing) ShellLog(u"after idle-while");
    do {
      if (m_closing) ShellLog(u"In normal pumping");
      // PumpMessage() returns zero on WM_QUIT, the one way out of this loop.
      if (!PumpMessage()) {
        // A quit that came without WM_CLOSE still marks the program closing.
        if (!m_closing && m_mainWindow && m_pMainWnd) m_mainWindow->BeginClosing();
        ShellLog(u"PumpMessage returned zero, calling ExitInstance");
        return ExitInstance();
      }
      if (m_closing) {
        ShellLog(u"PumpMessage returned nonzero");
        ShellLog(u"Current msg id=0x%x, w=%d, l=%d", m_msgCur.message, static_cast<int>(m_msgCur.wParam),
                 static_cast<int>(m_msgCur.lParam));
        // While closing, a pumped message other than WM_CLOSE posts the quit, so the loop ends
        // even if nothing else does so.
        if (m_msgCur.message != WM_CLOSE) {
          ShellLog(u"Thread message loop did not get WM_CLOSE, quitting manually");
          PostQuitMessage(0);
        }
      }
      if (IsIdleMessage(&m_msgCur)) {
        if (m_closing) ShellLog(u"IsIdleMessage returned nonzero, bIdle=TRUE");
        // Idle work is allowed again, and counting from 0 makes OnIdle() delete retired windows in
        // the next round.
        idle = true;
        idleCount = 0;
      } else if (m_closing) {
        ShellLog(u"IsIdleMessage returned zero");
      }
    } while (PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CShellApp::PreTranslateMessage(MSG* message) {
  if (m_closing) {
    ShellLog(u"msg=0x%x l=%d, r=%d window=0x%x", message->message, static_cast<int>(message->lParam),
             static_cast<int>(message->wParam), LogHandle(message->hwnd));
  }
  // The library gets the message first; one it handles does not reach the class library's own
  // translation.
  const bool library = GSM::preTranslateMessage(message);
  if (m_closing) ShellLog(library ? u"Message was translated in GSMLib" : u"Message was not translated in GSMLib");
  if (library) return TRUE;
  const BOOL own = CWinApp::PreTranslateMessage(message);
  if (m_closing) ShellLog(own == 1 ? u"Message was translated in CWinApp" : u"Message was not translated in CWinApp");
  return own;
}

BOOL CShellApp::OnIdle(LONG count) {
  if (count == 0) DeleteRetiredWindows();
  return CWinApp::OnIdle(count);
}

int CShellApp::ExitInstance() {
  ShellLog(u"ExitInstance() has been started");
  // The screens go while the class library and the library still run.
  DestroyPhoneState();
  DestroyCellBroadcast();
  DeleteRetiredWindows();
  // A start refused before the library was started has nothing to stop.
  if (m_libraryStarted) GSM::exitLibrary();
  m_libraryStarted = false;
  delete m_mainWindow;
  m_mainWindow = nullptr;
  m_pMainWnd = nullptr;
  if (m_language) {
    // The handle is reset before the module is freed, so that no text is looked up in an unloaded
    // module.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(m_language);
    m_language = nullptr;
  }
  if (m_runningMutex) {
    CloseHandle(m_runningMutex);
    m_runningMutex = nullptr;
  }
  return CWinApp::ExitInstance();
}

void CShellApp::ShowPhoneState(int status) {
  if (m_phoneState) {
    m_phoneState->SetForegroundWindow();
  } else {
    m_phoneState = new CPhoneStateWnd;
  }
  // Also needed for a screen just made, since its constructor creates the host without a page.
  m_phoneState->SetStatus(status);
}

void CShellApp::DestroyPhoneState() {
  RetireWindow(m_phoneState);
  m_phoneState = nullptr;
}

void CShellApp::DestroyCellBroadcast() {
  if (!m_cellBroadcast) return;
  RetireWindow(m_cellBroadcast);
  m_cellBroadcast = nullptr;
}

void CShellApp::OnDeviceStatusChanged() {
  // A module's code may raise the library's events (a page starting an
  // operator search): here and in every handler below, the program's own
  // resources are the ones to use, not the module's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const int status = GSM::device.getStatus();
  // Status 13, for example, shows the PIN dialog, 9 leaves the present screen alone and 3 takes it
  // away.
  switch (ActionForDeviceStatus(status)) {
    case PhoneStateAction::Remove: DestroyPhoneState(); break;
    case PhoneStateAction::Keep: break;
    case PhoneStateAction::Show: ShowPhoneState(status); break;
  }
}

void CShellApp::OnDeviceFailure(const GSM::Result& result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_phoneState) m_phoneState->EnableWindow(FALSE);
  GSM::Io::showErrorMessage(result);
  // Tested again, because a status event during the message may have destroyed the screen.
  if (m_phoneState) m_phoneState->EnableWindow(TRUE);
}

void CShellApp::OnOperatorStatusChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!GSM::serviceLoaded(GSM::cOperatorSelection)) return;
  switch (GSM::OperatorSelection::getStatus()) {
    case GSM::OperatorSelection::cNoList:
    case GSM::OperatorSelection::cDone: DestroyPhoneState(); break;
    case GSM::OperatorSelection::cSearching:
    case GSM::OperatorSelection::cSelecting: ShowPhoneState(kSearchingForNetworks); break;
    default: break;
  }
}

void CShellApp::OnOperatorFailure(const GSM::Result&) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (GSM::serviceLoaded(GSM::cOperatorSelection)) DestroyPhoneState();
}

void CShellApp::eventMessage(int channel) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  if (!preferences) return;
  // The caller owns the message returned; only two facts about it are kept before it is deleted,
  // and the dialog reads the channel anew.
  GSM::CbMessage* message = GSM::CbFolder().get(channel);
  CellBroadcastCase c;
  c.dialogPreference = preferences->getCbDialog();
  c.messageExists = message != nullptr;
  c.everyMessage = preferences->getCbDialogForEvery();
  // A message whose two times are equal counts as not updated, and so does a missing one.
  c.updatedSinceCreated = message && message->updated() != message->created();
  c.tickerPreference = preferences->getCbTicker();
  c.activeService = GSM::getActiveService();
  delete message;
  if (!ShouldShowCellBroadcastDialog(c)) return;
  // One dialog at a time: a new message replaces the one on show, even from another channel.
  DestroyCellBroadcast();
  m_cellBroadcast = new CCellBroadcastDlg(nullptr, channel);
}

void CShellApp::eventMainPreferencesChanged() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  // Turning the preference off also closes a dialog already on show; without preferences nothing
  // changes.
  if (preferences && !preferences->getCbDialog()) DestroyCellBroadcast();
}
