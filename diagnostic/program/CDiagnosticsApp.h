// Diagnostic.exe's application object: the language file, the help, the
// window, and the listener of the main program's channel.
#pragma once

#include "CLanguageModuleApp.h"
#include "afx/afxwin.h"

namespace diagnostic {

class CDiagnosticsApp : public CLanguageModuleApp {
 public:
  CDiagnosticsApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
};

}  // namespace diagnostic
