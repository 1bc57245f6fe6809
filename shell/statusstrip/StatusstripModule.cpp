// "Statusstrip.hdm": the plug-in module of service 8. It stays loaded while
// the main program runs: it never reports itself idle.
#include <new>

#include "Language.h"
#include "StatusStrip.h"
#include "afx/CWinApp.h"
#include "afx/ModuleState.h"
#include "hdk/ModuleExports.h"
#include "win32/messagebox.h"
#include "win32/modules.h"
#include "win32/sound.h"

namespace {

class CStatusstripApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    if ((m_language = LoadLanguageModule(LANGMOD_STATUSSTRIP, false))) AfxSetResourceHandle(m_language);
    return TRUE;
  }
  int ExitInstance() override {
    if (m_language) {
      AfxSetResourceHandle(nullptr);
      FreeLibrary(m_language);
    }
    m_language = nullptr;
    return CWinApp::ExitInstance();
  }

 private:
  HMODULE m_language = nullptr;
};

CStatusstripApp theApp;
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

HDK_EXPORT_TABLE(HDK_EXPORT("?initModule@@YAXPAX@Z", initModule), HDK_EXPORT("?exitModule@@YAXXZ", exitModule),
                 HDK_EXPORT("?openStatusstrip@@YAXXZ", openStatusstrip));
