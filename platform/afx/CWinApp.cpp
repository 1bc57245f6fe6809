// The application object and the program's message loop.
#include "afx/CWinApp.h"

#include "ThreadState.h"
#include "afx/CString.h"
#include "afx/CWnd.h"
#include "win32/process.h"

CWinApp::CWinApp(LPCWSTR appName, AFX_MODULE_STATE* moduleState) : m_pModuleState(moduleState) {
  if (appName) m_appName = appName;
  m_pszAppName = appName ? m_appName.c_str() : nullptr;
  moduleState->m_pCurrentWinApp = this;
  moduleState->m_lpszCurrentAppName = m_pszAppName;
}

CWinApp::~CWinApp() {
  if (m_pModuleState->m_pCurrentWinApp == this) {
    m_pModuleState->m_pCurrentWinApp = nullptr;
    m_pModuleState->m_lpszCurrentAppName = nullptr;
    m_pModuleState->m_bInitialised = false;
  }
}

void CWinApp::SetCurrentHandles() {
  m_hInstance = AfxGetInstanceHandle();
  if (!m_pszAppName) {
    CString title;
    if (!title.LoadString(AFX_IDS_APP_TITLE)) {
      WCHAR path[MAX_PATH] = {};
      GetModuleFileNameW(m_hInstance, path, MAX_PATH);
      CString file(path);
      title = file.Mid(file.ReverseFind(u'\\') + 1);
      int dot = title.ReverseFind(u'.');
      if (dot > 0) title = title.Left(dot);
    }
    m_appName = title.str();
    m_pszAppName = m_appName.c_str();
  }
  m_pModuleState->m_lpszCurrentAppName = m_pszAppName;
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::WinHelp(DWORD_PTR, UINT) {
  if (!m_pszHelpFilePath || !*m_pszHelpFilePath) return FALSE;
  std::u16string commandLine(m_pszHelpFilePath);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(u"peghelp.exe", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &started)) {
    return FALSE;
  }
  CloseHandle(started.hProcess);
  return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  // A library's application that has ended starts again at the next entry
  // into the library, as the handheld's fresh load of the library would:
  // the host may keep the same copy in memory (dlclose need not unload it),
  // and the handles it found at its first load are gone with that load.
  if (m_pModuleState->m_bDLL && m_pModuleState->m_pCurrentWinApp == this) {
    m_pModuleState->m_bInitialised = false;
    m_pModuleState->m_hCurrentInstanceHandle = nullptr;
    m_pModuleState->m_hCurrentResourceHandle = nullptr;
  }
  return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    while (idle && !PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::PumpMessage() {
  if (!GetMessageW(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    TranslateMessage(&m_msgCur);
    DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* message) {
  CWnd* main = GetMainWnd();
  HWND stop = main ? main->m_hWnd : nullptr;
  if (CWnd::WalkPreTranslateTree(stop, message)) return TRUE;
  // A modeless window outside the main window still gets the main window's
  // translation.
  if (main && message->hwnd) {
    CWnd* target = CWnd::FromHandle(message->hwnd);
    if (target->GetTopLevelParent() != main) return main->PreTranslateMessage(message);
  }
  return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* message) {
  if (message->message == WM_MOUSEMOVE) {
    bool same = message->pt.x == m_ptCursorLast.x && message->pt.y == m_ptCursorLast.y &&
                m_nMsgLast == message->message;
    m_ptCursorLast = message->pt;
    m_nMsgLast = message->message;
    return same ? FALSE : TRUE;
  }
  m_nMsgLast = message->message;
  return message->message != WM_PAINT ? TRUE : FALSE;
}

BOOL CWinApp::OnIdle(LONG count) {
  if (count <= 0) return TRUE;
  AfxDeleteTempMap();
  return FALSE;
}

void CWinApp::EnableModeless(BOOL enable) {
  if (enable) {
    if (m_nDisableModeless > 0) --m_nDisableModeless;
  } else {
    ++m_nDisableModeless;
  }
}

BOOL CWinApp::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

void AfxDeleteTempMap() {
  auto& state = afx::threadState();
  // The objects only borrow their handles.
  for (auto& [handle, window] : state.temporary) window->m_hWnd = nullptr;
  state.temporary.clear();
  auto objects = std::move(state.temporaryObjects);
  state.temporaryObjects.clear();
  for (auto& release : objects) release();
}

int AfxWinMain(HINSTANCE instance, LPCWSTR commandLine, int showCommand) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->SetCurrentHandles();
  if (instance) app->m_hInstance = instance;
  app->m_lpCmdLine = commandLine;
  app->m_nCmdShow = showCommand;
  if (!app->InitApplication()) return app->ExitInstance();
  if (!app->InitInstance()) {
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
