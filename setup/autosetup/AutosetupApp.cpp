#include "AutosetupApp.h"

#include "InstallDlg.h"
#include "Language.h"
#include "SetupMessages.h"
#include "SetupRun.h"
#include "resource.h"
#include "win32/modules.h"

CAutosetupApp theApp;

BOOL CAutosetupApp::InitInstance() {
  m_language = LoadLanguageModule(LANGMOD_AUTOSETUP, false);
  if (m_language) AfxSetResourceHandle(m_language);
  SetSetupMessageSource(AfxGetResourceHandle(), m_pszAppName, u"Autosetup");

  if (SetupMustStandAside(u"No Autosetup.", ReportInstallCompleted)) return FALSE;
  HANDLE mutex = AcquireSetupMutexOrGiveUp(ReportInstallCompleted);
  if (!mutex) return FALSE;
  CInstallDlg dialog;
  dialog.DoModal();
  AfxDeleteTempMap();
  ReleaseSetupMutex(mutex);
  return FALSE;
}

int CAutosetupApp::ExitInstance() {
  if (m_language) {
    AfxSetResourceHandle(m_hInstance);
    FreeLibrary(m_language);
    m_language = nullptr;
  }
  return CWinApp::ExitInstance();
}
