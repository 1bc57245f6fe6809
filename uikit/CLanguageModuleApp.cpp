#include "CLanguageModuleApp.h"

#include "Folders.h"
#include "Language.h"
#include "afx/ModuleState.h"
#include "win32/modules.h"

CLanguageModuleApp::CLanguageModuleApp(int languageIndex, LPCWSTR helpTopic)
    : m_languageIndex(languageIndex), m_helpTopic(helpTopic) {}

CLanguageModuleApp::~CLanguageModuleApp() { delete[] m_helpLink; }

BOOL CLanguageModuleApp::InitInstance() {
  if ((m_language = LoadLanguageModule(m_languageIndex, false))) AfxSetResourceHandle(m_language);
  // A module opened again after its exit asks anew.
  delete[] m_helpLink;
  m_helpLink = GetHelpLink(m_helpTopic);
  m_pszHelpFilePath = m_helpLink;
  return TRUE;
}

int CLanguageModuleApp::ExitInstance() {
  if (m_language) {
    // No window of the module may look up a text in a freed library.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(m_language);
  }
  m_language = nullptr;
  m_pszHelpFilePath = nullptr;
  delete[] m_helpLink;
  m_helpLink = nullptr;
  return CWinApp::ExitInstance();
}
