// "Launcher.hdm": the plug-in module of service 0. Its entries switch to the
// module's own state, so its texts and dialogs come from its own resources
// (or its language file).
#include "Folders.h"
#include "Language.h"
#include "LauncherDlg.h"
#include "afx/CWinApp.h"
#include "afx/ModuleState.h"
#include "hdk/ModuleExports.h"
#include "win32/modules.h"

namespace {

class CLauncherApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    if ((m_language = LoadLanguageModule(LANGMOD_LAUNCHER, false))) AfxSetResourceHandle(m_language);
    m_helpLink = GetHelpLink(u"Main_Contents");
    m_pszHelpFilePath = m_helpLink;
    return TRUE;
  }
  int ExitInstance() override {
    if (m_language) FreeLibrary(m_language);
    m_language = nullptr;
    m_pszHelpFilePath = nullptr;
    delete[] m_helpLink;
    m_helpLink = nullptr;
    return CWinApp::ExitInstance();
  }
  ~CLauncherApp() override { delete[] m_helpLink; }

 private:
  HMODULE m_language = nullptr;
  LPWSTR m_helpLink = nullptr;
};

CLauncherApp theApp;
void* moduleRecord = nullptr;
CLauncherDlg* launcher = nullptr;

void initModule(void* record) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  moduleRecord = record;
}

void openLauncher() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!launcher) {
    launcher = new CLauncherDlg(moduleRecord);
    if (!launcher->CreateWithOwner()) {
      delete launcher;
      launcher = nullptr;
      return;
    }
  }
  launcher->Open();
}

void exitModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete launcher;
  launcher = nullptr;
  theApp.ExitInstance();
}

}  // namespace

HDK_EXPORT_TABLE(HDK_EXPORT("?initModule@@YAXPAX@Z", initModule), HDK_EXPORT("?exitModule@@YAXXZ", exitModule),
                 HDK_EXPORT("?openLauncher@@YAXXZ", openLauncher));
