#include "AutosetupApp.h"

#include "InstallDlg.h"
#include "Language.h"
#include "SetupMessages.h"
#include "SetupRun.h"
#include "resource.h"
#include "win32/modules.h"

CAutosetupApp theApp;

CAutosetupApp::CAutosetupApp() : CLanguageModuleApp(LANGMOD_AUTOSETUP, nullptr, u"HDX") {}

BOOL CAutosetupApp::InitInstance() {
  CLanguageModuleApp::InitInstance();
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
