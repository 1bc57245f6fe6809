// Autoremove.exe: run by the jacket manager from \Windows when the jacket is
// removed; undoes what can be undone of the install.
#pragma once

#include "CLanguageModuleApp.h"

class CAutoremoveApp : public CLanguageModuleApp {
 public:
  CAutoremoveApp();
  BOOL InitInstance() override;
};
