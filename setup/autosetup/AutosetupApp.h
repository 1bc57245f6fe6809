// Autosetup.exe: run by the jacket manager from the jacket disk when the
// jacket is inserted.
#pragma once

#include "CLanguageModuleApp.h"

class CAutosetupApp : public CLanguageModuleApp {
 public:
  CAutosetupApp();
  BOOL InitInstance() override;
};
