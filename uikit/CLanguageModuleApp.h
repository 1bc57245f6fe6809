// The application object of a plug-in module or program: its texts and
// windows come from its language file on the jacket disk when there is one
// (else from its own resources), and its help from the product's help at its
// topic (the contents when none is given).
#pragma once

#include "afx/CWinApp.h"

class CLanguageModuleApp : public CWinApp {
 public:
  CLanguageModuleApp(int languageIndex, LPCWSTR helpTopic);
  ~CLanguageModuleApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  int m_languageIndex;
  LPCWSTR m_helpTopic;
  HMODULE m_language = nullptr;
  LPWSTR m_helpLink = nullptr;
};
