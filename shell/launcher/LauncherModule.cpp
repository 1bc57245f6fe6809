// "Launcher.hdm": the plug-in module of service 0. Its entries switch to the
// module's own state, so its texts and dialogs come from its own resources
// (or its language file).
#include "CLanguageModuleApp.h"
#include "Language.h"
#include "LauncherDlg.h"
#include "LauncherIds.h"
#include "afx/ModuleState.h"
#include "ModuleExports.h"
#include "win32/modules.h"

namespace {

CLanguageModuleApp theApp(LANGMOD_LAUNCHER, u"Main_Contents");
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
    if (!launcher->CreateWithOwner(IDD_LAUNCHER)) {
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

HDK_MODULE_EXPORTS(initModule, exitModule, HDK_EXPORT("?openLauncher@@YAXXZ", openLauncher));
