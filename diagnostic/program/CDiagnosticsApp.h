// Diagnostic.exe's application object: the language file, the help, the
// window, and the listener of the main program's channel.
#pragma once

#include <string>

#include "afx/afxwin.h"

namespace diagnostic {

class CDiagnosticsApp : public CWinApp {
 public:
  CDiagnosticsApp() : CWinApp(u"Diagnostic") {}
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  HMODULE language_ = nullptr;
  std::u16string helpLink_;
};

}  // namespace diagnostic
