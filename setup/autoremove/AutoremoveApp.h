// Autoremove.exe: run by the jacket manager from \Windows when the jacket is
// removed; undoes what can be undone of the install.
#pragma once

#include "afx/CWinApp.h"

class CAutoremoveApp : public CWinApp {
 public:
  CAutoremoveApp() : CWinApp(u"HDX") {}
  BOOL InitInstance() override;
};
