#include "AutoremoveApp.h"

#include <string>

#include "DriverRegistration.h"
#include "Folders.h"
#include "Language.h"
#include "NamedObjects.h"
#include "SetupFiles.h"
#include "SetupMessages.h"
#include "SetupRun.h"
#include "SetupStrings.h"
#include "Unimodem.h"
#include "win32/files.h"
#include "win32/modules.h"

CAutoremoveApp theApp;

CAutoremoveApp::CAutoremoveApp()
    : CLanguageModuleApp(LANGMOD_AUTOREMOVE, nullptr, u"HDX", LanguageFile::ByBareName) {}

BOOL CAutoremoveApp::InitInstance() {
  CLanguageModuleApp::InitInstance();
  SetSetupMessageSource(AfxGetResourceHandle(), m_pszAppName, u"Autoremove");

  if (SetupMustStandAside(u"No Autoremove.", ReportUninstallCompleted)) return FALSE;
  HANDLE mutex = AcquireSetupMutexOrGiveUp(ReportUninstallCompleted);
  if (!mutex) return FALSE;

  CloseRunningSoftware(CLOSE_MAIN_PROGRAM | CLOSE_APPLET);
  DeleteDiskFormatFlag();
  if (!DeleteSetupShortcuts()) LogSetupMessage(IDS_LOG_SHORTCUTS_FAILED, GetLastError());

  // The texts are no longer needed: the language file goes with the jacket.
  if (HasLanguage()) {
    SetSetupMessageSource(m_hInstance, m_pszAppName, u"Autoremove");
    ReleaseLanguage();
  }
  std::u16string languageFile =
      std::u16string(GetFolderPath(FOLDER_WINDOWS)) + u"\\" + GetLanguageModulePath(LANGMOD_AUTOREMOVE, true);
  if (!DeleteFileW(languageFile.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
    LogSetupMessage(IDS_LOG_DELETE_FAILED, GetLastError());

  if (!RestoreUnimodem(true)) LogSetupMessage(IDS_LOG_UNIMODEM_FAILED, GetLastError());
  DeleteInstalledJacketsRecord();
  ResetSetupRestarts();
  LogSetupMessage(IDS_LOG_REMOVE_DONE);
  ReportUninstallCompleted(kSetupSucceeded);
  ReleaseSetupMutex(mutex);
  return FALSE;
}
