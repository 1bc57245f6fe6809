// Autosetup.exe: run by the jacket manager from the jacket disk when the
// jacket is inserted.
#pragma once

#include "afx/CWinApp.h"

class CAutosetupApp : public CWinApp {
 public:
  CAutosetupApp() : CWinApp(u"HDX") {}
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  HMODULE m_language = nullptr;
};
