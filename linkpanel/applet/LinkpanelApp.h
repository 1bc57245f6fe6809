// The applet library's application object: its language file as the
// resource module, its help, the IP address control's class and the
// Connection Manager mode.
#pragma once

#include "CLanguageModuleApp.h"
#include "afx/afxwin.h"

namespace linkpanel {

class CLinkpanelApp : public CLanguageModuleApp {
 public:
  CLinkpanelApp();
  static CLinkpanelApp* instance() { return instance_; }
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  HMODULE netui_ = nullptr;
  bool registeredIpClass_ = false;
  static inline CLinkpanelApp* instance_ = nullptr;
};

}  // namespace linkpanel
