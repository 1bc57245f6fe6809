// "Statusstrip.hdm": the plug-in module of service 8. It stays loaded while
// the main program runs: it never reports itself idle.
#include <new>

#include "CLanguageModuleApp.h"
#include "Language.h"
#include "StatusStrip.h"
#include "afx/ModuleState.h"
#include "ModuleExports.h"
#include "win32/messagebox.h"
#include "win32/modules.h"
#include "win32/sound.h"

namespace {

CLanguageModuleApp theApp(LANGMOD_STATUSSTRIP, nullptr);
CStatusStrip* strip = nullptr;

// The module record is not kept.
void initModule(void*) { AFX_MANAGE_STATE(AfxGetStaticModuleState()); }

void openStatusstrip() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (strip) return;
  strip = new (std::nothrow) CStatusStrip;
  if (!strip) MessageBeep(MB_ICONEXCLAMATION);
}

void exitModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete strip;
  strip = nullptr;
  theApp.ExitInstance();
}

}  // namespace

HDK_MODULE_EXPORTS(initModule, exitModule, HDK_EXPORT("?openStatusstrip@@YAXXZ", openStatusstrip));
