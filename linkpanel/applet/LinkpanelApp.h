// The applet library's application object: its language file as the
// resource module, its help, the IP address control's class and the
// Connection Manager mode.
#pragma once

#include <string>

#include "afx/afxwin.h"

namespace linkpanel {

class CLinkpanelApp : public CWinApp {
 public:
  CLinkpanelApp() : CWinApp(u"Linkpanel") { instance_ = this; }
  static CLinkpanelApp* instance() { return instance_; }
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  HMODULE language_ = nullptr;
  HMODULE netui_ = nullptr;
  bool registeredIpClass_ = false;
  std::u16string helpLink_;
  static inline CLinkpanelApp* instance_ = nullptr;
};

}  // namespace linkpanel
