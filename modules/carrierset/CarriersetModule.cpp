// "Carrierset.hdm": the plug-in module of services 5 (call barring), 6 (call
// forwarding) and 7 (operator selection), one sheet opened at the page of
// the service.
#include "CarriersetModule.h"

#include "CCarriersetSheet.h"
#include "CLanguageModuleApp.h"
#include "CPluginModule.h"
#include "Language.h"
#include "Library.h"
#include "afx/ModuleState.h"
#include "ModuleExports.h"

namespace {

CLanguageModuleApp theApp(LANGMOD_CARRIERSET, u"Carrierset");
CPluginModule record;
CCarriersetSheet* sheet = nullptr;

void initModule(void* token) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  record.Init(token);
}

void openAt(UINT page) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (sheet != nullptr && sheet->m_hWnd) {
    sheet->ShowWindow(SW_SHOW);
    sheet->SetForegroundWindow();
    if (CPropertyPage* active = sheet->GetActivePage()) active->OnSetActive();
    return;
  }
  delete sheet;
  sheet = new CCarriersetSheet(page);
  if (!sheet->Open()) {
    delete sheet;
    sheet = nullptr;
    record.CheckIdle();
    return;
  }
  record.WindowOpened(sheet);
}

void openCallBarring() { openAt(0); }
void openCallForwarding() { openAt(1); }
void openOperatorSelection() { openAt(2); }

bool servicePageShown(GSM::ServiceId id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return sheet != nullptr && sheet->PageShown(id);
}

void exitModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  record.BeginExit();
  if (sheet != nullptr && sheet->m_hWnd) {
    sheet->DestroyWindow();
  } else {
    delete sheet;
  }
  sheet = nullptr;
  theApp.ExitInstance();
}

}  // namespace

void SheetGone(CCarriersetSheet* gone) {
  if (gone != sheet) return;
  // The sheet object goes after its window's last message.
  sheet = nullptr;
  delete gone;
  record.WindowGone(gone);
}

HDK_MODULE_EXPORTS(initModule, exitModule, HDK_EXPORT("?openCallBarring@@YAXXZ", openCallBarring),
                   HDK_EXPORT("?openCallForwarding@@YAXXZ", openCallForwarding),
                   HDK_EXPORT("?openOperatorSelection@@YAXXZ", openOperatorSelection),
                   HDK_EXPORT("?servicePageShown@@YA_NW4ServiceId@GSM@@@Z", servicePageShown));
